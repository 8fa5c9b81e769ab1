/*
 * Checks the saved side of the ball collection: the level and card count kept for each ball, and
 * the choice of balls for the slots. CardsData and SavedCard work directly on records inside a
 * PlayerModel and call a callback to save, which the tests replace with the counter `saves`.
 * Setters and level steps that change something trigger a save, while creating an entry by reading
 * it does not. Tests often write to the model's records directly to set up a state, which bypasses
 * that callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/balls/BallsTestSupport.h"

namespace {

using balls_test::CatalogueTest;
using BallType = BocceBallsDB::BallType;

// The unnamed namespace keeps this from clashing at link time with the helper of the same name in
// the catalogue tests.
std::vector<std::string> Names(const BocceBallsDB::BallList& list) {
  std::vector<std::string> out;
  for (const auto* b : list) out.push_back(b->name);
  return out;
}

// ------------------------------------------------------ ball progress

TEST_F(CatalogueTest, ReadingAProgressCreatesTheEntryWithoutSaving) {
  auto& heavy = BallNamed("heavy");
  // ProtoCard looks an entry up without adding one. levelIndex then creates it, which changes the
  // model in memory but does not save.
  EXPECT_EQ(cards.ProtoCard("heavy"), nullptr);
  EXPECT_EQ(heavy.levelIndex(cards), 0);
  ASSERT_NE(cards.ProtoCard("heavy"), nullptr);
  EXPECT_EQ(*model.cardData->cards.back().id, "heavy");
  EXPECT_EQ(saves, 0);
}

TEST_F(CatalogueTest, UpgradeUsesUpTheLevelsCardsAndNeverRefuses) {
  // What remains is the number held minus the number needed, but at least 0: 3 - 5 leaves 0 and 12
  // - 5 leaves 7. Upgrade makes no check itself, so it is for the caller to ask canUpgrade first.
  struct Case {
    int cardsHeld;
    int levelAfter;
    int cardsAfter;
  } cases[] = {{3, 1, 0}, {5, 1, 0}, {12, 1, 7}};  // level 0 needs 5
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cardsHeld);
    auto& entry = Saved("heavy");
    entry.level = 0;
    entry.cardCount = c.cardsHeld;
    saves = 0;
    BallNamed("heavy").Upgrade(cards);
    EXPECT_EQ(entry.level, c.levelAfter);
    EXPECT_EQ(entry.cardCount, c.cardsAfter);
    EXPECT_EQ(saves, 2);  // each of the two writes saves at once
  }
}

TEST_F(CatalogueTest, CanUpgradeNeedsEnoughCardsAndAHigherLevel) {
  auto& heavy = BallNamed("heavy");
  auto& entry = Saved("heavy");
  entry.cardCount = 4;
  EXPECT_FALSE(heavy.canUpgrade(cards));
  entry.cardCount = 5;
  EXPECT_TRUE(heavy.canUpgrade(cards));
  entry.level = 1;  // needs 10
  EXPECT_FALSE(heavy.canUpgrade(cards));
  EXPECT_EQ(heavy.currentLevel(cards).price.cost, 250);
  EXPECT_EQ(heavy.currentLevel(cards).price.currency, CurrencyType::xadollars);
  entry.level = 2;
  // At the last level even far more cards than any level asks for do not allow an upgrade.
  entry.cardCount = 100;
  EXPECT_TRUE(heavy.isMaxLevel(cards));
  EXPECT_FALSE(heavy.canUpgrade(cards));
  entry.level = 9;  // a saved level past the last reads as the last
  EXPECT_EQ(heavy.levelIndex(cards), 2);
  // Compares addresses: currentLevel refers to the ball's own level record, not to a copy of it.
  EXPECT_EQ(&heavy.currentLevel(cards), &heavy.levels[2]);
}

TEST_F(CatalogueTest, OwnershipComesFromPreownedCardsOrLevel) {
  EXPECT_TRUE(BallNamed("classic").isOwned(cards));  // preowned
  EXPECT_FALSE(BallNamed("iron").isOwned(cards));
  Saved("iron").level = 1;
  EXPECT_TRUE(BallNamed("iron").isOwned(cards));  // level 1, no cards
  BallNamed("glass").AddCards(cards, 1);
  EXPECT_TRUE(BallNamed("glass").isOwned(cards));
  EXPECT_EQ(Saved("glass").cardCount, 1);
  // The list follows the catalogue and not the time of acquisition: iron was owned before glass
  // here but comes after it.
  EXPECT_EQ(Names(db->OwnedBalls(cards)), (std::vector<std::string>{"classic", "glass", "iron"}));
}

TEST_F(CatalogueTest, LevelSteppingStopsAtBothEndsAndSaves) {
  auto& steady = BallNamed("steady");
  steady.PrevLevel(cards);
  EXPECT_EQ(Saved("steady").level, 0);
  EXPECT_EQ(saves, 0);
  // Two levels lie above level 0, so the third step changes nothing and does not save, which
  // leaves the count at 2.
  steady.NextLevel(cards);
  steady.NextLevel(cards);
  steady.NextLevel(cards);
  EXPECT_EQ(Saved("steady").level, 2);
  EXPECT_EQ(saves, 2);
  steady.PrevLevel(cards);
  EXPECT_EQ(Saved("steady").level, 1);
  EXPECT_EQ(saves, 3);
}

// -------------------------------------------------------- card records

TEST(CardsDataRecords, ReinitCreatesTheRecordAndMapsTheFirstOfARepeatedId) {
  ProtoModels::PlayerModel model;
  CardsData cards;
  // CardsData points into the model it is given, so that model has to stay alive until the next
  // Reinit. The callback may be left empty here because nothing is written.
  cards.Reinit(model, {});
  ASSERT_TRUE(model.cardData.has_value());
  EXPECT_EQ(cards.cardData, &*model.cardData);

  ProtoModels::PlayerModel loaded;
  loaded.cardData.emplace();
  for (int level : {3, 5}) {
    ProtoModels::CardData::Card c;
    c.id = "dup";
    c.level = level;
    loaded.cardData->cards.push_back(c);
  }
  loaded.cardData->cards.push_back({});  // no id: never asked for
  cards.Reinit(loaded, {});
  EXPECT_EQ(CardsData::Card(&cards, "dup").level(), 3);
  // A Card made directly for an unknown id reads as level 0 with no entry behind it. GetOrCreate
  // is the call that adds one.
  EXPECT_EQ(CardsData::Card(&cards, "missing").level(), 0);
  EXPECT_EQ(CardsData::Card(&cards, "missing").card(), nullptr);
}

TEST(CardsDataRecords, WritesGoToTheSavedEntryAndSave) {
  ProtoModels::PlayerModel model;
  CardsData cards;
  int saves = 0;
  cards.Reinit(model, [&] { ++saves; });
  auto card = cards.GetOrCreate("a");
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(cards.GetOrCreate("a").card(), card.card());  // no second entry
  EXPECT_EQ(model.cardData->cards.size(), 1u);
  card.SetCardCount(4);
  card.SetLevel(-2);  // no limits here
  EXPECT_EQ(model.cardData->cards[0].cardCount, 4);
  EXPECT_EQ(model.cardData->cards[0].level, -2);
  EXPECT_EQ(saves, 2);

  // Rebinding to a reloaded model reads the new record.
  ProtoModels::PlayerModel reloaded;
  cards.Reinit(reloaded, [&] { ++saves; });
  // The count of 4 stayed behind in the first model, and the new one starts with a fresh entry.
  EXPECT_EQ(cards.GetOrCreate("a").cardCount(), 0);
}

// -------------------------------------------------------- ball slots

class SlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    cards.Reinit(model, [this] { ++saves; });
    db = std::make_unique<BocceBallsDB>();
    // Ten playing balls for six slots leave ball6 to ball9 free. With three levels each, the
    // highest level index is 2.
    for (int i = 0; i < 10; ++i) {
      auto b = std::make_unique<BocceBallsDB::Ball>();
      b->name = "ball" + std::to_string(i);
      b->levels.resize(3);
      db->AddBall(std::move(b));
    }
    auto palina = std::make_unique<BocceBallsDB::Ball>();
    palina->name = "palina";
    palina->ballType = BallType::Palina;
    db->balls.insert(db->balls.begin(), std::move(palina));  // a palina first never fills a slot
    model.cardsPortfolio.emplace();
    // The portfolio has to exist before its address is handed over. Cards and slots raise the same
    // counter, so `saves` covers both.
    slots.Init(&*model.cardsPortfolio, [this] { ++saves; });
    slots.cardsData = &cards;
  }

  std::vector<std::string> SlotNames() {
    // Reading the slots is itself a step in a test, since GetUsedCards fills empty ones and saves
    // when it does.
    std::vector<std::string> out;
    for (const auto& s : slots.GetUsedCards(*db)) out.push_back(s->ball ? s->ball->name : "-");
    return out;
  }
  void SetSaved(int slot, const std::string& id) {
    // Pads the list with empty entries up to `slot` and writes to the model directly, so no save
    // is counted.
    auto& list = model.cardsPortfolio->selectedCards;
    while (int(list.size()) <= slot) list.push_back({});
    list[size_t(slot)].cardId = id;
    list[size_t(slot)].isSet = true;
  }

  // Declared first and so destroyed last, because `cards` and `slots` point into it.
  ProtoModels::PlayerModel model;
  CardsData cards;
  std::unique_ptr<BocceBallsDB> db;
  SavedCard slots;
  int saves = 0;
};

TEST_F(SlotsTest, FreshSaveFillsEachSlotWithTheNextPlayingBallInOneSave) {
  const auto& used = slots.GetUsedCards(*db);
  ASSERT_EQ(used.size(), 6u);
  for (size_t i = 0; i < used.size(); ++i) {
    const auto& entry = model.cardsPortfolio->selectedCards[i];
    EXPECT_EQ(entry.index, int(i));
    EXPECT_TRUE(entry.isSet);
    EXPECT_EQ(*entry.cardId, "ball" + std::to_string(i));
    EXPECT_EQ(used[i]->ball, db->GetBall("ball" + std::to_string(i)));
  }
  EXPECT_EQ(saves, 1) << "the six filled slots are one change";
  // A second call returns the same list, changes nothing and saves nothing.
  EXPECT_EQ(&slots.GetUsedCards(*db), &used);
  EXPECT_EQ(saves, 1);
}

TEST_F(SlotsTest, EmptySlotOfASavedSelectionIsRefilledAndSaved) {
  for (int i = 0; i < 6; ++i) SetSaved(i, "ball" + std::to_string(i + 1));
  // This replaces ball3, so ball0 and ball3 are now unused. A name the catalogue does not know
  // counts as an empty slot, and the refill takes the first unused ball in playing order, which is
  // ball0.
  SetSaved(2, "removed_ball");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"ball1", "ball2", "ball0", "ball4", "ball5", "ball6"}));
  EXPECT_EQ(*model.cardsPortfolio->selectedCards[2].cardId, "ball0");
  EXPECT_EQ(saves, 1);
}

TEST_F(SlotsTest, FewerSlotsKeepTheSavedEntriesBeyondThem) {
  SlotNames();
  // The call above has already stored six slots. A lower count shortens the list that is returned
  // but not the one that is saved.
  db->ballSlotsCount_ = 4;
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"ball0", "ball1", "ball2", "ball3"}));
  EXPECT_EQ(model.cardsPortfolio->selectedCards.size(), 6u);
}

TEST_F(SlotsTest, SmallCatalogueRepeatsTheFirstPlayingBall) {
  // Shrinking the vector destroys the other balls, so it happens before any slot refers to them.
  // Once ball0 and ball1 are placed, the search starts over, and ball0 takes the remaining four
  // slots.
  db->balls.resize(3);  // the palina and two playing balls
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"ball0", "ball1", "ball0", "ball0", "ball0", "ball0"}));
}

TEST_F(SlotsTest, BallsAndLevelsReportTheClampedLevel) {
  cards.GetOrCreate("ball1").card()->level = 40;
  const auto list = slots.GetBallAndLevels(*db);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[1].blId, "ball1");
  EXPECT_EQ(list[1].blLevel, 2);
  EXPECT_EQ(list[0].blLevel, 0);
  // Levels come from the bound collection only: unbound, every ball is at 0.
  slots.cardsData = nullptr;
  EXPECT_EQ(slots.GetBallAndLevels(*db)[1].blLevel, 0);
}

TEST_F(SlotsTest, SetBallSavesAndTheSlotCanBeFoundByBall) {
  const auto& used = slots.GetUsedCards(*db);
  saves = 0;
  used[3]->SetBall(db->GetBall("ball9"));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(*model.cardsPortfolio->selectedCards[3].cardId, "ball9");
  EXPECT_EQ(slots.GetUsedCardForBall(*db, db->GetBall("ball9")), used[3].get());
  // ball3 held this slot until SetBall replaced it. A ball without a slot gives null, which
  // callers have to expect.
  EXPECT_EQ(slots.GetUsedCardForBall(*db, db->GetBall("ball3")), nullptr);
}

TEST_F(SlotsTest, UnboundSelectionLogsAndGivesNoSlots) {
  // Init is not called on this one. The result is an empty list and a logged error, so a caller
  // must check the size before indexing.
  SavedCard unbound;
  engine::LogCapture log;
  EXPECT_TRUE(unbound.GetUsedCards(*db).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not bound"));
}

}  // namespace
