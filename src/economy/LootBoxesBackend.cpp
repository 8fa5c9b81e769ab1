/*
 * Keeps the player's box slots, free box, progress box and drop counters in the save, and works
 * out waits and prices from them. A LootBoxSpace is a thin view: it holds an index and reads its
 * record through the backend, which creates missing records on first access. Slots and the
 * progress box run on the server clock, while the free box can fall back to the device's. A slot
 * goes from PlaceBoxInSpace through StartOpeningBox and IsReadyToOpen to OpenBox. Without a loaded
 * save, changes go to a model in memory.
 */
#include "src/economy/LootBoxesBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "src/backend/ServerTime.h"

using engine::DateTime;
using engine::TimeSpan;
using Model = LootBoxesBackend::Model;

namespace {

TimeSpan Ticks(int64_t t) { return TimeSpan(t); }

bool IsKnown(const TimeProvider* clock) { return clock && clock->IsTimeKnown(); }

int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// ------------------------------------------------------------------ slots

LootBoxSpace::SlotRecord& LootBoxSpace::model() const { return backend->GetSpace(index); }

TimeProvider* LootBoxSpace::timeProvider() const { return ServerTime::instance(); }

DateTime LootBoxSpace::Now() const {
  TimeProvider* clock = timeProvider();
  return clock ? clock->currentTime() : DateTime();
}

LootBoxesDB::BoxDescriptor* LootBoxSpace::GetBox(LootBoxesDB& boxesDB) const { return boxesDB.GetBox(boxType()); }

bool LootBoxSpace::IsFreeToOpen(LootBoxesDB& boxesDB) const {
  const LootBoxesDB::BoxDescriptor* box = GetBox(boxesDB);
  const auto* variation = box ? box->GetVariationOrDefault(subtype()) : nullptr;
  return variation && variation->overridePriceToFree;
}

// The count is raised and the listeners run before the save, so the final write holds their
// changes too. An occupied slot is overwritten without a check, so the caller has to pick a free
// one, such as FirstFreeSpace returns.
void LootBoxSpace::PlaceBoxInSpace(int boxType_, int subtype_, int season_, bool isOnline, bool incrementGiven) {
  SlotRecord& slot = model();
  slot.isOpening = false;
  slot.isOccupied = true;
  slot.boxType = boxType_;
  slot.subtype = subtype_;
  slot.season = season_;
  slot.useServerTime = isOnline;
  if (incrementGiven) backend->IncrementNumberOfBoxesGiven();
  backend->onAddedToSpace.Invoke();
  backend->Save();
}

bool LootBoxSpace::CanStartOpening(LootBoxesDB& boxesDB) const { return backend->SpaceThatHasOpeningBox(boxesDB) == nullptr; }

// Does nothing on an empty slot or while the server time is unknown, since there would be no start
// to measure from. It does not ask CanStartOpening, so the rule of one opening box at a time rests
// on the caller.
void LootBoxSpace::StartOpeningBox() {
  if (!isOccupied()) return;
  TimeProvider* clock = timeProvider();
  const bool known = IsKnown(clock);
  engine::Log::Info(std::string("time known is ") + (known ? "True" : "False"));
  if (!known) return;
  SlotRecord& slot = model();
  slot.isOpening = true;
  slot.timeWhenStartedOpening = clock->currentTime().ticks;
  backend->Save();
}

void LootBoxSpace::OpenBox() {
  SlotRecord& slot = model();
  slot.isOccupied = false;
  slot.isOpening = false;
  slot.isOpened = false;
  slot.timeWhenStartedOpening = 0;
  backend->Save();
}

// A start at tick 0 puts the end of the wait far in the past, so the next IsReadyToOpen finds no
// time left. The box must already be opening, as this sets no flag.
void LootBoxSpace::HurryUpTime() {
  model().timeWhenStartedOpening = 0;
  backend->Save();
}

TimeSpan LootBoxSpace::TotalDurationToOpen(LootBoxesDB& boxesDB) const {
  const LootBoxesDB::BoxDescriptor* box = GetBox(boxesDB);
  const auto* variation = box ? box->GetVariationOrDefault(subtype()) : nullptr;
  const auto* loot = variation ? variation->GetForSeason(season()) : nullptr;
  if (!loot) return TimeSpan::FromHours(100);
  return loot->durationTillOpen.duration();
}

// A box of 3 hours started at 10:00 has 2 left at 11:00; a clock that answers 09:00 would give 4,
// which is cut to 3. The result goes negative once the time is up, and an unknown time gives the
// whole duration.
TimeSpan LootBoxSpace::TimeLeftTillOpen(LootBoxesDB& boxesDB) const {
  const TimeSpan total = TotalDurationToOpen(boxesDB);
  TimeProvider* clock = timeProvider();
  if (!IsKnown(clock)) return total;
  const TimeSpan left = (DateTime(model().timeWhenStartedOpening) + total) - clock->currentTime();
  // A server time earlier than the start (a later answer that is behind the
  // one the box started on) must not make the box take longer than its
  // whole opening time.
  return left > total ? total : left;
}

// Readiness is latched: once less than a second is left, isOpened is set and saved, and later
// calls return true without needing a clock. An unknown time gives false and latches nothing.
bool LootBoxSpace::IsReadyToOpen(LootBoxesDB& boxesDB) {
  SlotRecord& slot = model();
  if (slot.isOpened) return true;
  if (!slot.isOpening || !IsKnown(timeProvider())) return false;
  if (TimeLeftTillOpen(boxesDB).TotalSeconds() < 1.0) {
    model().isOpened = true;
    backend->Save();
    return true;
  }
  return false;
}

// The price is 1 up to 5 minutes, 3 up to 30 and 7 up to 90, then one more for each started
// speedupTimeDivision: with a division of 30, 150 minutes cost 7 + ceil(60 / 30) = 9. The scaler
// comes next, then the limits.
SingleCurrencyPrice LootBoxSpace::PriceForTime(const LootBoxesDB& boxesDB, TimeSpan timeLeft) {
  const double m = timeLeft.TotalMinutes();
  int price;
  if (m <= 5) price = 1;
  else if (m <= 30) price = 3;
  else if (m <= 90) price = 7;
  else price = 7 + static_cast<int>(std::ceil(static_cast<float>((m - 90) / double(boxesDB.speedupTimeDivision))));
  if (boxesDB.usePriceScaler) price = static_cast<int>(std::ceil(boxesDB.timePriceScaler * static_cast<float>(price)));
  if (price < boxesDB.minPriceForSpeedup) price = boxesDB.minPriceForSpeedup;
  else if (price > boxesDB.maxPriceForSpeedup) price = boxesDB.maxPriceForSpeedup;
  // Has to come after the limits, or minPriceForSpeedup would lift the free case back to a price.
  if (m < boxesDB.minMinutesForPricing) price = 0;
  return SingleCurrencyPrice(price, CurrencyType::xadollars);
}

// A running timer is priced by the time left, without costMultiplierForOpenEarly. A box not
// started, or one whose clock is unknown, costs the whole duration's price times that multiplier:
// 7 times 1.5 is 10.5, which rounds to the even 10.
SingleCurrencyPrice LootBoxSpace::CurrentPriceToOpen(LootBoxesDB& boxesDB) const {
  const LootBoxesDB::BoxDescriptor* box = GetBox(boxesDB);
  if (!box) return SingleCurrencyPrice(1000, CurrencyType::xadollars);
  const auto* variation = box->GetVariationOrDefault(subtype());
  if (variation && variation->overridePriceToFree) return SingleCurrencyPrice(0, CurrencyType::xadollars);
  if (isOpening() && IsKnown(timeProvider())) return PriceForTime(boxesDB, TimeLeftTillOpen(boxesDB));
  const SingleCurrencyPrice whole = PriceForTime(boxesDB, TotalDurationToOpen(boxesDB));
  return SingleCurrencyPrice(RoundEven(box->costMultiplierForOpenEarly * static_cast<float>(whole.cost)),
                             CurrencyType::xadollars);
}

LootBoxesDB::BoxDescriptor::ContentsDescription LootBoxSpace::DescribeContents(LootBoxesDB& boxesDB) const {
  const LootBoxesDB::BoxDescriptor* box = GetBox(boxesDB);
  if (!box) return {};
  return box->DescribeContents(subtype(), season());
}

LootBoxesDB::Loot LootBoxSpace::CreateLoot(BocceBallsDB& ballsDB, LootBoxesDB& boxesDB) const {
  const LootBoxesDB::BoxDescriptor* box = GetBox(boxesDB);
  const auto* variation = box ? box->GetVariationOrDefault(subtype()) : nullptr;
  if (!variation) return LootBoxesDB::Loot();
  return box->CreateLoot(ballsDB, *variation, season());
}

void LootBoxesDB::BoxDropRates::Box::PlaceInSpace(LootBoxSpace& space, int season_) const {
  space.PlaceBoxInSpace(int(boxType), int(subtype), season_, true, true);
}

// ------------------------------------------------------------------ the backend

LootBoxesBackend::LootBoxesBackend(XaPlayerSettings& settings) : player(&settings) {}

LootBoxesBackend& LootBoxesBackend::Of(XaPlayerSettings& settings) { return settings.GetOrAddPart<LootBoxesBackend>(); }

LootBoxesBackend* LootBoxesBackend::instance() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings ? &Of(*settings) : nullptr;
}

