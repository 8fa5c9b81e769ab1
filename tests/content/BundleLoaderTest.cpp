/*
 * Runs the bundle loader against real files and a storage host started by the test. A BundleSet
 * builds small bundles and either writes a manifest beside them or publishes them to the host;
 * ReadManifest then points the loader at addresses, and Load runs frames until the request ends.
 * The manifest has to be read before a bundle is asked for, and read again after the set changes.
 * Results are judged by the request's flags, the host's request counts, the bundle cache and the
 * loader's list of active bundles.
 */
#include "src/content/BundleLoader.h"

#include <gtest/gtest.h>

#include "engine/bundle/BundleCache.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/scenefile/Assets.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/doubles/TempFolder.h"

namespace {

using content_test::BundleSet;
using content_test::RunFrames;
using XarvelGames::BundleLoader::BundleLoader;

class BundleLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
    loader = BundleLoader::instance();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may use the loader
    // and the host without checking them.
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(host.Start());
  }
  void TearDown() override {
    engine::Loop::Reset();
    // Clears the path before the temporary folder it names is destroyed along with the fixture.
    engine::DataFolder::SetPath({});
  }

  // Reads the manifest from the given addresses; bundles come from `bundleUris`.
  void ReadManifest(std::vector<std::string> manifestUris, std::vector<std::string> bundleUris) {
    loader->InitUris(std::move(manifestUris), std::move(bundleUris));
    auto request = loader->LoadManifest();
    RunFrames([&] { return request->IsDone; });
    // This ASSERT leaves only the helper. The calling test records the failure but goes on, so
    // later failures in the same test may stem from here.
    ASSERT_TRUE(request->IsSuccess());
  }

  // Returns a finished request whether it succeeded or not; each caller checks the outcome it
  // expects.
  std::shared_ptr<BundleLoader::AssetBundleRequest> Load(const std::string& name) {
    auto request = loader->LoadBundle(name);
    RunFrames([&] { return request->IsDone; });
    return request;
  }

  // Reads back the number handed to BundleSet::Add, which tells one version of a bundle from
  // another. It must be called on a live bundle that has a Payload asset.
  static int Payload(engine::AssetBundle* bundle) { return (*bundle->LoadJson("Payload"))["value"].get<int>(); }

  doubles::TempFolder data;
  doubles::TempFolder shipped;
  servers::StorageHost host;
  BundleLoader* loader = nullptr;
};

TEST_F(BundleLoaderTest, TheSameBundleComesFromTheEmbeddedFolderOrFromTheStorageHost) {
  BundleSet set(shipped.Path());
  set.Add("mainconfig", {}, "7");
  set.WriteManifest();
  set.Publish(host);

  // Shipped inside the application: read in place, nothing fetched.
  ReadManifest({set.Url()}, {set.Url(), host.FolderUrl()});
  // Bundle addresses are tried in the order given. The host offers the same bundle, so its count
  // of zero requests proves that the local folder was enough.
  auto local = Load("mainconfig");
  ASSERT_TRUE(local->IsSuccess());
  EXPECT_EQ(Payload(local->assetBundle.Get()), 7);
  EXPECT_EQ(host.TotalRequests(), 0u);
  EXPECT_FALSE(engine::BundleCache::IsCached("mainconfig", set.Built("mainconfig").hash));

  // Missing locally: fetched from the host, checked and cached.
  loader->UnloadBundle("mainconfig");
  std::filesystem::remove(shipped / set.FileName("mainconfig"));
  auto remote = Load("mainconfig");
  ASSERT_TRUE(remote->IsSuccess());
  EXPECT_EQ(Payload(remote->assetBundle.Get()), 7);
  EXPECT_EQ(host.RequestCount(set.FileName("mainconfig")), 1u);
  EXPECT_TRUE(engine::BundleCache::IsCached("mainconfig", set.Built("mainconfig").hash));
  EXPECT_TRUE(loader->IsActiveBundleOK("mainconfig"));
}

