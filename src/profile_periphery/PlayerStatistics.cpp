/*
 * Reads and edits the player's save through the settings that own this part. The methods fetch the
 * current model on each call instead of caching it, and fall back to nullptr, zero, false or no
 * action when there is none. Some changes are saved at once, while others, such as AddExperience
 * and the records made by the lazy getters, stay in memory until something saves. The nested
 * profile view follows the same pattern through its own pointer to the settings.
 */
#include "src/profile_periphery/PlayerStatistics.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/crypto/UriEscape.h"
#include "src/foundation/XaFormat.h"
#include "src/profile_periphery/PeripheryConfig.h"

namespace {

using ProtoModels::PlayerModel;

// Present and not empty.
bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The gap after an exit within which a new start still belongs to the old session; a gap of
// exactly this length no longer does.
constexpr int64_t kComeBackWindowTicks = 5 * engine::TimeSpan::TicksPerMinute;
constexpr std::size_t kSessionsForCommonHour = 100;

}  // namespace

PlayerStatistics::PlayerStatistics(XaPlayerSettings& settings) : settings_(settings) {}

// The settings own the part and hand back the same one once it is made, so the reference must not
// outlive them.
PlayerStatistics& PlayerStatistics::Of(XaPlayerSettings& settings) { return settings.GetOrAddPart<PlayerStatistics>(); }

PlayerStatistics* PlayerStatistics::instance() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings != nullptr ? &Of(*settings) : nullptr;
}


// --- usage records

records::StableList<PlayerModel::UsageData>* PlayerStatistics::usageDataList() {
  PlayerModel* model = Model();
  return model != nullptr ? &model->usageDataList : nullptr;
}

PlayerModel::UsageData* PlayerStatistics::LastUsage() {
  auto* list = usageDataList();
  // back() on an empty list is undefined, so no records and no save both come out as nullptr,
  // which the callers treat as "no session".
  if (list == nullptr || list->size() == 0) return nullptr;
  return &list->back();
}

void PlayerStatistics::StartSession() {
  auto* list = usageDataList();
  if (list == nullptr) return;
  const int64_t now = engine::Clock::LocalNowTicks();
  // An exit time earlier than the start means the record is not taken as ended, so it cannot be
  // resumed. Otherwise, after an exit at 12:00, a start at 12:04 counts as a return and one at
  // 12:05 opens a new record. A return keeps timeSessionStart, so the record goes on from its
  // first start.
  if (PlayerModel::UsageData* last = LastUsage();
      last != nullptr && last->lastTimeSessionExit >= last->timeSessionStart &&
      now - last->lastTimeSessionExit < kComeBackWindowTicks) {
    last->countTimesCameBack += 1;
    last->timeCameBack = now;
    settings_.Save();
    return;
  }
  list->emplace_back().timeSessionStart = now;
  settings_.Save();
}

void PlayerStatistics::EndSession() {
  PlayerModel::UsageData* last = LastUsage();
  if (last == nullptr) return;
  // Each call overwrites the exit time, so the latest one stands, also after a return to the same
  // session.
  last->lastTimeSessionExit = engine::Clock::LocalNowTicks();
  settings_.Save();
}

void PlayerStatistics::IncreaseSessionCoins(int32_t coinsAmount) { settings_.IncreaseSessionCoins(coinsAmount); }

void PlayerStatistics::IncreaseSessionLevelsPassed(int32_t levelsAmount) {
  PlayerModel::UsageData* last = LastUsage();
  if (last == nullptr) return;
  // Credited to the newest record even if EndSession has already run for it.
  last->levelsPassed += levelsAmount;
  settings_.Save();
}

int32_t PlayerStatistics::coinsConsumedInLastSession() {
  // The "last" session is the newest record, which during play is the one still running.
  const PlayerModel::UsageData* last = LastUsage();
  return last != nullptr ? last->coinsUsed : 0;
}

int32_t PlayerStatistics::levelsPassedInLastSession() {
  const PlayerModel::UsageData* last = LastUsage();
  return last != nullptr ? last->levelsPassed : 0;
}

