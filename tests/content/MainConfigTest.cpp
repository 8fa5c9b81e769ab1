/*
 * Steps the loader's routine through engine frames against the bundles packed at build time, or
 * against a copy with an altered manifest, and checks the resulting configuration and flags. A
 * load reads the manifest, compares its minAppVersion with the application's version and only then
 * opens the main bundle and takes the configuration from it. The load type decides where the
 * manifest is read, while bundles are looked for in the local folder first. Data folder, remote
 * address and registered asset types are global, so tests set them before loading and put them
 * back afterwards.
 */
#include "src/content/MainConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "src/balls/BallProperties.h"
#include "src/content/BundleLoader.h"
#include "src/content/XaApplication.h"
#include "tests/common/ShippedContent.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/doubles/TempFolder.h"

namespace {

using content_test::RunFrames;
using XarvelGames::BundleLoader::BundleLoader;
namespace fs = std::filesystem;

// The shop's init, as the shop catalogue will have it.
class CountingShop : public SettingsAssetInit {
 public:
  // Static because the engine creates the object while loading the bundle and the test holds no
  // pointer to it. The count outlives a test, so it is set to zero before use.
  static inline int inits = 0;
  void Init() override { ++inits; }
};

class MainConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
    MainConfig::Loader::SetRemoteUri({});
  }
  // The engine lets go of the data folder here, before the member `data` deletes it: members are
  // destroyed after TearDown.
  void TearDown() override {
    engine::Loop::Reset();
    engine::DataFolder::SetPath({});
    MainConfig::Loader::SetRemoteUri({});
  }

  // A copy of the packed content whose manifest asks for `minAppVersion`.
  void UseShippedContentAskingFor(int minAppVersion, const std::string& message = "") {
    content.UseCopyAskingFor(streaming.Path(), minAppVersion, message);
  }

  // Drives the routine by hand until it ends, whether in success or failure, so callers must look
  // at the loader's flags afterwards. The loader has to outlive the call.
  void Load(MainConfig::Loader& loader, MainConfig::MainConfigLoadType type) {
    engine::Routine routine = loader.Load(type);
    bool more = routine.Step();
    RunFrames([&] {
      // The predicate does the work as well as answering, and `more` keeps a finished routine from
      // being stepped again if the predicate is asked once more.
      if (more) more = routine.Step();
      return !more;
    });
  }

  doubles::TempFolder data;
  doubles::TempFolder streaming;
  // Last: points the engine back at the shipped bundles before `streaming` goes.
  test_common::ShippedContent content;
};

TEST_F(MainConfigTest, TheShippedMainConfigurationLoadsWithItsCatalogues) {
  ASSERT_TRUE(fs::exists(test_common::ShippedContent::EmbeddedFolder() / "AssetBundleManifest.bmani")) << "the embedded bundles are packed at build time";
  MainConfig::Loader loader;
  Load(loader, MainConfig::MainConfigLoadType::Local);
  // IsDone only says that the load has ended; it is true after a failure too, so IsError is
  // checked separately.
  ASSERT_TRUE(loader.IsDone);
  ASSERT_FALSE(loader.IsError);
  EXPECT_FALSE(loader.IsNewVersionNeeded);
  ASSERT_NE(loader.config, nullptr);
  MainConfig& config = *loader.config;

  BocceBallsDB* balls = config.balls.Get();
  ASSERT_NE(balls, nullptr);
  const BocceBallsDB::BallList playing = balls->NewPlayingBallsList();
  EXPECT_GE(playing.size(), 6u);
  std::set<CollectableCardType> rarities;
  std::set<int> seasons;
  for (BocceBallsDB::Ball* b : playing) {
    rarities.insert(b->cardType);
    seasons.insert(b->season);
    EXPECT_TRUE(b->lookTemplate) << b->name;  // looks come from the same bundle
  }
  EXPECT_EQ(rarities.size(), 3u);
  EXPECT_GE(seasons.size(), 2u);
  EXPECT_FALSE(balls->GetAvailablePalinas().empty());
  for (BocceBallsDB::Ball* b : balls->GetAllBalls()) {
    ASSERT_GE(b->levels.size(), 3u) << b->name;
    // The last level is left out: with three levels, 0 and 1 must have a card count and a price.
    // Writing i + 1 < size avoids subtracting from an unsigned size, which would wrap for an empty
    // list.
    for (size_t i = 0; i + 1 < b->levels.size(); ++i) {
      EXPECT_GT(b->levels[i].cardCount, 0) << b->name << " level " << i;
      EXPECT_FALSE(b->levels[i].price.isFree()) << b->name << " level " << i;
      EXPECT_EQ(b->levels[i].properties.size(), size_t{BocceBallsDB::kPropertyTypeCount}) << b->name;
    }
  }
  // A level above the last reads the last one.
  BocceBallsDB::Ball* classic = balls->GetBall("classic");
  ASSERT_NE(classic, nullptr);
  EXPECT_EQ(classic->GetBallProperties(99)->aimLength, classic->GetBallProperties(classic->maxLevel())->aimLength);

  ASSERT_TRUE(config.avatarsDB);
  EXPECT_FALSE(config.avatarsDB->avatarsAvailableToPick().empty());
  EXPECT_TRUE(config.avatarsDB->computerAvatar()->isComputerAvatar);
  ASSERT_NE(config.artDB(), nullptr);
  EXPECT_NE(config.artDB()->Get("flat"), nullptr);
  EXPECT_NE(config.artDB()->Get("hills"), nullptr);
  EXPECT_TRUE(config.roomsDB);
  EXPECT_TRUE(config.boxesDB);
  EXPECT_TRUE(config.shop());
}