TEST_F(BundleLoaderTest, TheSameHashIsReusedAtOnceAndAChangedHashIsFetchedAgain) {
  BundleSet set(shipped.Path());
  set.Add("mainconfig", {}, "1");
  set.Publish(host);
  ReadManifest({host.FolderUrl()}, {host.FolderUrl()});
  auto first = Load("mainconfig");
  ASSERT_TRUE(first->IsSuccess());
  // The reference outlives the bundle object and can later tell that the loader destroyed it.
  engine::Ref<engine::AssetBundle> v1 = first->assetBundle;
  const engine::Hash128 hash1 = set.Built("mainconfig").hash;

  // Same manifest: done inside the call, from the registration, progress untouched.
  auto again = loader->LoadBundle("mainconfig");
  EXPECT_TRUE(again->IsSuccess());
  EXPECT_EQ(again->assetBundle, v1);
  // A reused bundle succeeds with progress still at 0, so completion has to be read from IsDone or
  // IsSuccess and not from the progress.
  EXPECT_EQ(again->progress, 0.0f);
  EXPECT_EQ(host.RequestCount(set.FileName("mainconfig")), 1u);

  // A new version on the host and a new manifest.
  set.Add("mainconfig", {}, "2");
  set.Publish(host);
  ReadManifest({host.FolderUrl()}, {host.FolderUrl()});
  // Reading the new manifest is enough to make the held bundle outdated, before anything is
  // fetched.
  EXPECT_FALSE(loader->IsActiveBundleOK("mainconfig"));
  auto second = Load("mainconfig");
  ASSERT_TRUE(second->IsSuccess());
  EXPECT_TRUE(v1.IsDestroyed());  // the old version and its objects are gone
  EXPECT_EQ(Payload(second->assetBundle.Get()), 2);
  EXPECT_EQ(host.RequestCount(set.FileName("mainconfig")), 1u);
  // Storing the new version also drops the old one, so the cache holds a single version of the
  // bundle.
  EXPECT_EQ(engine::BundleCache::CachedVersions("mainconfig"),
            std::vector<engine::Hash128>{set.Built("mainconfig").hash});
  EXPECT_FALSE(engine::BundleCache::IsCached("mainconfig", hash1));
}

TEST_F(BundleLoaderTest, ACorruptedDownloadIsRefusedAndNotCached) {
  BundleSet set(shipped.Path());
  set.Add("mainconfig");
  set.Publish(host);
  // The manifest stays intact and only the bundle's content is damaged, so the failure must come
  // from the check of the download and not count as a manifest error.
  host.Corrupt(set.FileName("mainconfig"));
  ReadManifest({host.FolderUrl()}, {host.FolderUrl()});
  engine::LogCapture log;
  auto request = Load("mainconfig");
  EXPECT_TRUE(request->IsDone);
  EXPECT_TRUE(request->IsError);
  EXPECT_FALSE(request->IsManifestError);
  EXPECT_FALSE(request->assetBundle);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused"));
  // A refused bundle leaves no entry behind that a later call could take for a loaded one.
  EXPECT_TRUE(loader->activeBundles.empty());
  EXPECT_FALSE(engine::BundleCache::IsCached("mainconfig", set.Built("mainconfig").hash));

  // A manifest entry without a checksum is refused as well.
  nlohmann::json manifest = set.Manifest();
  manifest["bundles"][0]["hash"][0].erase("sha256");
  // The content is made good again, which leaves the missing checksum as the only reason to refuse
  // it.
  host.Corrupt(set.FileName("mainconfig"), false);
  host.Put("AssetBundleManifest.bmani", manifest.dump());
  ReadManifest({host.FolderUrl()}, {host.FolderUrl()});
  auto unchecked = Load("mainconfig");
  EXPECT_TRUE(unchecked->IsError);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no checksum"));
}

TEST_F(BundleLoaderTest, DependenciesLoadDepthFirstEachOnceWithProgressInShares) {
  // main needs A and B; A needs C and D; B needs D too.
  BundleSet set(shipped.Path());
  set.Add("C");
  set.Add("D");
  set.Add("A", {"C", "D"});
  set.Add("B", {"D"});
  set.Add("main", {"A", "B"});
  set.Publish(host);
  ReadManifest({host.FolderUrl()}, {host.FolderUrl()});

  auto request = loader->LoadBundle("main");
  std::vector<float> progress;
  RunFrames([&] {
    // Recorded before the done check, so the last value is part of the list too.
    progress.push_back(request->progress);
    return request->IsDone;
  });
  ASSERT_TRUE(request->IsSuccess());
  std::vector<std::string> fetched;
  // The host also logged the manifest request, which this filter skips. One letter of the file
  // name is enough to tell the five bundles apart, main showing as "m".
  for (const auto& r : host.Server().Requests())
    if (r.path.find(".bundle") != std::string::npos) fetched.push_back(r.path.substr(r.path.rfind('/') + 1, 1));
  // main asks for A first, and A for C and D, so those two arrive before A. B then finds D already
  // loaded and is fetched straight away, and main comes last. D appears once although two bundles
  // need it.
  EXPECT_EQ(fetched, (std::vector<std::string>{"C", "D", "A", "B", "m"}));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(request->progress, 1.0f);
  for (const char* name : {"A", "B", "C", "D", "main"}) EXPECT_TRUE(loader->IsActiveBundleOK(name)) << name;
  EXPECT_EQ(loader->activeBundles.size(), 5u);
}

