/*
 * Answers each setting from the configuration asset and falls back to a fixed default when no
 * asset is loaded. The plain getters go through one template that looks the asset up on every
 * call, so nothing is cached. Two function-local statics hold overrides set at run time, one for
 * the cloud-save mode and one for the login service. Their readers let an override win over the
 * asset.
 */
#include "src/profile/ProfileConfig.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "src/content/ConfigBase.h"

namespace profile_config {
namespace {

// The member of the configuration asset, or the default without one.
template <class T, class Member>
T Value(Member ConfigBase::*member, T fallback) {
  // T is deduced from the fallback, so the literal a getter passes also picks the type the member
  // is cast to: 0.0f gives float, false gives bool.
  const ConfigBase* config = ConfigBase::instance();
  return config != nullptr ? static_cast<T>(config->*member) : fallback;
}

std::string Text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A positive number of seconds under `key`, else the default.
std::chrono::milliseconds Seconds(const nlohmann::json& object, const char* key, std::chrono::milliseconds fallback) {
  // A missing key and a value of another type, such as the text "10", both end in the fallback.
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  const double seconds = it->get<double>();
  // NaN would pass both comparisons, hence the finite test. The upper bound also keeps the cast
  // below in range.
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > 3600) return fallback;
  // Rounding up keeps a tiny positive value from becoming a zero timeout: 2.5 gives 2500 ms,
  // 0.0001 gives 1 ms.
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000.0)));
}

std::optional<int>& CloudSyncTypeOverride() {
  static std::optional<int> type;
  return type;
}

ServicesApiOverrides& Overrides() {
  static ServicesApiOverrides overrides;
  return overrides;
}

}  // namespace

int initialPlayerVersion() { return Value(&ConfigBase::initialPlayerVersion, 3); }
int initialVolumeLevel() { return Value(&ConfigBase::initialVolumeLevel, 50); }
int initialCoins() { return Value(&ConfigBase::initialCoins, 100); }
int initialCash() { return Value(&ConfigBase::initialCash, 3); }
int initialStars() { return Value(&ConfigBase::initialStars, 3); }
int coinsCap() { return Value(&ConfigBase::coinsCap, 100'000'000); }
int xaDollarsCap() { return Value(&ConfigBase::xaDollarsCap, 100'000'000); }
int tokensCap() { return Value(&ConfigBase::tokensCap, 100'000); }
bool secureCurrency() { return Value(&ConfigBase::secureCurrency, false); }
int freeCoins() { return Value(&ConfigBase::freeCoins, 50); }
int freeCoinsCurrencyType() { return Value(&ConfigBase::freeCoinsCurrencyType, 2); }
bool overrideTimeForFreeCoins() { return Value(&ConfigBase::overrideTimeForFreeCoins, false); }
float freeCoinsTimeHours() { return Value(&ConfigBase::freeCoinsTimeHours, 0.0f); }
int coinsForLike() { return Value(&ConfigBase::coinsForLike, 50); }
bool isFakePlayerIdOn() { return ConfigBase::isFakePlayerIdOn(); }
bool useProfilePictureInMultiplayer() { return Value(&ConfigBase::useProfilePictureInMultiplayer, false); }
int cloudSyncType() {
  // Tests whether an override is present, not its value, so an override of 0 still beats the
  // asset.
  if (CloudSyncTypeOverride()) return *CloudSyncTypeOverride();
  return Value(&ConfigBase::cloudSyncType, 0);
}

// Passing nullopt clears the override, and cloudSyncType() then reads the asset again.
void SetCloudSyncTypeOverride(std::optional<int> type) { CloudSyncTypeOverride() = type; }

ServicesApi servicesApiConfig() {
  ServicesApi api;
  const ConfigBase* config = ConfigBase::instance();
  if (config != nullptr && config->servicesApiConfig.is_object()) {
    const nlohmann::json& object = config->servicesApiConfig;
    api.baseURL = Text(object, "baseURL");
    api.publicKey = Text(object, "publicKey");
    api.privateKey = Text(object, "privateKey");
    // The fallback is the value the struct was built with, 10 s here and 30 s below.
    api.connectTimeout = Seconds(object, "connectTimeoutSeconds", api.connectTimeout);
    api.timeout = Seconds(object, "timeoutSeconds", api.timeout);
  }
  // Applied last, and outside the block above, so overrides also hold without a configuration.
  if (Overrides().baseURL) api.baseURL = *Overrides().baseURL;
  if (Overrides().publicKey) api.publicKey = *Overrides().publicKey;
  return api;
}

// Replaces the whole set: a member left empty here drops an override given earlier.
void SetServicesApiOverrides(ServicesApiOverrides overrides) { Overrides() = std::move(overrides); }

}  // namespace profile_config
