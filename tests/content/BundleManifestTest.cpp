/*
 * Feeds short JSON texts to the manifest parser and reads the result back through look-ups by
 * bundle name and platform, then tests the bundle description type on its own. The running
 * platform is expected to be 13, the Linux player, so in each hash list the entry for 13 is the
 * one that counts. Unknown or missing keys are tolerated, while a value of the wrong type refuses
 * the whole text. A bad hash string passes parsing and only shows when the hash is asked for.
 */
#include "src/content/BundleManifest.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace {

using LumoraGames::AssetBundle::AssetBundleDescription;
using XarvelGames::BundleLoader::BundleManifest;

// Written in the lower-case form that ToString gives back, so one constant serves for parsing,
// comparing and building file names.
constexpr const char* kHash = "00112233445566778899aabbccddeeff";

TEST(BundleManifestTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
  auto empty = BundleManifest::Parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->minAppVersion, 0);
  EXPECT_EQ(empty->downloadMessage, "");
  EXPECT_TRUE(empty->bundles.empty());
  EXPECT_EQ(empty->GetBundleDescription("mainconfig"), nullptr);

  // The entry for platform 11 stands before the one for 13, and "mainconfig" appears twice, so
  // taking the first hash entry or the last bundle would fail the checks below.
  auto m = BundleManifest::Parse(R"({
    "minAppVersion": 4, "futureKey": {"x": 1},
    "bundles": [
      {"name": "mainconfig", "extra": true,
       "hash": [{"platform": 11, "hash": "ffffffffffffffffffffffffffffffff"},
                {"platform": 13, "hash": "00112233445566778899aabbccddeeff", "sha256": "ab", "size": 9}]},
      {"name": "arena", "dependencies": ["shared"]},
      {"name": "mainconfig", "hash": []}]})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->minAppVersion, 4);
  EXPECT_EQ(m->downloadMessage, "");
  ASSERT_EQ(m->bundles.size(), 3u);
  // The result points into m->bundles, so it is valid only while `m` lives and the vector is not
  // changed.
  const auto* main = m->GetBundleDescription("mainconfig");
  ASSERT_EQ(main, &m->bundles[0]);  // the first of that name
  EXPECT_TRUE(main->dependencies.empty());
  ASSERT_NE(main->GetPlatformHash(), nullptr);
  EXPECT_EQ(main->GetPlatformHash()->sha256, "ab");
  EXPECT_EQ(main->Hash128().ToString(), kHash);
  const auto id = main->GetBundleId();
  EXPECT_EQ(id.uriName, "mainconfig_LinuxPlayer_" + std::string(kHash) + ".bundle");
  EXPECT_EQ(m->bundles[1].dependencies, std::vector<std::string>{"shared"});
  EXPECT_EQ(m->GetBundleDescription("Mainconfig"), nullptr);  // exact names only
}

TEST(BundleManifestTest, TextThatIsNotAManifestIsRefused) {
  // One bad element deep in the list is enough to lose the whole manifest. 4294967297 is 2^32 + 1
  // and would wrap to 1 in 32 bits; -2147483649 is one below the smallest 32-bit int.
  for (const char* text : {"", "[]", "{\"minAppVersion\": \"two\"}", "{\"bundles\": {}}",
                           "{\"bundles\": [{\"hash\": [{\"platform\": \"13\"}]}]}", "{\"bundles\": [1]}",
                           // numbers an int cannot hold, rather than a wrapped or undefined value
                           "{\"minAppVersion\": 33333337333333333000000044}", "{\"minAppVersion\": 4294967297}",
                           "{\"minAppVersion\": -2147483649}", "{\"bundles\": [{\"hash\": [{\"platform\": 1e300}]}]}"}) {
    std::string error;
    EXPECT_FALSE(BundleManifest::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(BundleManifestTest, AHashThatDoesNotParseIsLoggedAndZero) {
  auto m = BundleManifest::Parse(R"({"bundles": [{"name": "b", "hash": [{"platform": 13, "hash": "xyz"}]},
                                                  {"name": "c", "hash": [{"platform": 11, "hash": "00112233445566778899aabbccddeeff"}]}]})");
  ASSERT_TRUE(m);
  // The capture starts after Parse, so the error found below comes from the Hash128() call and not
  // from parsing.
  engine::LogCapture log;
  EXPECT_TRUE(m->bundles[0].Hash128().IsZero());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Problem calculating hash xyz"));
  // No entry for this platform: no file name, a zero hash.
  const auto id = m->bundles[1].GetBundleId();
  EXPECT_EQ(id.name, "c");
  EXPECT_EQ(id.uriName, "");
  EXPECT_TRUE(id.hash.IsZero());
}

TEST(AssetBundleDescriptionTest, PlatformsAreNormalisedBeforeLookUp) {
  // Pairs of input and expected result: 0, 7 and 16 are mapped to 1, 2 and 13, and the rest, even
  // the unknown 99, come back unchanged.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {7, 2}, {16, 13}, {2, 2}, {8, 8}, {11, 11}, {13, 13}, {17, 17}, {99, 99}};
  for (auto [in, out] : cases) EXPECT_EQ(AssetBundleDescription::NormalizePlatform(in), out) << in;
  engine::Loop::Reset();
  EXPECT_EQ(AssetBundleDescription::NormalizedPlatform(), 13);
  engine::Application::SetEditor(true);  // the Linux editor counts as the Linux player
  EXPECT_EQ(AssetBundleDescription::NormalizedPlatform(), 13);
  engine::Loop::Reset();

  const engine::Hash128 h = *engine::Hash128::Parse(kHash);
  EXPECT_EQ(AssetBundleDescription::BuildFileName("arena", 11, h), "arena_Android_" + std::string(kHash) + ".bundle");
  EXPECT_EQ(AssetBundleDescription::BuildFileName("arena", 1, h), "arena_OSXPlayer_" + std::string(kHash) + ".bundle");
  const AssetBundleDescription d("arena", {{13, h}}, {"shared"});
  EXPECT_EQ(d.FileName(), "arena_LinuxPlayer_" + std::string(kHash) + ".bundle");
  // 16 is normalised to 13 before the look-up, so it finds the same entry; 11 has no entry and
  // yields an empty result.
  EXPECT_EQ(d.GetFileNameForPlatform(16), d.FileName());
  EXPECT_FALSE(d.GetFileNameForPlatform(11));
  EXPECT_EQ(d.Hash(), h);
  EXPECT_EQ(d.ToString(), "{ Name = arena }");
  EXPECT_EQ(d, AssetBundleDescription("arena", {{13, h}}, {"shared"}));
  // Dependencies take part in equality: name and hash match here and only the list differs.
  EXPECT_FALSE(d == AssetBundleDescription("arena", {{13, h}}, {}));
  EXPECT_EQ(d.GetHashCode(), AssetBundleDescription("arena", {{13, h}}, {"shared"}).GetHashCode());
}

}  // namespace
