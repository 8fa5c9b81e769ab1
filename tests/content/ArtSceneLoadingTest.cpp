/*
 * Runs the arena queue, the arena catalogue and the catalogue's direct loader against small
 * bundles built in temporary folders, and in one test against the shipped arenas. The fixture
 * writes bundles and a manifest, reads that manifest into the bundle loader and fills a catalogue
 * whose entries each stand for one case. Tests then queue requests and step frames until a request
 * reports that it is done. The queue, the bundle loader and the engine's paths are shared by the
 * whole process, so each test sets them up anew.
 */
#include "src/content/ArtSceneLoading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/bundle/BundleDownload.h"
#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/scenefile/ComponentTypes.h"
#include "engine/scenefile/SceneLoading.h"
#include "src/content/BundleLoader.h"
#include "src/content/ContentTypes.h"
#include "tests/common/ShippedContent.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/doubles/TempFolder.h"

namespace {

using content_test::ArenaScene;
using content_test::BundleSet;
using content_test::Bytes;
using content_test::RunFrames;
using LoadRequest = ArtSceneLoading::LoadRequest;
using XarvelGames::BundleLoader::BundleLoader;

// Counts its Init calls, so a test can tell that a loaded arena set up its props exactly once.
class ArenaProp : public engine::Cloneable<ArenaProp, ArtSceneProp> {
 public:
  int inits = 0;
  void Init() override { ++inits; }
};

class ArtSceneLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
    RegisterContentTypes();
    // Two good arenas and one whose scene file reads well but holds just a named object without an
    // arena. The broken one therefore fails after its bundle was found, not before.
    set.Add("arena_one", {}, "1", {{"scenes/One.scene", Bytes(ArenaScene("OneRoot"))}});
    set.Add("arena_two", {}, "1", {{"scenes/Two.scene", Bytes(ArenaScene("TwoRoot", 1.0f))}});
    set.Add("arena_broken", {}, "1",
            {{"scenes/Broken.scene", Bytes(R"({"format": "bocce-scene", "version": 1, "objects": [{"name": "NoArena"}]})")}});
    set.WriteManifest();
    // The manifest has to be on disk before it is read, and a bundle added later stays unknown to
    // the loader until both steps are repeated.
    ReadManifest(set.Url());

    std::filesystem::create_directories(builtin / "Scenes");
    std::ofstream(builtin / "Scenes" / "BuiltIn.scene") << ArenaScene("BuiltInRoot");
    engine::SceneFiles::SetBuiltinFolder(builtin / "Scenes");

    db = std::make_unique<ArtSceneDB>();
    // "dev" shares its bundle and scene with "one" and differs by the editor flag; "builtin" has a
    // blank bundle name, a single space; "ghost" names a bundle the set never adds.
    db->FromJson(nlohmann::json::parse(R"({"artSceneList": [
      {"name": "one", "bundleName": "arena_one", "sceneName": "One"},
      {"name": "two", "bundleName": "arena_two", "sceneName": "Two"},
      {"name": "dev", "bundleName": "arena_one", "sceneName": "One", "isOnlyForEditor": true},
      {"name": "builtin", "bundleName": " ", "sceneName": "BuiltIn"},
      {"name": "broken", "bundleName": "arena_broken", "sceneName": "Broken"},
      {"name": "ghost", "bundleName": "not_in_manifest", "sceneName": "Ghost"}]})"));
    queue = ArtSceneLoading::instance();
    ASSERT_NE(queue, nullptr);
  }
  void TearDown() override {
    engine::Loop::Reset();
    engine::SceneFiles::SetBuiltinFolder({});
    engine::DataFolder::SetPath({});
    engine::StreamingAssets::SetPath({});
  }

  // Also called in the middle of a test to make the loader see a rewritten manifest.
  void ReadManifest(const std::string& url) {
    BundleLoader* loader = BundleLoader::instance();
    loader->InitUris({url}, {url});
    auto m = loader->LoadManifest();
    RunFrames([&] { return m->IsDone; });
    ASSERT_TRUE(m->IsSuccess());
  }

  // The request gets a plain pointer while the fixture keeps the catalogue, so `db` must outlive
  // it. The pointer is taken at the call: after `db` is replaced, new requests use the new
  // catalogue.
  std::shared_ptr<LoadRequest> Request(const std::string& name) {
    auto r = std::make_shared<LoadRequest>();
    r->assetDBSceneName = name;
    r->artSceneDB = db.get();
    return r;
  }

  // Done does not mean loaded: a failed request ends the wait too, so callers look at `isError` or
  // `artScene` themselves.
  std::shared_ptr<LoadRequest> LoadNow(const std::string& name) {
    auto r = Request(name);
    queue->QueueLoadRequest(r);
    RunFrames([&] { return r->isDone; });
    return r;
  }

  // The folders come before `set` because members are initialised in this order and `set` needs
  // the path of `bundles`.
  doubles::TempFolder data, bundles, builtin;
  BundleSet set{bundles.Path()};
  std::unique_ptr<ArtSceneDB> db;
  ArtSceneLoading* queue = nullptr;
};