// Switches to the player's save as soon as one is loaded; what went into the fallback before that
// is not carried over. The error is logged when the fallback is made, not on later calls.
ProtoModels::PlayerModel& LootBoxesBackend::playerModel() {
  if (player && player->Model()) return *player->Model();
  if (!fallback_) {
    engine::Log::Error("Box slots without a loaded save: changes are kept in memory only");
    fallback_ = std::make_unique<ProtoModels::PlayerModel>();
  }
  return *fallback_;
}

// The box model is created and saved on first access, so even a plain getter can write the save.
Model& LootBoxesBackend::model() {
  ProtoModels::PlayerModel& p = playerModel();
  if (!p.lootCratesModel) {
    p.lootCratesModel.emplace();
    Save();
  }
  return *p.lootCratesModel;
}

bool LootBoxesBackend::Save() { return player && player->Model() ? player->Save() : false; }

int LootBoxesBackend::TotalNumberOfSpaces(const LootBoxesDB& boxesDB) {
  const int extra = model().additionalNumberOfSpaces;
  // The save's count builds a view per slot: a count no game grants is a
  // damaged or edited save, and gives no slot at all.
  if (extra < 0 || extra > kMaxAdditionalSpaces) {
    engine::Log::Error("The save's additionalNumberOfSpaces " + std::to_string(extra) +
                       " is out of range (0.." + std::to_string(kMaxAdditionalSpaces) + "): refused as corrupt");
    return std::max(0, boxesDB.numberOfSpaces);
  }
  return std::max(0, boxesDB.numberOfSpaces) + extra;
}