TEST_F(BundleLoaderTest, UnloadingKeepsDependenciesThatAnotherBundleStillNames) {
  BundleSet set(shipped.Path());
  set.Add("shared");
  set.Add("X", {"shared"});
  set.Add("Y", {"shared"});
  set.WriteManifest();
  ReadManifest({set.Url()}, {set.Url()});
  ASSERT_TRUE(Load("X")->IsSuccess());
  engine::Ref<engine::AssetBundle> shared = loader->GetBundleContainer("shared")->bundle;
  ASSERT_TRUE(shared);
  // Loaded before Y is requested: had loading Y replaced the shared bundle, this asset would have
  // been destroyed with it.
  engine::Ref<engine::SettingsAsset> sharedAsset = shared->LoadSettingsAsset("Payload", "Numbers");
  auto y = Load("Y");
  ASSERT_TRUE(y->IsSuccess());
  // Y found the shared bundle current and kept it, with what was loaded from it.
  EXPECT_EQ(loader->GetBundleContainer("shared")->bundle, shared);
  EXPECT_TRUE(sharedAsset.IsLive());

  // Y still names the shared bundle, so it has to survive; once Y goes as well, nothing names it
  // and it is unloaded too.
  loader->UnloadBundle("X");
  EXPECT_EQ(loader->GetBundleContainer("X"), nullptr);
  EXPECT_TRUE(shared.IsLive());
  EXPECT_TRUE(loader->IsActiveBundleOK("Y"));

  loader->UnloadBundle("Y");
  EXPECT_TRUE(shared.IsDestroyed());
  EXPECT_TRUE(loader->activeBundles.empty());
}

TEST_F(BundleLoaderTest, ABundleWhoseDependencyWasUnloadedIsNotCurrent) {
  BundleSet set(shipped.Path());
  set.Add("dep");
  set.Add("top", {"dep"});
  set.WriteManifest();
  ReadManifest({set.Url()}, {set.Url()});
  ASSERT_TRUE(Load("top")->IsSuccess());
  EXPECT_TRUE(loader->IsActiveBundleOK("top"));
  // A direct unload goes through even though top still names the bundle. Being current therefore
  // covers the dependencies as well as the bundle's own hash.
  loader->UnloadBundle("dep");
  EXPECT_FALSE(loader->IsActiveBundleOK("top"));
  EXPECT_TRUE(Load("top")->IsSuccess());  // loaded again, with its dependency
  EXPECT_TRUE(loader->IsActiveBundleOK("top"));
}

TEST_F(BundleLoaderTest, RequestsRunOneAfterAnotherInOrder) {
  BundleSet set(shipped.Path());
  set.Add("first");
  set.Add("second");
  set.Publish(host);
  ReadManifest({host.FolderUrl()}, {host.FolderUrl()});
  // The first transfer is held under way until the second is asked for:
  // otherwise a quick answer can end the first within its own call.
  host.Hold(set.FileName("first"));
  auto a = loader->LoadBundle("first");
  auto b = loader->LoadBundle("second");
  EXPECT_FALSE(a->IsDone);
  EXPECT_FALSE(b->IsDone);
  // The list holds waiting requests only; the one under way has already been taken out of it.
  ASSERT_EQ(loader->requests.size(), 1u);  // the second waits
  host.Hold(set.FileName("first"), false);
  bool secondStartedEarly = false;
  RunFrames([&] {
    // Looked at in every frame, because the final counts alone could not show that the second
    // transfer began while the first was still running.
    if (!a->IsDone && host.RequestCount(set.FileName("second")) > 0) secondStartedEarly = true;
    return b->IsDone;
  });
  EXPECT_FALSE(secondStartedEarly);
  EXPECT_TRUE(a->IsSuccess());
  EXPECT_TRUE(b->IsSuccess());
  EXPECT_TRUE(loader->requests.empty());
  // Once the queue has drained the routine is released as well.
  EXPECT_FALSE(loader->downloadAction.HasRoutine());
}

