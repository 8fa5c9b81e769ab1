/*
 * Checks bundles from both ends: what BundleWriter builds or refuses, what AssetBundle opens,
 * loads and leaves behind after an unload, and how the cache files versions by name and hash. Most
 * bundles come from the writer or MakeBundle and are opened straight from memory; where an index
 * must say something unusual, StoredZip assembles the archive by hand. Open bundle names and known
 * scenes are shared by the whole process, so the fixture resets the loop around each test, and a
 * name must be unloaded before it is opened again.
 */
#include <gtest/gtest.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleCache.h"
#include "engine/bundle/BundleDownload.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Hash128.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/scenefile/SceneLoading.h"
#include "tests/doubles/TempFolder.h"
#include "tests/engine/bundle/BundleTestSupport.h"

namespace engine {
namespace {

using bundle_test::Bytes;
using bundle_test::MakeBundle;

// A zip of stored entries written by hand, so an index can say anything.
std::vector<std::uint8_t> StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // out receives the entries while central collects one directory record for each, because a zip
  // keeps its directory after all the entries.
  std::vector<std::uint8_t> out, central;
  auto put = [](std::vector<std::uint8_t>& to, std::uint32_t value, int bytes) {
    // Zip numbers are stored low byte first, so put(out, 20, 2) appends 20 and then 0. Bits beyond
    // the requested width are dropped, which limits names and the entry count to 16 bits here.
    for (int i = 0; i < bytes; ++i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  for (const auto& [name, data] : entries) {
    // The checksum must be right, or a reader could reject the entry before the index is ever
    // judged.
    const std::uint32_t crc = BundleDownload::Crc32(ByteView(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    // Taken before the header is appended, since the directory must point at the header's first
    // byte. An entry "a.json" holding "{}" takes 30 + 6 + 2 = 38 bytes, so if it comes first, the
    // next one starts at 38.
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    put(out, 0x04034b50, 4), put(out, 20, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0x21, 2);
    // The size is written twice, as compressed and as plain size; they are equal because stored
    // data is not compressed.
    put(out, crc, 4), put(out, size, 4), put(out, size, 4), put(out, nameSize, 2), put(out, 0, 2);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    put(central, 0x02014b50, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 2), put(central, 0x21, 2), put(central, crc, 4), put(central, size, 4), put(central, size, 4);
    put(central, nameSize, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
    put(central, 0, 4), put(central, offset, 4);
    central.insert(central.end(), name.begin(), name.end());
  }
  // Must be read before the directory is appended, because the closing record has to say where the
  // directory begins.
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  const auto count = static_cast<std::uint32_t>(entries.size());
  out.insert(out.end(), central.begin(), central.end());
  // The count appears twice because the format asks for the entries on this disk and in total,
  // which are the same for a single file.
  put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2), put(out, count, 2), put(out, count, 2);
  put(out, static_cast<std::uint32_t>(central.size()), 4), put(out, centralOffset, 4), put(out, 0, 2);
  return out;
}

class BundleFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Loop::Reset(); }
  void TearDown() override { Loop::Reset(); }
};

TEST_F(BundleFileTest, TheSameContentGivesTheSameFileWhateverTheOrder) {
  // a and b hold the same entries in opposite order, while c differs in a single byte, so both the
  // hash and the checksum must react to content and ignore order.
  auto a = BundleWriter::Build("b", {{"x.json", Bytes("{}")}, {"y.bin", Bytes("y")}});
  auto b = BundleWriter::Build("b", {{"y.bin", Bytes("y")}, {"x.json", Bytes("{}")}});
  auto c = BundleWriter::Build("b", {{"x.json", Bytes("{}")}, {"y.bin", Bytes("z")}});
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->bytes, b->bytes);
  EXPECT_EQ(a->hash, b->hash);
  EXPECT_EQ(a->sha256, b->sha256);
  EXPECT_NE(a->hash, c->hash);
  EXPECT_NE(a->sha256, c->sha256);
  EXPECT_EQ(a->sha256.size(), 64u);
  // The hash is part of the file name, so changed content is published under a new name.
  EXPECT_EQ(BundleWriter::FileName("b", 13, a->hash), "b_LinuxPlayer_" + a->hash.ToString() + ".bundle");
}

TEST_F(BundleFileTest, TheWriterRefusesUnsafeOrBrokenEntries) {
  struct Case {
    std::string name;
    std::vector<BundleEntry> entries;
  };
  // Each case has one fault: a bundle name or an entry path that climbs out of its folder, an
  // absolute path, the name reserved for the index, JSON that does not parse, and two files that
  // share a name once the extension is removed.
  const std::vector<Case> cases = {
      {"../up", {}},
      {"ok", {{"../escape.json", Bytes("{}")}}},
      {"ok", {{"/abs.json", Bytes("{}")}}},
      {"ok", {{"bundle.json", Bytes("{}")}}},
      {"ok", {{"a.json", Bytes("{")}}},
      {"ok", {{"a.json", Bytes("{}")}, {"a.bin", Bytes("x")}}},  // both are the asset "a"
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message from an earlier case cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(BundleWriter::Build(c.name, c.entries, &error)) << c.name;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(BundleFileTest, OpensAndLoadsEveryKindOfAsset) {
  BuiltBundle built = MakeBundle("alpha", "42");
  std::string error;
  AssetBundle* bundle = AssetBundle::LoadFromMemory(built.bytes, &error);
  ASSERT_NE(bundle, nullptr) << error;
  EXPECT_EQ(bundle->Name(), "alpha");
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"scenes/alphaScene.scene"});
  EXPECT_TRUE(bundle->Contains("settings/Numbers"));
  EXPECT_TRUE(bundle->Contains("Numbers"));  // by file name alone when unique
  EXPECT_EQ((*bundle->LoadJson("Numbers"))["value"], 42);
  EXPECT_EQ(*bundle->LoadBytes("raw/blob"), Bytes("\x01\x02\x03"));

  // No settings type has this name, so the loader falls back to a JsonAsset that holds the parsed
  // data.
  SettingsAsset* asset = bundle->LoadSettingsAsset("Numbers", "NoSuchType");
  ASSERT_NE(asset, nullptr);
  // The short and the full name lead to the same object, so a change made through one pointer is
  // seen through the other.
  EXPECT_EQ(bundle->LoadSettingsAsset("settings/Numbers", "NoSuchType"), asset);  // kept
  auto* json = dynamic_cast<JsonAsset*>(asset);
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(json->data["value"], 42);

  GameObject* prefab = bundle->LoadPrefab("Holder");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->Name(), "Holder");
  EXPECT_FALSE(prefab->ActiveInHierarchy());  // a template never wakes
  EXPECT_EQ(bundle->LoadPrefab("Holder"), prefab);
  EXPECT_TRUE(SceneFiles::IsKnown("alphaScene"));

