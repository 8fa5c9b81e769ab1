/*
 * Supplies one shared configuration to the whole program and answers questions about it. The first
 * call to instance() loads the "Config" resource, lets it redirect to another one, and keeps the
 * result until a singleton reset; the static switches go through instance() and answer false when
 * there is no configuration. FromJson fills an object's fields from JSON, and the remaining
 * methods derive names, page addresses and mixer levels from those fields.
 */
#include "src/content/ConfigBase.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/crypto/UriEscape.h"
#include "src/foundation/Singleton.h"
#include "src/foundation/XaDebug.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace {

constexpr const char* kResourceName = "Config";

#if defined(__APPLE__) && TARGET_OS_OSX
// Lets debug() treat a desktop Mac build like the editor, without needing isDebugOnDevice.
constexpr bool kDesktopMacBuild = true;
#else
constexpr bool kDesktopMacBuild = false;
#endif

engine::Ref<ConfigBase> stored;
// Remembers the attempt, not its success, so a failed load is not repeated on every call.
bool triedToLoad = false;

// The foundation's debug log reads its switch from here. The foundation is
// built below this library, so it cannot call ConfigBase itself; linking the
// configuration in (any program that uses it) hands it the switch.
[[maybe_unused]] const bool debugSwitchInstalled = (XaDebug::SetDebugSwitch(&ConfigBase::debug), true);

// Absent and null keys keep the field's present value, while a value that cannot be converted
// throws.
template <class T>
void ReadField(const nlohmann::json& json, const char* key, T& field) {
  if (auto it = json.find(key); it != json.end() && !it->is_null()) field = it->get<T>();
}

// An enumeration by its number or by the name at that number.
template <class E>
void ReadEnum(const nlohmann::json& json, const char* key, E& field, const std::vector<const char*>& names) {
  // A name is turned into its index in the list, so the list must follow the enumeration's values
  // from 0 without gaps. With "GooglePlayServices" and "AmazonGameCircle", the second name gives
  // value 1.
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (it->is_number_integer()) {
    field = static_cast<E>(it->get<int>());
    return;
  }
  if (it->is_string())
    for (size_t i = 0; i < names.size(); ++i)
      if (it->get<std::string>() == names[i]) {
        field = static_cast<E>(i);
        return;
      }
  // Reached by an unknown name and also by other kinds of value, such as a fraction or a boolean.
  throw std::invalid_argument(std::string("\"") + key + "\" is not one of its values");
}

// The base must not carry a query of its own, since "?" is added here. An empty pid drops the
// player_id parameter altogether instead of sending it blank.
std::string PageUrl(const std::string& base, std::string_view playerName, std::string_view appName,
                    std::string_view pid) {
  // The values come from the player and the build: escaped, they cannot
  // add parameters or change the page.
  std::string url = base + "?player_name=" + engine::UriEscape(playerName) + "&game=" + engine::UriEscape(appName);
  if (!pid.empty()) url += "&player_id=" + engine::UriEscape(pid);
  return url;
}

}  // namespace

ConfigBase* ConfigBase::instance() {
  if (stored.IsLive()) return stored.Get();
  // Also reached when the stored object is no longer live: callers then get null until a reset
  // clears the flag, so they must check the result.
  if (triedToLoad) return nullptr;
  // Set before loading, so a call to instance() made during the load returns null instead of
  // starting a second load.
  triedToLoad = true;
  // The static local registers the reset once, although this point is reached again after each
  // reset. The callback captures nothing and clears both variables together; clearing only the
  // stored object would leave instance() returning null.
  static const bool resetRegistered = (RegisterSingletonReset([] {
                                         stored.Reset();
                                         triedToLoad = false;
                                       }),
                                       true);
  (void)resetRegistered;

  ConfigBase* config = engine::Resources::Load<ConfigBase>(kResourceName);
  // The redirect is followed for one step only: an activeConfig inside the second resource is not
  // looked at. Naming "Config" itself is skipped, as it is already loaded.
  if (config != nullptr && !config->activeConfig.empty() && config->activeConfig != kResourceName) {
    // A missing or unreadable active configuration leaves "Config" in use
    // (the loader has logged why).
    if (ConfigBase* active = engine::Resources::Load<ConfigBase>(config->activeConfig)) config = active;
  }
  stored = config;
  return config;
}

// isDebug is the master switch, and the place decides the rest. With isDebug on and
// isDebugOnDevice off, the result is true in the editor or a desktop Mac build and false
// elsewhere.
bool ConfigBase::debug() {
  const ConfigBase* config = instance();
  if (config == nullptr || !config->isDebug) return false;
  return engine::Application::IsEditor() || kDesktopMacBuild || config->isDebugOnDevice;
}

