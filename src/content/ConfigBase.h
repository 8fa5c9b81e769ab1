#pragma once
// The configuration asset: a settings asset read from the JSON resource
// "Config" (keys named as the fields), or from the resource its
// activeConfig names when that one loads, so one build can switch between
// prepared configurations by editing a single name.
//
// Every field may be set in the resource; the values below hold when it
// does not. Fields marked "not read" are part of the asset's layout only.
// Texts that the game treats as "none" are empty here.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/scenefile/Audio.h"
#include "src/economy/SingleCurrencyPrice.h"

class ConfigBase : public engine::SettingsAsset {
 public:
  enum class XaFileIOCloudSyncTypes : int32_t { WhisperSync = 0, XaCloudSync = 1, XaSaveLocalOnly = 2, XaSnapshotCloudSync = 3 };
  enum class SocialProvider : int32_t { GooglePlayServices = 0, AmazonGameCircle = 1 };
  enum class InAppProvider : int32_t { GooglePlayServices = 0, AmazonInApp = 1 };

  // --- loading and scene
  // Name of the resource that replaces "Config" when it loads; empty for none.
  std::string activeConfig;
  std::string activeConfigIOS, activeConfigWinRT;  // not read
  // The menu scene's name: cloud sync runs only there (empty: everywhere).
  std::string menuSceneName = "Menu";

  // --- debug and developer switches
  // Logs of the debug channel are wanted (see debug()).
  bool isDebug = false;
  // ... and also on a device, not only in the editor.
  bool isDebugOnDevice = false;
  bool isLocalhostEditor_ = false;
  bool fakePlayerId = false;
  std::string playerId;  // the fake backend player id
  bool useFakeFacebookPlayerId = false, useFakeApplePlayerId = false;  // not read
  std::string fakeFacebookPlayerId, fakeApplePlayerId;                // not read
  bool loaidMainConfigFromFile = false, changeChipOnDevice = false, isTestingSettingsScreen = false,
       useSinglePlayerSettings = false;  // not read

  // --- online play and rankings
  std::string matchAddress;    // the matchmaker's address
  std::string matchServerApp;  // base of GetMatchServerAppName
  bool returnSameMatchServerAppNameWhenDebug = false;
  std::string matchServerUrl, rankingsServerUrl, rankingsApp, leaderboardId, gameCenterCategory;  // not read
  int maxDisconnects = 2;                                                                     // not read
  bool usingNewPhoton = false, gameCenterAvailable = false, useAddaptiveAIOnMultiplayer = false;  // not read
  bool useProfilePictureInMultiplayer = false;
  float multiplayerSkillPointsScale = 1;   // not read
  float multiplayerSkillPointsOffset = 0;  // not read
  int eloCap = 9999;                       // not read

  // --- backend, login and social network
  // The login service's settings (baseURL, publicKey, privateKey) as the
  // resource holds them; the player profile reads them into its APIConfig.
  nlohmann::json servicesApiConfig = nlohmann::json::object();
  std::string appName;
  std::string appNameOverrideForPrint;
  std::string facebookAppPlayerSuffix;
  // The social network's application id and test token are settings with
  // no built-in value.
  std::string facebookAppId;                                           // not read
  std::string facebookLoginPermissions = "public_profile, user_friends";  // not read
  std::string facebookDisplayName, facebookMockResponse, facebookTestAccessToken;  // not read
  std::string facebookError = "100";                                   // not read
  bool canUseFacebook = false, usingProfileData = false, useGuestForNonLoggedInUsers = false,
       showUpdatedPrivacyPolicyNotice = false, onlyShowNoticeIfUserLoggedIntoFacebook = false;  // not read
  int minVersionThatHasUpdatedPrivacyPolicy = 0;                        // not read
  SocialProvider socialProvider = SocialProvider::GooglePlayServices;  // not read
  bool XaOfficialUserEnabled_ = false;
  std::string XaofficialUserName = "Xarvel Games";  // not read
  std::string XaOfficialImageURL;                   // not read

  // --- cloud save and experiments
  XaFileIOCloudSyncTypes cloudSyncType = XaFileIOCloudSyncTypes::WhisperSync;
  float cloudSyncTimeDelay = 30;
  float cloudSyncTimeDelayWhenRequestFails = 120;
  int maxSyncFrequency = 10;
  std::string experimentsResourceName;