TEST_F(ArtSceneLoadingTest, RequestsAreServedOneAtATimeInArrivalOrder) {
  auto first = Request("one");
  auto second = Request("two");
  // A load may finish inside the step that starts it; either way the second
  // request never starts before the first is done.
  bool overlapped = false;
  auto check = [&] {
    if (second->isStarted && !first->isDone) overlapped = true;
  };
  queue->QueueLoadRequest(first);
  check();
  queue->QueueLoadRequest(second);
  check();
  // Queueing on an idle queue starts the request inside the call, before any frame.
  EXPECT_TRUE(first->isStarted);
  RunFrames([&] {
    // Checked before the answer, so the step in which the second request finishes is looked at as
    // well.
    check();
    return second->isDone;
  });
  EXPECT_FALSE(overlapped);
  ASSERT_FALSE(first->isError);
  ASSERT_FALSE(second->isError);
  EXPECT_EQ(first->loadedSceneName, "One");
  EXPECT_EQ(first->bundleName, "arena_one");
  ASSERT_TRUE(second->artScene);
  EXPECT_EQ(second->artScene->GetGameObject()->Name(), "TwoRoot");
  EXPECT_FALSE(second->artScene->GetGameObject()->ActiveSelf());  // set up and hidden
  // The second arena replaced the first: its scene and bundle are gone.
  EXPECT_TRUE(first->artScene.IsDestroyed());
  EXPECT_EQ(engine::SceneManager::GetSceneByName("One"), nullptr);
  EXPECT_EQ(BundleLoader::instance()->GetBundleContainer("arena_one"), nullptr);
  EXPECT_EQ(queue->loaded, second);
  EXPECT_TRUE(queue->loadQueue.empty());
  // Once the queue is empty no routine stays behind to run on.
  EXPECT_FALSE(queue->loadAction.HasRoutine());
}

TEST_F(ArtSceneLoadingTest, TheLoadedArenaIsReusedAtOnceAndTheNextRequestStartsInTheSameStep) {
  auto first = LoadNow("two");
  ASSERT_TRUE(first->artScene);
  ArtScene* arena = first->artScene.Get();

  auto again = Request("two");
  queue->QueueLoadRequest(again);
  EXPECT_TRUE(again->isDone);  // inside the call
  EXPECT_FALSE(again->isError);
  EXPECT_EQ(again->artScene.Get(), arena);
  EXPECT_EQ(queue->loaded, first);  // the earlier request stays the loaded one

  // Behind a load that is running, a request for the same arena is served
  // in the frame that load ends.
  auto other = Request("one");
  // "two" is still the loaded arena here, so neither request can be answered at once: `other` has
  // to load "one" and `back` has to wait for it.
  auto back = Request("one");
  queue->QueueLoadRequest(other);
  queue->QueueLoadRequest(back);
  RunFrames([&] {
    // The pump stops at the first ask that finds `other` done, so `back` must be done by then.
    // Checking after a further frame would let a late start pass.
    if (other->isDone) {
      EXPECT_TRUE(back->isDone);
    }
    return other->isDone;
  });
  EXPECT_EQ(back->artScene, other->artScene);
}

