/*
 * Checks how experiments are matched to a player and how named properties then get their values. A
 * player has a bucket from 0 to 99 in the save; Init draws it if it is missing, and an experiment
 * can apply only when the bucket lies in its range. Tests therefore put the bucket into the model
 * before they run Init, then read properties back. A lookup tries the active experiments from last
 * to first, then the definitions' defaults, then the caller's default. The closing tests take the
 * same path through the static XaAB front and a scene component.
 */
#include "src/profile_periphery/Optimize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/profile_periphery/XaAB.h"
#include "tests/profile_periphery/PeripheryTestSupport.h"

namespace {

NamedProperty TextProperty(const std::string& name, const std::string& value) {
  NamedProperty p;
  p.name = name;
  p.dataType = NamedPropertyDataType::String;
  p.strVal = value;
  return p;
}

// One variation takes the whole range, so no split has to be worked out. Name and guid are the
// same text, which lets Guids() identify the experiment.
Experiment Covering(const std::string& guid, int32_t min, int32_t max, std::vector<NamedProperty> properties) {
  Experiment e;
  e.name = guid;
  e.guid = guid;
  e.bucketRange.min = min;
  e.bucketRange.max = max;
  Variation v("only");
  v.properties = std::move(properties);
  e.variations.push_back(std::move(v));
  return e;
}

std::vector<std::string> Guids(const std::vector<Experiment*>& experiments) {
  std::vector<std::string> guids;
  for (const Experiment* e : experiments) guids.push_back(e->guid);
  return guids;
}

class OptimizeTest : public periphery_test::PeripheryTest {
 protected:
  // The save holds a global bucket already (no draw, no save at Init).
  void GiveBucket(int32_t bucket) {
    // Assigning a new record replaces the old one whole, so per-experiment buckets and new-user
    // marks go too. This lets one test play several unrelated players in turn.
    ProtoModels::ExperimentsData data;
    data.userBucket = bucket;
    data.isUserBucketSet = true;
    Model().experiments = data;
  }
  ExperimentsDefinition TestDefinitions() {
    CopyAsset("ExperimentDefinitionAssetStore.json", "ExperimentDefinitionAssetStore");
    ExperimentDefinitionAssetStore* store = ExperimentDefinitionAssetStore::instance();
    // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that returns
    // a value. The test then goes on with empty definitions.
    EXPECT_NE(store, nullptr);
    return store != nullptr ? store->experimentsDefinition : ExperimentsDefinition{};
  }
};

TEST_F(OptimizeTest, AFreshSaveDrawsAGlobalBucketMarksNewUsersAndSavesOnce) {
  const ExperimentsDefinition definitions = TestDefinitions();
  Settings();
  ASSERT_FALSE(Model().experiments.has_value());
  const int savesBefore = saves;

  Optimize optimize;
  optimize.Init(definitions);

  // One save covers both the new bucket and the five new-user marks checked below.
  EXPECT_EQ(saves, savesBefore + 1);
  ASSERT_TRUE(Model().experiments.has_value());
  const ProtoModels::ExperimentsData& stored = *Model().experiments;
  EXPECT_TRUE(stored.isUserBucketSet);
  EXPECT_GE(stored.userBucket, 0);
  EXPECT_LT(stored.userBucket, 100);
  EXPECT_EQ(optimize.userBucket(), stored.userBucket);
  EXPECT_EQ(optimize.dataModel(), &*Model().experiments);  // shared with the save

  // Every experiment that accepts new users is marked, the closed one not.
  std::set<std::string> marked;
  for (const auto& record : stored.experiments)
    if (record.isNewUserOnExperiment) marked.insert(record.guid.value_or(""));
  EXPECT_EQ(marked, (std::set<std::string>{"exp-split", "exp-everyone", "exp-archived", "exp-local", "exp-new"}));

  // The save on disk holds the same (the reload replaces the model).
  const int32_t bucket = stored.userBucket;
  // The bucket was copied out first because `stored` refers into the model that this call
  // replaces.
  Settings().ReloadModel();
  ASSERT_TRUE(Model().experiments.has_value());
  EXPECT_EQ(Model().experiments->userBucket, bucket);
  EXPECT_EQ(optimize.userBucket(), bucket);
}

TEST_F(OptimizeTest, TheGlobalBucketIsDrawnOncePerSave) {
  const ExperimentsDefinition definitions = TestDefinitions();
  GiveBucket(42);
  const int savesBefore = saves;
  Optimize optimize;
  optimize.Init(definitions);
  EXPECT_EQ(optimize.userBucket(), 42);
  EXPECT_EQ(saves, savesBefore);
}

// The record is complete, with bucket 77, and is dropped only because the global flag is missing.
// The version is raised because new-user marks would refill the list and hide whether the old
// record had gone.
TEST_F(OptimizeTest, AStoredRecordWithoutAGlobalBucketIsDiscarded) {
  const ExperimentsDefinition definitions = TestDefinitions();
  ProtoModels::ExperimentsData old;
  auto& record = old.experiments.emplace_back();
  record.guid = "exp-local";
  record.isBucketSet = true;
  record.userBucket = 77;
  Model().experiments = old;
  Model().version = 9;  // not the initial version: no new-user marks

  Optimize optimize;
  optimize.Init(definitions);
  ASSERT_TRUE(Model().experiments.has_value());
  EXPECT_TRUE(Model().experiments->isUserBucketSet);
  EXPECT_TRUE(Model().experiments->experiments.empty());
}

TEST_F(OptimizeTest, TwoVariationsSplitTheirRangeAndBucketsOutsideGetTheDefault) {
  const ExperimentsDefinition definitions = TestDefinitions();
  struct Case {
    int32_t bucket;
    const char* expected;
  };
  // The experiment covers ten buckets, 10 to 19, and its two variations take five each: 10 to 14
  // give A, 15 to 19 give B. The cases sit on both sides of each boundary, so an off-by-one shows
  // up.
  for (const Case c : {Case{9, "none"}, Case{10, "A"}, Case{14, "A"}, Case{15, "B"}, Case{19, "B"}, Case{20, "none"}}) {
    GiveBucket(c.bucket);
    Optimize optimize;
    optimize.Init(definitions);
    EXPECT_EQ(optimize.GetString("splitVariant", std::string("none")), c.expected) << "bucket " << c.bucket;
  }
}

TEST_F(OptimizeTest, TheLaterActiveExperimentWins) {
  GiveBucket(50);
  ExperimentsDefinition d;
  d.defaultProperties.properties = {TextProperty("colour", "grey")};
  // Bucket 50 lies in 0 to 100 and in 40 to 60 but not in 0 to 10, so two of the three are active.
  // The later one decides the colour; the shape falls through to the earlier one, since each
  // property is looked up separately.
  d.experiments = {Covering("first", 0, 100, {TextProperty("colour", "red"), TextProperty("shape", "round")}),
                   Covering("second", 40, 60, {TextProperty("colour", "blue")}),
                   Covering("elsewhere", 0, 10, {TextProperty("colour", "green")})};
  Optimize optimize;
  optimize.Init(d);
  EXPECT_EQ(optimize.GetString("colour", std::nullopt), "blue");
  EXPECT_EQ(optimize.GetString("shape", std::nullopt), "round");  // only the first has it
  EXPECT_EQ(Guids(optimize.GetActiveExperiments()), (std::vector<std::string>{"first", "second"}));

  std::swap(d.experiments[0], d.experiments[1]);
  Optimize swapped;
  swapped.Init(d);
  EXPECT_EQ(swapped.GetString("colour", std::nullopt), "red");

  // Nothing applies: the defaults, then the caller's default.
  GiveBucket(95);
  d.experiments.erase(d.experiments.begin(), d.experiments.begin() + 2);
  Optimize none;
  none.Init(d);
  EXPECT_EQ(none.GetString("colour", std::nullopt), "grey");
  EXPECT_EQ(none.GetInt("unknown", -5), -5);
}

TEST_F(OptimizeTest, AnArchivedExperimentNeverApplies) {
  ExperimentsDefinition definitions = TestDefinitions();
  definitions.experiments.erase(definitions.experiments.begin() + 3);  // its own bucket would save each time
  for (int32_t bucket = 0; bucket < 100; ++bucket) {
    GiveBucket(bucket);
    Optimize optimize;
    optimize.Init(definitions);
    const std::vector<std::string> active = Guids(optimize.GetActiveExperiments());
    ASSERT_EQ(std::count(active.begin(), active.end(), "exp-archived"), 0) << "bucket " << bucket;
    ASSERT_FALSE(optimize.GetBool("adaptiveShowMatch", false)) << "bucket " << bucket;
  }
}

TEST_F(OptimizeTest, NewUserExperimentsApplyOnlyToPlayersMarkedWhenTheirBucketWasDrawn) {
  const ExperimentsDefinition definitions = TestDefinitions();
  // A fresh save at the initial version: marked on "exp-new", not on "exp-closed".
  Settings();
  Optimize fresh;
  fresh.Init(definitions);
  EXPECT_EQ(fresh.GetString("SettingsDBName", std::nullopt), "NewUserSettings");
  EXPECT_FLOAT_EQ(fresh.GetFloat("aimAssist", -1), 0.25f);  // the closed one's value never shows

  // A player whose bucket was drawn before the experiment existed.
  GiveBucket(30);
  // The record set above has a bucket but no new-user marks, and Init adds marks only when it
  // draws the bucket itself. The experiment therefore stays closed to this player.
  Optimize old;
  old.Init(definitions);
  EXPECT_EQ(old.GetString("SettingsDBName", std::string("fallback")), "fallback");
  EXPECT_FALSE(old.IsNewUserOnExperiment(definitions.experiments[4]));
}

TEST_F(OptimizeTest, ALocalBucketIsDrawnOnceSavedAndKeptAcrossAReload) {
  ExperimentsDefinition definitions = TestDefinitions();
  GiveBucket(99);  // the global bucket would miss the local experiment's 0..50
  Optimize optimize;
  optimize.Init(definitions);
  const Experiment& local = definitions.experiments[3];
  ASSERT_TRUE(local.useLocalBucket);

  const int savesBefore = saves;
  // The first question about a local experiment draws its bucket and saves it; Init had not done
  // so. The repeat below returns the stored number without another save.
  const int32_t bucket = optimize.GetUserBucket(local);
  EXPECT_EQ(saves, savesBefore + 1);
  EXPECT_GE(bucket, 0);
  EXPECT_LT(bucket, 100);
  EXPECT_EQ(optimize.GetUserBucket(local), bucket);
  EXPECT_EQ(saves, savesBefore + 1);
  EXPECT_EQ(optimize.userBucket(), 99);

  // The settings replace their model on a reload; the bucket is read back
  // from the new one, not drawn again.
  Settings().ReloadModel();
  EXPECT_EQ(optimize.GetUserBucket(local), bucket);
  EXPECT_EQ(saves, savesBefore + 1);
  // The expectation follows the drawn number, so it holds for any seed: 49 is inside the range and
  // gives 4, 50 is already outside and gives the caller's 0.
  EXPECT_EQ(optimize.GetInt("particleEffectVariant", 0), bucket < 50 ? 4 : 0);
}

TEST_F(OptimizeTest, AFoundTextPropertyGivesItsStoredTextEvenWhenAbsent) {
  GiveBucket(5);
  ExperimentsDefinition d;
  NamedProperty blank;
  blank.name = "label";
  blank.dataType = NamedPropertyDataType::String;
  d.defaultProperties.properties = {blank};
  Optimize optimize;
  optimize.Init(d);
  // The property exists but its strVal was not set. Being found is what counts, so the lookup
  // returns the missing text and does not go on to the caller's default.
  EXPECT_EQ(optimize.GetString("label", std::string("caller")), std::nullopt);
  EXPECT_EQ(optimize.GetString("other", std::string("caller")), "caller");
}

// --- the static front

class XaABTest : public OptimizeTest {};

// The asset has to be in place before the first XaAB call, as the front loads the definitions
// itself. The settings name is absent because GiveBucket leaves no new-user marks.
TEST_F(XaABTest, TheFrontLoadsTheDefinitionsAndAnswersTheKnownKeys) {
  CopyAsset("ExperimentDefinitionAssetStore.json", "ExperimentDefinitionAssetStore");
  GiveBucket(12);
  EXPECT_EQ(XaAB::GetInt("coinsBonus", 0), 7);  // the later experiment beats the split
  EXPECT_EQ(XaAB::GetString("splitVariant", std::nullopt), "A");
  EXPECT_EQ(XaTest::stagesDBName(), "LateStages");
  EXPECT_EQ(XaTest::settingsDBName(), std::nullopt);
  EXPECT_FALSE(XaTest::showAdaptiveShowMatch());
  EXPECT_EQ(Guids(XaAB::GetActiveExperiments()), (std::vector<std::string>{"exp-split", "exp-everyone"}));
  EXPECT_EQ(&XaAB::GetActiveExperiments(), &XaAB::GetActiveExperiments());
}

TEST_F(XaABTest, WithoutDefinitionsEveryPropertyKeepsItsDefault) {
  GiveBucket(12);
  engine::LogCapture log;
  EXPECT_EQ(XaAB::GetInt("coinsBonus", 11), 11);
  EXPECT_EQ(XaTest::particleEffectVariant(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "experiment definitions"));
}

TEST_F(XaABTest, TheSceneSwitchShowsItsObjectsByTheFlag) {
  ExperimentsDefinition d;
  NamedProperty on;
  on.name = "showBanner";
  on.dataType = NamedPropertyDataType::Bool;
  on.boolVal = true;
  d.defaultProperties.properties = {on};
  GiveBucket(3);
  XaAB::instance()->optimize.Init(d);

  engine::GameObject* banner = engine::GameObject::Create("Banner");
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->SetActive(false);
  engine::GameObject* holder = engine::GameObject::Create("Switch");
  // The holder is off before the component is added, so that the component first acts when its
  // property name and targets are set. Turning the holder on makes it read the flag.
  holder->SetActive(false);
  auto* activator = holder->AddComponent<TestObjectActivator>();
  activator->propertyName = "showBanner";
  activator->objectsToEnable = {banner->GetTransform(), other->GetTransform()};
  banner->SetActive(false);
  holder->SetActive(true);
  EXPECT_TRUE(banner->ActiveSelf());
  EXPECT_TRUE(other->ActiveSelf());

  // Off and on again makes the component read once more, now with a name the definitions lack, so
  // its own defaultValue decides.
  holder->SetActive(false);
  activator->propertyName = "missing";
  activator->defaultValue = false;
  holder->SetActive(true);
  EXPECT_FALSE(banner->ActiveSelf());
  EXPECT_FALSE(other->ActiveSelf());
}

}  // namespace
