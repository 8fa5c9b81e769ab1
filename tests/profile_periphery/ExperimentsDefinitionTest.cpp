/*
 * Checks how an experiment turns a player's bucket into one of its variations, how a variation's
 * properties are looked up and merged into the defaults, and how the definitions are loaded. The
 * first tests build experiments in memory and need no files. The asset tests write JSON into a
 * temporary resource root, then ask for the shared store, which picks its resource by the name in
 * Config or, failing that, by its own type name. The store is kept once loaded, so each asset test
 * resets the engine before and after.
 */
#include "src/profile_periphery/ExperimentsDefinition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "tests/doubles/TempFolder.h"

namespace {

// Sets the type along with the value, since merging compares types before it copies anything.
NamedProperty IntProperty(const std::string& name, int32_t value) {
  NamedProperty p;
  p.name = name;
  p.dataType = NamedPropertyDataType::Int;
  p.intVal = value;
  return p;
}

// The range includes min and excludes max, so 10 and 20 give ten buckets. Variations are named V0,
// V1 and so on in list order, which is the order the slices follow.
Experiment WithVariations(int32_t min, int32_t max, int count) {
  Experiment e;
  e.bucketRange.min = min;
  e.bucketRange.max = max;
  for (int i = 0; i < count; ++i) e.variations.emplace_back("V" + std::to_string(i));
  return e;
}

// The index of the variation a bucket gets, -1 for none.
int VariationIndex(Experiment& e, int32_t bucket) {
  const Variation* v = e.GetActiveVariation(bucket);
  if (v == nullptr) return -1;
  // The subtraction is only valid while the returned pointer refers to an element of this
  // experiment's own list. A pointer to a copy would make the index meaningless.
  return static_cast<int>(v - e.variations.data());
}

struct SliceCase {
  int32_t min, max;
  int variations;
  std::vector<std::pair<int32_t, int>> bucketToIndex;
};

TEST(ExperimentVariations, BucketsTakeEqualConsecutiveSlicesAndTheLastTakesTheRest) {
  const std::vector<SliceCase> cases = {
      // 10..20 with two variations: 10-14 the first, 15-19 the second, 20 outside.
      {10, 20, 2, {{9, -1}, {10, 0}, {14, 0}, {15, 1}, {19, 1}, {20, -1}}},
      // 0..100 with three: 0-32, 33-65, 66-99 (the last takes the remainder).
      {0, 100, 3, {{0, 0}, {32, 0}, {33, 1}, {65, 1}, {66, 2}, {98, 2}, {99, 2}, {100, -1}}},
      // One variation covers the whole range.
      {40, 60, 1, {{39, -1}, {40, 0}, {59, 0}, {60, -1}}},
  };
  for (const SliceCase& c : cases) {
    Experiment e = WithVariations(c.min, c.max, c.variations);
    // With 0..100 and three variations a slice is 100 / 3 = 33 wide. Bucket 99 would fall at 99 /
    // 33 = 3, one past the last index, so it has to be held at 2.
    for (auto [bucket, index] : c.bucketToIndex)
      EXPECT_EQ(VariationIndex(e, bucket), index)
          << "range " << c.min << ".." << c.max << " with " << c.variations << " variations, bucket " << bucket;
  }
}

TEST(ExperimentVariations, ARangeNarrowerThanItsVariationsNeverDividesByZero) {
  // Two buckets, three variations: the slice would be 0 wide.
  Experiment narrow = WithVariations(10, 12, 3);
  // 2 / 3 is 0 in whole numbers, so the slice is taken as one bucket wide. Buckets 10 and 11 get
  // the first two variations, and the third is never reached.
  EXPECT_EQ(VariationIndex(narrow, 10), 0);
  EXPECT_EQ(VariationIndex(narrow, 11), 1);
  EXPECT_EQ(VariationIndex(narrow, 12), -1);
  // A single bucket with several variations gets the first.
  Experiment single = WithVariations(7, 8, 4);
  EXPECT_EQ(VariationIndex(single, 7), 0);
  // An empty or reversed range accepts no bucket at all.
  Experiment empty = WithVariations(5, 5, 2);
  Experiment reversed = WithVariations(30, 20, 2);
  // The values cover both sides of the empty range at 5 and the two ends and middle of the
  // reversed one, where mixed-up bounds would show.
  for (int32_t b : {4, 5, 20, 25, 30}) {
    EXPECT_EQ(VariationIndex(empty, b), -1);
    EXPECT_EQ(VariationIndex(reversed, b), -1);
  }
}

TEST(ExperimentVariations, NoVariationsGiveNothing) {
  Experiment e = WithVariations(0, 100, 0);
  EXPECT_EQ(e.GetActiveVariation(50), nullptr);
}

TEST(VariationLookup, TheLastPropertyOfANameWinsAndLaterAdditionsAreFound) {
  Variation v("V");
  v.properties = {IntProperty("a", 1), IntProperty("b", 2), IntProperty("a", 3)};
  // This first lookup comes before the additions below, so they meet an index that already exists.
  ASSERT_NE(v.GetProperty("a"), nullptr);
  EXPECT_EQ(v.GetProperty("a")->GetInt(), 3);
  // A name that is absent gives null, just as an unknown name does.
  EXPECT_EQ(v.GetProperty(std::optional<std::string>()), nullptr);
  EXPECT_EQ(v.GetProperty("c"), nullptr);

  // Appended after the index was made (the list may move in memory).
  for (int i = 0; i < 20; ++i) v.properties.push_back(IntProperty("n" + std::to_string(i), i));
  // Twenty additions will have moved the list in memory, so pointers kept from the first lookup
  // would dangle. Both a new name and the older b have to be found at their present place.
  ASSERT_NE(v.GetProperty("n19"), nullptr);
  EXPECT_EQ(v.GetProperty("n19")->GetInt(), 19);
  EXPECT_EQ(v.GetProperty("b")->GetInt(), 2);
}

TEST(VariationLookup, CloneIsDeep) {
  Variation v("V");
  v.properties = {IntProperty("a", 1)};
  Variation copy = v.Clone();
  // Changed through the copy's own lookup: if the copy still referred to the original's
  // properties, the 9 would land in v.
  copy.GetProperty("a")->intVal = 9;
  EXPECT_EQ(v.GetProperty("a")->GetInt(), 1);
  EXPECT_EQ(copy.name, "V");
}

TEST(DefaultPropertiesMerge, AddsNewNamesCopiesSameTypesAndRefusesOtherTypes) {
  ExperimentsDefinition d;
  EXPECT_EQ(d.defaultProperties.name, "Default_Properties");
  NamedProperty flag;
  flag.name = "flag";
  flag.dataType = NamedPropertyDataType::Bool;
  flag.boolVal = false;
  d.defaultProperties.properties = {IntProperty("count", 1), flag};

  Variation v("V");
  NamedProperty flagAsText;
  flagAsText.name = "flag";
  flagAsText.dataType = NamedPropertyDataType::String;
  // The text property also carries a true boolean, so copying even that one field into the default
  // flag would be noticed, as would the string.
  flagAsText.boolVal = true;
  flagAsText.strVal = "yes";
  v.properties = {IntProperty("count", 5), IntProperty("extra", 8), flagAsText};

  engine::LogCapture log;
  // count has the same type on both sides and goes from 1 to 5, extra is new and is added, and
  // flag differs in type and keeps its default with a single error.
  d.ApplyVariationToDefaultProperties(v);
  EXPECT_EQ(d.defaultProperties.GetProperty("count")->GetInt(), 5);
  ASSERT_NE(d.defaultProperties.GetProperty("extra"), nullptr);
  EXPECT_EQ(d.defaultProperties.GetProperty("extra")->GetInt(), 8);
  const NamedProperty* kept = d.defaultProperties.GetProperty("flag");
  EXPECT_EQ(kept->dataType, NamedPropertyDataType::Bool);
  EXPECT_FALSE(kept->GetBool());
  EXPECT_FALSE(kept->GetString().has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CANT COPY AS THE DATA TYPE IS DIFFERENT"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// --- the settings asset

class DefinitionAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset drops what an earlier test loaded, and the resource root is set afterwards for this
    // test's own folder.
    engine::Loop::Reset();
    engine::Resources::SetRoot(assets_.Path());
  }
  void TearDown() override { engine::Loop::Reset(); }

  void Write(const std::string& name, const std::string& json) {
    // A resource name may contain folders, as Experiments/Live does, and opening a file does not
    // create them.
    std::filesystem::create_directories((assets_ / name).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything loads it.
    std::ofstream(assets_ / (name + ".json")) << json;
  }
  void CopyTestDefinitions(const std::string& name) {
    // Copying fails with an exception if the target already exists, so one test can call this only
    // once for a name.
    std::filesystem::create_directories((assets_ / name).parent_path());
    std::filesystem::copy_file(std::filesystem::path(PERIPHERY_TEST_DATA) / "ExperimentDefinitionAssetStore.json",
                               assets_ / (name + ".json"));
  }

  doubles::TempFolder assets_;
};

TEST_F(DefinitionAssetTest, LoadsTheResourceTheConfigurationNames) {
  Write("Config", R"({"experimentsResourceName": "Experiments/Live"})");
  CopyTestDefinitions("Experiments/Live");
  // An empty definition under the type name acts as a decoy: finding six experiments proves that
  // the configured name came first.
  Write("ExperimentDefinitionAssetStore", R"({"experimentsDefinition": {"experiments": []}})");

  ExperimentDefinitionAssetStore* store = ExperimentDefinitionAssetStore::instance();
  ASSERT_NE(store, nullptr);
  ExperimentsDefinition& d = store->experimentsDefinition;
  ASSERT_EQ(d.experiments.size(), 6u);
  const Experiment& split = d.experiments[0];
  EXPECT_EQ(split.guid, "exp-split");
  EXPECT_EQ(split.bucketRange.min, 10);
  EXPECT_EQ(split.bucketRange.max, 20);
  EXPECT_TRUE(split.acceptsNewUsers);  // left out: the constructor default
  EXPECT_FALSE(split.isArchived);
  EXPECT_TRUE(d.experiments[2].isArchived);
  EXPECT_TRUE(d.experiments[3].useLocalBucket);
  EXPECT_FALSE(d.experiments[5].acceptsNewUsers);
  EXPECT_EQ(d.defaultProperties.properties.size(), 4u);
  EXPECT_FLOAT_EQ(d.defaultProperties.GetProperty("aimAssist")->GetFloat(), 0.25f);
  EXPECT_EQ(ExperimentDefinitionAssetStore::instance(), store);  // kept
}

TEST_F(DefinitionAssetTest, FallsBackToTheTypeNameWhenTheNamedResourceIsMissing) {
  Write("Config", R"({"experimentsResourceName": "Nowhere"})");
  CopyTestDefinitions("ExperimentDefinitionAssetStore");
  ExperimentDefinitionAssetStore* store = ExperimentDefinitionAssetStore::instance();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->experimentsDefinition.experiments.size(), 6u);
}

TEST_F(DefinitionAssetTest, MalformedDefinitionsLoadNothingAndSayWhy) {
  Write("ExperimentDefinitionAssetStore",
        R"({"experimentsDefinition": {"experiments": [{"guid": "x", "variations": [{"properties": [{"dataType": "Colour"}]}]}]}})");
  engine::LogCapture log;
  // One unknown data type deep inside a variation rejects the whole asset, and the error repeats
  // the offending word so that it can be found.
  EXPECT_EQ(ExperimentDefinitionAssetStore::instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Colour"));
}

TEST_F(DefinitionAssetTest, NothingLoadsOnceTheAssetWasDestroyedAtQuit) {
  CopyTestDefinitions("ExperimentDefinitionAssetStore");
  // The store has to be loaded first, because it is the destruction of a live asset that marks the
  // application as quitting.
  ASSERT_NE(ExperimentDefinitionAssetStore::instance(), nullptr);
  engine::Resources::UnloadAll();  // what quitting does to every asset
  EXPECT_TRUE(ExperimentDefinitionAssetStore::IsApplicationQuitting());
  // The JSON file is still in place, so null here means that loading is refused and not that
  // nothing was found.
  EXPECT_EQ(ExperimentDefinitionAssetStore::instance(), nullptr);
}

}  // namespace