int PlayerStatistics::commonHourWhenPlayerStartsPlaying() {
  auto* list = usageDataList();
  if (list == nullptr || list->size() == 0) return engine::DateTime(engine::Clock::LocalNowTicks()).Hour();
  const std::size_t count = list->size();
  // With 250 records the scan starts at index 150; with 100 or fewer it starts at 0.
  const std::size_t from = count > kSessionsForCommonHour ? count - kSessionsForCommonHour : 0;
  // The first start met for each calendar date.
  std::map<int64_t, int64_t> firstStartOfDay;
  for (std::size_t i = from; i < count; ++i) {
    const int64_t start = (*list)[i].timeSessionStart;
    // try_emplace leaves an existing entry alone, so later sessions of the same date are ignored
    // and a day counts once however often the game was opened.
    firstStartOfDay.try_emplace(engine::DateTime(start).Date().ticks, start);
  }
  std::vector<int64_t> starts;
  starts.reserve(firstStartOfDay.size());
  for (const auto& [day, start] : firstStartOfDay) starts.push_back(start);
  std::sort(starts.begin(), starts.end());
  // Picks the lower middle: 4 starts give 1.5, floored to index 1, and 5 give index 2. The early
  // return for an empty list guarantees at least one start, so size() - 1 cannot wrap around.
  const float middle = static_cast<float>(starts.size() - 1) * 0.5f;
  const std::size_t index = static_cast<std::size_t>(std::floor(middle));
  return engine::DateTime(starts[index]).Hour();
}

// --- experience and rating

bool PlayerStatistics::ShouldGiveExperience(int64_t rankExperience, double rankLevelDouble, int totalGamesPlayed) {
  return XaPlayerSettings::ShouldGiveExperience(rankExperience, rankLevelDouble, totalGamesPlayed);
}

bool PlayerStatistics::shouldGiveExperience() { return settings_.shouldGiveExperience(); }

int64_t PlayerStatistics::GetExperienceToGive(int multiplayerWins, int multiplayerLoses) {
  return XaPlayerSettings::GetExperienceToGive(multiplayerWins, multiplayerLoses);
}

void PlayerStatistics::CheckShouldGiveExperience(bool save) { settings_.CheckShouldGiveExperience(save); }

void PlayerStatistics::AddExperience(int64_t exp) {
  // Runs before the addition because the grant is meant for saves without experience; adding first
  // could make such a save look as if it already had some. Passing false leaves saving to the
  // caller, as this method does not save either.
  CheckShouldGiveExperience(false);
  PlayerModel* model = Model();
  if (model == nullptr) return;
  // Experience is held in two counters of different width, and both must move together.
  model->rankExperience += static_cast<int32_t>(exp);
  model->rankExperienceLong += exp;
}

void PlayerStatistics::SetExperienceToZero() {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  // The counters and both forms of the level are cleared together so that they cannot disagree.
  model->rankExperience = 0;
  model->rankLevelDouble = 0;
  model->rankLevelFloat = 0;
  model->rankExperienceLong = 0;
  settings_.Save();
}

int PlayerStatistics::GetRankInt() {
  // A pending grant is applied first so that the rank read below can reflect it. The level is then
  // rounded down, so 3.9 shows as rank 3.
  CheckShouldGiveExperience(false);
  const PlayerModel* model = Model();
  return model != nullptr ? static_cast<int>(std::floor(model->rankLevelDouble)) : 0;
}

void PlayerStatistics::EarnXP(float xp) {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  // This experience is kept in gamesWon, which Exp reads back; it is separate from the
  // rankExperience counters that AddExperience changes.
  model->gamesWon += xp;
  settings_.Save();
}

float PlayerStatistics::Exp() {
  const PlayerModel* model = Model();
  return model != nullptr ? model->gamesWon : 0;
}

float PlayerStatistics::GetEloRating() {
  PlayerModel* model = Model();
  if (model == nullptr) return 0;
  // Zero stands for "not rated yet" and becomes 1200; other values are raised to at least 300, so
  // 250 reads as 300. The result is written into the model but not saved, so reading the rating
  // can change the save in memory.
  if (model->eloRating == 0) model->eloRating = 1200;
  model->eloRating = std::max(300.0f, model->eloRating);
  return model->eloRating;
}

int PlayerStatistics::GetDisplayEloRating(float eloRating) { return static_cast<int>(std::floor(eloRating)); }

int PlayerStatistics::GetDisplayEloRating() { return GetDisplayEloRating(GetEloRating()); }

int PlayerStatistics::GetLobbyEloRating() {
  const int rating = GetDisplayEloRating();
  // Below four multiplayer games the rating is shown at a tenth by integer division: 1234 appears
  // as 123.
  return settings_.MultiplayerGamesPlayed() < 4 ? rating / 10 : rating;
}

void PlayerStatistics::UpdateModel() {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  // The version is tested before it is set below, so the starting rating of 600 is given once and
  // later calls leave the rating alone.
  if (model->version <= 0) model->eloRating = 600;
  model->version = 1;
  settings_.Save();
}

// --- purchases and messages

