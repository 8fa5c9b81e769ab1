/*
 * Answers experiment-property lookups from one shared engine, which Init fills from the loaded
 * definitions. The static getters reach that engine through instance() and pass the caller's
 * default along; the XaTest accessors add a fixed key and default on top. OnEnable takes the same
 * path to switch scene objects.
 */
#include "src/profile_periphery/XaAB.h"

#include "engine/core/Log.h"
#include "src/foundation/Xa.h"

void XaAB::Init() {
  ExperimentDefinitionAssetStore* store = ExperimentDefinitionAssetStore::instance();
  if (store == nullptr) {
    engine::Log::Warning("No experiment definitions could be loaded; every property keeps its default");
    // The engine is initialised on this path too; the return then keeps the null store from being
    // dereferenced below.
    optimize.Init(ExperimentsDefinition{});
    return;
  }
  optimize.Init(store->experimentsDefinition);
}

int32_t XaAB::GetInt(const std::string& name, int32_t defaultValue) {
  return instance()->optimize.GetInt(name, defaultValue);
}

bool XaAB::GetBool(const std::string& name, bool defaultValue) {
  return instance()->optimize.GetBool(name, defaultValue);
}

float XaAB::GetFloat(const std::string& name, float defaultValue) {
  return instance()->optimize.GetFloat(name, defaultValue);
}

std::optional<std::string> XaAB::GetString(const std::string& name, std::optional<std::string> defaultValue) {
  return instance()->optimize.GetString(name, std::move(defaultValue));
}

std::vector<Experiment*>& XaAB::GetActiveExperiments() { return instance()->optimize.GetActiveExperiments(); }

std::optional<std::string> XaTest::stagesDBName() { return XaAB::GetString(stagesDBNameString, std::nullopt); }

std::optional<std::string> XaTest::settingsDBName() { return XaAB::GetString(settingsDBNameString, std::nullopt); }

bool XaTest::showAdaptiveShowMatch() { return XaAB::GetBool(adaptiveShowMatchString, false); }

int32_t XaTest::particleEffectVariant() { return XaAB::GetInt(particleEffectVariantString, 0); }

void TestObjectActivator::OnEnable() {
  // Read once before the loop, so the whole list gets one state: true shows the objects, false
  // hides them.
  const bool active = XaAB::GetBool(propertyName, defaultValue);
  for (const engine::Ref<engine::Transform>& object : objectsToEnable) Xa::SetActive(engine::Ref<engine::Component>(object.Get()), active);
}
