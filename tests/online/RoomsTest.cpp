/*
 * Runs room matches against a fresh save and checks what they do to the wallet, the trophies and
 * the stored room statistics. Most tests add rooms to an in-memory catalogue, then let Play hook a
 * room's callbacks into a GameArguments, fire the start and then the end, and return the winnings.
 * The effects are read back through the room, the catalogue and the wallet and settings
 * singletons, so matches within one test build on each other. Two further groups feed the
 * catalogue broken JSON and load the shipped configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/core/Application.h"
#include "src/content/MainConfig.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/common/ShippedContent.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using EndType = MatchEndArguments::EndType;
using Room = MultiplayerRoomsDB::Room;

// A catalogue of rooms over an arena catalogue with "park" of version 1,
// and a fresh save.
class RoomsTest : public profile_test::ProfileTest {
 protected:
  // The base SetUp runs first, before anything here touches the save. The catalogue holds a plain
  // pointer to arenas, which is declared before db and therefore destroyed after it.
  void SetUp() override {
    ProfileTest::SetUp();
    engine::Application::SetPlaying(true);
    auto park = std::make_unique<ArtSceneDB::ArtSceneDef>();
    park->name = "park";
    park->version = "1";
    arenas.artSceneList.push_back(std::move(park));
    db.artSceneDB = &arenas;
  }

  // The returned reference stays valid when later calls grow the list, because the vector holds
  // pointers and the Room itself does not move.
  Room& AddRoom(const std::string& id, int fee = 50, int prize = 100,
                LockCondition::LockType lock = LockCondition::LockType::None, int lockCount = 0) {
    auto room = std::make_unique<Room>();
    room->id = id;
    room->artSceneName = "park";
    room->fee = SingleCurrencyPrice(fee, CurrencyType::coins);
    room->prize = SingleCurrencyPrice(prize, CurrencyType::coins);
    room->lockCondition.lockType = lock;
    room->lockCondition.count = lockCount;
    db.rooms_.push_back(std::move(room));
    db.rooms();
    return *db.rooms_.back();
  }

  static WalletManager& Wallet() { return *WalletManager::instance(); }
  static XaPlayerSettings& Settings() { return *XaPlayerSettings::instance(); }
  static int64_t Coins() { return Wallet().CurrencyCount(CurrencyType::coins); }

  // Plays one whole match. The result of the start callback is not looked at, so the end fires
  // even when the start was refused; a test about refusal has to call the room directly. config is
  // null here unless UseBoxes ran earlier in the test.
  std::shared_ptr<GameArguments::Winnings> Play(Room& room, EndType end) {
    GameArguments ga;
    ga.mainConfig = config;
    room.HookToGameArgumentsCallbacks(ga);
    ga.onMatchStart(&ga);
    MatchEndArguments args;
    args.endType = end;
    args.gameArguments = &ga;
    return ga.onMatchEnd(args);
  }

  // A main configuration whose box catalogue drops Box1, Box2, then Box1.
  void UseBoxes() {
    boxes = std::make_unique<LootBoxesDB>();
    auto loot = nlohmann::json{{"durationTillOpen", {{"minutes", 60}}}, {"coinsRange", {{"min", 5}, {"max", 9}}}};
    // Brace depth matters: nlohmann reads a list made up of pairs that begin with a string as an
    // object, and other lists as arrays. Dropping or adding one level changes the shape of the
    // catalogue without a compile error.
    boxes->FromJson({{"boxes",
                      {{{"type", "Box1"}, {"variations", {{{"subtype", "Normal"}, {"seasonLoot", {loot, loot, loot}}}}}},
                       {{"type", "Box2"}, {"variations", {{{"seasonLoot", {loot, loot, loot}}}}}}}},
                     {"dropRates",
                      {{{"predefinedStartBoxes", {{{"boxType", "Box1"}}, {{"boxType", "Box2"}}}},
                        {"boxes", {{{"boxType", "Box1"}}}}}}}});
    config = engine::GameObject::Create("config")->AddComponent<MainConfig>();
    // The configuration gets a plain pointer, so the fixture keeps the box catalogue alive in
    // boxes.
    config->boxesDB = boxes.get();
  }

  ArtSceneDB arenas;
  MultiplayerRoomsDB db;
  std::unique_ptr<LootBoxesDB> boxes;
  MainConfig* config = nullptr;
};

TEST_F(RoomsTest, AWinPlacesTheNextBoxOnlyWhileASlotIsFree) {
  UseBoxes();
  Room& room = AddRoom("r1", 0, 100);
  room.lootSeason_ = 2;
  LootBoxesBackend& slots = LootBoxesBackend::Of(Settings());
  const int total = slots.TotalNumberOfSpaces(*boxes);
  ASSERT_GT(total, 0);
  for (int i = 0; i < total; ++i) {
    auto winnings = Play(room, EndType::Won);
    ASSERT_TRUE(winnings->box) << "win " << i;
    EXPECT_EQ(winnings->season, 2);
    // Compares addresses: the box in the winnings is the very object in the slot, and slots fill
    // in index order.
    EXPECT_EQ(slots.LootSpaces(*boxes)[i]->GetBox(*boxes), winnings->box.get());
  }
  EXPECT_EQ(slots.FirstFreeSpace(*boxes), nullptr);
  EXPECT_EQ(slots.highestSeasonReached(), 2);
  // Read after the slots are full, so the checks below measure a single win. With no fee, that win
  // adds exactly the prize of 100.
  const int64_t coins = Coins();
  const int trophies = room.wonTrophyCount();
  auto full = Play(room, EndType::Won);
  EXPECT_FALSE(full->box);
  EXPECT_EQ(Coins(), coins + 100);
  // The number of slots comes from the backend, so the earlier wins may already have reached the
  // cap of 20. Four slots give 12 trophies and then 15; seven slots are at 20 already and stay
  // there.
  EXPECT_EQ(room.wonTrophyCount(), std::min(20, trophies + 3));
  EXPECT_EQ(room.data()->wonGames, total + 1);
  EXPECT_FALSE(Play(room, EndType::Lost)->box);
}

TEST_F(RoomsTest, TheServerRoomNameJoinsBaseTokenArenaAndVersion) {
  struct Case {
    const char* base;
    const char* token;
    const char* arena;
    const char* expected;
  };
  // A base name replaces the room id, and a blank one, even of spaces, counts as none. The token
  // follows, then the arena name with its version: "r1" + "T" + "park" + "1" gives "r1Tpark1". An
  // arena that is not in the catalogue adds neither name nor version, hence "r1T".
  const Case cases[] = {
      {"", "", "park", "r1park1"},   {"", "T", "park", "r1Tpark1"}, {"  ", "", "park", "r1park1"},
      {"base", "T", "park", "baseTpark1"}, {"", "T", "nowhere", "r1T"},  {"", "", "", "r1"},
  };
  Room& room = AddRoom("r1");
  for (const Case& c : cases) {
    room.serverRoomName_ = c.base;
    room.gameConfigToken_ = c.token;
    room.artSceneName = c.arena;
    EXPECT_EQ(room.serverRoomName(), c.expected) << "base '" << c.base << "' token '" << c.token << "'";
  }
}

TEST_F(RoomsTest, TrophiesOfAMatchFollowTheRoomsRules) {
  struct Case {
    int start;
    EndType end;
    int expected;
  };
  // A win adds 3 and stops at 20, so 19 gives 20 and not 22. A loss takes 3 and stops at 0, so 2
  // gives 0 and not -1. A cancel leaves the count as it was.
  const Case cases[] = {
      {19, EndType::Won, 20}, {20, EndType::Won, 20}, {5, EndType::Won, 8},   {2, EndType::Lost, 0},
      {5, EndType::Lost, 2},  {1, EndType::Lost, 0},  {5, EndType::Cancel, 5}, {0, EndType::Cancel, 0},
  };
  Room& room = AddRoom("r1", 0, 0);
  for (const Case& c : cases) {
    // Written straight into the saved data, so each case starts from its own count although all of
    // them share one room.
    room.data()->trophiesWon = c.start;
    Play(room, c.end);
    EXPECT_EQ(room.wonTrophyCount(), c.expected) << "from " << c.start << " end " << int(c.end);
  }
}

TEST_F(RoomsTest, AWinPaysThePrizeAndCountsTheStreaks) {
  Room& room = AddRoom("r1", 50, 100);
  Wallet().SetCurrency(CurrencyType::coins, 500);
  auto winnings = Play(room, EndType::Won);
  // 500 less the fee of 50 plus the prize of 100.
  EXPECT_EQ(Coins(), 550);
  ASSERT_TRUE(winnings);
  EXPECT_EQ(winnings->prize->cost, 100);
  EXPECT_TRUE(winnings->showNextMatch);
  Play(room, EndType::Won);
  Play(room, EndType::Lost);
  Play(room, EndType::Won);
  const auto& data = *room.data();
  EXPECT_EQ(data.timesPlayed, 4);
  EXPECT_EQ(data.wonGames, 3);
  // Over win, win, loss, win the current streak runs 1, 2, 0, 1, while the maximum keeps the 2
  // from before the loss.
  EXPECT_EQ(data.wonGamesInRow, 1);
  EXPECT_EQ(data.maxWonGameInRow, 2);
  EXPECT_EQ(Settings().roomDataBackend()->maxWonGameInRow, 2);
  // Three prizes of 100. The fees paid for the four matches are not subtracted.
  EXPECT_EQ(Settings().roomDataBackend()->totalCoinsWon, 300);
  EXPECT_EQ(*Settings().roomDataBackend()->lastRoomPlayedName, "r1");
  EXPECT_EQ(db.LastRoomPlayed(), &room);
}

TEST_F(RoomsTest, OnlyCoinPrizesCountAsCoinsWon) {
  Room& room = AddRoom("r1", 0, 0);
  room.prize = SingleCurrencyPrice(25, CurrencyType::xadollars);
  // The starting balance is read rather than assumed, so the check holds whatever a fresh save
  // contains.
  const int64_t dollars = Wallet().CurrencyCount(CurrencyType::xadollars);
  Play(room, EndType::Won);
  EXPECT_EQ(Wallet().CurrencyCount(CurrencyType::xadollars), dollars + 25);
  EXPECT_EQ(Settings().roomDataBackend()->totalCoinsWon, 0);
}

TEST_F(RoomsTest, ACancelledMatchGivesBackTheFeeTrophiesAndPlayCount) {
  Room& room = AddRoom("r1", 50, 100);
  Wallet().SetCurrency(CurrencyType::coins, 500);
  room.data()->trophiesWon = 7;
  auto winnings = Play(room, EndType::Cancel);
  // The fee takes the wallet to 450 and the cancel brings it back to 500; the prize of 100 is not
  // paid.
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(room.wonTrophyCount(), 7);
  EXPECT_EQ(room.data()->timesPlayed, 0);
  ASSERT_TRUE(winnings);
  EXPECT_TRUE(winnings->showNextMatch);
}

TEST_F(RoomsTest, ARefundRestoresTheCountEvenAboveTheCap) {
  // A wallet over its cap (the cap was lowered since) pays the fee and a
  // cancel must not lose what it had.
  WriteConfig(R"({"coinsCap": 1000})");
  Room& room = AddRoom("r1", 50, 0);
  Wallet().RestoreCurrency(CurrencyType::coins, 2000);
  // Without this cap in force, the final check would pass even if refunds were clamped.
  ASSERT_EQ(Wallet().MaxCurrencyCount(CurrencyType::coins), 1000);
  // The fee leaves 1950, still above the cap. A refund clamped like an ordinary gain would end at
  // 1000 instead of 2000.
  Play(room, EndType::Cancel);
  EXPECT_EQ(Coins(), 2000);
}

TEST_F(RoomsTest, AFeeThatCannotBePaidStartsNothing) {
  Room& room = AddRoom("r1", 50, 100);
  Wallet().SetCurrency(CurrencyType::coins, 49);
  room.data()->trophiesWon = 6;
  EXPECT_FALSE(room.CanPayFee());
  GameArguments ga;
  // Called directly instead of through Play, because the returned false is part of what is
  // checked.
  EXPECT_FALSE(room.OnMatchStart(&ga));
  MatchEndArguments end;
  end.gameArguments = &ga;
  end.endType = EndType::Won;
  // Even a reported win must change nothing here: without a started match there is no prize, no
  // trophy and no play count.
  room.OnMatchEnd(end);
  EXPECT_EQ(Coins(), 49);
  EXPECT_EQ(room.wonTrophyCount(), 6);
  EXPECT_EQ(room.data()->timesPlayed, 0);
  EXPECT_EQ(Settings().roomDataBackend()->totalCoinsWon, 0);
}

TEST_F(RoomsTest, TheNextMatchIsOfferedOnlyWithoutANewRoomAndWithTheFee) {
  Room& first = AddRoom("r1", 50, 10);
  Room& second = AddRoom("r2", 50, 10, LockCondition::LockType::Trophies, 3);
  Wallet().SetCurrency(CurrencyType::coins, 500);
  EXPECT_EQ(db.FirstNewRoom(), nullptr);
  auto winnings = Play(first, EndType::Won);  // 3 trophies: r2 opens
  EXPECT_EQ(db.FirstNewRoom(), &second);
  // The wallet holds 460, plenty for another fee, so it is the newly opened room that holds back
  // the offer. Once r2 is marked as seen, the next win offers a match again.
  EXPECT_FALSE(winnings->showNextMatch);
  second.setSeenUnlocked(true);
  EXPECT_EQ(db.FirstNewRoom(), nullptr);
  EXPECT_TRUE(Play(first, EndType::Won)->showNextMatch);
  Wallet().SetCurrency(CurrencyType::coins, 60);  // 10 left after the fee
  EXPECT_FALSE(Play(first, EndType::Lost)->showNextMatch);
  EXPECT_EQ(Coins(), 10);
}

TEST_F(RoomsTest, ARoomOnceUnlockedStaysOpenAfterTrophiesAreLost) {
  Room& first = AddRoom("r1", 0, 0);
  Room& second = AddRoom("r2", 0, 0, LockCondition::LockType::Trophies, 3);
  // The win brings exactly the 3 trophies r2 asks for and the loss takes them away again. The test
  // does not query the lock in between, so playing the matches must itself record the unlock.
  Play(first, EndType::Won);
  Play(first, EndType::Lost);
  EXPECT_EQ(first.wonTrophyCount(), 0);
  EXPECT_TRUE(second.lockCondition.IsOpen(LockCondition::LockOpenArgs::Create(nullptr)));
  EXPECT_EQ(db.FirstNewRoom(), &second);
}

TEST_F(RoomsTest, UnlockMessagesAndSeasons) {
  LockCondition lock;
  LockCondition::LockOpenArgs args{12, "Olive Hills"};
  EXPECT_EQ(lock.UnlockMessage(args), "Open");
  EXPECT_TRUE(lock.isAlwaysOpen());
  lock.lockType = LockCondition::LockType::Trophies;
  lock.count = 30;
  // The message gives the trophies still missing, 30 - 12 = 18, not the total. The lock opens at
  // exactly 30.
  EXPECT_EQ(lock.UnlockMessage(args), "Collect 18 <sprite name=\"UI_Menu_Icon_Trophy\"/> to open Olive Hills");
  EXPECT_FALSE(lock.IsOpen(args));
  args.totalTrophyCount = 30;
  EXPECT_TRUE(lock.IsOpen(args));

  Room& a = AddRoom("a", 0, 0);
  Room& b = AddRoom("b", 0, 0);
  a.lootSeason_ = 2;
  b.lootSeason_ = 5;
  EXPECT_EQ(db.MaxPlayedPlayerSeason(), 0);
  Play(a, EndType::Lost);
  // A lost match is enough for a room's season to count, while the higher season 5 of the unplayed
  // room does not.
  EXPECT_EQ(db.MaxPlayedPlayerSeason(), 2);
  EXPECT_EQ(db.GetRoomById("nothing"), nullptr);
  // A saved name that matches no room must still yield a usable room rather than null.
  Settings().roomDataBackend()->lastRoomPlayedName = "gone";
  EXPECT_EQ(db.LastRoomPlayed(), &a);
  b.isOnlyForEditor = true;
  EXPECT_EQ(db.visibleRooms().size(), 1u);
  EXPECT_EQ(db.rooms().size(), 2u);
}

TEST(RoomsCatalogueTest, ABrokenCatalogueIsRefusedNamingTheRoom) {
  // Each text breaks one rule: rooms not an array, missing id, repeated id, negative cost, unknown
  // currency, lock type out of range, and a trophy count that is not a number.
  const char* broken[] = {
      R"({"rooms": {}})",
      R"({"rooms": [{"displayName": "no id"}]})",
      R"({"rooms": [{"id": "a"}, {"id": "a"}]})",
      R"({"rooms": [{"id": "a", "fee": {"cost": -1}}]})",
      R"({"rooms": [{"id": "a", "prize": {"cost": 5, "currency": "gold"}}]})",
      R"({"rooms": [{"id": "a", "lockCondition": {"lockType": 7}}]})",
      R"({"rooms": [{"id": "a", "winTrophy": "three"}]})",
  };
  for (const char* text : broken) {
    MultiplayerRoomsDB db;
    // Exceptions of nlohmann do not derive from std::invalid_argument, so a bare parse or type
    // error would fail this check; the catalogue has to raise the refusal itself.
    EXPECT_THROW(db.FromJson(nlohmann::json::parse(text)), std::invalid_argument) << text;
  }
}

// The shipped catalogue, read as the game reads the main configuration.
class ShippedRoomsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
  }
  // The loop is reset while the data folder still points at the temporary one. The fixture's
  // members are destroyed after TearDown, so that folder still exists at this point.
  void TearDown() override {
    engine::Loop::Reset();
    engine::DataFolder::SetPath({});
  }
  doubles::TempFolder data;
  test_common::ShippedContent content;
};

TEST_F(ShippedRoomsTest, TheMainConfigurationCarriesRoomsWithFeesPrizesAndLocks) {
  RegisterOnlineTypes();
  MainConfig::Loader loader;
  MainConfig* config = content.LoadMainConfig(loader);
  ASSERT_NE(config, nullptr);
  MultiplayerRoomsDB* db = MultiplayerRoomsDB::Of(*config);
  ASSERT_NE(db, nullptr);
  const auto& rooms = db->visibleRooms();
  // Stops the test on a short list, which also keeps the call to front() below valid.
  ASSERT_GE(rooms.size(), 3u);
  std::set<std::string> names;
  int locked = 0;
  for (Room* room : rooms) {
    EXPECT_NE(room->artSceneDef(), nullptr) << room->id;
    EXPECT_FALSE(room->fee.isFree()) << room->id;
    // Compares the bare amounts; the currencies are not part of the check.
    EXPECT_GT(room->prize.cost, room->fee.cost) << room->id;
    // insert reports false for a name already in the set, so two rooms sharing a server name fail
    // here.
    EXPECT_TRUE(names.insert(room->serverRoomName()).second) << room->id;
    if (room->lockCondition.canOpen()) ++locked;
  }
  EXPECT_GE(locked, 2);
  EXPECT_TRUE(rooms.front()->lockCondition.isAlwaysOpen());
  EXPECT_EQ(db->GetRoomById("town")->serverRoomName(), "townflat1");
}

}  // namespace
