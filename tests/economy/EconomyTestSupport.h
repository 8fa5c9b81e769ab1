#pragma once
// What the economy tests share: the player settings over a save in a
// temporary data folder (the profile tests' world), a small ball catalogue
// made on the spot, box catalogues read from JSON text, and the server clock
// put into a known time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "src/backend/ServerTime.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/MainConfig.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/profile/ProfileTestSupport.h"

namespace economy_test {

using Ball = BocceBallsDB::Ball;
using BoxDescriptor = LootBoxesDB::BoxDescriptor;
using Args = BoxDescriptor::CreateLootArguments;

// A ball with three levels (cards 2 and 4 to the next ones).
inline std::unique_ptr<Ball> MakeBall(const std::string& name, int season, CollectableCardType rarity,
                                      bool preowned = false) {
  auto ball = std::make_unique<Ball>();
  ball->name = name;
  ball->season = season;
  ball->cardType = rarity;
  ball->preowned = preowned;
  for (int cards : {2, 4, 0}) {
    BocceBallsDB::PropertyLevel level;
    level.cardCount = cards;
    ball->levels.push_back(level);
  }
  return ball;
}

inline std::unique_ptr<LootBoxesDB> ReadBoxes(const nlohmann::json& json) {
  auto db = std::make_unique<LootBoxesDB>();
  db->FromJson(json);
  return db;
}

// One box type Box1 whose single variation gives `loot` in season 0.
inline nlohmann::json OneBox(const nlohmann::json& loot) {
  return {{"boxes", {{{"name", "Test"}, {"type", "Box1"}, {"variations", {{{"seasonLoot", {loot}}}}}}}}};
}

class EconomyTest : public profile_test::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    engine::Application::SetPlaying(true);
    balls = std::make_unique<BocceBallsDB>();
    ASSERT_NE(XaPlayerSettings::instance(), nullptr);
  }
  void TearDown() override {
    balls.reset();
    ProfileTest::TearDown();
  }

  XaPlayerSettings& Settings() { return *XaPlayerSettings::instance(); }
  WalletManager& Wallet() { return *Settings().walletManager(); }
  CardsData& Cards() { return *Settings().cardsData(); }
  LootBoxesBackend& Backend() { return LootBoxesBackend::Of(Settings()); }

  Ball* AddBall(const std::string& name, int season, CollectableCardType rarity, bool preowned = false) {
    return balls->AddBall(MakeBall(name, season, rarity, preowned));
  }

  Args ArgsFor(int season, int variationIndex = 0) {
    Args args;
    args.allBalls = balls->NewPlayingBallsList();
    args.ownedBalls = balls->OwnedBalls(Cards());
    args.season = season;
    args.variationIndex = variationIndex;
    return args;
  }

  // The server clock, known at `now`.
  static ServerTime& KnownServerTime(engine::DateTime now) {
    ServerTime& clock = *ServerTime::instance();
    clock.currentState = std::make_shared<ServerTime::State>();
    clock.currentState->serverTimeStatus = ServerTime::ServerTimeStatus::GotServerTime;
    clock.currentState->lastKnownServerTime = now;
    return clock;
  }
  // Frames of unscaled time move a known server clock on.
  static void RunFrames(int frames, float seconds) { test_common::Frames(frames, seconds); }

  std::unique_ptr<BocceBallsDB> balls;
};

}  // namespace economy_test
