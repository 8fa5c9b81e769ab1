#include "engine/bundle/BundleDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/bundle/BundleCache.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "tests/doubles/StorageHostDouble.h"
#include "tests/doubles/TempFolder.h"
#include "tests/engine/bundle/BundleTestSupport.h"

namespace engine {
namespace {

using bundle_test::MakeBundle;

class BundleDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop::Reset();
    DataFolder::SetPath(data.Path());
    built = MakeBundle("mainconfig");
    host.Put("mainconfig.bundle", std::string(built.bytes.begin(), built.bytes.end()));
    ASSERT_TRUE(host.Start());
  }
  void TearDown() override {
    Loop::Reset();
    DataFolder::SetPath({});
  }

  BundleDownloadOptions Options() {
    BundleDownloadOptions o;
    o.url = host.FolderUrl() + "mainconfig.bundle";
    o.cacheName = "mainconfig";
    o.cacheHash = built.hash;
    o.expectedSha256 = built.sha256;
    o.expectedBundleName = "mainconfig";
    return o;
  }

  // Steps the download once per frame, as the loaders do; the wall-clock
  // limit only keeps a broken build from hanging.
  static void Run(BundleDownload& d) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!d.IsDone() && std::chrono::steady_clock::now() < giveUp) {
      Loop::Frame(1.0f / 60);
      d.Update();
      HttpClient::Shared().Wait(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(d.IsDone());
  }

  doubles::TempFolder data;
  doubles::StorageHostDouble host;
  BuiltBundle built;
};

TEST_F(BundleDownloadTest, ADownloadIsCheckedCachedAndThenTakenFromTheCache) {
  auto first = BundleDownload::Start(Options());
  Run(*first);
  ASSERT_TRUE(first->Succeeded()) << first->Error();
  EXPECT_FALSE(first->FromCache());
  EXPECT_EQ(first->GetBundle()->Name(), "mainconfig");
  EXPECT_TRUE(BundleCache::IsCached("mainconfig", built.hash));
  EXPECT_EQ(host.RequestCount("mainconfig.bundle"), 1u);

  first->GetBundle()->Unload(true);
  auto second = BundleDownload::Start(Options());
  EXPECT_TRUE(second->IsDone());  // no transfer at all
  ASSERT_TRUE(second->Succeeded()) << second->Error();
  EXPECT_TRUE(second->FromCache());
  EXPECT_EQ(host.RequestCount("mainconfig.bundle"), 1u);
}

TEST_F(BundleDownloadTest, AFileThatDoesNotMatchItsChecksumIsRefusedAndNeverCached) {
  host.Corrupt("mainconfig.bundle");
  auto d = BundleDownload::Start(Options());
  Run(*d);
  EXPECT_FALSE(d->Succeeded());
  EXPECT_NE(d->Error().find("SHA-256"), std::string::npos) << d->Error();
  EXPECT_EQ(d->GetBundle(), nullptr);
  EXPECT_FALSE(BundleCache::IsCached("mainconfig", built.hash));
  EXPECT_EQ(AssetBundle::FindLoaded("mainconfig"), nullptr);
}

TEST_F(BundleDownloadTest, ADamagedCachedCopyIsDroppedAndFetchedAgain) {
  ASSERT_TRUE(BundleCache::Write("mainconfig", built.hash, AsBytes("rotten")));
  LogCapture log;
  auto d = BundleDownload::Start(Options());
  Run(*d);
  ASSERT_TRUE(d->Succeeded()) << d->Error();
  EXPECT_FALSE(d->FromCache());
  EXPECT_EQ(host.RequestCount("mainconfig.bundle"), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "fetched again"));
  EXPECT_EQ(*BundleCache::Read("mainconfig", built.hash), built.bytes);
}

TEST_F(BundleDownloadTest, ABundleOfAnotherNameOrAMissingFileFails) {
  BundleDownloadOptions wrongName = Options();
  wrongName.expectedBundleName = "arena_flat";
  wrongName.cacheName = "arena_flat";
  auto d = BundleDownload::Start(wrongName);
  Run(*d);
  EXPECT_FALSE(d->Succeeded());
  EXPECT_NE(d->Error().find("not 'arena_flat'"), std::string::npos) << d->Error();
  EXPECT_EQ(AssetBundle::FindLoaded("mainconfig"), nullptr);

  BundleDownloadOptions missing = Options();
  missing.url = host.FolderUrl() + "nothing.bundle";
  auto m = BundleDownload::Start(missing);
  Run(*m);
  EXPECT_FALSE(m->Succeeded());
  EXPECT_NE(m->Error().find("404"), std::string::npos) << m->Error();
}

TEST_F(BundleDownloadTest, LocalFilesAreReadWhereTheyAreAndNotCopiedToTheCache) {
  const auto file = data / "shipped.bundle";
  ASSERT_TRUE(Files::WriteBytes(file, ByteView(built.bytes)));
  BundleDownloadOptions o = Options();
  o.url = "file://" + file.string();
  auto d = BundleDownload::Start(o);
  Run(*d);
  ASSERT_TRUE(d->Succeeded()) << d->Error();
  EXPECT_FALSE(BundleCache::IsCached("mainconfig", built.hash));
}

TEST(PreferHttpsTest, PlainHttpGoesSecureExceptOnThisMachine) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"http://storage.example/ab/x.bundle", "https://storage.example/ab/x.bundle"},
      {"HTTP://storage.example:8080/x", "https://storage.example:8080/x"},
      {"http://user@storage.example/x", "https://user@storage.example/x"},
      {"http://127.0.0.1:5000/x", "http://127.0.0.1:5000/x"},
      {"http://localhost/x", "http://localhost/x"},
      {"http://[::1]:80/x", "http://[::1]:80/x"},
      {"http://127.evil.example/x", "https://127.evil.example/x"},
      {"https://storage.example/x", "https://storage.example/x"},
      {"file:///opt/bundles/x", "file:///opt/bundles/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(BundleDownload::PreferHttps(c.in), c.out) << c.in;
}

TEST(Crc32Test, MatchesTheZipChecksum) {
  EXPECT_EQ(BundleDownload::Crc32(AsBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(BundleDownload::Crc32(AsBytes("")), 0u);
}

}  // namespace
}  // namespace engine