std::vector<LootBoxSpace*> LootBoxesBackend::LootSpaces(const LootBoxesDB& boxesDB) {
  const int total = TotalNumberOfSpaces(boxesDB);
  bool grew = false;
  while (int(spaces.size()) < total) {
    spaces.push_back(std::make_unique<LootBoxSpace>(this, int(spaces.size())));
    grew = true;
  }
  if (grew) Save();
  std::vector<LootBoxSpace*> out;
  out.reserve(spaces.size());
  for (auto& s : spaces) out.push_back(s.get());
  return out;
}

// Missing records are added up to the index, so index 3 in a list of one adds three. A negative
// index is read as 0.
Model::LootSpace& LootBoxesBackend::GetSpace(int index) {
  auto& list = model().lootSpaces;
  const size_t wanted = size_t(std::max(0, index)) + 1;
  if (list.size() < wanted) {
    while (list.size() < wanted) list.emplace_back();
    Save();
  }
  return list[wanted - 1];
}

LootBoxSpace* LootBoxesBackend::FirstFreeSpace(const LootBoxesDB& boxesDB) {
  for (LootBoxSpace* s : LootSpaces(boxesDB))
    if (!s->isOccupied()) return s;
  return nullptr;
}

LootBoxSpace* LootBoxesBackend::FirstBoxReadyToOpen(LootBoxesDB& boxesDB) {
  for (LootBoxSpace* s : LootSpaces(boxesDB))
    if (s->isOccupied() && s->IsReadyToOpen(boxesDB)) return s;
  return nullptr;
}

