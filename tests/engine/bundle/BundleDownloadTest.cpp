/*
 * Runs bundle downloads against servers started by the tests and checks the outcome, the cache and
 * the number of requests that arrived. The fixture builds one bundle, publishes it and hands out
 * options that match it; a test then changes an option, the published file or the cached copy and
 * steps the download until it is done. The data folder and the loop are shared by the whole
 * process, so they are set up and reset around each fixture test. The closing tests need no server
 * and cover the plain-http rule and the CRC-32 function.
 */
#include "engine/bundle/BundleDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/bundle/BundleCache.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "tests/doubles/LoopbackHttpServer.h"
#include "servers/storagehost/StorageHost.h"
#include "tests/doubles/TempFolder.h"
#include "tests/engine/bundle/BundleTestSupport.h"

namespace engine {
namespace {

using bundle_test::MakeBundle;

class BundleDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh loop and a new data folder mean that no copy cached by an earlier test can take the
    // place of a transfer.
    Loop::Reset();
    DataFolder::SetPath(data.Path());
    built = MakeBundle("mainconfig");
    host.Put("mainconfig.bundle", std::string(built.bytes.begin(), built.bytes.end()));
    ASSERT_TRUE(host.Start());
  }
  void TearDown() override {
    // This runs before the members are destroyed, so the loop is reset while the host and the
    // temporary folder still exist.
    Loop::Reset();
    DataFolder::SetPath({});
  }

  // These options succeed as they stand. cacheHash picks the version in the cache, while
  // expectedSha256 is compared with the bytes themselves, so the two fail in different ways.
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
    // A failed ASSERT returns from Run only, not from the test that called it, so the caller's own
    // checks still execute after a timeout.
    ASSERT_TRUE(d.IsDone());
  }

  doubles::TempFolder data;
  servers::StorageHost host;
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

  // Two bundles of one name cannot be open together, so the first has to go before the second
  // start.
  first->GetBundle()->Unload(true);
  auto second = BundleDownload::Start(Options());
  // With a good copy in the cache, Start() finishes the work itself and no Update() is needed.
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
  // The check has to come before the cache write, or the next start would find the bad file under
  // a valid key.
  EXPECT_FALSE(BundleCache::IsCached("mainconfig", built.hash));
  EXPECT_EQ(AssetBundle::FindLoaded("mainconfig"), nullptr);
}

TEST_F(BundleDownloadTest, ADamagedCachedCopyIsDroppedAndFetchedAgain) {
  // The name and hash are right and only the content is wrong, so the lookup finds this entry and
  // the damage shows only when the bytes are checked.
  ASSERT_TRUE(BundleCache::Write("mainconfig", built.hash, AsBytes("rotten")));
  LogCapture log;
  auto d = BundleDownload::Start(Options());
  Run(*d);
  ASSERT_TRUE(d->Succeeded()) << d->Error();
  EXPECT_FALSE(d->FromCache());
  EXPECT_EQ(host.RequestCount("mainconfig.bundle"), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "fetched again"));
  // The bad entry must be replaced, not just passed over; otherwise every later start would fetch
  // the file again.
  EXPECT_EQ(*BundleCache::Read("mainconfig", built.hash), built.bytes);
}

