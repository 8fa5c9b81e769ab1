#include "src/profile/ProfileConfig.h"

#include <cmath>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/Singleton.h"

namespace profile_config {
namespace {

constexpr const char* kDefaultResource = "Config";

// The JSON of the configuration in use, read once per configuration object.
struct JsonCache {
  const ConfigBase* source = nullptr;
  nlohmann::json json = nlohmann::json::object();
};

JsonCache& Cache() {
  static JsonCache cache;
  static const bool resetRegistered = (RegisterSingletonReset([] { cache = JsonCache{}; }), true);
  (void)resetRegistered;
  return cache;
}

nlohmann::json ReadObject(const std::string& name) {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(name);
  if (json && json->is_object()) return std::move(*json);
  return nlohmann::json();
}

// Mirrors the asset's rule: the active configuration replaces "Config" when
// it loads as an object; otherwise "Config" stays in use.
const nlohmann::json& ConfigJson(const ConfigBase& config) {
  JsonCache& cache = Cache();
  if (cache.source != &config) {
    cache.source = &config;
    nlohmann::json json;
    if (!config.activeConfig.empty() && config.activeConfig != kDefaultResource) json = ReadObject(config.activeConfig);
    if (!json.is_object()) json = ReadObject(kDefaultResource);
    cache.json = json.is_object() ? std::move(json) : nlohmann::json::object();
  }
  return cache.json;
}

template <class T>
std::optional<T> JsonValue(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) return it->get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (it->is_number_integer()) return it->get<T>();
    if (it->is_number_float()) {
      const double v = it->get<double>();
      if (std::isfinite(v) && v == std::floor(v)) return static_cast<T>(v);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (it->is_number()) return it->get<T>();
  } else {
    if (it->is_string()) return it->get<std::string>();
  }
  engine::Log::Warning(std::string("Configuration value \"") + key + "\" is not of the expected kind; the default is used");
  return std::nullopt;
}

// The member of the asset when its type has one (Getter is invocable on it),
// else the key of its JSON resource (when a key is given), else the default.
template <class T, class Getter>
T Value(Getter get, const char* key, T fallback) {
  const ConfigBase* config = ConfigBase::instance();
  if (config == nullptr) return fallback;
  if constexpr (requires(const ConfigBase& c) { static_cast<T>(get(c)); }) {
    (void)key;
    return static_cast<T>(get(*config));
  } else {
    (void)get;
    if (key == nullptr) return fallback;
    return JsonValue<T>(ConfigJson(*config), key).value_or(fallback);
  }
}

}  // namespace

// Getters that exist only when ConfigBase has the member.
#define PROFILE_CONFIG_MEMBER(member) [](const auto& c) -> decltype(c.member) { return c.member; }
#define PROFILE_CONFIG_CALL(member) [](const auto& c) -> decltype(c.member()) { return c.member(); }

int initialPlayerVersion() { return Value<int>(PROFILE_CONFIG_MEMBER(initialPlayerVersion), "initialPlayerVersion", 3); }
int initialVolumeLevel() { return Value<int>(PROFILE_CONFIG_MEMBER(initialVolumeLevel), "initialVolumeLevel", 50); }
int initialCoins() { return Value<int>(PROFILE_CONFIG_MEMBER(initialCoins), "initialCoins", 100); }
int initialCash() { return Value<int>(PROFILE_CONFIG_MEMBER(initialCash), "initialCash", 3); }
int initialStars() { return Value<int>(PROFILE_CONFIG_MEMBER(initialStars), "initialStars", 3); }
int coinsCap() { return Value<int>(PROFILE_CONFIG_MEMBER(coinsCap), "coinsCap", 100'000'000); }
int xaDollarsCap() { return Value<int>(PROFILE_CONFIG_MEMBER(xaDollarsCap), "xaDollarsCap", 100'000'000); }
int tokensCap() { return Value<int>(PROFILE_CONFIG_MEMBER(tokensCap), "tokensCap", 100'000); }
bool secureCurrency() { return Value<bool>(PROFILE_CONFIG_MEMBER(secureCurrency), "secureCurrency", false); }
int freeCoins() { return Value<int>(PROFILE_CONFIG_MEMBER(freeCoins), "freeCoins", 50); }
int freeCoinsCurrencyType() {
  return Value<int>(PROFILE_CONFIG_MEMBER(freeCoinsCurrencyType), "freeCoinsCurrencyType", 2);
}
bool overrideTimeForFreeCoins() {
  return Value<bool>(PROFILE_CONFIG_MEMBER(overrideTimeForFreeCoins), "overrideTimeForFreeCoins", false);
}
float freeCoinsTimeHours() { return Value<float>(PROFILE_CONFIG_MEMBER(freeCoinsTimeHours), "freeCoinsTimeHours", 0.0f); }
int coinsForLike() { return Value<int>(PROFILE_CONFIG_MEMBER(coinsForLike), "coinsForLike", 50); }
bool isFakePlayerIdOn() { return Value<bool>(PROFILE_CONFIG_CALL(isFakePlayerIdOn), "fakePlayerId", false); }
bool useProfilePictureInMultiplayer() {
  return Value<bool>(PROFILE_CONFIG_MEMBER(useProfilePictureInMultiplayer), "useProfilePictureInMultiplayer", false);
}
int cloudSyncType() { return Value<int>(PROFILE_CONFIG_MEMBER(cloudSyncType), "cloudSyncType", 0); }

ServicesApi servicesApiConfig() {
  ServicesApi api;
  const ConfigBase* config = ConfigBase::instance();
  if (config == nullptr) return api;
  nlohmann::json object;
  const nlohmann::json& root = ConfigJson(*config);
  if (auto it = root.find("servicesApiConfig"); it != root.end()) object = *it;
  // The asset's own copy of the settings object, once its type holds one.
  object = Value<nlohmann::json>(PROFILE_CONFIG_MEMBER(servicesApiConfig), nullptr, object);
  if (object.is_object()) {
    api.baseURL = JsonValue<std::string>(object, "baseURL").value_or("");
    api.publicKey = JsonValue<std::string>(object, "publicKey").value_or("");
    api.privateKey = JsonValue<std::string>(object, "privateKey").value_or("");
    if (auto s = JsonValue<double>(object, "connectTimeoutSeconds"); s && *s > 0)
      api.connectTimeout = std::chrono::milliseconds(static_cast<long long>(*s * 1000.0));
    if (auto s = JsonValue<double>(object, "timeoutSeconds"); s && *s > 0)
      api.timeout = std::chrono::milliseconds(static_cast<long long>(*s * 1000.0));
  }
  return api;
}

#undef PROFILE_CONFIG_MEMBER
#undef PROFILE_CONFIG_CALL

}  // namespace profile_config