// A box whose time has run out does not block the others, as IsReadyToOpen turns true for it, and
// that call may mark and save it. While the server time is unknown an opening box counts as not
// ready and does block.
LootBoxSpace* LootBoxesBackend::SpaceThatHasOpeningBox(LootBoxesDB& boxesDB) {
  for (LootBoxSpace* s : LootSpaces(boxesDB))
    if (s->isOpening() && !s->IsReadyToOpen(boxesDB)) return s;
  return nullptr;
}

const LootBoxesDB::BoxDropRates::Box* LootBoxesBackend::GetNextBox(const LootBoxesDB& boxesDB) {
  return boxesDB.GetNextBox(model().numberOFBoxesGiven);
}

void LootBoxesBackend::IncrementNumberOfBoxesGiven() { model().numberOFBoxesGiven += 1; }

int LootBoxesBackend::highestSeasonReached() { return model().maxMultiplayerSeasonReached; }

void LootBoxesBackend::SetHighestSeasonReached(int value) {
  model().maxMultiplayerSeasonReached = value;
  Save();
}

Model::LootboxSpeedType LootBoxesBackend::speedType() { return model().speedType; }

void LootBoxesBackend::SetSpeedType(Model::LootboxSpeedType value) {
  model().speedType = value;
  Save();
}

// ------------------------------------------------------------------ the free box

TimeProvider* LootBoxesBackend::freeBoxTimeProvider() const { return LocalTime::instance(); }

namespace {

DateTime LocalNow(const TimeProvider* clock) { return clock ? clock->currentTime() : DateTime::Now(); }

}  // namespace

DateTime LootBoxesBackend::FreeBoxNow() const {
  // The player can move the device's clock, not the server's: where the
  // server time is known it counts, on the device's time of day (the saved
  // anchor is device-clock ticks).
  if (const ServerTime* server = ServerTime::instance(); IsKnown(server))
    return server->currentTime() + TimeSpan(engine::Clock::LocalOffsetTicks());
  return LocalNow(freeBoxTimeProvider());
}

// An anchor in the future would keep the free box locked until the clock caught up with it; moving
// it to now limits the wait to one period.
int64_t LootBoxesBackend::FreeBoxAnchor() {
  Model& m = model();
  const int64_t now = FreeBoxNow().ticks;
  if (m.lastTimeWhenFreeBoxGiven > now) {
    engine::Log::Warning("The device clock is behind the free box's last claim: the free box counts from now");
    m.lastTimeWhenFreeBoxGiven = now;
    Save();
  }
  return m.lastTimeWhenFreeBoxGiven;
}

// With a period of 240 minutes and 600 gone by, 2.5 periods floor to 2 boxes. The stack size is
// applied before the cast to int, so a very old anchor cannot overflow it.
int LootBoxesBackend::StackedFreeBoxes(const LootBoxesDB& boxesDB) {
  const int64_t anchor = FreeBoxAnchor();
  const double elapsedMinutes = (FreeBoxNow() - DateTime(anchor)).TotalMinutes();
  const float periods = static_cast<float>(elapsedMinutes / boxesDB.durationForFreeBox().TotalMinutes());
  const float stacked = std::floor(std::min(periods, static_cast<float>(boxesDB.stackSizeForFreeBox)));
  return std::max(0, static_cast<int>(stacked));
}

// Counts to the first box after the anchor, not to the next one on the stack: 10 hours after the
// anchor, a period of 4 hours gives -6.
TimeSpan LootBoxesBackend::TimeLeftTillFreeBox(const LootBoxesDB& boxesDB) {
  const int64_t anchor = FreeBoxAnchor();
  return (DateTime(anchor) + boxesDB.durationForFreeBox()) - FreeBoxNow();
}

