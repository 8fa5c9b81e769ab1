/*
 * Loads content bundles in coroutines and logs what came out of them. Start puts the main
 * configuration routine into `action`, and Update hands that field to Xa::UpdateEnumerator every
 * frame, so loading goes on across frames. The longer routine goes through the shared bundle
 * loader in a fixed order, locations, manifest, then bundles, and yields a frame at a time until
 * each request it waits for is done.
 */
#include "src/devtools/BundleLoaderTest.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Log.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/BundleLoader.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Routines.h"

namespace {

// The comma goes before each name except the first, so "a" and "b" give "a,b" and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
  return out;
}

}  // namespace

engine::Routine BundleLoaderTest::LoadMainConfig() {
  // The loader is a local of the coroutine, so it outlives the yields below and its config can
  // still be read after the last step.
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

engine::Routine BundleLoaderTest::LoadAllAssetBundles() {
  using XarvelGames::BundleLoader::BundleLoader;
  BundleLoader* loader = BundleLoader::instance();
  if (!loader) {
    engine::Log::Error("No bundle loader");
    co_return;
  }
  loader->InitUris({BundleLoader::SimulatedUri(), BundleLoader::StreamingAssetsFolder()},
                   {BundleLoader::StreamingAssetsFolder(), BundleLoader::SimulatedUri()});
  std::shared_ptr<BundleLoader::ManifestRequest> manifest = loader->LoadManifest();
  while (!manifest->IsDone) co_yield engine::NextFrame{};
  // A failed manifest is only logged; the loop below runs either way.
  engine::Log::Info(std::string("DONE ") + (manifest->IsSuccess() ? "True" : "False"));
  for (int i = 0; i < 4; ++i) {
    loader->LoadBundle("Wrong Bundle");  // its outcome does not matter here
    std::shared_ptr<BundleLoader::AssetBundleRequest> request = loader->LoadBundle("mainconfig");
    while (!request->IsDone) co_yield engine::NextFrame{};
    engine::AssetBundle* bundle = request->assetBundle.Get();
    // A missing bundle becomes an empty name list, which leaves templateName empty and config
    // null, so this pass logs False and moves on.
    const std::vector<std::string> names = bundle ? bundle->GetAllAssetNames() : std::vector<std::string>{};
    engine::Log::Info("Bundle " + (bundle ? bundle->Name() : std::string("mainconfig")) + ": " + Joined(names));
    // Our bundles list their assets by name: the configuration's template
    // is taken by its name, any bundle else by its first asset.
    std::string templateName = names.empty() ? std::string() : names.front();
    if (bundle && bundle->Contains(MainConfig::MAIN_CONFIG_ASSET_NAME)) templateName = MainConfig::MAIN_CONFIG_ASSET_NAME;
    engine::GameObject* holder = bundle && !templateName.empty() ? bundle->LoadPrefab(templateName) : nullptr;
    MainConfig* config = holder ? holder->GetComponent<MainConfig>() : nullptr;
    engine::Log::Info(std::string("Main Config ") + (config ? "True" : "False"));
    if (!config) continue;
    config->Init();
    if (BocceBallsDB* balls = config->balls.Get())
      if (BocceBallsDB::Ball* ball = balls->GetBall(ballUid)) ball->CreateNewLookBall(GetTransform());
  }
  engine::Log::Info("Paths " + Joined({}));
}

void BundleLoaderTest::Start() { action = LoadMainConfig(); }

void BundleLoaderTest::Update() { Xa::UpdateEnumerator(action); }
