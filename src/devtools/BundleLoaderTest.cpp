#include "src/devtools/BundleLoaderTest.h"

#include "engine/core/Log.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Routines.h"

engine::Routine BundleLoaderTest::LoadMainConfig() {
  MainConfig::Loader loader;
  engine::Routine load = loader.Load(MainConfig::MainConfigLoadType::Local);
  while (load.Step()) co_yield engine::NextFrame{};
  BocceBallsDB* balls = loader.config ? loader.config->balls.Get() : nullptr;
  if (loader.IsError || !balls) {
    // Nothing to count: say so rather than report an empty catalogue.
    engine::Log::Error("Main Config did not load from the embedded bundles");
    co_return;
  }
  engine::Log::Info("Main Config " + std::to_string(balls->GetAllBalls().size()));
}

void BundleLoaderTest::Start() { action = LoadMainConfig(); }

void BundleLoaderTest::Update() { Xa::UpdateEnumerator(action); }
