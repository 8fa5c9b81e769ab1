#pragma once
// The static front of the experiments: one process-wide Optimize, made on
// first use over the loaded definitions and the player's save; the property
// keys the game knows; and a scene switch driven by a flag property.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "src/foundation/Singleton.h"
#include "src/profile_periphery/Optimize.h"

class XaAB : public SingletonInit<XaAB> {
 public:
  Optimize optimize;

  // Initialises the engine with the definitions asset; without one (none
  // loads) an empty definition is used, so every lookup gives its default.
  void Init() override;

  static int32_t GetInt(const std::string& name, int32_t defaultValue);
  static bool GetBool(const std::string& name, bool defaultValue);
  static float GetFloat(const std::string& name, float defaultValue);
  static std::optional<std::string> GetString(const std::string& name, std::optional<std::string> defaultValue);
  static std::vector<Experiment*>& GetActiveExperiments();
};

class XaTest {
 public:
  static constexpr const char* stagesDBNameString = "StagesDBName";
  static constexpr const char* settingsDBNameString = "SettingsDBName";
  static constexpr const char* adaptiveShowMatchString = "adaptiveShowMatch";
  // Selects a variant of the particle effects.
  static constexpr const char* particleEffectVariantString = "particleEffectVariant";

  static std::optional<std::string> stagesDBName();    // default: nothing
  static std::optional<std::string> settingsDBName();  // default: nothing
  static bool showAdaptiveShowMatch();                 // default: false
  static int32_t particleEffectVariant();              // default: 0
};

// Shows or hides its objects by a flag property each time it is enabled.
class TestObjectActivator : public engine::Cloneable<TestObjectActivator> {
 public:
  std::string propertyName;
  bool defaultValue = false;
  std::vector<engine::Ref<engine::Transform>> objectsToEnable;

  void OnEnable() override;
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(objectsToEnable); }
};
