#include "src/content/ConfigBase.h"

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "src/foundation/Singleton.h"
#include "src/foundation/XaDebug.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace {

constexpr const char* kResourceName = "Config";

#if defined(__APPLE__) && TARGET_OS_OSX
constexpr bool kDesktopMacBuild = true;
#else
constexpr bool kDesktopMacBuild = false;
#endif

engine::Ref<ConfigBase> stored;
bool triedToLoad = false;

// The foundation's debug log reads its switch from here. The foundation is
// built below this library, so it cannot call ConfigBase itself; linking the
// configuration in (any program that uses it) hands it the switch.
[[maybe_unused]] const bool debugSwitchInstalled = (XaDebug::SetDebugSwitch(&ConfigBase::debug), true);

template <class T>
void ReadField(const nlohmann::json& json, const char* key, T& field) {
  if (auto it = json.find(key); it != json.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

ConfigBase* ConfigBase::instance() {
  if (stored.IsLive()) return stored.Get();
  if (triedToLoad) return nullptr;
  triedToLoad = true;
  static const bool resetRegistered = (RegisterSingletonReset([] {
                                         stored.Reset();
                                         triedToLoad = false;
                                       }),
                                       true);
  (void)resetRegistered;

  ConfigBase* config = engine::Resources::Load<ConfigBase>(kResourceName);
  if (config != nullptr && !config->activeConfig.empty() && config->activeConfig != kResourceName) {
    // A missing or unreadable active configuration leaves "Config" in use
    // (the loader has logged why).
    if (ConfigBase* active = engine::Resources::Load<ConfigBase>(config->activeConfig)) config = active;
  }
  stored = config;
  return config;
}

bool ConfigBase::debug() {
  const ConfigBase* config = instance();
  if (config == nullptr || !config->isDebug) return false;
  return engine::Application::IsEditor() || kDesktopMacBuild || config->isDebugOnDevice;
}

void ConfigBase::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the configuration must be a JSON object");
  ReadField(json, "isDebug", isDebug);
  ReadField(json, "isDebugOnDevice", isDebugOnDevice);
  ReadField(json, "activeConfig", activeConfig);
}