TEST_F(ArtSceneLoadingTest, AnArenaWhoseBundleChangedIsLoadedAgain) {
  auto first = LoadNow("two");
  ASSERT_TRUE(first->artScene);
  EXPECT_FLOAT_EQ(first->artScene->velocityMult, 1.0f);
  // Same bundle name and same "1" as in the setup; just the scene's content differs, 1.2 in place
  // of 1.0. The change must be noticed from the bundle itself.
  set.Add("arena_two", {}, "1", {{"scenes/Two.scene", Bytes(ArenaScene("TwoRoot", 1.2f))}});
  set.WriteManifest();
  ReadManifest(set.Url());
  // The answer turns false as soon as the new manifest is read, before a new request is made. That
  // is what keeps the next request from reusing the old arena.
  EXPECT_FALSE(ArtSceneLoading::IsActiveBundleLoaded("arena_two"));

  auto second = LoadNow("two");
  ASSERT_TRUE(second->artScene);
  EXPECT_TRUE(first->artScene.IsDestroyed());
  EXPECT_FLOAT_EQ(second->artScene->velocityMult, 1.2f);
  EXPECT_TRUE(ArtSceneLoading::IsActiveBundleLoaded("arena_two"));
}

TEST_F(ArtSceneLoadingTest, FailuresEndTheRequestAndTheQueueMovesOn) {
  engine::LogCapture log;
  // This name is not in the catalogue, so the request fails inside the call and needs no frames.
  auto unknown = Request("nowhere");
  queue->QueueLoadRequest(unknown);
  EXPECT_TRUE(unknown->isDone);
  EXPECT_TRUE(unknown->isError);

  // In the catalogue but not in the manifest: the separate flag tells this failure from one that
  // comes after the bundle was found.
  auto ghost = LoadNow("ghost");
  EXPECT_TRUE(ghost->isError);
  EXPECT_TRUE(ghost->isManifestError);

  auto broken = LoadNow("broken");
  EXPECT_TRUE(broken->isError);
  EXPECT_FALSE(broken->isManifestError);
  EXPECT_FALSE(broken->artScene);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Broken"), nullptr);  // unloaded again
  EXPECT_EQ(queue->loaded, nullptr);  // a failed request never becomes the loaded one

  // A good request after three failures shows that none of them left the queue stuck.
  auto fine = LoadNow("one");
  EXPECT_FALSE(fine->isError);
  EXPECT_TRUE(fine->artScene);
}

TEST_F(ArtSceneLoadingTest, AnArenaWithoutABundleComesFromTheBuiltInScenes) {
  auto r = LoadNow("builtin");
  ASSERT_FALSE(r->isError);
  // The catalogue says " ", and the request reports an empty name: a blank bundle name counts as
  // none.
  EXPECT_EQ(r->bundleName, "");
  ASSERT_TRUE(r->artScene);
  EXPECT_EQ(r->artScene->GetGameObject()->Name(), "BuiltInRoot");
  EXPECT_FLOAT_EQ(r->artScene->GetFloorHeight({0, 0, 0}, 0.01f), 0.26f);
  // The empty name works as a key like any bundle's name, which is why the second request below is
  // served inside its call.
  EXPECT_TRUE(ArtSceneLoading::IsActiveBundleLoaded(""));
  auto again = Request("builtin");
  queue->QueueLoadRequest(again);
  EXPECT_TRUE(again->isDone);
}

