/*
 * Computes the energy meter on demand from the stored energy and the time it was stored, and
 * writes both back through SetEnergy. GetCurrentEnergyValue adds the refill since that time;
 * lives, percentages and waiting times are derived from its result. Relative changes start from
 * that refilled value too, because storing restarts the refill clock. Two inventory items grant
 * free energy, and while either is active SpendEnergy and ConsumeCoin take nothing. Examples below
 * use the config's defaults: 50 points, 5 lives (10 points each), 30 seconds a point.
 */
#include "src/profile_periphery/EnergyManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "src/profile_periphery/PlayerAccess.h"
#include "src/profile_periphery/PlayerInventory.h"

namespace {

constexpr const char* kMissingConfig = "EnergyControlConfig is missing; energy is left unchanged";

// Whole lives of an energy value; 0 where no int holds the quotient.
int32_t FloorToInt(double value) {
  // A points-per-life of 0 makes the caller's quotient infinite or NaN, and casting such a value
  // to int is undefined, so it counts as no lives. The range test below precedes the cast for the
  // same reason.
  if (!std::isfinite(value)) return 0;
  const double floored = std::floor(value);
  if (floored < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      floored > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(floored);
}

float StoredEnergy() {
  const ProtoModels::PlayerModel* model = player_access::Model();
  return model != nullptr ? model->energy : 0.0f;
}

}  // namespace

const char* EnergyManager::FreeEnergyName() {
  // The static string keeps the returned pointer valid after the call; the name is looked up once,
  // on first use.
  static const std::string name = PlayerInventory::ItemName(PlayerInventory::Item::FreeEnergy);
  return name.c_str();
}

const char* EnergyManager::FreeEnergyLimitedName() {
  static const std::string name = PlayerInventory::ItemName(PlayerInventory::Item::FreeEnergyLimited);
  return name.c_str();
}

EnergyControlConfig* EnergyManager::Config() { return EnergyControlConfig::instance(); }

// Null when the item is not owned. The pointer refers to the inventory's own entry, so
// UpdateLimitedEnergy can change it in place.
ProtoModels::OwnedItemDAO* EnergyManager::LimitedItem() {
  return PlayerInventory::instance()->owned.GetItemWithName(FreeEnergyLimitedName());
}

// --- the meter

float EnergyManager::GetCurrentEnergyValue() {
  const float stored = StoredEnergy();
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return stored;
  // A meter at or above the cap does not refill, and a surplus is kept as it is. The early return
  // also keeps `room` positive, which std::clamp needs for its upper bound.
  if (stored >= config->maxEnergy) return stored;
  const ProtoModels::PlayerModel* model = player_access::Model();
  const int64_t since = model != nullptr ? model->lastTimeTookEnergy : 0;
  const double elapsed = engine::TimeSpan(engine::Clock::LocalNowTicks() - since).TotalSeconds();
  const double refilled = elapsed / static_cast<double>(config->secondsToRefreshPoint);
  const double room = static_cast<double>(config->maxEnergy) - stored;
  // With 20 stored and 90 seconds passed, 90 / 30 adds 3 points and gives 23. The lower bound
  // ignores a clock set back before the stored time; the upper one stops the refill at the cap.
  return stored + static_cast<float>(std::clamp(refilled, 0.0, room));
}

float EnergyManager::GetCurrentEnergyPercent() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return 0;
  // A fraction rather than 0 to 100, and above 1 when the meter holds a surplus: 60 points give
  // 1.2.
  return GetCurrentEnergyValue() / config->maxEnergy;
}

float EnergyManager::MaxEnergy() {
  const EnergyControlConfig* config = Config();
  return config != nullptr ? config->maxEnergy : 100.0f;
}

int32_t EnergyManager::ownedPlayCoins() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return 0;
  // Only whole lives count: 37 points are 3.7 lives and give 3.
  return FloorToInt(static_cast<double>(GetCurrentEnergyValue()) / config->energyPointPerCoin());
}

void EnergyManager::ownedPlayCoins(int32_t value) {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) {
    engine::Log::Error(kMissingConfig);
    return;
  }
  // Replaces the whole meter, so points short of a full life are dropped; AddCoins is the variant
  // that keeps them.
  SetEnergy(static_cast<float>(value) * static_cast<float>(config->energyPointPerCoin()));
}

bool EnergyManager::isFullLives() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return false;
  return ownedPlayCoins() >= config->totalCoin;
}

// Energy and time must be stored together: the refill is measured from this time, so a new energy
// with an old time would count the same refill twice.
void EnergyManager::SetEnergy(float energy) { player_access::SetEnergy(energy, engine::Clock::LocalNowTicks()); }

// --- free energy

bool EnergyManager::isUnlimitedInfiniteEnergy() { return PlayerInventory::instance()->IsOwned(FreeEnergyName()); }

bool EnergyManager::isLimitedFreeEnergyActive() {
  const ProtoModels::OwnedItemDAO* item = LimitedItem();
  return item != nullptr && IsActive(item);
}

bool EnergyManager::isFreeEnergy() { return isUnlimitedInfiniteEnergy() || isLimitedFreeEnergyActive(); }

bool EnergyManager::HasEnergyForOneLife() { return isFreeEnergy() || ownedPlayCoins() > 0; }

bool EnergyManager::HasEnoughEnergy(float needed) { return isFreeEnergy() || needed <= GetCurrentEnergyValue(); }

// --- changes

