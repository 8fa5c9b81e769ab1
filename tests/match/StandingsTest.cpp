/*
 * Places balls around a palina by hand and checks what GameMechanicsUI derives from them: the
 * closest ball, the measured range, the views per side, the range circle and the ball markers.
 * Each test appends balls to the hub's list, then asks the hub to compute from that list. The
 * order of adding matters, because ties are settled by place in the list, except in the range
 * measure, which names side 1. Side views are read through playerSet, which two tests first fill
 * with Init.
 */
#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "src/match/GameArguments.h"
#include "src/match/GameMechanicsUI.h"
#include "src/physics/BocceBall.h"

namespace {

using Comparison = GameMechanicsUI::BallToTargetComparison;

// Balls placed by hand along +z from a palina at the origin; no bodies are
// needed for the standings.
class StandingsTest : public ::testing::Test {
 protected:
  // The hub must exist before the palina, as Add names and stores balls through its list. Adding
  // the palina first puts it at index 0.
  void SetUp() override {
    engine::Loop::Reset();
    hub = engine::GameObject::Create("Hub")->AddComponent<GameMechanicsUI>();
    palina = Add(-1, 0);
  }
  // A negative side makes the palina. It gets playerIndex 0, so isTarget is what tells it apart
  // from side 0's balls.
  BocceBall* Add(int side, float distance, bool thrown = true, bool removed = false) {
    auto* ball = engine::GameObject::Create("Ball" + std::to_string(hub->balls.size()))->AddComponent<BocceBall>();
    ball->isStarted = thrown;
    ball->isRemovedFromGame = removed;
    ball->playerIndex = side < 0 ? 0 : side;
    ball->isTarget = side < 0;
    ball->GetTransform()->SetPosition({0, 0.1f, distance});
    hub->balls.push_back(ball);
    return ball;
  }
  // Measures afresh from the current list and flags, so a test may change either and call it
  // again.
  GameMechanicsUI::CircleRangeMeasure Measure() { return hub->GetRangeMeasure(hub->balls, &ga); }

