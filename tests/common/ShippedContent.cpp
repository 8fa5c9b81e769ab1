/*
 * Steps the game's own loaders over the packed bundles, frame by frame, until they finish. A load
 * that goes wrong is recorded as a non-fatal test failure and also shows in what the caller gets
 * back, so the test decides whether to go on. The streaming-assets path and the resources root
 * belong to the whole process, so whatever is changed here affects later loads until it is set
 * back.
 */
#include "tests/common/ShippedContent.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Resources.h"
#include "engine/routine/Routine.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/BundleLoader.h"

namespace test_common {

namespace fs = std::filesystem;

ShippedContent::ShippedContent() { engine::StreamingAssets::SetPath({}); }
ShippedContent::~ShippedContent() { engine::StreamingAssets::SetPath({}); }

fs::path ShippedContent::EmbeddedFolder() { return engine::StreamingAssets::DefaultPath() / "EmbeddedAssetBundles"; }

void ShippedContent::UseCopyAskingFor(const fs::path& folder, int minAppVersion, const std::string& message) {
  const fs::path embedded = EmbeddedFolder();
  const fs::path copy = folder / "EmbeddedAssetBundles";
  fs::create_directories(copy);
  // The shipped manifest is copied along with the bundles and then replaced below. Overwriting
  // lets a test use the same folder twice.
  for (const auto& e : fs::directory_iterator(embedded))
    fs::copy_file(e.path(), copy / e.path().filename(), fs::copy_options::overwrite_existing);
  std::ifstream in(embedded / "AssetBundleManifest.bmani");
  nlohmann::json manifest = nlohmann::json::parse(in);
  manifest["minAppVersion"] = minAppVersion;
  manifest["downloadMessage"] = message;
  // The temporary stream closes at the end of this statement, so the manifest is complete on disk
  // before the engine is pointed at the folder.
  std::ofstream(copy / "AssetBundleManifest.bmani") << manifest.dump();
  engine::StreamingAssets::SetPath(folder);
}

MainConfig* ShippedContent::LoadMainConfig(MainConfig::Loader& loader) {
  engine::Routine routine = loader.Load(MainConfig::MainConfigLoadType::Local);
  bool more = routine.Step();
  StepFramesUntil([&] {
    // The pump asks after each frame and again after the wait, so the routine can advance twice
    // per frame. `more` keeps it from being stepped once it has ended.
    if (more) more = routine.Step();
    return !more;
  });
  EXPECT_FALSE(more) << "the main configuration did not finish loading";
  EXPECT_TRUE(loader.IsDone);
  EXPECT_FALSE(loader.IsError);
  EXPECT_NE(loader.config, nullptr);
  return loader.IsDone && !loader.IsError ? loader.config : nullptr;
}

bool ShippedContent::ReadManifest() {
  using XarvelGames::BundleLoader::BundleLoader;
  BundleLoader* bundles = BundleLoader::instance();
  const std::string url = BundleLoader::StreamingAssetsFolder();
  bundles->InitUris({url}, {url});
  auto manifest = bundles->LoadManifest();
  const bool done = StepFramesUntil([&] { return manifest->IsDone; });
  EXPECT_TRUE(done) << "the shipped manifest did not finish loading";
  EXPECT_TRUE(manifest->IsSuccess());
  return done && manifest->IsSuccess();
}

std::unique_ptr<ArtSceneDB> ShippedContent::Arenas() {
  auto arenas = std::make_unique<ArtSceneDB>();
  std::optional<nlohmann::json> json = engine::Resources::LoadJson("ArtSceneDB");
  EXPECT_TRUE(json) << "no shipped ArtSceneDB";
  // Without the file the caller still gets a catalogue, an empty one, never null.
  if (json) arenas->FromJson(*json);
  return arenas;
}

BocceBallsDB* ShippedContent::Balls() {
  // The catalogue is a settings file of the main configuration's bundle.
  const fs::path root = engine::Resources::Root();
  engine::Resources::SetRoot(engine::Resources::DefaultRoot() / "bundles" / "mainconfig");
  BocceBallsDB* balls = engine::Resources::Load<BocceBallsDB>("BocceBallsDB");
  // The root was moved for this one load only; later loads, such as that of the arena catalogue,
  // need the old one.
  engine::Resources::SetRoot(root);
  EXPECT_NE(balls, nullptr) << "no shipped BocceBallsDB";
  return balls;
}

}  // namespace test_common