  // --- currencies and rewards
  int initialCoins = 100;
  int initialCash = 3;
  int initialStars = 3;
  int coinsCap = 100000000;
  int xaDollarsCap = 100000000;
  int tokensCap = 100000;
  bool secureCurrency = false;
  int freeCoins = 50;
  CurrencyType freeCoinsCurrencyType = CurrencyType::diamonds;
  bool overrideTimeForFreeCoins = false;
  float freeCoinsTimeHours = 0;
  int coinsForLike = 50;
  bool hasLootBoxes = false, allowStockpiling = false, overrideEnergyDurationOnlyIfBigger = false, useDeck = false,
       noAdsOnPromotionDay = false;                         // not read
  int promotionCoins = 0;                                   // not read
  std::string promotionStart, promotionEnd, promotionMessage;  // not read

  // --- store, rating, support and advertising
  std::string rateProvider;   // store page opened from the new-version dialog
  std::string suggestionUrl;  // feedback page
  std::string bugReportUrl;   // bug-report page
  // The phone store's public key (Base64 of its DER form): purchase
  // receipts are credited only when their signature verifies with it.
  std::string storePublicKey;
  InAppProvider inAppProvider = InAppProvider::GooglePlayServices;  // not read
  bool canUseRate = false, useGiftiz = false;                        // not read
  std::string iosAppId, styleName, inAppAdsName, mopubId, interstitialAdId;  // not read
  std::string amazonAppKey;
  std::string adsMaterial;  // not read

  // --- player defaults, audio, notifications and presentation
  int initialVolumeLevel = 50;
  int initialPlayerVersion = 3;
  std::shared_ptr<engine::AudioMixer> masterMixer;
  int minAudioVal = -80;  // not read
  int maxAudioVal = 0;    // not read
  int notificationLatestTime = 22;    // not read
  int notificationEarliestTime = 9;   // not read
  bool showTotalEarningsOnWinningScreen = false, canChangeCuesMidGame = false,
       updateSpinControlFromCueSpin = false;  // not read

  // The asset, loaded on first use and kept; nullptr when "Config" is
  // missing or unreadable (tried once until the engine world is reset).
  static ConfigBase* instance();
  // Whether the debug channel is on: isDebug, together with running in the
  // editor, as the desktop Mac build, or isDebugOnDevice. Read anew on
  // every call; false without a configuration.
  static bool debug();
  // isLocalhostEditor_ while running in the editor.
  static bool isLocalhost();
  // In the editor, with fakePlayerId set and a playerId.
  static bool isFakePlayerIdOn();
  // XaOfficialUserEnabled_ while running in the editor.
  static bool XaOfficialUserEnabled();

  // appNameOverrideForPrint when it is not empty, else appName.
  std::string printAppName() const;
  const std::string& platformRateProvider() const { return rateProvider; }
  // True when menuSceneName is empty or names the active scene.
  bool IsSyncEnabledInCurrentScene() const;
  // The feedback and bug-report pages for a player: the address, then
  // "?player_name=", "&game=" and, for a pid that is not empty,
  // "&player_id=", each value escaped for an address.
  std::string GetSuggestionUrl(std::string_view playerName, std::string_view appName, std::string_view pid) const;
  std::string GetBugReportUrl(std::string_view playerName, std::string_view appName, std::string_view pid) const;
  bool shouldShowAmazonAds() const { return !amazonAppKey.empty(); }
  // Mutes ("MusicVolume" / "SfxVolume" at -80 dB) or opens (0 dB) the two
  // groups of the master mixer; nothing without one.
  void SetAudioMixerValues(bool musicOff, bool sfxOff) const;
  template <class PlayerSettings>
  void SetAudioMixerValues(const PlayerSettings& settings) const {
    SetAudioMixerValues(settings.musicOff(), settings.sfxOff());
  }
  // matchServerApp, with "testing" appended while debug() is on unless
  // returnSameMatchServerAppNameWhenDebug.
  std::string GetMatchServerAppName() const;

  void FromJson(const nlohmann::json& json) override;
};
