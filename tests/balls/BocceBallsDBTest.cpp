/*
 * Checks the ball catalogue: how a level's stored values turn into physical factors, how names and
 * tables fall back, which balls count as playing balls and which JSON is refused. Most tests take
 * the catalogue `db` and its balls from the CatalogueTest fixture, while the plain TEST cases
 * build their own catalogue after resetting the engine loop. Values go from JSON into a ball's
 * levels and from there into a BallProperties object, whose factors are interpolated through the
 * catalogue's ranges when they are read. Several tests edit the catalogue halfway through, so the
 * order of their statements matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/balls/BallsTestSupport.h"

namespace {

using balls_test::CatalogueTest;
using BallType = BocceBallsDB::BallType;
using PropertyType = BocceBallsDB::PropertyType;

// Keeps the order of the list and any duplicates, so comparing the result with a literal vector
// checks the sequence as well as the contents.
std::vector<std::string> Names(const BocceBallsDB::BallList& list) {
  std::vector<std::string> out;
  for (const auto* b : list) out.push_back(b->name);
  return out;
}

// A ball with one level holding the given normalised values.
std::unique_ptr<BocceBallsDB::Ball> MakeBall(const std::string& name, BallType type,
                                              std::vector<BocceBallsDB::Property> props) {
  // The ball belongs to the caller until AddBall takes it over. Empty `props` still give it one
  // level, unlike the ball in BallWithoutLevelsReadsZero.
  auto b = std::make_unique<BocceBallsDB::Ball>();
  b->name = name;
  b->ballType = type;
  b->levels.push_back({std::move(props), 0, {}});
  return b;
}

// ------------------------------------------------------------ properties

TEST_F(CatalogueTest, PropertiesPerLevelClampOnlyAtTheTop) {
  auto& classic = BallNamed("classic");
  ASSERT_EQ(classic.maxLevel(), 2);
  // The offsets fit an accuracy range that runs from 6 down to 1: 6 - 5 * 0.25 = 4.75 and 6 - 5 *
  // 0.5 = 3.5. The row for level 99 repeats the values of level 2, the last one.
  struct Case {
    int level;
    float guide;
    float maxHOffset;
  } cases[] = {{0, 0.2f, 6.0f}, {1, 0.45f, 4.75f}, {2, 0.7f, 3.5f}, {99, 0.7f, 3.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto p = classic.GetBallProperties(c.level);
    EXPECT_EQ(p->level, c.level);  // reported as asked, even above the last level
    EXPECT_FLOAT_EQ(p->aimLength, c.guide);
    EXPECT_FLOAT_EQ(p->maxHOffset(), c.maxHOffset);
  }
}

TEST_F(CatalogueTest, NegativeLevelFromOutsideReadsLevelZeroWithAWarning) {
  // The capture is opened before the call that logs. Below zero the reported level is corrected to
  // 0 too, unlike a level above the last, which is reported as asked.
  engine::LogCapture log;
  auto p = BallNamed("classic").GetBallProperties(-3);
  EXPECT_EQ(p->level, 0);
  EXPECT_FLOAT_EQ(p->aimLength, 0.2f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "level -3"));
  EXPECT_FLOAT_EQ(BallNamed("classic").PropertyValue(PropertyType::Guide, -1), 0.2f);
}

TEST_F(CatalogueTest, PropertiesCopyTheDefinitionAndReadTheCatalogueRanges) {
  auto p = BallNamed("heavy").GetBallProperties(1);
  EXPECT_EQ(p->name, "heavy");
  EXPECT_EQ(p->displayName, "Heavy");
  EXPECT_EQ(p->ballsDb.Get(), db);
  EXPECT_EQ(p->ballType, BallType::Power);
  EXPECT_EQ(p->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(p->massMult, 1.05f);
  EXPECT_FLOAT_EQ(p->roll, 0.65f);
  EXPECT_FLOAT_EQ(p->spin, 0);
  // Rolling and static friction come from the same Roll value through two ranges.
  EXPECT_FLOAT_EQ(p->friction(), 0.2f + 0.4f * 0.65f);
  // With Roll 0.65 the rolling friction is 0.2 + 0.26 = 0.46 and the static friction 0.3 + 0.39 =
  // 0.69. The object keeps the raw roll; the ranges are applied on reading.
  EXPECT_FLOAT_EQ(p->staticFriction(), 0.3f + 0.6f * 0.65f);
  // This comes to 3.1, where a clamped interpolation would stop at 3.
  EXPECT_FLOAT_EQ(p->realMassMult(), 1 + 2 * 1.05f);  // extrapolated past Weight 1
  EXPECT_FLOAT_EQ(p->typePowerMult(), 1.2f);
  EXPECT_EQ(p->ballTypeName(), "Heavy hitters");

  // A live properties object follows a changed range.
  db->rollRange = {1, 1};
  // With both ends at 1 the Roll value no longer matters. The object was made before the range
  // changed, so friction() must look the range up at the time of the call.
  EXPECT_FLOAT_EQ(p->friction(), 1);
}

TEST(BallPropertiesDefaults, AccuracyRangeRunsDownwardsAndExtrapolates) {
  engine::Loop::Reset();
  auto db = std::make_unique<BocceBallsDB>();
  auto* ball = db->AddBall(MakeBall("b", BallType::Precise, {}));
  // The accuracy is overwritten on a fresh properties object, so the ball needs no Accuracy value
  // of its own. The offset is 6 - 5 * accuracy, and 1.5 gives 6 - 7.5 = -1.5, beyond the end of
  // the range.
  for (auto [accuracy, offset] : {std::pair{0.0f, 6.0f}, {1.0f, 1.0f}, {1.5f, -1.5f}}) {
    auto p = ball->GetBallProperties(0);
    p->accuracy = accuracy;
    EXPECT_FLOAT_EQ(p->maxHOffset(), offset) << accuracy;
  }
  const BocceBallsDB::MinMax range{6, 1};
  // Lerp holds its argument within 0 to 1, so 2 counts as 1 and gives the far end. LerpUnclamped
  // carries on to 6 - 5 * 2 = -4.
  EXPECT_FLOAT_EQ(range.Lerp(2), 1);
  EXPECT_FLOAT_EQ(range.LerpUnclamped(2), -4);

  // Properties without a catalogue use the default ranges.
  BallProperties loose;
  // Bounce 1 reaches the top of the default restitution range, which is 1, and the untouched size
  // of 0 gives a scale of 1.
  loose.bounce = 1;
  EXPECT_FLOAT_EQ(loose.restitution(), 1);
  EXPECT_FLOAT_EQ(loose.scale(), 1);
}

TEST_F(CatalogueTest, OnlyBreakableBallsShatterAndBlankDisplayNamesFallBack) {
  EXPECT_EQ(BallNamed("glass").GetBallProperties(0)->destroyOnImpact,
            BallProperties::DestroyOnImpact::DestroyWithImpactWithBall);
  EXPECT_EQ(BallNamed("iron").GetBallProperties(0)->destroyOnImpact, BallProperties::DestroyOnImpact::Dont);
  // The ball and the properties made from it share this fallback, so both show the internal name
  // until SetDisplayName supplies a visible one.
  EXPECT_EQ(BallNamed("springy").displayName(), "springy");  // white space only
  EXPECT_EQ(BallNamed("springy").GetBallProperties(0)->displayName, "springy");
  BallNamed("springy").SetDisplayName("Springy");
  EXPECT_EQ(BallNamed("springy").displayName(), "Springy");
  EXPECT_EQ(BallNamed("classic").unlockLabelText(), "Court 1");
  EXPECT_EQ(BallNamed("iron").unlockLabelText(), "Court 2");
}

TEST_F(CatalogueTest, BallWithoutLevelsReadsZero) {
  auto* bare = db->AddBall(std::make_unique<BocceBallsDB::Ball>());
  bare->name = "bare";
  EXPECT_FLOAT_EQ(bare->PropertyValue(PropertyType::Guide, 0), 0);
  // Level 0 is reported even though there is no level to index, and currentLevel still returns
  // something readable. Zero cards would cover its need of 0, so canUpgrade has to look for a
  // higher level as well.
  EXPECT_EQ(bare->levelIndex(cards), 0);
  EXPECT_EQ(bare->currentLevel(cards).cardCount, 0);
  EXPECT_FALSE(bare->canUpgrade(cards));  // no level to go to
}

// ----------------------------------------------------------- type tables

TEST_F(CatalogueTest, TypeAndPropertyTablesFallBackToEnumerationNames) {
  // An entry can be present but incomplete: Bounce has an empty name and shows its enumeration
  // name, yet its power factor of 0.9 is used. Metal has no entry at all and gets the neutral
  // factor 1.
  EXPECT_EQ(db->BallTypeName(BallType::Power), "Heavy hitters");
  EXPECT_EQ(db->BallTypeName(BallType::Bounce), "Bounce");  // entry with an empty name
  EXPECT_EQ(db->BallTypeName(BallType::Metal), "Metal");    // no entry
  EXPECT_FLOAT_EQ(db->PowerMult(BallType::Bounce), 0.9f);
  EXPECT_FLOAT_EQ(db->PowerMult(BallType::Metal), 1);
  EXPECT_EQ(db->PropertyTypesForBallType(BallType::Power),
            (std::vector<PropertyType>{PropertyType::Power, PropertyType::Weight}));
  EXPECT_EQ(db->PropertyTypesForBallType(BallType::Precise),
            (std::vector<PropertyType>{PropertyType::Guide, PropertyType::Accuracy, PropertyType::Roll}));
  EXPECT_EQ(db->GetPropertyTypeName(PropertyType::Guide), "Aim guide");
  EXPECT_EQ(db->GetPropertyTypeName(PropertyType::NeedleFrequency), "NeedleFrequency");
  EXPECT_FLOAT_EQ(db->LimitsFor(PropertyType::Size).min, -1);
  EXPECT_FLOAT_EQ(db->LimitsFor(PropertyType::Roll).max, 1);
  EXPECT_FLOAT_EQ(db->maxWidthOverdriveAngle, 80);
}

TEST_F(CatalogueTest, PropertyFillIsLimitedToTheBar) {
  // palina Size -0.5 at level 0 with limits -1..1 -> 0.25; the default limits 0..1 clip it to 0.
  auto& palina = BallNamed("palina");
  EXPECT_FLOAT_EQ(palina.PropertyFill(*db, PropertyType::Size, 0), 0.25f);
  // Size 0 lies in the middle of the limits: (0 + 1) / 2 = 0.5.
  EXPECT_FLOAT_EQ(palina.PropertyFill(*db, PropertyType::Size, 2), 0.5f);
  db->propertyLimits_.clear();
  EXPECT_FLOAT_EQ(palina.PropertyFill(*db, PropertyType::Size, 0), 0);
  db->propertyLimits_.push_back({PropertyType::Guide, 0, 0.5f});
  // 0.7 / 0.5 is 1.4, which is cut to a full bar. The edited table takes effect at once, without
  // reloading the catalogue.
  EXPECT_FLOAT_EQ(BallNamed("classic").PropertyFill(*db, PropertyType::Guide, 2), 1);  // 0.7 above the max
}

// ---------------------------------------------------------- ball lists

TEST_F(CatalogueTest, PalinasAndHiddenBallsAreNeverPlayingBalls) {
  // These six, the two palinas and the hidden ball make up the nine that GetAllBalls returns.
  // Order counts too, since the index 2 used below has to be springy.
  const std::vector<std::string> playing = {"classic", "heavy", "springy", "steady", "glass", "iron"};
  EXPECT_EQ(Names(db->GetPlayingBalls()), playing);
  EXPECT_EQ(db->GetDefaultBall()->name, "classic");
  EXPECT_EQ(db->maxSeason(), 1);  // the season-2 palina does not count
  EXPECT_EQ(db->GetAllBalls().size(), 9u);
  EXPECT_EQ(Names(db->GetAllLootBalls()), Names(db->GetAllBalls()));
  EXPECT_EQ(Names(db->GetAvailablePalinas()), (std::vector<std::string>{"palina", "palina_gold"}));
  const auto withLevels = db->GetAvailablePalinasWithLevels();
  // Asserted before indexing, so that a wrong size ends the test here rather than reading past the
  // end.
  ASSERT_EQ(withLevels.size(), 2u);
  EXPECT_EQ(withLevels[1].ball->name, "palina_gold");
  EXPECT_EQ(withLevels[1].level, 0);
  const auto ids = db->GetAllBallsAndLevels();
  ASSERT_EQ(ids.size(), playing.size());
  EXPECT_EQ(ids[2].blId, "springy");
  EXPECT_EQ(ids[2].blLevel, 0);

  // The same reused list object on every call.
  const auto* first = &db->GetPlayingBalls();
  // Callers share this one list object, so a reference kept from an earlier call is the very list
  // a later call returns. NewPlayingBallsList gives a list with storage of its own, for a caller
  // that needs to keep or change it.
  EXPECT_EQ(first, &db->GetPlayingBalls());
  EXPECT_NE(db->NewPlayingBallsList().data(), first->data());
}

TEST_F(CatalogueTest, BallByTypeMapGroupsPlayingBallsInOrderOfFirstAppearance) {
  // The result is a sequence of pairs, not a map sorted by type. steady is the fourth playing ball
  // but joins classic under Precise, so no new group starts there.
  const auto& map = db->BallByTypeMap();
  std::vector<BallType> types;
  for (const auto& [type, list] : map) types.push_back(type);
  EXPECT_EQ(types, (std::vector<BallType>{BallType::Precise, BallType::Power, BallType::Bounce, BallType::Breakeable,
                                          BallType::Metal}));
  EXPECT_EQ(Names(map[0].second), (std::vector<std::string>{"classic", "steady"}));
  // Cached: a later catalogue change does not show.
  db->AddBall(MakeBall("late", BallType::Throw, {}));
  // The added ball has a type that no group holds yet, so a rebuilt map would have six entries
  // instead of five.
  EXPECT_EQ(&db->BallByTypeMap(), &map);
  EXPECT_EQ(db->BallByTypeMap().size(), 5u);
}

TEST_F(CatalogueTest, NextFreeBallSkipsUsedOnesAndWrapsToTheFirst) {
  // With classic and heavy taken, the next in playing order is springy. When all are taken the
  // result is the first ball and not null, so a caller can be handed a ball that is already in
  // use.
  BocceBallsDB::BallList used = {&BallNamed("classic"), &BallNamed("heavy")};
  EXPECT_EQ(db->GetNextFreeBall(used)->name, "springy");
  BocceBallsDB::BallList all = db->NewPlayingBallsList();
  EXPECT_EQ(db->GetNextFreeBall(all)->name, "classic");
}

TEST_F(CatalogueTest, UnknownBallNameFromOutsideFallsBackToTheDefaultBall) {
  EXPECT_EQ(db->GetBall("nonesuch"), nullptr);
  // Opened after the plain GetBall lookup, so the warning found below comes from GetBallOrDefault.
  engine::LogCapture log;
  auto* b = db->GetBallOrDefault("nonesuch");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "classic");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nonesuch"));
  EXPECT_EQ(db->GetBallOrDefault("iron")->name, "iron");
}

TEST_F(CatalogueTest, HandedOutBallsFollowTheLastCatalogue) {
  auto other = std::make_unique<BocceBallsDB>();
  auto& iron = BallNamed("iron");
  // A ball is bound to one catalogue at a time and useTrails reads from that one. GetBall binds
  // the ball to `db` again before returning it, so a lookup is not a pure read; InitBall does the
  // same for a ball already at hand.
  iron.Init(other.get());
  EXPECT_FALSE(iron.useTrails());  // the other catalogue has no trails
  EXPECT_EQ(db->GetBall("iron"), &iron);
  EXPECT_TRUE(iron.useTrails());
  EXPECT_EQ(db->InitBall(&iron)->ballsDb(), db);
}

TEST_F(CatalogueTest, BallAndLevelConvertToTheMatchRecord) {
  // Level 7 is above this ball's last level. The record keeps 7 as given while the properties read
  // the last level's accuracy, 1.3, so the limit applies when values are read and not when the
  // level is stored.
  BallAndLevel bl(&BallNamed("steady"), 7);
  const auto record = bl.ToProto();
  EXPECT_EQ(record.BallType, "steady");
  EXPECT_EQ(record.BallLevel, 7);
  EXPECT_NE(bl.ballProperties(), bl.ballProperties());  // a new object on every read
  EXPECT_FLOAT_EQ(bl.ballProperties()->accuracy, 1.3f);
  const auto idRecord = BallIdAndLevel{"iron", 2}.ToProto();
  EXPECT_EQ(idRecord.BallType, "iron");
  EXPECT_EQ(idRecord.BallLevel, 2);
}

// --------------------------------------------------------------- reading

TEST_F(CatalogueTest, DataCarriesEnumerationsByNameOrNumberAndPricesPerLevel) {
  EXPECT_EQ(BallNamed("springy").ballType, BallType::Bounce);  // written as 3
  EXPECT_EQ(BallNamed("iron").cardType, CollectableCardType::Epic);
  EXPECT_TRUE(BallNamed("secret").hidden);
  EXPECT_TRUE(db->useTrails);
  EXPECT_EQ(db->ballSlotsCount(), 6);
  const auto& levels = BallNamed("classic").levels;
  EXPECT_EQ(levels[0].cardCount, 5);
  EXPECT_EQ(levels[0].price.cost, 100);
  EXPECT_EQ(levels[0].price.currency, CurrencyType::coins);
  EXPECT_EQ(levels[1].price.currency, CurrencyType::xadollars);
  EXPECT_TRUE(levels[2].price.isFree());
}

TEST(BallCatalogueReading, WrongValuesAreRefused) {
  engine::Loop::Reset();
  // Each text has to stay well-formed JSON, because the parse runs inside EXPECT_ANY_THROW too and
  // a syntax error would pass for a refusal by the catalogue. Of the integer cases, 2147483648 is
  // one above the largest 32-bit int, and 4294967297 would wrap around to 1.
  const char* bad[] = {
      R"({"balls": [{"name": "x", "ballType": "Rocket"}]})",
      R"({"balls": [{"name": "x", "ballType": 12}]})",
      R"({"balls": [{"name": "x", "levels": [{"properties": [{"propertyType": "Spin"}]}]}]})",
      R"({"rollRange": "wide"})",
      R"({"balls": [{"name": "x", "color": [1, 2]}]})",
      R"({"balls": [{"name": "x", "levels": [{"price": {"cost": 5, "currency": "gold"}}]}]})",
      R"([1, 2])",
      // numbers an int cannot hold, rather than a wrapped or undefined value
      R"({"balls": [{"name": "x", "levels": [{"price": {"cost": 1.03333e+79}}]}]})",
      R"({"balls": [{"name": "x", "season": -3e10}]})",
      R"({"balls": [{"name": "x", "levels": [{"cardCount": 2147483648}]}]})",
      R"({"ballSlotsCount_": 4294967297})",
  };
  for (const char* text : bad) {
    // A new catalogue for each text keeps anything a failed load may have set out of the next
    // case.
    BocceBallsDB db;
    EXPECT_ANY_THROW(db.FromJson(nlohmann::json::parse(text))) << text;
  }
  BocceBallsDB db;
  // An unknown key is skipped, a range may be written as a two-number array, and a slot count that
  // is absent keeps its default of 6.
  db.FromJson(nlohmann::json::parse(R"({"unknownKey": 1, "rollRange": [0.1, 0.3]})"));
  EXPECT_FLOAT_EQ(db.rollRange.max, 0.3f);
  EXPECT_EQ(db.ballSlotsCount(), 6);
}

// A catalogue whose ball would have no size, no or a negative mass, a
// friction that speeds it up or a bounce that gives back more than it
// gets is refused as a whole, naming the ball, the level and the value.
TEST(BallCatalogueReading, PhysicallyImpossibleValuesAreRefusedWithWhereAndWhy) {
  engine::Loop::Reset();
  // One ball with a sound first level and the case's second level.
  auto catalogue = [](const std::string& ranges, const std::string& secondLevel) {
    // These values pass under the ranges of every case below, so an error has to come from the
    // second level. With massMultRange -1 .. 1, Weight 0.75 gives 0.5; with staticRollRange 0.4 ..
    // -0.4, Roll 0.5 gives 0, which is still allowed.
    const std::string sound = R"({"properties": [{"propertyType": "Size", "value": 0.5},
        {"propertyType": "Weight", "value": 0.75}, {"propertyType": "Roll", "value": 0.5},
        {"propertyType": "Bounce", "value": 0.5}]})";
    // `ranges` is pasted directly before the "balls" key, so it must bring its own trailing comma.
    // An empty `secondLevel` makes a level without properties, whose values read 0; that is how "a
    // zero mass" gets 0 from the range 0 .. 2.
    return nlohmann::json::parse(R"({)" + ranges + R"("balls": [{"name": "ok", "levels": [)" + sound +
                                 R"(]}, {"name": "odd", "levels": [)" + sound + R"(, {"properties": [)" + secondLevel +
                                 R"(]}]}]})");
  };
  struct Case {
    const char* name;
    std::string ranges;
    std::string level;
    const char* expected;  // in the error
  };
  // The factors are min + (max - min) * value, without clamping: -0.2 + 0.8 * 0.1 = -0.12 for the
  // rolling friction and 0.7 + 0.3 * 1.5 = 1.15 for the bounce. The last row multiplies about 1e38
  // by 1e10, which overflows a float to infinity.
  const Case refused[] = {
      {"a zero size", R"("scaleRange": {"min": 0, "max": 1},)", R"({"propertyType": "Size", "value": 0})",
       "its size factor is 0 (Size 0 through scaleRange 0 .. 1); a ball's size must be positive"},
      {"a negative size by extrapolation", "", R"({"propertyType": "Size", "value": -1.5})",
       "its size factor is -0.5"},
      {"a negative mass", R"("massMultRange": {"min": -1, "max": 1},)", R"({"propertyType": "Weight", "value": 0.25})",
       "its mass factor is -0.5 (Weight 0.25 through massMultRange -1 .. 1); a ball's mass must be positive"},
      {"a zero mass", R"("massMultRange": {"min": 0, "max": 2},)", "", "its mass factor is 0"},
      {"a negative rolling friction", R"("rollRange": {"min": -0.2, "max": 0.6},)",
       R"({"propertyType": "Roll", "value": 0.1})", "its rolling friction is -0.12"},
      {"a negative static friction", R"("staticRollRange": {"min": 0.4, "max": -0.4},)",
       R"({"propertyType": "Roll", "value": 0.75})", "its static friction is -0.2"},
      {"a bounce above one", "", R"({"propertyType": "Bounce", "value": 1.5})",
       "its restitution is 1.15 (Bounce 1.5 through restitutionRange 0.7 .. 1)"},
      {"a negative bounce", "", R"({"propertyType": "Bounce", "value": -3})", "its restitution is -0.2"},
      {"a size that is not a number", R"("scaleRange": {"min": 1, "max": 1e38},)",
       R"({"propertyType": "Size", "value": 1e10})", "its size factor is inf"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    BocceBallsDB db;
    // The message is checked as well as the exception type, hence the explicit catch. If the load
    // succeeds, ADD_FAILURE records it and the loop moves on to the next case.
    try {
      db.FromJson(catalogue(c.ranges, c.level));
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // The level is named twice, counted from one and as an array index, so the second level is
      // both level 2 and levels[1].
      EXPECT_NE(what.find("ball \"odd\" at level 2 (levels[1])"), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
  // The limits themselves are sound: no friction, a dead or a perfect bounce.
  const Case accepted[] = {
      {"no friction", R"("rollRange": {"min": 0, "max": 0}, "staticRollRange": {"min": 0, "max": 0},)", "", ""},
      {"a dead bounce", R"("restitutionRange": {"min": 0, "max": 1},)", R"({"propertyType": "Bounce", "value": 0})",
       ""},
      {"a perfect bounce", R"("restitutionRange": {"min": 0, "max": 1},)",
       R"({"propertyType": "Bounce", "value": 1})", ""},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.name);
    BocceBallsDB db;
    // Friction may be exactly 0 and restitution exactly 0 or 1, whereas size and mass have to be
    // above 0. `expected` stays empty in these rows because no error is looked for.
    EXPECT_NO_THROW(db.FromJson(catalogue(c.ranges, c.level)));
  }
}

}  // namespace