TEST_F(MainConfigTest, ATooOldApplicationLoadsNothingAndSaysANewVersionIsNeeded) {
  const XaApplication* app = XaApplication::instance();
  ASSERT_NE(app, nullptr);
  // One above the current version is the smallest demand that must be refused. With the next test,
  // where an equal version passes, it fixes the limit exactly.
  UseShippedContentAskingFor(app->currentVersion + 1, "Get version 2 from the store");
  MainConfig::Loader loader;
  Load(loader, MainConfig::MainConfigLoadType::Local);
  EXPECT_TRUE(loader.IsDone);
  EXPECT_TRUE(loader.IsError);
  // A too old application counts as an error as well; this flag is what tells it from a missing
  // manifest.
  EXPECT_TRUE(loader.IsNewVersionNeeded);
  EXPECT_EQ(loader.config, nullptr);
  EXPECT_TRUE(loader.IsDownloadMessageSet());
  EXPECT_EQ(loader.DownloadMessage(), "Get version 2 from the store");
  // The version is checked before any bundle is opened, so neither the loader's list nor the
  // engine holds one.
  EXPECT_TRUE(BundleLoader::instance()->activeBundles.empty());
  EXPECT_EQ(engine::AssetBundle::FindLoaded(MainConfig::MAIN_BUNDLE_NAME), nullptr);
}

TEST_F(MainConfigTest, AManifestAskingForTheCurrentVersionPasses) {
  UseShippedContentAskingFor(XaApplication::instance()->currentVersion);
  MainConfig::Loader loader;
  Load(loader, MainConfig::MainConfigLoadType::Local);
  EXPECT_FALSE(loader.IsError);
  EXPECT_FALSE(loader.IsNewVersionNeeded);
  EXPECT_NE(loader.config, nullptr);
  EXPECT_FALSE(loader.IsDownloadMessageSet());  // an empty message: the built-in text is shown
}

TEST_F(MainConfigTest, RemoteReadsTheManifestFromTheHostButBundlesStillComeFromTheLocalFolderFirst) {
  UseShippedContentAskingFor(0);
  servers::StorageHost host;
  const fs::path folder = streaming / "EmbeddedAssetBundles";
  std::ifstream in(folder / "AssetBundleManifest.bmani");
  // Only the manifest is put on the host. A bundle asked for there would not be found and would
  // raise the total number of requests above one.
  host.Put("AssetBundleManifest.bmani", std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(host.Start());
  MainConfig::Loader::SetRemoteUri(host.FolderUrl());
  fs::remove(folder / "AssetBundleManifest.bmani");  // the local manifest is not read

  MainConfig::Loader loader;
  Load(loader, MainConfig::MainConfigLoadType::Remote);
  EXPECT_FALSE(loader.IsError);
  EXPECT_NE(loader.config, nullptr);
  EXPECT_EQ(host.RequestCount("AssetBundleManifest.bmani"), 1u);
  EXPECT_EQ(host.TotalRequests(), 1u);  // the bundle was found locally
}

TEST_F(MainConfigTest, EveryLoadInitialisesTheShopAgainEvenWhenTheBundleIsReused) {
  // Must come before the first load, so that the shop in the bundle is created as a CountingShop.
  engine::AssetTypes::Register<CountingShop>("CurrencyShopDB");
  CountingShop::inits = 0;
  MainConfig::Loader first;
  Load(first, MainConfig::MainConfigLoadType::Local);
  ASSERT_NE(first.config, nullptr);
  EXPECT_EQ(CountingShop::inits, 1);
  MainConfig::Loader second;
  Load(second, MainConfig::MainConfigLoadType::Local);
  EXPECT_EQ(second.config, first.config);  // same bundle, same component
  // Init runs again on the same object, so a shop's Init has to cope with being called more than
  // once.
  EXPECT_EQ(CountingShop::inits, 2);
  // The registration is global; passing nullptr takes the test's type away again for the tests
  // that follow.
  engine::AssetTypes::Register("CurrencyShopDB", nullptr);
}

TEST_F(MainConfigTest, NoManifestAnywhereIsAnErrorWithoutANewVersion) {
  // Nothing was copied into this folder, so the local manifest cannot be found. The member
  // `content` sets the path back at the end.
  engine::StreamingAssets::SetPath(streaming.Path());  // an empty folder
  MainConfig::Loader loader;
  engine::LogCapture log;
  Load(loader, MainConfig::MainConfigLoadType::Local);
  EXPECT_TRUE(loader.IsDone);
  EXPECT_TRUE(loader.IsError);
  EXPECT_FALSE(loader.IsNewVersionNeeded);
  EXPECT_EQ(loader.config, nullptr);
}

TEST(MainConfigAddresses, TheRemoteFolderIsASecureSettingEndingInTheGamesFolder) {
  // Finding the text at position 0 means that the address starts with it.
  EXPECT_EQ(MainConfig::Loader::RemoteUri().rfind("https://", 0), 0u);
  const std::string suffix = "bocce_vorla_ab/";
  const std::string remote = MainConfig::Loader::RemoteUri();
  EXPECT_EQ(remote.substr(remote.size() - suffix.size()), suffix);
  // An override is returned unchanged, final slash included.
  MainConfig::Loader::SetRemoteUri("https://mirror.example/bocce_vorla_ab/");
  EXPECT_EQ(MainConfig::Loader::RemoteUri(), "https://mirror.example/bocce_vorla_ab/");
  MainConfig::Loader::SetRemoteUri({});
  // 21 is the length of "EmbeddedAssetBundles/": 20 letters and the slash.
  EXPECT_EQ(MainConfig::Loader::LocalUri().substr(MainConfig::Loader::LocalUri().size() - 21), "EmbeddedAssetBundles/");
}

}  // namespace