bool ConfigBase::isLocalhost() {
  const ConfigBase* config = instance();
  return config != nullptr && config->isLocalhostEditor_ && engine::Application::IsEditor();
}

// Needs the editor, the flag and a non-empty playerId together, so a build outside the editor
// never reports a fake player.
bool ConfigBase::isFakePlayerIdOn() {
  const ConfigBase* config = instance();
  return config != nullptr && engine::Application::IsEditor() && config->fakePlayerId && !config->playerId.empty();
}

bool ConfigBase::XaOfficialUserEnabled() {
  const ConfigBase* config = instance();
  return config != nullptr && config->XaOfficialUserEnabled_ && engine::Application::IsEditor();
}

std::string ConfigBase::printAppName() const {
  return appNameOverrideForPrint.empty() ? appName : appNameOverrideForPrint;
}

// An empty menuSceneName means no restriction, so every scene may sync. Otherwise only the scene
// of that name may, and having no active scene counts as no.
bool ConfigBase::IsSyncEnabledInCurrentScene() const {
  if (menuSceneName.empty()) return true;
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  return active != nullptr && active->Name() == menuSceneName;
}

std::string ConfigBase::GetSuggestionUrl(std::string_view playerName, std::string_view appName_,
                                         std::string_view pid) const {
  return PageUrl(suggestionUrl, playerName, appName_, pid);
}

std::string ConfigBase::GetBugReportUrl(std::string_view playerName, std::string_view appName_,
                                        std::string_view pid) const {
  return PageUrl(bugReportUrl, playerName, appName_, pid);
}

void ConfigBase::SetAudioMixerValues(bool musicOff, bool sfxOff) const {
  // The mixer is optional, and without one the call does nothing.
  if (!masterMixer) return;
  // Both levels are written on each call, so switching a channel back on restores 0 rather than an
  // earlier custom level.
  masterMixer->SetFloat("MusicVolume", musicOff ? -80.0f : 0.0f);
  masterMixer->SetFloat("SfxVolume", sfxOff ? -80.0f : 0.0f);
}

// The debug state comes from the shared configuration, not from this object. In debug, a
// matchServerApp of "game" becomes "gametesting" unless returnSameMatchServerAppNameWhenDebug is
// set.
std::string ConfigBase::GetMatchServerAppName() const {
  if (debug() && !returnSameMatchServerAppNameWhenDebug) return matchServerApp + "testing";
  return matchServerApp;
}