void EnergyManager::SpendLifeIfNotFreeEnergy() {
  // Goes through whole lives, so a part life goes too: 37 points read as 3 lives and are stored as
  // 2 lives, 20 points.
  if (!isFreeEnergy()) ownedPlayCoins(ownedPlayCoins() - 1);
}

void EnergyManager::AddLifeIfNotFreeEnergy() {
  if (!isFreeEnergy()) ownedPlayCoins(ownedPlayCoins() + 1);
}

void EnergyManager::ConsumeCoin(int32_t amount) {
  // Non-positive amounts stop here; a negative one would otherwise turn into a gain and lower the
  // session count.
  if (isUnlimitedInfiniteEnergy() || isLimitedFreeEnergyActive() || amount <= 0) return;
  player_access::IncreaseSessionCoins(amount);
  AddCoins(-amount);
}

void EnergyManager::AddCoins(int32_t amount) {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) {
    engine::Log::Error(kMissingConfig);
    return;
  }
  const float perCoin = static_cast<float>(config->energyPointPerCoin());
  float energy = std::max(0.0f, GetCurrentEnergyValue() + static_cast<float>(amount) * perCoin);
  // Taking lives stops at 0. Above the cap, 47 points plus one life make 57 and are rounded down
  // to 50, while two lives make 67 and leave 60. The perCoin test avoids a division by zero when
  // the cap holds less than one point per life.
  if (energy > config->maxEnergy && perCoin > 0) energy = perCoin * std::floor(energy / perCoin);
  SetEnergy(energy);
}

void EnergyManager::SpendEnergy(float amount) {
  if (!isFreeEnergy()) SetEnergy(std::max(0.0f, GetCurrentEnergyValue() - amount));
}

// Adds points without a cap. A result above the maximum is stored as it is and stays until spent,
// since the refill neither adds to it nor trims it.
void EnergyManager::GainEnergy(float amount) { SetEnergy(GetCurrentEnergyValue() + amount); }

void EnergyManager::FillEnergy() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) {
    engine::Log::Error(kMissingConfig);
    return;
  }
  SetEnergy(config->maxEnergy);
}

void EnergyManager::DebugChangeEnergy(float delta) { SetEnergy(GetCurrentEnergyValue() + delta); }

// --- times

float EnergyManager::secPerCoin() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return 0;
  // Points per life times seconds per point: 50 * 30 / 5 = 300 seconds.
  return config->maxEnergy * static_cast<float>(config->secondsToRefreshPoint) / static_cast<float>(config->totalCoin);
}

float EnergyManager::secToNextCoin() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return 0;
  const int32_t lives = ownedPlayCoins();
  if (lives >= config->totalCoin) return 0;
  const float perCoin = secPerCoin();
  // The time from an empty meter to the next life, less the time the present energy stands for. At
  // 37 points that is 300 * 4 - 0.74 * 300 * 5 = 90 seconds, the 3 missing points at 30 seconds
  // each.
  return perCoin * static_cast<float>(lives + 1) -
         GetCurrentEnergyPercent() * perCoin * static_cast<float>(config->totalCoin);
}

engine::TimeSpan EnergyManager::TimeSpanTillEnergyFull() {
  const EnergyControlConfig* config = Config();
  if (config == nullptr) return engine::TimeSpan();
  const double seconds =
      (static_cast<double>(config->maxEnergy) - GetCurrentEnergyValue()) * config->secondsToRefreshPoint;
  // At 37 points, 13 * 30 = 390 seconds; a surplus would give a negative time and is reported as
  // 0.
  return engine::TimeSpan::FromSeconds(std::max(0.0, seconds));
}

// --- limited free energy

engine::TimeSpan EnergyManager::ActiveTimespanLeft(const ProtoModels::OwnedItemDAO* item) {
  if (item == nullptr) return engine::TimeSpan::FromSeconds(-1);
  // An item without a duration has no end, so a year is returned in place of a limit. This test
  // must precede the one on timeLeft, which would report such an item as expired.
  if (item->totalDuration <= 0) return engine::TimeSpan::FromDays(365);
  if (item->timeLeft <= 0) return engine::TimeSpan::FromSeconds(-1);
  const int64_t checked = std::max(item->lastCheckTime, engine::Clock::LocalNowTicks());
  const int64_t untilEnd = item->purchaseTime + item->totalDuration - checked;
  // With 5 hours of allowance left but 2 hours to the end of the duration counted from purchase,
  // the result is 2 hours. It turns negative once that end has passed.
  return engine::TimeSpan(std::min(item->timeLeft, untilEnd));
}

bool EnergyManager::IsActive(const ProtoModels::OwnedItemDAO* item) {
  if (item == nullptr) return false;
  if (item->totalDuration == 0) return true;
  if (item->timeLeft <= 0) return false;
  // Exactly zero time left still counts as active here, provided some allowance remains.
  return ActiveTimespanLeft(item) >= engine::TimeSpan();
}

engine::TimeSpan EnergyManager::limitedEnergyTimespanLeft() { return ActiveTimespanLeft(LimitedItem()); }

void EnergyManager::UpdateLimitedEnergy(float passedSeconds) {
  if (!isLimitedFreeEnergyActive()) return;
  ProtoModels::OwnedItemDAO* item = LimitedItem();
  // The active test above guarantees a non-null item. The check time only moves forward, so a
  // clock set back later cannot lengthen what ActiveTimespanLeft reports.
  item->lastCheckTime = std::max({item->purchaseTime, item->lastCheckTime, engine::Clock::LocalNowTicks()});
  item->timeLeft -= engine::TimeSpan::FromSeconds(passedSeconds).ticks;
  PlayerInventory::instance()->owned.Save();
}