TEST_F(ArtSceneLoadingTest, TheCatalogueHidesEditorArenasFromItsListOnly) {
  const auto& list = db->artScenes();
  // Both calls must give the same list object, not one built afresh each time.
  EXPECT_EQ(&list, &db->artScenes());
  // Six entries less "dev" leaves five; looking "dev" up by name still finds it.
  ASSERT_EQ(list.size(), 5u);
  for (auto* d : list) EXPECT_NE(d->name, "dev");
  ASSERT_NE(db->Get("dev"), nullptr);
  EXPECT_TRUE(db->Get("dev")->isOnlyForEditor);
  EXPECT_EQ(db->Get("one")->version, "1");
  // "Two" is the scene's name; the entry is called "two", and the lookup does not match it.
  EXPECT_EQ(db->Get("Two"), nullptr);
  EXPECT_EQ(ArtSceneLoading::Url("http://h/ab", "arena", "abc"), "http://h/ab/arena_LinuxPlayer_abc.bundle");
  // A base address with or without a closing slash gives the same result, with one slash before
  // the file name.
  EXPECT_EQ(ArtSceneLoading::Url("http://h/ab/", "arena", "abc"), "http://h/ab/arena_LinuxPlayer_abc.bundle");
  auto clone = Request("two")->Clone();
  EXPECT_EQ(clone->assetDBSceneName, "two");
  EXPECT_FALSE(clone->isStarted);
}

TEST(ArtSceneDBReading, NumbersOutOfRangeAreRefusedNotConverted) {
  // Converted silently, several of these would look valid: 4294967297 is 2^32 + 1 and would become
  // 1 in 32 bits, 4294967296 would become 0, and -1 would become 4294967295.
  for (const char* text : {R"({"selectedIndex": 1e99})", R"({"selectedIndex": 4294967297})",
                           R"({"artSceneList": [{"name": "a", "bundleDownloadURL": {"version": -1.5e12}}]})",
                           R"({"artSceneList": [{"name": "a", "bundleDownloadURL": {"version": -1}}]})",
                           R"({"artSceneList": [{"name": "a", "bundleDownloadURL": {"version": 4294967296}}]})"}) {
    ArtSceneDB db;
    EXPECT_THROW(db.FromJson(nlohmann::json::parse(text)), std::out_of_range) << text;
  }
  ArtSceneDB db;
  // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value, so the limit itself is still
  // accepted.
  db.FromJson(nlohmann::json::parse(R"({"artSceneList": [{"name": "a", "bundleDownloadURL": {"version": 4294967295}}]})"));
  EXPECT_EQ(db.Get("a")->bundleDownloadURL.version, 4294967295u);
}

TEST_F(ArtSceneLoadingTest, TheShippedArenasLoadWithTheirMarkersFloorAndTerrain) {
  // The ball physics registers the prop type; a stand-in does here.
  engine::ComponentTypes::Register<ArenaProp>("BocceProp", nullptr);
  test_common::ShippedContent content;
  ASSERT_TRUE(content.ReadManifest());
  // Replaces the fixture's small catalogue, so the requests below look up the shipped arenas.
  db = test_common::ShippedContent::Arenas();

  auto flat = LoadNow("flat");
  ASSERT_FALSE(flat->isError);
  ArtScene* court = flat->artScene.Get();
  ASSERT_NE(court, nullptr);
  // The result equals the 0.01 passed in; the hills below are asked with 0, so their heights come
  // back without that addition.
  EXPECT_FLOAT_EQ(court->GetFloorHeight({0.3f, 1, 12}, 0.01f), 0.01f);
  EXPECT_FLOAT_EQ(court->MoveBallRange().min, -0.6f);
  EXPECT_FLOAT_EQ(court->MoveBallRange().max, 0.6f);
  EXPECT_TRUE(court->palinaBounds.isSet());
  EXPECT_TRUE(court->palinaBounds.IsPositionInBounds({0, 0, 12}));
  EXPECT_TRUE(court->palinaBounds.IsInPalinaDestroyArea({0, 0, 21}));
  EXPECT_TRUE(court->props.empty());
  EXPECT_TRUE(court->fx);
  EXPECT_NE(court->CreateBallShadowObject(), nullptr);

  // This load replaces the flat arena, so `court` must not be used from here on.
  auto hills = LoadNow("hills");
  ASSERT_FALSE(hills->isError);
  ArtScene* rolling = hills->artScene.Get();
  ASSERT_NE(rolling, nullptr);
  ASSERT_TRUE(rolling->terrain);
  EXPECT_FLOAT_EQ(rolling->GetFloorHeight({0, 1, 0}, 0), 0.0f);  // flat where the throw starts
  float highest = 0;
  // Samples every half unit from 4 to 19.5, along the part where the ground should rise.
  for (float z = 4; z < 20; z += 0.5f) highest = std::max(highest, rolling->GetFloorHeight({0.3f, 1, z}, 0));
  EXPECT_GT(highest, 0.02f);
  ASSERT_EQ(rolling->props.size(), 3u);
  for (auto& p : rolling->props) {
    // The cast finds an ArenaProp because that class was registered under the prop's name above.
    EXPECT_EQ(dynamic_cast<ArenaProp*>(p.Get())->inits, 1);
    EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
  }
}

