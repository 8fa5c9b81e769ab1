#pragma once
// The settings' statistics and profile members, kept inside the save:
// play-session usage records, the experience granted to saves that have
// online results but no experience yet, the rating shown in lobbies, store
// purchases, favourite chat messages, city and boss records, the reward for
// rating the game or liking its social page, and the view of the stored
// social profile.
//
// A part of the player settings (made on first use with
// PlayerStatistics::Of, or ::instance for the singleton's); it works on the
// settings' current Model() and saves through their Save() where a member
// says so. The experience rule itself belongs to the settings, which run it
// at every load whether or not this part exists.
// Times are local date-time ticks.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/records/save/SaveRecords.h"

class PlayerStatistics : public XaPlayerSettingsPart {
 public:
  // The view of the stored social profile.
  class ProfileData {
   public:
    XaPlayerSettings* player = nullptr;
    engine::Event<void(ProfileData&)> onDataChanged;
    engine::Event<void(ProfileData&)> onRequestFailed;

    explicit ProfileData(XaPlayerSettings* player_) : player(player_) {}

    // The save's profile record, made (not saved) when missing; nullptr
    // while the settings hold no save.
    ProtoModels::PlayerModel::PlayerProfileData* profileData();
    bool isDataAvailable();
    // The name others see: the first name of the stored player name (unless
    // the player hides the profile), else "Guest-" and the last known id,
    // else "You".
    std::string name();
    // The name the player sees.
    std::string nameLocal();
    // The small picture's address: the social network's 100 by 100 picture
    // for the stored id, else the stored avatar address; empty when the
    // player hides the picture or none is known.
    std::string imageUrlSmall();
    // Makes the record and logs; it fetches nothing.
    void LoadPlayerData();
    void CallOnDataChanged();
    void CallOnRequestFailed();
  };

  explicit PlayerStatistics(XaPlayerSettings& settings);

  // The part of these settings / of the settings singleton (nullptr while
  // there is none).
  static PlayerStatistics& Of(XaPlayerSettings& settings);
  static PlayerStatistics* instance();

  // --- usage records (the last record is the last of the list)
  // nullptr while the settings hold no save.
  records::StableList<ProtoModels::PlayerModel::UsageData>* usageDataList();
  // Counts a return to the last session when it ended less than 5 minutes
  // ago, else opens a new one; saves.
  void StartSession();
  void EndSession();
  void IncreaseSessionCoins(int32_t coinsAmount);
  void IncreaseSessionLevelsPassed(int32_t levelsAmount);
  int32_t coinsConsumedInLastSession();
  int32_t levelsPassedInLastSession();
  // The hour (0..23) of the median first start per day over the last 100
  // sessions; the current hour without sessions.
  int commonHourWhenPlayerStartsPlaying();

  // --- experience and rating
  bool shouldGiveExperience();
  static bool ShouldGiveExperience(int64_t rankExperience, double rankLevelDouble, int totalGamesPlayed);
  static int64_t GetExperienceToGive(int multiplayerWins, int multiplayerLoses);
  void CheckShouldGiveExperience(bool save);
  void AddExperience(int64_t exp);
  void SetExperienceToZero();
  int GetRankInt();
  void EarnXP(float xp);
  float Exp();
  int Level() { return 0; }
  float GetEloRating();
  static int GetDisplayEloRating(float eloRating);
  int GetDisplayEloRating();
  int GetLobbyEloRating();
  void UpdateModel();

  // --- purchases, messages, cities and bosses, rewards, identifiers
  int CountInAppPurchasedItems(const std::string& productId);
  void AddPurchase(const ProtoModels::InAppPurchaseDAO* inAppPurchase);
  bool IsPurchaseConsumed(const std::string& token);
  records::StableList<ProtoModels::InAppPurchaseDAO>* GetPurchases();
  bool isMessageFavourite(const std::string& message);
  void addMultiplayerMessage(const std::string& message);
  void removeMultiplayerMessage(const std::string& message);
  ProtoModels::CityBossesData* bossesData();
  ProtoModels::CityBossesData::CityBossData* GetOrCreateBossData(const std::string& id);
  ProtoModels::CitiesData* citiesData();
  ProtoModels::CitiesData::CityData* GetOrCreateCityData(const std::string& id);
  void ResetCityData();
  ProtoModels::PlayerModel::GivenGiftsData* givenGifts();
  // "Rate.Success" and "Like.Success" give their reward once.
  void OnMessage(const std::string& message);
  // Kept for callers; the id is only logged.
  std::string GetPid();
  void SetPid(const std::string& pid);

  // The profile view, made on first read.
  ProfileData& profileData();

 private:
  ProtoModels::PlayerModel* Model() { return settings_.Model(); }
  ProtoModels::PlayerModel::UsageData* LastUsage();

  XaPlayerSettings& settings_;
  std::unique_ptr<ProfileData> profileData_;
};