int PlayerStatistics::CountInAppPurchasedItems(const std::string& productId) {
  const PlayerModel* model = Model();
  if (model == nullptr) return 0;
  return static_cast<int>(std::count_if(model->purchases.begin(), model->purchases.end(),
                                        [&](const auto& p) { return p.productId && *p.productId == productId; }));
}

void PlayerStatistics::AddPurchase(const ProtoModels::InAppPurchaseDAO* inAppPurchase) {
  PlayerModel* model = Model();
  if (inAppPurchase == nullptr || model == nullptr) return;
  // The list gets its own copy, so the caller keeps ownership of the record passed in.
  model->purchases.push_back(*inAppPurchase);
  settings_.Save();
}

bool PlayerStatistics::IsPurchaseConsumed(const std::string& token) {
  const PlayerModel* model = Model();
  if (model == nullptr) return false;
  return std::any_of(model->purchases.begin(), model->purchases.end(),
                     [&](const auto& p) { return HasText(p.receipt) && *p.receipt == token; });
}

records::StableList<ProtoModels::InAppPurchaseDAO>* PlayerStatistics::GetPurchases() {
  PlayerModel* model = Model();
  return model != nullptr ? &model->purchases : nullptr;
}

bool PlayerStatistics::isMessageFavourite(const std::string& message) {
  const PlayerModel* model = Model();
  if (model == nullptr) return false;
  const auto& list = model->multiplayerMessages;
  return std::find(list.begin(), list.end(), message) != list.end();
}

void PlayerStatistics::addMultiplayerMessage(const std::string& message) {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  model->multiplayerMessages.push_back(message);
  settings_.Save();
}

void PlayerStatistics::removeMultiplayerMessage(const std::string& message) {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  auto& list = model->multiplayerMessages;
  // Removes one match only. Adding does not check for duplicates, so a message added twice remains
  // a favourite until it is removed twice.
  if (auto it = std::find(list.begin(), list.end(), message); it != list.end()) list.erase(it);
  settings_.Save();
}

// --- cities and bosses

ProtoModels::CityBossesData* PlayerStatistics::bossesData() {
  PlayerModel* model = Model();
  if (model == nullptr) return nullptr;
  // Made in memory without saving; GetOrCreateBossData saves once it adds a boss.
  if (!model->cityBossesData) model->cityBossesData.emplace();
  return &*model->cityBossesData;
}

ProtoModels::CityBossesData::CityBossData* PlayerStatistics::GetOrCreateBossData(const std::string& id) {
  ProtoModels::CityBossesData* data = bossesData();
  if (data == nullptr) return nullptr;
  // A match returns without saving. The pointer leads into the save model, so it must not be kept
  // across a reload of the save.
  for (auto& boss : data->bosses)
    if (boss.id && *boss.id == id) return &boss;
  auto& boss = data->bosses.emplace_back();
  boss.id = id;
  settings_.Save();
  return &boss;
}

ProtoModels::CitiesData* PlayerStatistics::citiesData() {
  PlayerModel* model = Model();
  if (model == nullptr) return nullptr;
  if (!model->citiesData) model->citiesData.emplace();
  return &*model->citiesData;
}

ProtoModels::CitiesData::CityData* PlayerStatistics::GetOrCreateCityData(const std::string& id) {
  ProtoModels::CitiesData* data = citiesData();
  if (data == nullptr) return nullptr;
  // Works as GetOrCreateBossData does: ids compare exactly, entries without an id are passed over,
  // and only a new entry causes a save.
  for (auto& city : data->cities)
    if (city.id && *city.id == id) return &city;
  auto& city = data->cities.emplace_back();
  city.id = id;
  settings_.Save();
  return &city;
}

void PlayerStatistics::ResetCityData() {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  // Destroys the city records, so pointers from citiesData or GetOrCreateCityData become invalid;
  // the next citiesData call starts an empty record.
  model->citiesData.reset();
  settings_.Save();
}

PlayerModel::GivenGiftsData* PlayerStatistics::givenGifts() {
  PlayerModel* model = Model();
  if (model == nullptr) return nullptr;
  if (!model->givenGiftsData) model->givenGiftsData.emplace();
  return &*model->givenGiftsData;
}

// --- rewards and identifiers

