/*
 * Exercises LootBoxesDB as a reader of JSON catalogues and as a source of answers: which box drops
 * next, which variation and season contents apply, and how weights and ranges turn into draws.
 * Small catalogues are written inline and passed to ReadBoxes; the shipped one is parsed from disk
 * and checked for consistency. Draws take their numbers from the global engine::Random, so tests
 * that draw call InitState first. Weighted picks go through one shared Chances instance that has
 * to be cleared before each new set of entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "src/economy/LootBoxesDB.h"
#include "tests/economy/EconomyTestSupport.h"

namespace {

using economy_test::OneBox;
using economy_test::ReadBoxes;
using BoxType = LootBoxesDB::LootBoxType;
using Subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype;

// Resets the engine loop on both sides of each test, so that nothing held there passes from one
// test to the next, even when a test stops early at a failed ASSERT.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Loop::Reset(); }
  void TearDown() override { engine::Loop::Reset(); }
};

// The double braces matter: a list of pairs that start with a string becomes a JSON object, here
// with the single key boxType. The subtype is left out on purpose.
nlohmann::json Entry(const char* type) { return {{"boxType", type}}; }

TEST_F(CatalogueTest, TheDropSequenceGivesTheStartBoxesOnceThenCyclesForEver) {
  // The first table has two start boxes and a cycle of three; the second table exists only to show
  // that the sequence never moves on to it.
  auto db = ReadBoxes({{"dropRates",
                        {{{"predefinedStartBoxes", {Entry("Box1"), Entry("Box2")}},
                          {"boxes", {Entry("Box3"), Entry("Box4"), {{"boxType", "Box5"}, {"subtype", "GuaranteeNewCue"}}}}},
                         {{"boxes", {Entry("Box18")}}}}}});
  // Positions 0 and 1 are the start boxes. From there the cycle index is (n - 2) % 3, so n = 4
  // gives index 2 (Box5), and n = 5 wraps to index 0 (Box3).
  const BoxType expected[] = {BoxType::Box1, BoxType::Box2, BoxType::Box3, BoxType::Box4, BoxType::Box5,
                              BoxType::Box3, BoxType::Box4, BoxType::Box5, BoxType::Box3};
  for (int n = 0; n < 9; ++n) {
    const auto* box = db->GetNextBox(n);
    ASSERT_NE(box, nullptr) << n;
    EXPECT_EQ(box->boxType, expected[n]) << "n = " << n;  // the second table is never used
  }
  EXPECT_EQ(db->GetNextBox(4)->subtype, Subtype::GuaranteeNewCue);
  EXPECT_EQ(db->GetNextBox(1000)->boxType, BoxType::Box5);  // (1000 - 2) % 3 = 2
  // The address is compared, not the content: the result points into db and may be used only while
  // db lives.
  EXPECT_EQ(db->GetNextBox(4), &db->dropRates[0].boxes[2]);  // the catalogue's own entry
  // Two start boxes plus one pass of the three-box cycle; repeats are not counted.
  EXPECT_EQ(db->dropRates[0].TotalBoxCount(), 5);

  // A catalogue without drop tables still answers, with a normal Box2 for every position tried.
  auto none = ReadBoxes(nlohmann::json::object());
  for (int n : {0, 1, 57}) {
    EXPECT_EQ(none->GetNextBox(n)->boxType, BoxType::Box2);
    EXPECT_EQ(none->GetNextBox(n)->subtype, Subtype::Normal);
  }
  // Without start boxes the cycle begins at position 0, so n = 3 gives 3 % 2 = 1, the second
  // entry.
  auto noStart = ReadBoxes({{"dropRates", {{{"boxes", {Entry("Box3"), Entry("Box1")}}}}}});
  EXPECT_EQ(noStart->GetNextBox(0)->boxType, BoxType::Box3);
  EXPECT_EQ(noStart->GetNextBox(3)->boxType, BoxType::Box1);

  // A table whose cycle is empty has no answer once its start boxes are used.
  auto startOnly = ReadBoxes({{"dropRates", {{{"predefinedStartBoxes", {Entry("Box1")}}}}}});
  EXPECT_NE(startOnly->GetNextBox(0), nullptr);
  EXPECT_EQ(startOnly->GetNextBox(1), nullptr);
  // A negative position gives null as well, though this table does have a start box.
  EXPECT_EQ(startOnly->GetNextBox(-1), nullptr);
}

TEST_F(CatalogueTest, LookUpsAndCounts) {
  // Box A names its type in text and box B gives it as a number, so both spellings have to be
  // readable. Box B also omits the subtype.
  auto db = ReadBoxes({{"boxes",
                        {{{"name", "A"}, {"type", "Box3"},
                          {"variations",
                           {{{"subtype", "FreeBox"}, {"seasonLoot", {{{"cardCount", 1}}, {{"cardCount", 2}}, {{"cardCount", 3}}}}},
                            {{"subtype", "Normal"}, {"seasonLoot", {{{"cardCount", 9}}}}}}}},
                         {{"name", "B"}, {"type", 0}, {"variations", {{{"seasonLoot", {nlohmann::json::object()}}}}}}}}});
  ASSERT_NE(db->GetBox(BoxType::Box3), nullptr);
  EXPECT_EQ(db->GetBox(BoxType::Box3)->name, "A");
  EXPECT_EQ(db->GetBox(0)->name, "B");
  EXPECT_EQ(db->GetBox(BoxType::Box2), nullptr);

  const auto& box = *db->GetBox(BoxType::Box3);
  // The search goes by subtype: Normal is found although it stands second in the list.
  EXPECT_EQ(box.GetVariationOrDefault(Subtype::Normal)->seasonLoot[0].cardCount, 9);
  EXPECT_EQ(box.GetVariationOrDefault(Subtype::Loot4)->subtype, Subtype::FreeBox);  // else the first
  const auto& free = *box.GetVariationOrDefault(Subtype::FreeBox);
  // The season is limited to the contents that exist. With three entries, season 7 uses index 2 (3
  // cards) and season -2 uses index 0 (1 card).
  EXPECT_EQ(free.GetForSeason(7)->cardCount, 3);
  EXPECT_EQ(free.GetForSeason(1)->cardCount, 2);
  EXPECT_EQ(free.GetForSeason(-2)->cardCount, 1);
  EXPECT_EQ(box.VariationAtIndex(5)->subtype, Subtype::Normal);  // by position, limited to the list

  // Seasons count from 0 in the code, while the label shown counts from 1.
  EXPECT_EQ(LootBoxesDB::FormatSeason(0), "Court 1");
  EXPECT_EQ(LootBoxesDB::FormatSeason(4), "Court 5");
  // This catalogue sets no period, so the default of 240 minutes applies.
  EXPECT_EQ(db->durationForFreeBox().TotalMinutes(), 240);

  LootBoxesDB::BoxDescriptor::LootDescription d;
  d.cardCount = 3;
  d.guaranteedRareCount = 1;
  d.guaranteedEpicCount = 3;
  // The guaranteed cards may exceed the card count: 3 - 1 - 3 would be -1, and the normal count
  // stops at 0 instead.
  EXPECT_EQ(d.normalTotalCount(), 0);
  EXPECT_EQ(d.TotalCount(CollectableCardType::Epic), 3);
  EXPECT_TRUE(d.hasGuaranteedCards());
  // The field list starts with the smallest unit and TimeSpan ends with it, so the 30 seconds come
  // first here and last there.
  d.durationTillOpen = {30, 2, 1, 1};
  EXPECT_EQ(d.durationTillOpen.duration(), engine::TimeSpan(1, 1, 2, 30));
}

TEST_F(CatalogueTest, WeightsAtOrBelowZeroNeverWin) {
  // Chance adds an entry and returns the same object, which allows chaining. Because the instance
  // is shared, skipping Clear would leave the entries of earlier rounds in the next pick.
  auto& chances = *LootBoxesDB::Chances::instance();
  std::set<int> seen;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    engine::Random::InitState(seed);
    chances.Clear();
    // The entry without weight sits between two equal ones, where a careless comparison at the
    // boundary could select it. With 400 seeds, both neighbours are practically certain to turn
    // up.
    seen.insert(chances.Chance(50.0f, 0).Chance(0.0f, 1).Chance(50.0f, 2).GetRandomInt());
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
  chances.Clear();
  // With no positive weight at all an entry is still returned: the only one here, and below the 9,
  // which is both the later entry and the one with the larger weight.
  EXPECT_EQ(chances.Chance(0.0f, 5).GetRandomInt(), 5);
  chances.Clear();
  EXPECT_EQ(chances.Chance(-3.0f, 7).Chance(0.0f, 9).GetRandomInt(), 9);
  chances.Clear();
  EXPECT_TRUE(chances.Chance(1.0f, true).GetRandomBool());
  chances.Clear();
  EXPECT_EQ(chances.GetRandomInt(), 0);  // nothing to pick: no crash
}

TEST_F(CatalogueTest, RangesAndIntRandom) {
  LootBoxesDB::IntRange r{2, 4};
  // The distance is signed and measured from the nearer bound: 0 - 2 = -2 below the range, 0
  // inside it, 7 - 4 = 3 above it.
  EXPECT_EQ(r.Distance(0), -2);
  EXPECT_EQ(r.Distance(3), 0);
  EXPECT_EQ(r.Distance(7), 3);
  // Membership includes the upper bound, whereas a random draw from a range excludes it.
  EXPECT_TRUE(r.IsInRange(4));
  EXPECT_FALSE(r.IsInRange(5));
  // One bound above zero is not enough; a range that starts at 0 does not count as positive.
  EXPECT_FALSE((LootBoxesDB::IntRange{0, 5}.IsPositive()));

  LootBoxesDB::IntRandom five;
  // Equal bounds are the exception to the excluded maximum: {5, 5} gives 5, while {1, 3} gives
  // only 1 or 2.
  five.minMaxRange = {5, 5};
  LootBoxesDB::IntRandom oneToThree;
  oneToThree.minMaxRange = {1, 3};
  LootBoxesDB::IntRandom weighted;
  weighted.myType = LootBoxesDB::IntRandom::Type::Probability;
  // Each pair is weight first, then value, so 4 has weight 1, 8 has weight 3, and 100 can never be
  // drawn.
  weighted.probabilities = {{1, 4}, {0, 100}, {3, 8}};
  std::set<int> drawn, picked;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    engine::Random::InitState(seed);
    EXPECT_EQ(five.NextRandom(), 5);
    drawn.insert(oneToThree.NextRandom());
    picked.insert(weighted.NextRandom());
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2}));
  EXPECT_EQ(picked, (std::set<int>{4, 8}));
  EXPECT_TRUE(weighted.IsPositive());
  // The range a draw can really give: 100 has no weight.
  EXPECT_EQ(weighted.DrawnRange().min, 4);
  EXPECT_EQ(weighted.DrawnRange().max, 8);
  // The reported maximum is a value that can come up, hence 2 and not the excluded bound 3.
  EXPECT_EQ(oneToThree.DrawnRange().max, 2);
}

// Over many seeded draws each outcome comes as often as its weight says:
// the rarity pick, a probability cash range and a plain coin range (whose
// upper bound is never drawn). Bounds are four standard deviations.
TEST_F(CatalogueTest, ManySeededDrawsFollowTheCataloguesWeights) {
  constexpr int kDraws = 6000;
  // Treats the count as binomial. For p = 0.6 the mean is 3600 and the deviation about 38, so
  // counts within roughly 152 of the mean pass.
  auto near = [](int count, double p) {
    const double mean = kDraws * p, sd = std::sqrt(kDraws * p * (1 - p));
    return std::abs(count - mean) <= 4 * sd;
  };
  auto& chances = *LootBoxesDB::Chances::instance();
  LootBoxesDB::IntRandom cash;
  cash.myType = LootBoxesDB::IntRandom::Type::Probability;
  // The weights add up to 10, so the values 0, 2 and 5 are expected in shares of 0.1, 0.3 and 0.6.
  cash.probabilities = {{1, 0}, {3, 2}, {6, 5}};
  const LootBoxesDB::IntRange coins{10, 14};
  std::map<int, int> rarity, gold, chips;
  // Seeded once, outside the loop: reseeding in each round would repeat the same draw 6000 times.
  // The fixed seed also makes the outcome repeatable.
  engine::Random::InitState(7);
  for (int i = 0; i < kDraws; ++i) {
    chances.Clear();
    ++rarity[chances.Chance(60, 0).Chance(30, 1).Chance(10, 2).GetRandomInt()];
    ++gold[cash.NextRandom()];
    ++chips[coins.Random()];
  }
  EXPECT_TRUE(near(rarity[0], 0.6) && near(rarity[1], 0.3) && near(rarity[2], 0.1))
      << rarity[0] << " " << rarity[1] << " " << rarity[2];
  EXPECT_TRUE(near(gold[0], 0.1) && near(gold[2], 0.3) && near(gold[5], 0.6)) << gold[0] << " " << gold[2] << " " << gold[5];
  // Checked before the loop below, because chips[c] inserts a missing key and would change the
  // size. A fifth key would mean that 14 had been drawn.
  EXPECT_EQ(chips.size(), 4u) << "10 to 13";
  for (int c = 10; c < 14; ++c) EXPECT_TRUE(near(chips[c], 0.25)) << c << ": " << chips[c];
}

TEST_F(CatalogueTest, ABrokenCatalogueIsRefusedNamingThePlace) {
  // The unmodified document has to load first; otherwise the refusals below could come from the
  // OneBox template and not from the field under test.
  const nlohmann::json good = OneBox({{"cardCount", 2}});
  EXPECT_NO_THROW(ReadBoxes(good));
  // The place is only a fragment that the error message must contain, not the full text.
  struct Case {
    const char* what;
    nlohmann::json doc;
    const char* place;
  };
  // Some entries lack more than one thing. The unknown box type also has no variations, yet the
  // message must point at boxes[0].type, so the type is the fault that gets reported. Text such as
  // "3" is refused, not converted.
  const Case cases[] = {
      {"not an object", nlohmann::json::array(), "root"},
      {"no variations", {{"boxes", {{{"type", "Box1"}, {"variations", nlohmann::json::array()}}}}}, "boxes[0]"},
      {"no season contents", {{"boxes", {{{"type", "Box1"}, {"variations", {nlohmann::json::object()}}}}}},
       "variations[0]"},
      {"unknown box type", {{"boxes", {{{"type", "Box19"}}}}}, "boxes[0].type"},
      {"unknown subtype", {{"dropRates", {{{"boxes", {{{"subtype", "Mystery"}}}}}}}}, "subtype"},
      {"negative coins", OneBox({{"coinsRange", {{"min", -5}, {"max", 3}}}}), "coinsRange"},
      {"negative cards", OneBox({{"cardCount", -1}}), "cardCount"},
      {"text for a number", OneBox({{"cardCount", "3"}}), "cardCount"},
      {"negative duration", OneBox({{"durationTillOpen", {{"hours", -1}}}}), "durationTillOpen"},
      {"no free-box period", {{"minutesTillOpenFreeBox", 0}}, "minutesTillOpenFreeBox"},
      {"no price step", {{"speedupTimeDivision", 0}}, "speedupTimeDivision"},
  };
  for (const Case& c : cases) {
    // A try block is used because the message has to be inspected. An exception of another type is
    // not caught here and fails the test.
    try {
      ReadBoxes(c.doc);
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(CatalogueTest, TheAuthoringSeedsAndMultipliersAreReadAsTypedRecords) {
  // The first seed sets a selection of fields and the second is an empty object, which must be
  // accepted and filled with defaults.
  std::unique_ptr<LootBoxesDB> boxes = ReadBoxes(
      {{"boxSeeds",
        {{{"subtypes", {"Normal", "FreeBox"}},
          {"type", "Box3"},
          {"coinsRange", {{"min", 1.5}, {"max", 9}}},
          {"cardCount", 7.5},
          {"newEpicChance", 0.25},
          {"epicChalkMinMaxQuanity", {{"min", 3}, {"max", 4}}},
          {"givesChalks", true}},
         nlohmann::json::object()}},
       {"multipliers", {{{"mult", 2}, {"cashMult", 0.5}}}}});
  ASSERT_EQ(boxes->boxSeeds.size(), 2u);
  const LootBoxesDB::BoxSeed& seed = boxes->boxSeeds[0];
  EXPECT_EQ(seed.subtypes, (std::vector<Subtype>{Subtype::Normal, Subtype::FreeBox}));
  EXPECT_EQ(seed.type, BoxType::Box3);
  // Seeds hold fractional amounts: 1.5 and 7.5 must arrive without rounding.
  EXPECT_FLOAT_EQ(seed.coinsRange.min, 1.5f);
  EXPECT_FLOAT_EQ(seed.coinsRange.max, 9);
  EXPECT_FLOAT_EQ(seed.cardCount, 7.5f);
  EXPECT_FLOAT_EQ(seed.newEpicChance, 0.25f);
  EXPECT_FLOAT_EQ(seed.epicChalkMinMaxQuanity.min, 3);
  EXPECT_TRUE(seed.givesChalks);
  // The defaults of a seed that says nothing.
  const LootBoxesDB::BoxSeed& plain = boxes->boxSeeds[1];
  EXPECT_FLOAT_EQ(plain.cardCount, 3);
  EXPECT_FLOAT_EQ(plain.maxNewCuesPerDrop, 100);
  EXPECT_FLOAT_EQ(plain.rareMinMaxQuantity.min, 4);
  EXPECT_FLOAT_EQ(plain.newNormalMinMaxQuantity.max, 100);
  EXPECT_FLOAT_EQ(plain.normalChalkMinMaxQuantity.max, 2);
  EXPECT_FLOAT_EQ(plain.guaranteedRareCardMult, 0);
  EXPECT_FALSE(plain.useSeparateMinMaxForNew);
  ASSERT_EQ(boxes->multipliers.size(), 1u);
  EXPECT_FLOAT_EQ(boxes->multipliers[0].mult, 2);
  // A factor missing from the JSON stays at 1, independent of the other factors in the record.
  EXPECT_FLOAT_EQ(boxes->multipliers[0].coinsMult, 1);
  EXPECT_FLOAT_EQ(boxes->multipliers[0].cashMult, 0.5f);

  // Seeds and multipliers are validated like the boxes: an unknown type name or text in a number
  // field refuses the whole catalogue.
  for (const nlohmann::json& broken : {nlohmann::json{{"boxSeeds", {{{"type", "Box40"}}}}},
                                       nlohmann::json{{"boxSeeds", {{{"cardCount", "many"}}}}},
                                       nlohmann::json{{"multipliers", {{{"mult", "twice"}}}}}})
    EXPECT_THROW(ReadBoxes(broken), std::invalid_argument) << broken.dump();
}

TEST_F(CatalogueTest, TheShippedCatalogueHasThreeBoxKindsWithSeasonContents) {
  const char* source = std::getenv("BOCCE_SOURCE_DIR");
  // Has to stop the test here, since building a path from a null pointer is undefined behaviour.
  ASSERT_NE(source, nullptr) << "run through ctest, which sets BOCCE_SOURCE_DIR";
  const auto path = std::filesystem::path(source) / "assets/bundles/mainconfig/LootBoxesDB.json";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  auto db = ReadBoxes(nlohmann::json::parse(in));
  ASSERT_GE(db->boxes.size(), 3u);
  for (const auto& box : db->boxes) {
    EXPECT_FALSE(box.name.empty());
    EXPECT_FALSE(box.sprite.empty());
    for (const auto& v : box.variations) {
      EXPECT_GE(v.seasonLoot.size(), 2u) << box.name;  // courts 1 and 2
      // Starts at 1 to compare each season with the one before it. Equal card counts are allowed;
      // a fall is not.
      for (size_t s = 1; s < v.seasonLoot.size(); ++s)
        EXPECT_GE(v.seasonLoot[s].cardCount, v.seasonLoot[s - 1].cardCount) << box.name << " season " << s;
    }
  }
  // The free box is Box1's FreeBox variation, and its variation by position
  // is the same one.
  const auto* box1 = db->GetBox(BoxType::Box1);
  ASSERT_NE(box1, nullptr);
  EXPECT_EQ(box1->GetVariationOrDefault(Subtype::FreeBox)->subtype, Subtype::FreeBox);
  // Uses the enum value as a list position, so this holds only while the JSON keeps the FreeBox
  // variation at that index. Reordering the variations would break it.
  EXPECT_EQ(box1->VariationAtIndex(int(Subtype::FreeBox))->subtype, Subtype::FreeBox);
  // Every box the drop sequence gives is in the catalogue.
  for (int n = 0; n < 50; ++n) {
    const auto* entry = db->GetNextBox(n);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(db->GetBox(entry->boxType), nullptr) << n;
  }
}

TEST_F(CatalogueTest, GeneratedDropTablesAreSeededBoundedAndComplete) {
  // Asks for 20 positions: position 0 is fixed to Box2, a frequency rule wants five Box2 in total,
  // and Box1 fills the rest.
  LootBoxesDB::BoxDropRateGenerator gen;
  gen.seed = 7;
  gen.totalCount = 20;
  gen.fillerBoxType = BoxType::Box1;
  gen.setTypes = {BoxType::Box2};
  LootBoxesDB::BoxDropRateGenerator::BoxFrequency often;
  often.totalCount = 5;
  often.boxTypeList = {BoxType::Box2};
  often.startOccurenceRange = {0, 3};
  often.offsetRange = {-1, 2};
  gen.frequencies = {often};
  // The fixed box already counts towards the rule's five, so only four more have to be placed, and
  // the last one so far is at index 0.
  EXPECT_EQ(gen.CountOfSetBoxesForFreq(often), 1);
  EXPECT_EQ(gen.LastBoxIndex(often), 0);

  const auto a = gen.GenerateDropRates();
  // A second run of the same generator must repeat the first, so each call has to start again from
  // the seed and carry nothing over.
  const auto b = gen.GenerateDropRates();
  ASSERT_EQ(a.boxes.size(), 20u);
  EXPECT_TRUE(a.predefinedStartBoxes.empty());
  EXPECT_EQ(a.boxes[0].boxType, BoxType::Box2);
  int box2 = 0;
  for (size_t i = 0; i < a.boxes.size(); ++i) {
    EXPECT_EQ(a.boxes[i].boxType, b.boxes[i].boxType) << i;
    box2 += a.boxes[i].boxType == BoxType::Box2;
  }
  EXPECT_EQ(box2, 5);

  // More boxes asked for than there are positions: it ends.
  often.totalCount = 60;
  often.destroyBoxesAroundRange = {0, 0};
  // The vector holds its own copy of the rule, so changes to often have no effect until it is
  // assigned again.
  gen.frequencies = {often};
  gen.setTypes.clear();
  EXPECT_EQ(gen.GenerateDropRates().boxes.size(), 20u);
}

}  // namespace
