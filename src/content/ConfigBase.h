#pragma once
// The configuration asset: a settings asset read from the JSON resource
// "Config" (keys named as the fields), or from the resource its
// activeConfig names when that one loads, so one build can switch between
// prepared configurations by editing a single name.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"

class ConfigBase : public engine::SettingsAsset {
 public:
  // Logs of the debug channel are wanted (see debug()).
  bool isDebug = false;
  // ... and also on a device, not only in the editor.
  bool isDebugOnDevice = false;
  // Name of the resource that replaces "Config" when it loads; empty for none.
  std::string activeConfig;

  // The asset, loaded on first use and kept; nullptr when "Config" is
  // missing or unreadable (tried once until the engine world is reset).
  static ConfigBase* instance();
  // Whether the debug channel is on: isDebug, together with running in the
  // editor, as the desktop Mac build, or isDebugOnDevice. Read anew on
  // every call; false without a configuration.
  static bool debug();

  void FromJson(const nlohmann::json& json) override;
};
