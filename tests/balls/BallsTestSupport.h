#pragma once
// A loaded test catalogue and a player's card collection over an in-memory
// save that counts its saves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/balls/CardsData.h"
#include "src/balls/SavedCard.h"

namespace balls_test {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Resources::SetRoot(BALLS_TEST_DATA);
    db = engine::Resources::Load<BocceBallsDB>("TestBallCatalogue");
    ASSERT_NE(db, nullptr);
    cards.Reinit(model, [this] { ++saves; });
  }
  void TearDown() override {
    engine::Loop::Reset();
  }

  BocceBallsDB::Ball& BallNamed(const std::string& name) {
    BocceBallsDB::Ball* b = db->GetBall(name);
    if (!b) throw std::runtime_error("no ball " + name);
    return *b;
  }
  // The saved entry of a ball (made when missing, as the game does).
  ProtoModels::CardData::Card& Saved(const std::string& name) { return *cards.GetOrCreate(name).card(); }

  BocceBallsDB* db = nullptr;
  ProtoModels::PlayerModel model;
  CardsData cards;
  int saves = 0;
};

}  // namespace balls_test