  // A second bundle of the same name cannot be open at the same time.
  EXPECT_EQ(AssetBundle::LoadFromMemory(built.bytes, &error), nullptr);
  EXPECT_NE(error.find("already open"), std::string::npos) << error;

  bundle->Unload(true);
  // After Unload(true) these pointers may only be passed to IsLive, not read through.
  EXPECT_FALSE(IsLive(bundle));
  EXPECT_FALSE(IsLive(prefab));
  EXPECT_FALSE(IsLive(asset));
  EXPECT_FALSE(SceneFiles::IsKnown("alphaScene"));
  EXPECT_EQ(AssetBundle::FindLoaded("alpha"), nullptr);
  // The name is free again, so the very bytes refused above now open.
  EXPECT_NE(AssetBundle::LoadFromMemory(built.bytes, &error), nullptr) << error;
}

TEST_F(BundleFileTest, UnloadingWithoutObjectsKeepsWhatWasLoaded) {
  AssetBundle* bundle = AssetBundle::LoadFromMemory(MakeBundle("beta").bytes);
  ASSERT_NE(bundle, nullptr);
  SettingsAsset* asset = bundle->LoadSettingsAsset("Numbers", "X");
  GameObject* prefab = bundle->LoadPrefab("Holder");
  // Loaded while the bundle is still open, since the scene can no longer be found by name after
  // the unload.
  auto op = SceneFiles::LoadSceneAsync("betaScene");
  ASSERT_TRUE(op && op->GetScene());
  bundle->Unload(false);
  Loop::Frame(1.0f / 60);  // the bundle's memory goes at the end of the frame
  // In contrast to Unload(true), everything already loaded lives on; what goes is the way to look
  // up the scene.
  EXPECT_TRUE(IsLive(asset));
  EXPECT_TRUE(IsLive(prefab));
  EXPECT_TRUE(op->GetScene()->IsLoaded());
  EXPECT_FALSE(SceneFiles::IsKnown("betaScene"));
}

TEST_F(BundleFileTest, DamagedFilesAreRefused) {
  std::string error;
  EXPECT_EQ(AssetBundle::LoadFromMemory(Bytes("not a zip at all"), &error), nullptr);
  EXPECT_NE(error.find("not a bundle"), std::string::npos) << error;

  // A zip without the index.
  auto plain = BundleWriter::Build("gamma", {{"a.json", Bytes("{}")}});
  ASSERT_TRUE(plain);
  // A zip's directory is at its end, so keeping only the first half removes the part a reader
  // needs to find the entries.
  std::vector<std::uint8_t> cut(plain->bytes.begin(), plain->bytes.begin() + static_cast<long>(plain->bytes.size() / 2));
  EXPECT_EQ(AssetBundle::LoadFromMemory(cut, &error), nullptr);

  // Flipped bytes inside the compressed data of an asset: the archive opens,
  // the damaged asset does not read.
  BuiltBundle built = MakeBundle("delta", "\"" + std::string(2000, '7') + "\"");
  std::vector<std::uint8_t> damaged = built.bytes;
  const std::string marker = "settings/Numbers.json";
  // An entry's name stands just ahead of its data, and the directory that repeats the name comes
  // last. The first match, plus the name's length and 8 more bytes, therefore lands in the data.
  auto at = std::search(damaged.begin(), damaged.end(), marker.begin(), marker.end());
  ASSERT_NE(at, damaged.end());
  *(at + static_cast<long>(marker.size()) + 8) ^= 0xFF;
  LogCapture log;
  AssetBundle* bundle = AssetBundle::LoadFromMemory(damaged, &error);
  // Either outcome is accepted, a refusal on opening or a failed read of this asset; what must not
  // happen is that LoadJson returns a value.
  EXPECT_TRUE(bundle == nullptr || !bundle->LoadJson("Numbers"));
}

TEST_F(BundleFileTest, AnIndexVersionOutOfRangeIsRefusedNotConverted) {
  // The version is pasted in as text so that it can be any JSON number, even one that no int can
  // hold.
  auto index = [](const std::string& version) {
    return R"({"format": "bocce-bundle", "version": )" + version + R"(, "name": "epsilon", "assets": [{"name": "a", "kind": "json", "file": "a.json"}]})";
  };
  std::string error;
  // The control case: version 1 opens, so the refusals below come from the number and not from the
  // handmade archive.
  AssetBundle* plain = AssetBundle::LoadFromMemory(StoredZip({{"bundle.json", index("1")}, {"a.json", "{}"}}), &error);
  ASSERT_NE(plain, nullptr) << error;
  EXPECT_TRUE(plain->LoadJson("a"));
  // Frees the name epsilon; left open, it could cause a refusal of its own in the loop below.
  plain->Unload(true);
  // Numbers an int cannot hold: a float far out of range, and one that wraps to 1.
  for (const char* version : {"1e99", "-1e99", "4294967297"}) {
    error.clear();
    EXPECT_EQ(AssetBundle::LoadFromMemory(StoredZip({{"bundle.json", index(version)}, {"a.json", "{}"}}), &error), nullptr)
        << version;
    // The message is checked too, because a null result alone would not show that the version was
    // the reason. 4294967297 is 2^32 + 1, so cutting it to 32 bits would give the accepted 1.
    EXPECT_NE(error.find("is not one this build reads"), std::string::npos) << error;
  }
}

TEST_F(BundleFileTest, TheCacheKeepsVersionsByNameAndHashInsideItsFolder) {
  doubles::TempFolder data;
  DataFolder::SetPath(data.Path());
  // These hashes serve purely as keys: "first" is stored under the hash of "one", and the cache
  // does not compare the two.
  const Hash128 v1 = Hash128::Compute("one"), v2 = Hash128::Compute("two");
  EXPECT_TRUE(BundleCache::Write("mainconfig", v1, AsBytes("first")));
  EXPECT_TRUE(BundleCache::Write("mainconfig", v2, AsBytes("second")));
  EXPECT_EQ(ToText(*BundleCache::Read("mainconfig", v1)), "first");
  EXPECT_EQ(BundleCache::CachedVersions("mainconfig").size(), 2u);
  // Returns how many versions were removed: two were stored and v2 is kept, which leaves one.
  EXPECT_EQ(BundleCache::ClearOtherCachedVersions("mainconfig", v2), 1);
  EXPECT_FALSE(BundleCache::IsCached("mainconfig", v1));
  EXPECT_TRUE(BundleCache::IsCached("mainconfig", v2));
  EXPECT_TRUE(std::filesystem::exists(data / ("AssetBundleCache/mainconfig/" + v2.ToString() + ".bundle")));
  // A name that would leave the cache folder is never used as a path.
  EXPECT_FALSE(BundleCache::Write("../../escape", v1, AsBytes("x")));
  EXPECT_FALSE(BundleCache::PathFor("a/b", v1));
  // From AssetBundleCache inside the data folder, "../../escape" would end up beside the data
  // folder, so that is where the test looks.
  EXPECT_FALSE(std::filesystem::exists(data.Path().parent_path() / "escape"));
  // The fixture's TearDown resets only the loop, so the path is cleared here before the temporary
  // folder goes away.
  DataFolder::SetPath({});
}

TEST(Hash128Test, TextFormRoundTripsAndRejectsOtherText) {
  const Hash128 h = Hash128::Compute("Assets");
  EXPECT_EQ(h.ToString().size(), 32u);
  EXPECT_EQ(Hash128::Parse(h.ToString()), h);
  // Parsing accepts capital letters but the text form is lower case, so compare hashes as values
  // or through ToString().
  EXPECT_EQ(Hash128::Parse("00112233445566778899AABBCCDDEEFF")->ToString(), "00112233445566778899aabbccddeeff");
  // Empty, too short, a last character that is not a hex digit, and one digit too many: exactly 32
  // hex digits are required.
  for (const char* bad : {"", "0011", "00112233445566778899aabbccddeefg", "00112233445566778899aabbccddeeff0"})
    EXPECT_FALSE(Hash128::Parse(bad)) << bad;
  EXPECT_TRUE(Hash128{}.IsZero());
  EXPECT_FALSE(h.IsZero());
}

}  // namespace
}  // namespace engine