TEST_F(ArtSceneLoadingTest, TheDirectLoaderUnloadsWhatItLoadedAndChecksDownloads) {
  // Drives the catalogue's own routine without the queue. It is no longer stepped once the request
  // is done, even if it has steps left.
  auto run = [](engine::Routine routine, const std::shared_ptr<ArtSceneDB::LoadRequest>& request) {
    bool more = routine.Step();
    RunFrames([&] {
      if (more && !request->isDone) more = routine.Step();
      return request->isDone;
    });
  };
  // Built in.
  ArtSceneDB::ArtSceneDef* builtIn = db->Get("builtin");
  auto first = std::make_shared<ArtSceneDB::LoadRequest>(builtIn);
  run(db->Load(first), first);
  ASSERT_FALSE(first->isError);
  EXPECT_TRUE(builtIn->isSceneLoaded);
  ASSERT_TRUE(builtIn->sceneBehaviour);
  EXPECT_EQ(builtIn->rootTransform->GetGameObject()->Name(), "BuiltInRoot");

  // From a download address, with the file's CRC-32 as its expected checksum.
  const engine::BuiltBundle& two = set.Built("arena_two");
  // "ghost" is in no manifest, so the address set below has to supply the bundle. With the scene
  // name cleared, the name "Two" expected later must come from the bundle too.
  ArtSceneDB::ArtSceneDef* direct = db->Get("ghost");
  direct->sceneName.clear();
  direct->bundleDownloadURL = {set.Url() + set.FileName("arena_two"), two.hash,
                               engine::BundleDownload::Crc32(engine::ByteView(two.bytes))};
  auto second = std::make_shared<ArtSceneDB::LoadRequest>(direct);
  run(db->Load(second), second);
  ASSERT_FALSE(second->isError);
  EXPECT_FALSE(builtIn->isSceneLoaded);  // everything loaded before is unloaded first
  EXPECT_EQ(engine::SceneManager::GetSceneByName("BuiltIn"), nullptr);
  EXPECT_EQ(direct->loadedSceneName, "Two");
  ASSERT_TRUE(direct->sceneBehaviour);
  EXPECT_TRUE(direct->loadedAssetBundle.IsDestroyed());  // its file data dropped, the scene kept
  EXPECT_NE(engine::SceneManager::GetSceneByName("Two"), nullptr);

  engine::LogCapture log;
  // Flipping the lowest bit makes the expected checksum wrong while address, hash and file stay as
  // they were, so the checksum alone must cause the refusal.
  direct->bundleDownloadURL.version ^= 1u;
  auto refused = std::make_shared<ArtSceneDB::LoadRequest>(direct);
  run(db->Load(refused), refused);
  EXPECT_TRUE(refused->isError);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Request error"));
}

}  // namespace