void PlayerStatistics::OnMessage(const std::string& message) {
  PlayerModel* model = Model();
  if (model == nullptr) return;
  // The flag in the condition makes a repeated message do nothing. Rating only sets its flag,
  // while the like below also deals with coins.
  if (message == "Rate.Success" && !model->playerRatedApp) {
    engine::Log::Info("Player rated app!");
    model->playerRatedApp = true;
    settings_.Save();
  } else if (message == "Like.Success" && !model->playerLikedFacebookPage) {
    if (WalletManager* wallet = settings_.walletManager())
      wallet->AddCurrency(CurrencyType::coins, wallet->CoinsForLike());
    model->playerLikedFacebookPage = true;
    settings_.Save();
  }
}

std::string PlayerStatistics::GetPid() {
  const PlayerModel* model = Model();
  engine::Log::Info(model != nullptr && model->pid ? *model->pid : std::string());
  // Callers get an empty text whatever id is stored.
  return "";
}

void PlayerStatistics::SetPid(const std::string& pid) { engine::Log::Info(pid); }

PlayerStatistics::ProfileData& PlayerStatistics::profileData() {
  // The view keeps the address of the settings, not of a model, so it stays usable when the save
  // is reloaded.
  if (!profileData_) profileData_ = std::make_unique<ProfileData>(&settings_);
  return *profileData_;
}

// --- the profile view

ProtoModels::PlayerModel::PlayerProfileData* PlayerStatistics::ProfileData::profileData() {
  PlayerModel* model = player != nullptr ? player->Model() : nullptr;
  if (model == nullptr) return nullptr;
  // Reading creates the record, so its presence does not show that a profile was ever stored.
  if (!model->profileData) model->profileData.emplace();
  return &*model->profileData;
}

bool PlayerStatistics::ProfileData::isDataAvailable() {
  const auto* data = profileData();
  // The time stamp is what tells a filled record from one that profileData has just made.
  return data != nullptr && data->timeLastSet > 0;
}

std::string PlayerStatistics::ProfileData::name() {
  const auto* data = profileData();
  XaPlayerSettings* singleton = XaPlayerSettings::instance();
  const PlayerModel* singletonModel = singleton != nullptr ? singleton->Model() : nullptr;
  // The hiding flag is read from the singleton's save, while the name and id come from `player`.
  const bool hidesProfile = singletonModel != nullptr && singletonModel->disableProfileImageInMultiplayer;
  if (data != nullptr && !hidesProfile && HasText(data->playerName)) return XaFormat::FirstName(*data->playerName);
  // Also reached when the name is hidden: with last known id 42, others see "Guest-42".
  if (data != nullptr && HasText(data->lastKnowPid)) return "Guest-" + *data->lastKnowPid;
  LoadPlayerData();
  return "You";
}

std::string PlayerStatistics::ProfileData::nameLocal() {
  const auto* data = profileData();
  if (data != nullptr && HasText(data->playerName)) return XaFormat::FirstName(*data->playerName);
  // Neither the hiding flag nor the guest form applies here: a player with only id 42 sees "You",
  // where name() gives "Guest-42". The id merely decides whether the load is requested.
  if (data == nullptr || !HasText(data->lastKnowPid)) LoadPlayerData();
  return "You";
}

std::string PlayerStatistics::ProfileData::imageUrlSmall() {
  XaPlayerSettings* singleton = XaPlayerSettings::instance();
  // Having no settings singleton counts as hidden, and this check comes before both picture
  // sources.
  if (singleton == nullptr || !singleton->isAvatarVisibleToOtherUsers()) return "";
  const auto* data = profileData();
  // The stored id wins over the stored avatar address. It is escaped because it becomes one
  // segment of the path.
  if (data != nullptr && HasText(data->fbPlayerId))
    return "http://" + periphery_config::socialGraphHost() + "/" + engine::UriEscape(*data->fbPlayerId) +
           "/picture?width=100&height=100";
  if (data != nullptr && HasText(data->avatarImageUrl)) return *data->avatarImageUrl;
  LoadPlayerData();
  return "";
}

void PlayerStatistics::ProfileData::LoadPlayerData() {
  // Called for its side effect of making the record; the result is not needed.
  profileData();
  const PlayerModel* model = player != nullptr ? player->Model() : nullptr;
  const bool loggedIn = model != nullptr && model->hasLoggedIntoFacebook;
  engine::Log::Info(std::string("Load player data ") + (loggedIn ? "True" : "False"));
}

void PlayerStatistics::ProfileData::CallOnDataChanged() {
  // LoadPlayerData raises neither this event nor onRequestFailed, so code that changes the profile
  // record has to call this for listeners to hear of it.
  onDataChanged.Invoke(*this);
  engine::Log::Info("On data changed");
}

void PlayerStatistics::ProfileData::CallOnRequestFailed() {
  onRequestFailed.Invoke(*this);
  engine::Log::Info("On REquest failed");
}
