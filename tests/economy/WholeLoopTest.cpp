// The whole road of a won box through the save, on the shipped content:
// a won match places the next box, it opens on the server clock, its loot
// goes into the wallet and the cards, and a new process reads back exactly
// what was saved.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "engine/core/Loop.h"
#include "engine/io/Preferences.h"
#include "engine/net/Http.h"
#include "src/content/MainConfig.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "tests/common/ShippedContent.h"
#include "tests/economy/EconomyTestSupport.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;

class WholeLoopTest : public economy_test::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // The shipped configuration and application version.
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    RegisterEconomyTypes();
  }

  MainConfig* LoadShippedConfig() { return content.LoadMainConfig(loader); }

  // A new process over the same data folder.
  void Restart() {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    engine::Clock::SetFixed(profile_test::kNowUtc, profile_test::kLocalOffset);
    engine::Application::SetPlaying(true);
  }

  static std::map<std::string, int> Cards(const ProtoModels::PlayerModel& model) {
    std::map<std::string, int> out;
    if (model.cardData)
      for (const auto& c : model.cardData->cards) out[c.id.value_or("")] = c.cardCount;
    return out;
  }

  test_common::ShippedContent content;
  MainConfig::Loader loader;
};

TEST_F(WholeLoopTest, AWonBoxOpensOnTheServerClockAndEverythingItGaveIsSaved) {
  MainConfig* config = LoadShippedConfig();
  ASSERT_NE(config, nullptr);
  LootBoxesDB* boxes = LootBoxesDB::Of(*config);
  ASSERT_NE(boxes, nullptr);
  engine::Random::InitState(2024);
  KnownServerTime(DateTime(2030, 6, 1, 12, 0, 0));
  const std::int64_t coinsBefore = Wallet().CurrencyCount(CurrencyType::coins);

  // Won a match on court 1: the first box of the drop sequence.
  LootBoxesBackend& backend = Backend();
  LootBoxSpace* space = backend.FirstFreeSpace(*boxes);
  ASSERT_NE(space, nullptr);
  const LootBoxesDB::BoxDropRates::Box* next = backend.GetNextBox(*boxes);
  ASSERT_NE(next, nullptr);
  next->PlaceInSpace(*space, 0);
  ASSERT_TRUE(space->CanStartOpening(*boxes));
  space->StartOpeningBox();
  ASSERT_TRUE(space->isOpening());
  const TimeSpan total = space->TotalDurationToOpen(*boxes);
  ASSERT_GT(total, TimeSpan());
  EXPECT_FALSE(space->IsReadyToOpen(*boxes));

  // Wait on the server clock, a minute a frame.
  const int minutes = int(total.TotalMinutes()) + 1;
  RunFrames(minutes, 60.0f);
  ASSERT_TRUE(space->IsReadyToOpen(*boxes));

  LootBoxesDB::BoxDescriptor* box = space->GetBox(*boxes);
  ASSERT_NE(box, nullptr);
  LootBoxesDB::Loot loot = box->CreateLoot(LootBoxesDB::BoxDescriptor::CreateLootArguments::Create(*space, *config));
  ASSERT_FALSE(loot.lootList.empty());
  loot.RecordPlayerState();
  ASSERT_TRUE(loot.GiveLootToPlayer());
  space->OpenBox();
  EXPECT_FALSE(space->isOccupied());

  // The free box of a new save is there at once; claim one.
  ASSERT_EQ(backend.StackedFreeBoxes(*boxes), boxes->stackSizeForFreeBox);
  backend.OnFreeBoxGiven(*boxes);
  LootBoxesDB::Loot free = boxes->CreateLootForFreeBox(*config);
  free.RecordPlayerState();
  ASSERT_TRUE(free.GiveLootToPlayer());

  const int coinsGiven = loot.TotalCurrency(CurrencyType::coins) + free.TotalCurrency(CurrencyType::coins);
  EXPECT_GT(coinsGiven, 0);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::coins), coinsBefore + coinsGiven);
  const std::map<std::string, int> cards = Cards(*Settings().Model());
  int cardsGiven = 0;
  for (const auto* e : loot.GetBalls()) cardsGiven += e->quantity;
  for (const auto* e : free.GetBalls()) cardsGiven += e->quantity;
  int cardsHeld = 0;
  for (const auto& [id, count] : cards) cardsHeld += count;
  EXPECT_EQ(cardsHeld, cardsGiven);
  const auto crates = records::Encode(*Settings().Model()->lootCratesModel);
  ASSERT_TRUE(crates.ok());
  const std::int64_t xadollars = Wallet().CurrencyCount(CurrencyType::xadollars);
  const std::int64_t coins = Wallet().CurrencyCount(CurrencyType::coins);
  // One of the full stack claimed: the anchor is one period back on the
  // server's time (the device's time of day).
  const DateTime serverNow = ServerTime::instance()->currentTime() + TimeSpan(engine::Clock::LocalOffsetTicks());
  const std::int64_t anchor =
      (serverNow - TimeSpan(boxes->durationForFreeBox().ticks * (boxes->stackSizeForFreeBox - 1))).ticks;

  Restart();
  XaPlayerSettings* again = XaPlayerSettings::instance();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->Model()->lootCratesModel);
  const auto reread = records::Encode(*again->Model()->lootCratesModel);
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread.value(), crates.value());
  const auto& model = *again->Model()->lootCratesModel;
  EXPECT_EQ(model.numberOFBoxesGiven, 1);
  ASSERT_GE(model.lootSpaces.size(), 1u);
  EXPECT_FALSE(model.lootSpaces[0].isOccupied);
  EXPECT_EQ(model.lastTimeWhenFreeBoxGiven, anchor);
  EXPECT_EQ(again->walletManager()->CurrencyCount(CurrencyType::coins), coins);
  EXPECT_EQ(again->walletManager()->CurrencyCount(CurrencyType::xadollars), xadollars);
  EXPECT_EQ(Cards(*again->Model()), cards);
}

}  // namespace