// Takes one box off the stack by moving the anchor to stacked - 1 periods ago: with 3 stacked and
// a period of 4 hours it becomes now minus 8 hours, which counts as 2. The period under way starts
// again.
void LootBoxesBackend::OnFreeBoxGiven(const LootBoxesDB& boxesDB) {
  const int stacked = StackedFreeBoxes(boxesDB);
  if (stacked <= 0) {
    engine::Log::Warning("No free box is stacked: nothing to claim");
    return;
  }
  const TimeSpan period = boxesDB.durationForFreeBox();
  model().lastTimeWhenFreeBoxGiven = (FreeBoxNow() - Ticks(period.ticks * (stacked - 1))).ticks;
  Save();
}

// ------------------------------------------------------------------ the progress box

TimeProvider* LootBoxesBackend::progressBoxTimeProvider() const { return ServerTime::instance(); }

int LootBoxesBackend::progressBoxProgress() { return model().progressBoxProgress; }

void LootBoxesBackend::SetProgressBoxProgress(int value) {
  model().progressBoxProgress = value;
  Save();
}

int LootBoxesBackend::progressBoxesOpenedLast24Hours() { return model().progressBoxesOpenedLast24Hours; }

void LootBoxesBackend::SetProgressBoxesOpenedLast24Hours(int value) {
  model().progressBoxesOpenedLast24Hours = value;
  Save();
}

void LootBoxesBackend::ResetProgressBox() {
  SetProgressBoxProgress(0);
  SetProgressBoxesOpenedLast24Hours(0);
  TimeProvider* clock = progressBoxTimeProvider();
  // 24 hours back is longer than the longest period in timeLeftTillProgressBoxAvailable, so no
  // wait remains after a reset.
  if (IsKnown(clock)) model().lastTimeWhenProgressBoxBecameAvailable = (clock->currentTime() - TimeSpan::FromHours(24)).ticks;
  Save();
}

// Subtracts the cost instead of clearing the progress, so 25 collected at a cost of 10 leave 15.
// The raised counter makes IsProgressBoxAvailable hold the next box back until 24 hours after the
// stamp.
void LootBoxesBackend::OnProgressBoxGiven(const LootBoxesDB& boxesDB) {
  if (progressBoxProgress() < boxesDB.toCollectForProgressBox) return;
  model().progressBoxProgress -= boxesDB.toCollectForProgressBox;
  SetProgressBoxesOpenedLast24Hours(progressBoxesOpenedLast24Hours() + 1);
  TimeProvider* clock = progressBoxTimeProvider();
  if (IsKnown(clock)) model().lastTimeWhenProgressBoxBecameAvailable = clock->currentTime().ticks;
  Save();
}

bool LootBoxesBackend::MarkWinChestAvailableTime() {
  TimeProvider* clock = progressBoxTimeProvider();
  if (!IsKnown(clock)) return false;
  model().lastTimeWhenProgressBoxBecameAvailable = clock->currentTime().ticks;
  Save();
  return true;
}

// The wait is 360 minutes at times4, 720 at times2 and otherwise 1439, a minute under a day. The
// result is negative once the period is over, and is the whole period while the time is unknown.
TimeSpan LootBoxesBackend::timeLeftTillProgressBoxAvailable() {
  const Model::LootboxSpeedType speed = model().speedType;
  const TimeSpan period = TimeSpan::FromMinutes(speed == Model::LootboxSpeedType::times4   ? 360
                                                : speed == Model::LootboxSpeedType::times2 ? 720
                                                                                           : 1439);
  TimeProvider* clock = progressBoxTimeProvider();
  if (!IsKnown(clock)) return period;
  return period - (clock->currentTime() - DateTime(model().lastTimeWhenProgressBoxBecameAvailable));
}