TEST_F(BundleDownloadTest, ABundleOfAnotherNameOrAMissingFileFails) {
  // The published file is intact and its checksum still matches; only the name inside the bundle
  // differs from the expected one.
  BundleDownloadOptions wrongName = Options();
  wrongName.expectedBundleName = "arena_flat";
  wrongName.cacheName = "arena_flat";
  auto d = BundleDownload::Start(wrongName);
  Run(*d);
  EXPECT_FALSE(d->Succeeded());
  EXPECT_NE(d->Error().find("not 'arena_flat'"), std::string::npos) << d->Error();
  // The refused bundle must not stay open under its real name, where it would block a later load
  // of mainconfig.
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

// Sets environment variables for a scope (null: unset) and puts them back.
class EnvironmentOverride {
 public:
  // The old value is copied into a string at once, because a later setenv may invalidate the
  // pointer from getenv. nullopt records that the variable was unset, which is not the same as
  // empty.
  explicit EnvironmentOverride(std::vector<std::pair<std::string, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name.c_str());
      saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
      if (value)
        setenv(name.c_str(), value, 1);
      else
        unsetenv(name.c_str());
    }
  }
  // Values go back in the order they were saved, so each name should be listed once: for a
  // repeated name, the last write would be the value set by its first entry.
  ~EnvironmentOverride() {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A storage host elsewhere with a plain-http address, reached from here
// through a proxy on this machine: the request leaves as plain http to that
// host, as configured, and the bundle is checked and loaded as usual.
TEST_F(BundleDownloadTest, APlainHttpAddressElsewhereIsFetchedOverPlainHttpWithAWarning) {
  doubles::LoopbackHttpServer proxy;
  const std::string bytes(built.bytes.begin(), built.bytes.end());
  // Matches any path, since a request sent to a proxy carries the whole address where the path
  // normally stands.
  proxy.Get(R"(.*)", [bytes](const httplib::Request&, httplib::Response& res) {
    res.set_content(bytes, "application/octet-stream");
  });
  ASSERT_TRUE(proxy.Start());
  const std::string proxyUrl = proxy.BaseUrl();
  // The other proxy variables are unset so that settings on the machine running the test, such as
  // a no_proxy entry, cannot steer the request past this proxy.
  const EnvironmentOverride env({{"http_proxy", proxyUrl.c_str()},
                                 {"https_proxy", nullptr},
                                 {"HTTPS_PROXY", nullptr},
                                 {"no_proxy", nullptr},
                                 {"NO_PROXY", nullptr}});
  HttpClient client;  // takes the proxy exceptions as they are now
  BundleDownloadOptions o = Options();
  o.url = "http://storage.example/bocce_vorla_ab/mainconfig.bundle";
  o.client = &client;
  LogCapture log;
  auto d = BundleDownload::Start(o);
  // Run() waits on the shared client, but this transfer belongs to the local one, so the loop is
  // written out here.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!d->IsDone() && std::chrono::steady_clock::now() < giveUp) {
    d->Update();
    client.Wait(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(d->Succeeded()) << d->Error();
  const std::vector<doubles::RecordedRequest> sent = proxy.Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  // The absolute address shows that the request went through the proxy and was not changed to
  // https on the way.
  EXPECT_EQ(sent[0].path, "http://storage.example/bocce_vorla_ab/mainconfig.bundle");
  EXPECT_EQ(sent[0].Header("Host"), "storage.example");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "plain http from http://storage.example/bocce_vorla_ab/mainconfig.bundle"));
}

TEST(SchemeTest, PlainHttpToAnotherHostIsKeptAndWarnedOnceEachHost) {
  Loop::Reset();
  struct Case {
    const char* url;
    bool plainToOtherHost;
  };
  // The host decides, not the start of the text: 127.evil.example begins like a loopback address
  // but is an ordinary name. The scheme's case, a port or a user part makes no difference.
  const Case cases[] = {
      {"http://storage.example/ab/x.bundle", true},
      {"HTTP://Other.Example:8080/x", true},
      {"http://user@third.example/x", true},
      {"http://127.evil.example/x", true},
      {"http://127.0.0.1:5000/x", false},
      {"http://localhost/x", false},
      {"http://[::1]:80/x", false},
      {"https://storage.example/x", false},
      {"file:///opt/bundles/x", false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(BundleDownload::IsPlainHttpToOtherHost(c.url), c.plainToOtherHost) << c.url;
    EXPECT_EQ(BundleDownload::CheckScheme(c.url), c.url) << "the configured address is used as it is";
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << "one warning for each plain-http host that is not this machine";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "plain http from http://storage.example/ab/x.bundle"));
  BundleDownload::CheckScheme("http://storage.example/ab/y.bundle");
  // This host was first seen as Other.Example:8080, so hosts are remembered without regard to
  // letter case or port.
  BundleDownload::CheckScheme("http://other.example/z");
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << "a host warned about is not warned about again";
  // The reset also clears the memory of warned hosts, so storage.example is reported once more and
  // the count goes from 4 to 5.
  Loop::Reset();
  BundleDownload::CheckScheme("http://storage.example/ab/y.bundle");
  EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
}

TEST(Crc32Test, MatchesTheZipChecksum) {
  // The customary check input for CRC-32; its well-known result fixes the polynomial, the bit
  // order and the final inversion together.
  EXPECT_EQ(BundleDownload::Crc32(AsBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(BundleDownload::Crc32(AsBytes("")), 0u);
}

}  // namespace
}  // namespace engine
