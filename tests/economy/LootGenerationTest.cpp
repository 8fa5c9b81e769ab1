/*
 * Opens boxes and checks what comes out, then checks what granting the result does to the wallet
 * and the card counts. Most tests go through Draw, which loads a one-box catalogue, seeds the
 * global random source and calls CreateLoot; others build a larger catalogue and call CreateLoot
 * or CreateLootForFreeBox themselves. CreateLoot has two forms with different card rules, one
 * taking the result of ArgsFor and one taking the ball database and two numbers. A Loot points
 * back into its catalogue, and its state before the grant has to be recorded before the grant is
 * made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "src/economy/LootBoxesDB.h"
#include "tests/economy/EconomyTestSupport.h"

namespace {

using economy_test::OneBox;
using economy_test::ReadBoxes;
using Ball = BocceBallsDB::Ball;
using Loot = LootBoxesDB::Loot;
using LootElement = LootBoxesDB::LootElement;
using ElementType = LootBoxesDB::LootElementType;
using Subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype;
constexpr auto N = CollectableCardType::Normal;
constexpr auto R = CollectableCardType::Rare;
constexpr auto E = CollectableCardType::Epic;

class LootGenerationTest : public economy_test::EconomyTest {
 protected:
  // Four courts of balls: three normal, one rare in season 0, and more up.
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called explicitly, and before
    // the balls are added.
    EconomyTest::SetUp();
    // Expected names and counts in the tests rely on exactly this set: three normal balls in
    // season 0, one in each of seasons 1 to 3, two rare balls in all and a single epic. Adding a
    // ball here can change several results.
    AddBall("n0a", 0, N, true);
    AddBall("n0b", 0, N, true);
    AddBall("n0c", 0, N);
    AddBall("r0", 0, R);
    AddBall("n1", 1, N);
    AddBall("r1", 1, R);
    AddBall("e1", 1, E);
    AddBall("n2", 2, N);
    AddBall("n3", 3, N);
  }

  // Each call replaces the catalogue, so the box pointer of a Loot from an earlier call must not
  // be followed afterwards. Its balls belong to the ball database and stay readable.
  Loot Draw(const nlohmann::json& lootDesc, int season = 0, uint32_t seed = 1) {
    boxes = ReadBoxes(OneBox(lootDesc));
    // Seeded after reading, so the draw starts at the same point of the random sequence whatever
    // the reading did.
    engine::Random::InitState(seed);
    return boxes->boxes[0].CreateLoot(ArgsFor(season));
  }

  // Returns one quantity per ball entry of the given rarity. They are sorted because which ball
  // gets the larger share is left to chance; only the split itself can be compared.
  static std::vector<int> SortedCards(const Loot& loot, CollectableCardType type) {
    std::vector<int> q;
    for (const LootElement& e : loot.lootList)
      if (e.ball && e.ball->cardType == type) q.push_back(e.quantity);
    std::sort(q.begin(), q.end());
    return q;
  }
  // Entries without a ball, such as coins, are skipped, and a ball that appeared twice would be
  // counted once.
  static std::set<std::string> Names(const Loot& loot) {
    std::set<std::string> names;
    for (const LootElement& e : loot.lootList)
      if (e.ball) names.insert(e.ball->name);
    return names;
  }

  // Owns the catalogue that loot points into, so it has to outlive any use of Loot::box.
  std::unique_ptr<LootBoxesDB> boxes;
};

TEST_F(LootGenerationTest, CoinsNeverReachTheRangesMaximumAndNothingDrawnGivesNoEntry) {
  std::set<int> coins;
  // Ten values are possible, 10 to 19. The chance that 400 draws miss a given one is 0.9 to the
  // power of 400, which is negligible, so the exact set can be asserted.
  for (uint32_t seed = 0; seed < 400; ++seed) {
    const Loot loot = Draw({{"coinsRange", {{"min", 10}, {"max", 20}}}, {"cardCount", 0}}, 0, seed);
    ASSERT_EQ(loot.lootList.size(), 1u);
    EXPECT_EQ(loot.lootList[0].elementType, ElementType::Coins);
    coins.insert(loot.lootList[0].quantity);
  }
  EXPECT_EQ(*coins.begin(), 10);
  EXPECT_EQ(*coins.rbegin(), 19);
  EXPECT_EQ(coins.size(), 10u);

  // Both currencies can only come out as 0 here, and a zero amount must leave no entry behind
  // instead of an empty one.
  const Loot none = Draw({{"coinsRange", {{"min", 0}, {"max", 0}}},
                          {"cashRange", {{"myType", "Probability"}, {"probabilities", {{{"probability", 1}, {"value", 0}}}}}},
                          {"cardCount", 0}});
  EXPECT_TRUE(none.lootList.empty());
  // Equal bounds fix the amount at 3. No kind of draw is named, so the plain range is used.
  const Loot cash = Draw({{"cashRange", {{"minMaxRange", {{"min", 3}, {"max", 3}}}}}, {"cardCount", 0}});
  ASSERT_EQ(cash.lootList.size(), 1u);
  EXPECT_EQ(cash.lootList[0].elementType, ElementType::Cash);
  EXPECT_EQ(cash.TotalCurrency(CurrencyType::xadollars), 3);
  EXPECT_EQ(cash.TotalCurrency(CurrencyType::diamonds), 0);
}

TEST_F(LootGenerationTest, CardsOfARaritySpreadOverItsUniqueBalls) {
  struct Case {
    // The first number is the total and includes the rare cards; what remains after them goes to
    // normal balls.
    int cards, rareCards, normalUnique, rareUnique;
    std::vector<int> normal, rare;
  };
  // The cards are split evenly and the remainder goes out singly: 7 over three balls gives 2, 2
  // and 3. In the fourth case 9 - 7 = 2 normal cards go to one ball, and 7 rare cards over the two
  // existing rare balls give 3 and 4. In the last one, four balls are wanted for two cards, so
  // only two are used and no entry holds zero cards.
  const Case cases[] = {
      {7, 0, 3, 0, {2, 2, 3}, {}},
      {3, 0, 2, 0, {1, 2}, {}},
      {7, 0, 0, 0, {}, {}},          // no unique balls: no cards of that rarity
      {9, 7, 1, 5, {2}, {3, 4}},     // five rare balls wanted, two exist
      {4, 2, 4, 1, {1, 1}, {2}},     // two normal cards over as many balls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cards << " cards, " << c.rareCards << " rare");
    const Loot loot = Draw({{"cardCount", c.cards}, {"guaranteedRareCount", c.rareCards},
                            {"normalUniqueCount", c.normalUnique}, {"rareUniqueCount", c.rareUnique}});
    EXPECT_EQ(SortedCards(loot, N), c.normal);
    EXPECT_EQ(SortedCards(loot, R), c.rare);
    // Guaranteed rare cards appear only if at least one unique rare ball is asked for; otherwise
    // the total is 0.
    EXPECT_EQ(loot.GetTotalCountOfType(R), c.rareCards > 0 && c.rareUnique > 0 ? c.rareCards : 0);
  }
}

TEST_F(LootGenerationTest, BallsAtTheirLastLevelStillGetCardsWhenNothingElseIsLeft) {
  // Level 2 is the last level, as the next check confirms. With both rare balls there, the pool of
  // balls that can still grow is empty, and the draw has to fall back on finished ones or lose the
  // two cards.
  for (const char* name : {"r0", "r1"}) balls->GetBall(name)->cardData(Cards()).SetLevel(2);
  ASSERT_TRUE(balls->GetBall("r0")->isMaxLevel(Cards()));
  const Loot loot = Draw({{"cardCount", 2}, {"guaranteedRareCount", 2}, {"rareUniqueCount", 1}});
  EXPECT_EQ(loot.GetTotalCountOfType(R), 2);
  // With one rare ball below its last level, that one is the pool.
  balls->GetBall("r1")->cardData(Cards()).SetLevel(1);
  // The level counts for more than the season: r0 belongs to the season drawn for, but it is at
  // its last level, so r1 from season 1 must win for every seed.
  for (uint32_t seed = 0; seed < 20; ++seed)
    EXPECT_EQ(Names(Draw({{"cardCount", 2}, {"guaranteedRareCount", 2}, {"rareUniqueCount", 1}}, 0, seed)),
              std::set<std::string>{"r1"});
}

TEST_F(LootGenerationTest, ASeasonWithTooFewBallsIsToppedUpFromTheLowestSeasons) {
  std::map<std::string, int> drawn;
  for (uint32_t seed = 0; seed < 60; ++seed) {
    // Season 2 has a single normal ball and three are wanted, so two have to come from elsewhere.
    // The order follows the signed distance; by absolute distance n1 and n3, one season away,
    // would beat season 0, two away.
    const Loot loot = Draw({{"cardCount", 3}, {"normalUniqueCount", 3}}, 2, seed);
    const std::set<std::string> names = Names(loot);
    for (const std::string& name : names) ++drawn[name];
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names.count("n2"));  // the season's own ball, then the lowest season's
    EXPECT_EQ(names.count("n0a") + names.count("n0b") + names.count("n0c"), 2u);
    EXPECT_FALSE(names.count("n1"));  // season 0 (distance -2) comes before season 1 (-1) ...
    EXPECT_FALSE(names.count("n3"));  // ... and before season 3 (+1)
  }
  // Two of the three equally near balls each time: each is one of them
  // about two times in three (40 of 60; these bounds are 4 deviations).
  for (const char* name : {"n0a", "n0b", "n0c"}) {
    EXPECT_GE(drawn[name], 25) << name;
    EXPECT_LE(drawn[name], 55) << name;
  }
  // minSeason raises the season the balls come from.
  EXPECT_EQ(Names(Draw({{"cardCount", 1}, {"normalUniqueCount", 1}, {"minSeason", 3}}, 0)),
            std::set<std::string>{"n3"});
}

TEST_F(LootGenerationTest, TheVariationIsChosenByPositionAndTheLootRemembersIt) {
  // Each coin range allows exactly one amount, 1, 2 or 3, so the coins in the result reveal which
  // variation was used.
  nlohmann::json db = {{"boxes",
                        {{{"type", "Box2"},
                          {"variations",
                           {{{"subtype", "Normal"}, {"seasonLoot", {{{"coinsRange", {{"min", 1}, {"max", 2}}}, {"cardCount", 0}}}}},
                            {{"subtype", "FreeBox"}, {"seasonLoot", {{{"coinsRange", {{"min", 2}, {"max", 3}}}, {"cardCount", 0}}}}},
                            {{"subtype", "Loot1"}, {"seasonLoot", {{{"coinsRange", {{"min", 3}, {"max", 4}}}, {"cardCount", 0}}}}}}}}}}};
  boxes = ReadBoxes(db);
  const auto& box = boxes->boxes[0];
  // Index 5 lies beyond the three variations and is limited to the last one, worth 3 coins. Season
  // 4 lies beyond the only season contents as well, yet the loot records the season that was asked
  // for.
  const Loot third = box.CreateLoot(ArgsFor(4, 5));
  EXPECT_EQ(third.TotalCurrency(CurrencyType::coins), 3);
  EXPECT_EQ(third.variationIndex, int(Subtype::Loot1));
  EXPECT_EQ(third.season, 4);
  // Compares addresses: the loot refers to the box inside the catalogue, not to a copy.
  EXPECT_EQ(third.box, &box);
  EXPECT_EQ(box.CreateLoot(ArgsFor(0, 1)).TotalCurrency(CurrencyType::coins), 2);
}

TEST_F(LootGenerationTest, TheSameSeedGivesTheSameBox) {
  const nlohmann::json desc = {{"coinsRange", {{"min", 5}, {"max", 500}}}, {"cardCount", 9}, {"normalUniqueCount", 2},
                               {"guaranteedRareCount", 2}, {"rareUniqueCount", 2}, {"guaranteedEpicCount", 1},
                               {"epicUniqueCount", 1}};
  // Reduces a loot to names and amounts in their original order. Whole Loot objects would be a
  // poor comparison, as each Draw loads a new catalogue and the box pointers refer to different
  // objects.
  auto summary = [](const Loot& loot) {
    std::vector<std::pair<std::string, int>> out;
    for (const LootElement& e : loot.lootList) out.emplace_back(e.ball ? e.ball->name : ToString(e.elementType), e.quantity);
    return out;
  };
  std::set<std::vector<std::pair<std::string, int>>> distinct;
  for (uint32_t seed = 0; seed < 10; ++seed) {
    const auto first = summary(Draw(desc, 1, seed));
    EXPECT_EQ(summary(Draw(desc, 1, seed)), first);
    distinct.insert(first);
  }
  // Guards against a draw that ignores its seed, which would pass the repeat check above. Not all
  // ten are required to differ, since two seeds may happen to agree.
  EXPECT_GT(distinct.size(), 5u);
}

TEST_F(LootGenerationTest, GrantingRecordsTheStateBeforeAndCreditsEverything) {
  Wallet().SetCurrency(CurrencyType::coins, 100);
  Wallet().SetCurrency(CurrencyType::xadollars, 10);
  Ball* fresh = balls->GetBall("n1");
  Ball* preowned = balls->GetBall("n0a");
  // One card makes this ball owned before the grant, in contrast to n1, which has none. This is
  // what separates isNew() false from true below.
  preowned->AddCards(Cards(), 1);
  Loot loot(std::vector<LootElement>{LootElement(ElementType::Coins, 40), LootElement(ElementType::Cash, 3),
                                     LootElement(fresh, 2), LootElement(preowned, 5), LootElement(ElementType::Chalk, 9),
                                     LootElement(ElementType::DeckCard, 4)});
  // Has to come before the grant. Recorded afterwards, the starting coins would read 140 instead
  // of 100 and n1 would no longer count as new.
  loot.RecordPlayerState();
  // True means that no currency was cut off by a cap; the chalk and deck card entries do not turn
  // it into a failure.
  EXPECT_TRUE(loot.GiveLootToPlayer());

  EXPECT_EQ(loot.lootList[0].quantityAtStart, 100);
  EXPECT_EQ(loot.lootList[1].quantityAtStart, 10);
  EXPECT_TRUE(loot.lootList[2].isNew());
  EXPECT_FALSE(loot.lootList[3].isNew());
  EXPECT_EQ(loot.lootList[3].collectedCardsAtStart, 1);
  // The amounts are added to what was there: 100 + 40 coins, 10 + 3 cash, 0 + 2 cards for n1 and 1
  // + 5 for n0a.
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), 140);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::xadollars), 13);
  EXPECT_EQ(fresh->cardData(Cards()).cardCount(), 2);
  EXPECT_TRUE(fresh->isOwned(Cards()));
  EXPECT_EQ(preowned->cardData(Cards()).cardCount(), 6);
  EXPECT_EQ(loot.GetBalls().size(), 2u);
  EXPECT_EQ(loot.GetBallsOfType(N).size(), 2u);

  EXPECT_TRUE(loot.lootList[4].isCurrency() == false && loot.lootList[0].IsCurrency(CurrencyType::coins));
  EXPECT_FALSE(loot.lootList[1].IsCurrency(CurrencyType::coins));
  EXPECT_FALSE(loot.lootList[0].IsCurrency(CurrencyType::diamonds));
  // currencyType() alone cannot tell whether an entry is money, because a chalk entry also answers
  // coins. Ask isCurrency() first.
  EXPECT_EQ(loot.lootList[4].currencyType(), CurrencyType::coins);  // logged, coins
}

TEST_F(LootGenerationTest, CurrencyOverTheCapIsReportedNotSilentlyLost) {
  const int cap = Wallet().MaxCurrencyCount(CurrencyType::coins);
  // Leaves room for 15 coins, so of the 40 granted 15 are credited and 25 are reported as not
  // credited.
  Wallet().SetCurrency(CurrencyType::coins, cap - 15);
  Loot loot(std::vector<LootElement>{LootElement(ElementType::Coins, 40), LootElement(ElementType::Cash, 3)});
  // False does not mean that nothing happened: the part that fits is credited, and the cash entry
  // after it is still granted in full.
  EXPECT_FALSE(loot.GiveLootToPlayer());
  EXPECT_EQ(loot.lootList[0].quantityNotCredited, 25);
  EXPECT_EQ(loot.lootList[1].quantityNotCredited, 0);
  EXPECT_EQ(loot.TotalNotCredited(CurrencyType::coins), 25);
  EXPECT_EQ(loot.TotalNotCredited(CurrencyType::xadollars), 0);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), cap);
}

TEST_F(LootGenerationTest, TheFreeBoxDrawsBox1sFreeVariationAtTheHighestSeason) {
  // Every season contents allows a single coin amount, so the total identifies both variation and
  // season: 1 would be the Normal variation, 7 the free one in season 0, and 9 the free one in
  // season 1.
  boxes = ReadBoxes({{"boxes",
                      {{{"type", "Box1"},
                        {"variations",
                         {{{"subtype", "Normal"}, {"seasonLoot", {{{"coinsRange", {{"min", 1}, {"max", 2}}}, {"cardCount", 0}}}}},
                          {{"subtype", "FreeBox"},
                           {"seasonLoot",
                            {{{"coinsRange", {{"min", 7}, {"max", 8}}}, {"cardCount", 0}},
                             {{"coinsRange", {{"min", 9}, {"max", 10}}}, {"cardCount", 1}, {"normalUniqueCount", 1}}}}}}}}}}});
  // MainConfig is a component and needs a game object to live on. It receives plain pointers,
  // while the fixture keeps ownership of the balls and the catalogue.
  engine::GameObject* holder = engine::GameObject::Create("config");
  MainConfig* config = holder->AddComponent<MainConfig>();
  config->balls = balls.get();
  config->boxesDB = boxes.get();
  ASSERT_EQ(LootBoxesDB::Of(*config), boxes.get());

  // The season is not passed in but comes from the player's progress, which is still at season 0
  // here.
  EXPECT_EQ(boxes->CreateLootForFreeBox(*config).TotalCurrency(CurrencyType::coins), 7);
  Backend().SetHighestSeasonReached(1);
  const Loot loot = boxes->CreateLootForFreeBox(*config);
  EXPECT_EQ(loot.TotalCurrency(CurrencyType::coins), 9);
  EXPECT_EQ(loot.variationIndex, int(Subtype::FreeBox));
  EXPECT_EQ(loot.season, 1);
  EXPECT_EQ(Names(loot), std::set<std::string>{"n1"});

  // Without a Box1 there is no free box to draw from, and the result is an empty loot instead of
  // an error.
  auto noBox1 = ReadBoxes({{"boxes", {{{"type", "Box2"}, {"variations", {{{"seasonLoot", {nlohmann::json::object()}}}}}}}}});
  config->boxesDB = noBox1.get();
  EXPECT_TRUE(noBox1->CreateLootForFreeBox(*config).lootList.empty());
}

TEST_F(LootGenerationTest, TheSecondGeneratorGivesTheWholeCardCountFromTheSeasonsUpToTheBoxs) {
  // No unique-ball counts are given. The first generator would drop cards in that case, but this
  // one works from chances and quantity ranges and still has to hand out all 10.
  boxes = ReadBoxes(OneBox({{"cardCount", 10}, {"guaranteedRareCount", 2}, {"normalChance", 1}, {"rareChance", 1},
                            {"normalMinMaxQuantity", {{"min", 1}, {"max", 3}}},
                            {"rareMinMaxQuantity", {{"min", 1}, {"max", 2}}}, {"chanceForNewCue", 30},
                            {"newNormalChance", 1}, {"newRareChance", 1}}));
  const auto& box = boxes->boxes[0];
  for (uint32_t seed = 0; seed < 30; ++seed) {
    engine::Random::InitState(seed);
    const Loot loot = box.CreateLoot(*balls, 0, 1);
    int cards = 0;
    for (const LootElement& e : loot.lootList)
      if (e.ball) {
        cards += e.quantity;
        // Balls of seasons 0 and 1 may appear, while n2 and n3 must not, even when cards remain to
        // be placed.
        EXPECT_LE(e.ball->season, 1) << e.ball->name;
      }
    EXPECT_EQ(cards, 10) << "seed " << seed;
    // A lower bound only: two rare cards are guaranteed, and the rare chance can add more within
    // the same total.
    EXPECT_GE(loot.GetTotalCountOfType(R), 2) << "seed " << seed;
  }

  // Predefined contents replace the draw.
  auto fixed = ReadBoxes(OneBox({{"predefinedLoot",
                                  {{"usePredefinedLoot", true},
                                   {"loot", {{{"elementType", "Cash"}, {"quantity", 4}}, {{"elementType", "Chalk"}, {"quantity", 2}}}}}}}));
  const Loot predefined = fixed->boxes[0].CreateLoot(*balls, 0, 0);
  // Exactly the two listed entries, with no drawn coins or cards added to them.
  ASSERT_EQ(predefined.lootList.size(), 2u);
  EXPECT_EQ(predefined.TotalCurrency(CurrencyType::xadollars), 4);
}

TEST_F(LootGenerationTest, ThePreciseRulesKeepTheirProgressInTheSave) {
  // The preciseGiveRules flag selects rules that carry fractions from one box to the next.
  // ownedRare adds half a rare card per box, so a whole card is due only after two boxes.
  boxes = ReadBoxes({{"boxes",
                      {{{"type", "Box4"},
                        {"variations",
                         {{{"subtype", "Normal"},
                           {"preciseGiveRules", true},
                           {"seasonLoot",
                            {{{"cardCount", 6}, {"chanceForNewCue", 40}, {"newNormalChance", 1}, {"ownedRare", 0.5},
                              {"normalMinMaxQuantity", {{"min", 1}, {"max", 2}}}}}}}}}}}}});
  balls->GetBall("r0")->AddCards(Cards(), 1);  // a rare ball the player owns
  // Seeded once for all three boxes, which therefore continue a single random sequence as well as
  // a single saved progress.
  engine::Random::InitState(3);
  const auto& box = boxes->boxes[0];
  for (int i = 0; i < 3; ++i) {
    const Loot loot = box.CreateLoot(*balls, 0, 0);
    int cards = 0;
    for (const LootElement& e : loot.lootList) cards += e.ball ? e.quantity : 0;
    // The fractional rules must not change the size of a box: each one holds cardCount cards,
    // whatever their rarities.
    EXPECT_EQ(cards, 6);
    // Sorted by type, then by rarity.
    for (size_t k = 1; k < loot.lootList.size(); ++k) {
      // Only neighbours that are both balls have a rarity to compare; the check is skipped where
      // either entry has none.
      if (loot.lootList[k].ball && loot.lootList[k - 1].ball) {
        EXPECT_LE(int(loot.lootList[k - 1].ball->cardType), int(loot.lootList[k].ball->cardType));
      }
    }
  }
  const auto& model = *Settings().Model()->lootCratesModel;
  // Three openings leave one record with a count of 3, so repeated boxes update their record
  // instead of adding new ones. The same holds for the list kept per box type.
  ASSERT_EQ(model.progressList.size(), 1u);
  // The save stores the type as a number counted from 0, so Box4 appears as 3.
  EXPECT_EQ(model.progressList[0].boxType, 3);
  EXPECT_EQ(model.progressList[0].numTimesGiven, 3);
  ASSERT_EQ(model.boxTypeProgressList.size(), 1u);
  EXPECT_EQ(model.boxTypeProgressList[0].numTimesGiven, 3);
  // 0.5 a box: one rare card was added after the second box, half is kept.
  EXPECT_FLOAT_EQ(model.progressList[0].rareCardsSubcount, 0.5f);
  Backend().ResetLootBoxProgress();
  // Reads the model again through Settings() instead of using the reference above, so the check
  // also holds if the reset puts a new object in its place.
  EXPECT_TRUE(Settings().Model()->lootCratesModel->progressList.empty());
}

}  // namespace