void ConfigBase::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the configuration must be a JSON object");
// The macro makes the member's exact name the JSON key, trailing underscore included, as in
// "isLocalhostEditor_". Renaming a member therefore changes the key that configuration files must
// use. Fields are assigned one by one, so when a later value throws, the earlier ones have already
// changed.
#define BOCCE_READ(field) ReadField(json, #field, field)
  BOCCE_READ(activeConfig);
  BOCCE_READ(activeConfigIOS);
  BOCCE_READ(activeConfigWinRT);
  BOCCE_READ(menuSceneName);

  BOCCE_READ(isDebug);
  BOCCE_READ(isDebugOnDevice);
  BOCCE_READ(isLocalhostEditor_);
  BOCCE_READ(fakePlayerId);
  BOCCE_READ(playerId);
  BOCCE_READ(useFakeFacebookPlayerId);
  BOCCE_READ(useFakeApplePlayerId);
  BOCCE_READ(fakeFacebookPlayerId);
  BOCCE_READ(fakeApplePlayerId);
  BOCCE_READ(loaidMainConfigFromFile);
  BOCCE_READ(changeChipOnDevice);
  BOCCE_READ(isTestingSettingsScreen);
  BOCCE_READ(useSinglePlayerSettings);

  BOCCE_READ(matchAddress);
  BOCCE_READ(matchServerApp);
  BOCCE_READ(returnSameMatchServerAppNameWhenDebug);
  BOCCE_READ(matchServerUrl);
  BOCCE_READ(rankingsServerUrl);
  BOCCE_READ(rankingsApp);
  BOCCE_READ(leaderboardId);
  BOCCE_READ(gameCenterCategory);
  BOCCE_READ(maxDisconnects);
  BOCCE_READ(usingNewPhoton);
  BOCCE_READ(gameCenterAvailable);
  BOCCE_READ(useAddaptiveAIOnMultiplayer);
  BOCCE_READ(useProfilePictureInMultiplayer);
  BOCCE_READ(multiplayerSkillPointsScale);
  BOCCE_READ(multiplayerSkillPointsOffset);
  BOCCE_READ(eloCap);

  if (auto it = json.find("servicesApiConfig"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) throw std::invalid_argument("\"servicesApiConfig\" must be an object");
    // Kept as raw JSON; only its being an object is checked here.
    servicesApiConfig = *it;
  }
  BOCCE_READ(appName);
  BOCCE_READ(appNameOverrideForPrint);
  BOCCE_READ(facebookAppPlayerSuffix);
  BOCCE_READ(facebookAppId);
  BOCCE_READ(facebookLoginPermissions);
  BOCCE_READ(facebookDisplayName);
  BOCCE_READ(facebookMockResponse);
  BOCCE_READ(facebookTestAccessToken);
  BOCCE_READ(facebookError);
  BOCCE_READ(canUseFacebook);
  BOCCE_READ(usingProfileData);
  BOCCE_READ(useGuestForNonLoggedInUsers);
  BOCCE_READ(showUpdatedPrivacyPolicyNotice);
  BOCCE_READ(onlyShowNoticeIfUserLoggedIntoFacebook);
  BOCCE_READ(minVersionThatHasUpdatedPrivacyPolicy);
  ReadEnum(json, "socialProvider", socialProvider, {"GooglePlayServices", "AmazonGameCircle"});
  BOCCE_READ(XaOfficialUserEnabled_);
  BOCCE_READ(XaofficialUserName);
  BOCCE_READ(XaOfficialImageURL);

  // The order of these names sets the stored value: "XaSaveLocalOnly" is third and gives 2. A new
  // name must go where its enumerator's value puts it.
  ReadEnum(json, "cloudSyncType", cloudSyncType, {"WhisperSync", "XaCloudSync", "XaSaveLocalOnly", "XaSnapshotCloudSync"});
  BOCCE_READ(cloudSyncTimeDelay);
  BOCCE_READ(cloudSyncTimeDelayWhenRequestFails);
  BOCCE_READ(maxSyncFrequency);
  BOCCE_READ(experimentsResourceName);

  BOCCE_READ(initialCoins);
  BOCCE_READ(initialCash);
  BOCCE_READ(initialStars);
  BOCCE_READ(coinsCap);
  BOCCE_READ(xaDollarsCap);
  BOCCE_READ(tokensCap);
  BOCCE_READ(secureCurrency);
  BOCCE_READ(freeCoins);
  ReadEnum(json, "freeCoinsCurrencyType", freeCoinsCurrencyType, {"coins", "xadollars", "diamonds"});
  BOCCE_READ(overrideTimeForFreeCoins);
  BOCCE_READ(freeCoinsTimeHours);
  BOCCE_READ(coinsForLike);
  BOCCE_READ(hasLootBoxes);
  BOCCE_READ(allowStockpiling);
  BOCCE_READ(overrideEnergyDurationOnlyIfBigger);
  BOCCE_READ(useDeck);
  BOCCE_READ(noAdsOnPromotionDay);
  BOCCE_READ(promotionCoins);
  BOCCE_READ(promotionStart);
  BOCCE_READ(promotionEnd);
  BOCCE_READ(promotionMessage);

  BOCCE_READ(rateProvider);
  BOCCE_READ(suggestionUrl);
  BOCCE_READ(bugReportUrl);
  BOCCE_READ(storePublicKey);
  ReadEnum(json, "inAppProvider", inAppProvider, {"GooglePlayServices", "AmazonInApp"});
  BOCCE_READ(canUseRate);
  BOCCE_READ(useGiftiz);
  BOCCE_READ(iosAppId);
  BOCCE_READ(styleName);
  BOCCE_READ(inAppAdsName);
  BOCCE_READ(mopubId);
  BOCCE_READ(interstitialAdId);
  BOCCE_READ(amazonAppKey);
  BOCCE_READ(adsMaterial);

  BOCCE_READ(initialVolumeLevel);
  BOCCE_READ(initialPlayerVersion);
  // Without this key the present mixer stays, and if there is none SetAudioMixerValues has no
  // effect. A given value builds a new mixer that replaces the pointer, so holders of the old one
  // do not see the change.
  if (auto it = json.find("masterMixer"); it != json.end() && !it->is_null())
    masterMixer = std::make_shared<engine::AudioMixer>(engine::AudioMixer::FromJson(*it));
  BOCCE_READ(minAudioVal);
  BOCCE_READ(maxAudioVal);
  BOCCE_READ(notificationLatestTime);
  BOCCE_READ(notificationEarliestTime);
  BOCCE_READ(showTotalEarningsOnWinningScreen);
  BOCCE_READ(canChangeCuesMidGame);
  BOCCE_READ(updateSpinControlFromCueSpin);
#undef BOCCE_READ
}