  GameMechanicsUI* hub = nullptr;
  BocceBall* palina = nullptr;
  GameArguments ga;
};

TEST_F(StandingsTest, OnlyThePalinaGivesNoLeader) {
  EXPECT_FALSE(GameMechanicsUI::ClosestBallToTorget(hub->balls, palina).isFound());
  EXPECT_FALSE(Measure().isActive());
  // Now even the palina is gone, and the measure must still answer with an inactive result.
  hub->balls.clear();
  EXPECT_FALSE(Measure().isActive());
}

TEST_F(StandingsTest, AnUnthrownOrLostPalinaHasNoStandings) {
  Add(0, 1);
  palina->isStarted = false;
  EXPECT_FALSE(GameMechanicsUI::ClosestBallToTorget(hub->balls, palina).isFound());
  // Thrown again, so that removal is the sole reason for the next result.
  palina->isStarted = true;
  palina->isRemovedFromGame = true;
  EXPECT_FALSE(Measure().isActive());
  EXPECT_TRUE(hub->playerSet.GetPlayer(0).thrownBalls().empty()) << "no thrown count while the palina is out";
}

// Side 1's best is 2.0, so the ball at 3.0 does not score. That leaves a1 as both the closest and
// the furthest scoring ball.
TEST_F(StandingsTest, TheLeadersScoringBallsReachToTheOpponentsBest) {
  BocceBall* a1 = Add(0, 1.0f);
  Add(0, 3.0f);
  Add(1, 2.0f);
  GameMechanicsUI::CircleRangeMeasure m = Measure();
  ASSERT_TRUE(m.isActive());
  EXPECT_EQ(m.furthestBall.Get(), a1);
  EXPECT_EQ(m.closestBall.Get(), a1);
  EXPECT_EQ(m.playerToShowTag, 0);
}

TEST_F(StandingsTest, EqualDistanceStillScores) {
  Add(0, 1.0f);
  BocceBall* a2 = Add(0, 2.0f);
  Add(1, 2.0f);
  EXPECT_EQ(Measure().furthestBall.Get(), a2);
}

// The two queries differ on a tie: the plain search keeps the first ball in the list, while the
// measure takes side 1 and its ball.
TEST_F(StandingsTest, ExactTieMakesSideOneLeadButTheEarlierBallIsClosest) {
  BocceBall* first = Add(0, 2.0f);
  BocceBall* second = Add(1, 2.0f);
  EXPECT_EQ(GameMechanicsUI::ClosestBallToTorget(hub->balls, palina).ball.Get(), first);
  GameMechanicsUI::CircleRangeMeasure m = Measure();
  EXPECT_EQ(m.closestBall.Get(), second);
  EXPECT_EQ(m.playerToShowTag, 1);
}

// The near tie goes to a side 0 ball and the far tie to a side 1 ball, so list order decides and
// not the side number.
TEST_F(StandingsTest, FurthestAndClosestKeepTheEarlierBallOnTies) {
  BocceBall* near1 = Add(0, 1.0f);
  Add(1, 1.0f);
  BocceBall* far1 = Add(1, 4.0f);
  Add(0, 4.0f);
  EXPECT_EQ(GameMechanicsUI::FindBallToTarget(hub->balls, palina, Comparison::Closest).ball.Get(), near1);
  EXPECT_EQ(GameMechanicsUI::FindBallToTarget(hub->balls, palina, Comparison::Furthest).ball.Get(), far1);
  EXPECT_FLOAT_EQ(GameMechanicsUI::FindBallToTarget(hub->balls, palina, Comparison::Furthest).distance, 4.0f);
}

TEST_F(StandingsTest, BallsThatLeftTheGameCountAsThrownButNeverStand) {
  Add(0, 0.5f, true, true);
  BocceBall* kept = Add(0, 3.0f);
  Add(1, 1.0f, false);  // in hand: not thrown
  // The reference is taken before Init and read after it, so Init has to update the same Player
  // object in place.
  GameMechanicsUI::Player& side0 = hub->playerSet.GetPlayer(0);
  hub->playerSet.Init(&hub->balls);
  EXPECT_EQ(side0.thrownBalls().size(), 2u);
  EXPECT_EQ(side0.thrownBallsInGame().size(), 1u);
  EXPECT_TRUE(hub->playerSet.GetPlayer(1).thrownBalls().empty());
  EXPECT_EQ(GameMechanicsUI::ClosestBallToTorget(hub->balls, palina).ball.Get(), kept);
  GameMechanicsUI::CircleRangeMeasure m = Measure();
  EXPECT_EQ(m.furthestBall.Get(), kept) << "a single side leads with its furthest ball in play";
  EXPECT_EQ(m.playerToShowTag, 0);
  // Side 0 has thrown 2 but side 1 none, so a limit of 2 is not met; a limit of 0 is met at once.
  EXPECT_FALSE(hub->playerSet.IsAllBallsThrown(2));
  EXPECT_TRUE(hub->playerSet.IsAllBallsThrown(0));
}

TEST_F(StandingsTest, ViewsWrapAndBelowDistanceSelectsInclusively) {
  Add(1, 1.0f);
  Add(1, 2.0f);
  Add(1, 2.5f);
  hub->playerSet.Init(&hub->balls);
  // Indexes wrap over the two sides, so 3 means side 1.
  EXPECT_EQ(&hub->playerSet.GetPlayer(3), &hub->playerSet.GetPlayer(1));
  EXPECT_EQ(&hub->playerSet.OtherPlayer(1), &hub->playerSet.GetPlayer(0));
  GameMechanicsUI::Player& side1 = hub->playerSet.GetPlayer(1);
  EXPECT_EQ(side1.BallsBelowDistance(2.0f).size(), 2u);
  // The limit of 2.4 leaves out the ball at 2.5, so the answer is the one at 2.0.
  EXPECT_FLOAT_EQ(GameMechanicsUI::DistanceToTarget(side1.FurthestBallBelowDistance(2.4f), palina), 2.0f);
  EXPECT_EQ(side1.FurthestBallBelowBall(nullptr), nullptr);
}

TEST_F(StandingsTest, CircleReachesTheClosestBallWhenAsked) {
  engine::GameObject* circleGo = engine::GameObject::Create("Circle");
  hub->rangeCircle = circleGo->AddComponent<RangeCircle>();
  BocceBall* a1 = Add(0, 1.0f);
  BocceBall* a2 = Add(0, 1.5f);
  Add(1, 2.0f);
  hub->UpdateCircleRange(hub->balls, &ga);
  EXPECT_EQ(hub->rangeCircle->furthestBall.Get(), a2);
  // By default the circle reaches a2 at 1.5, the furthest ball within side 1's 2.0. This flag
  // pulls it in to a1 at 1.0.
  ga.useClosestBall = true;
  hub->UpdateCircleRange(hub->balls, &ga);
  EXPECT_EQ(hub->rangeCircle->furthestBall.Get(), a1);
  EXPECT_TRUE(circleGo->ActiveSelf());
  // Keeps just the palina at index 0; with no leader the circle must hide.
  hub->balls.resize(1);
  hub->UpdateCircleRange(hub->balls, &ga);
  EXPECT_FALSE(circleGo->ActiveSelf());
}

TEST_F(StandingsTest, MarkersFollowTheSideOfTheEarlierBallOnATie) {
  hub->ballMarkers = engine::GameObject::Create("Markers")->AddComponent<BallMarkers>();
  BocceBall* a = Add(0, 2.0f);
  Add(1, 2.0f);
  BocceBall* a2 = Add(0, 1.0f);
  hub->UpdateBallMarkers(hub->balls);
  ASSERT_EQ(hub->ballMarkers->markedBalls.size(), 2u) << "side 0 leads; both its balls are not beyond side 1's 2.0";
  EXPECT_EQ(hub->ballMarkers->markedBalls[0].Get(), a2) << "closest first";
  EXPECT_EQ(hub->ballMarkers->markedBalls[1].Get(), a);
  // At 5 this ball no longer leads or scores. Ball a now ties with side 1 at 2.0, and unlike the
  // range measure the markers go to the earlier ball's side.
  a2->GetTransform()->SetPosition({0, 0.1f, 5});
  hub->UpdateBallMarkers(hub->balls);
  ASSERT_EQ(hub->ballMarkers->markedBalls.size(), 1u);
  EXPECT_EQ(hub->ballMarkers->markedBalls[0].Get(), a) << "on a tie the earlier ball's side leads";
}

}  // namespace