// The wait applies after a box was opened; with the counter at 0 progress alone decides and no
// clock is needed. Once 24 hours have passed this query itself clears the counter and saves. With
// a wait pending and the time unknown it answers false.
bool LootBoxesBackend::IsProgressBoxAvailable(const LootBoxesDB& boxesDB) {
  if (progressBoxesOpenedLast24Hours() > 0) {
    TimeProvider* clock = progressBoxTimeProvider();
    if (!IsKnown(clock)) return false;
    if ((clock->currentTime() - DateTime(model().lastTimeWhenProgressBoxBecameAvailable)).TotalHours() >= 24)
      SetProgressBoxesOpenedLast24Hours(0);
    else
      return false;
  }
  return progressBoxProgress() >= boxesDB.toCollectForProgressBox;
}

bool LootBoxesBackend::IsProgressBoxProgressAchieved(const LootBoxesDB& boxesDB) {
  return progressBoxProgress() >= boxesDB.toCollectForProgressBox;
}

bool LootBoxesBackend::IsProgressBoxBlockedByTime(const LootBoxesDB& boxesDB) {
  return IsProgressBoxProgressAchieved(boxesDB) && !IsProgressBoxAvailable(boxesDB);
}

// 25 collected at a cost of 10 make 2 boxes; the guard keeps a cost of 0 from dividing.
int LootBoxesBackend::StackedProgressBoxes(const LootBoxesDB& boxesDB) {
  if (boxesDB.toCollectForProgressBox <= 0) return 0;
  return progressBoxProgress() / boxesDB.toCollectForProgressBox;
}

int LootBoxesBackend::ProgressBoxSingleBoxProgress(const LootBoxesDB& boxesDB) {
  return std::min(progressBoxProgress(), boxesDB.toCollectForProgressBox);
}

// ------------------------------------------------------------------ drop progress

Model::LootBoxProgress& LootBoxesBackend::LootBoxProgress::model() const {
  // The handle keeps its keys and looks the record up on each access, so it still works after
  // ResetLootBoxProgress: the next access adds a fresh record. The list per type ignores the
  // season.
  return isBoxTypeProgress ? backend->GetProgressModelPerType(boxType, boxSubtype)
                           : backend->GetProgressModel(boxType, boxSubtype, season);
}

void LootBoxesBackend::LootBoxProgress::SetCumulativeNewChance(float value) {
  model().cumulativeNewChance = value;
  backend->Save();
}

void LootBoxesBackend::LootBoxProgress::SetNumTimesGiven(int value) {
  model().numTimesGiven = value;
  backend->Save();
}

void LootBoxesBackend::LootBoxProgress::SetRareCardsSubcount(float value) {
  model().rareCardsSubcount = value;
  backend->Save();
}

void LootBoxesBackend::LootBoxProgress::SetEpicCardsSubcount(float value) {
  model().epicCardsSubcount = value;
  backend->Save();
}

LootBoxesBackend::LootBoxProgress LootBoxesBackend::GetLootBoxProgress(int boxType, int boxSubtype, int season) {
  return LootBoxProgress{boxType, boxSubtype, season, this, false};
}

LootBoxesBackend::LootBoxProgress LootBoxesBackend::GetLootBoxProgressPerType(int boxType, int boxSubtype, int season) {
  return LootBoxProgress{boxType, boxSubtype, season, this, true};
}

// A missing record is added with its keys and saved, so merely reading the progress of a new
// combination writes the save.
Model::LootBoxProgress& LootBoxesBackend::GetProgressModel(int boxType, int boxSubtype, int season) {
  auto& list = model().progressList;
  for (auto& p : list)
    if (p.boxType == boxType && p.subtype == boxSubtype && p.season == season) return p;
  Model::LootBoxProgress& added = list.emplace_back();
  added.boxType = boxType;
  added.subtype = boxSubtype;
  added.season = season;
  Save();
  return added;
}

Model::LootBoxProgress& LootBoxesBackend::GetProgressModelPerType(int boxType, int boxSubtype) {
  auto& list = model().boxTypeProgressList;
  for (auto& p : list)
    if (p.boxType == boxType && p.subtype == boxSubtype) return p;
  Model::LootBoxProgress& added = list.emplace_back();
  added.boxType = boxType;
  added.subtype = boxSubtype;
  Save();
  return added;
}

void LootBoxesBackend::ResetLootBoxProgress() {
  model().progressList.clear();
  model().boxTypeProgressList.clear();
  Save();
}