TEST_F(BundleLoaderTest, ManifestProblemsEndRequestsWithAManifestError) {
  BundleSet set(shipped.Path());
  set.Add("known");
  nlohmann::json manifest = set.Manifest();
  // The added entries borrow a valid hash, so only their dependencies are wrong: ghost is not
  // listed anywhere, and loopA and loopB name each other.
  manifest["bundles"].push_back({{"name", "needsGhost"}, {"hash", manifest["bundles"][0]["hash"]}, {"dependencies", {"ghost"}}});
  manifest["bundles"].push_back({{"name", "loopA"}, {"hash", manifest["bundles"][0]["hash"]}, {"dependencies", {"loopB"}}});
  manifest["bundles"].push_back({{"name", "loopB"}, {"hash", manifest["bundles"][0]["hash"]}, {"dependencies", {"loopA"}}});
  set.WriteManifest(manifest);
  ReadManifest({set.Url()}, {set.Url()});
  engine::LogCapture log;
  for (const char* name : {"unlisted", "needsGhost", "loopA"}) {
    auto r = Load(name);
    EXPECT_TRUE(r->IsDone) << name;
    EXPECT_TRUE(r->IsError) << name;
    EXPECT_TRUE(r->IsManifestError) << name;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Bundle unlisted"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "form a cycle"));

  // An empty list of bundles: every request fails the same way.
  set.WriteManifest(nlohmann::json{{"bundles", nlohmann::json::array()}});
  // The new manifest replaces the former one as a whole, so even "known", listed a moment ago, can
  // no longer be found.
  ReadManifest({set.Url()}, {set.Url()});
  EXPECT_TRUE(Load("known")->IsManifestError);
}

TEST_F(BundleLoaderTest, AManifestThatIsNotAtTheFirstAddressIsTakenFromTheNext) {
  BundleSet set(shipped.Path());
  set.Add("known");
  set.Publish(host, set.Manifest(3, "Update me"));
  engine::LogCapture log;
  // The first address leads nowhere. That is logged as an error, but the request as a whole
  // succeeds through the second.
  ReadManifest({"file:///nonexistent/folder/", host.FolderUrl()}, {host.FolderUrl()});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ERROR Download file:///nonexistent/folder/AssetBundleManifest.bmani"));
  ASSERT_TRUE(loader->manifest);
  EXPECT_EQ(loader->manifest->minAppVersion, 3);
  EXPECT_TRUE(loader->IsDownloadMessageSet());
  EXPECT_EQ(loader->DownloadMessage(), "Update me");

  // No address gives a manifest: the request fails, the old manifest stays.
  host.Put("AssetBundleManifest.bmani", "{not json");
  // The host now answers with text that cannot be parsed, which counts as a failure just like a
  // missing file. ReadManifest is not used here because it expects success.
  loader->InitUris({host.FolderUrl()}, {});
  auto failed = loader->LoadManifest();
  RunFrames([&] { return failed->IsDone; });
  EXPECT_TRUE(failed->IsError);
  ASSERT_TRUE(loader->manifest);
  EXPECT_EQ(loader->manifest->minAppVersion, 3);
}

// Needs no fixture, since only static functions are called.
TEST(BundleLoaderUris, FoldersAndJoinsGetExactlyOneSlash) {
  EXPECT_EQ(BundleLoader::StreamingAssetsFolder("file:///app/data"), "file:///app/data/EmbeddedAssetBundles/");
  EXPECT_EQ(BundleLoader::StreamingAssetsFolder("file:///app/data/"), "file:///app/data/EmbeddedAssetBundles/");
  EXPECT_EQ(BundleLoader::JoinUri("http://h/ab", "x"), "http://h/ab/x");
  EXPECT_EQ(BundleLoader::JoinUri("http://h/ab/", "x"), "http://h/ab/x");
  EXPECT_NE(BundleLoader::SimulatedUri().find("/../AssetBundles/Staging/"), std::string::npos);
  // Finding the text at position 0 while searching from position 0 is a test for the prefix.
  EXPECT_EQ(BundleLoader::SimulatedUri().rfind("file://", 0), 0u);
}

}  // namespace
