// The one standings rule over plain worlds: a table of worlds with the
// standings and the next thrower each must give, the scoring balls, and a
// snapshot read back into the same world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/match/Standings.h"

namespace {

constexpr int kNone = Standings::kNone;

// Balls along +z from a palina at the origin.
StandingsBall At(int side, float distance, bool thrown = true, bool removed = false) {
  // The shared height of 0.1 cancels out, so a ball's distance from the palina is exactly its z.
  return {side, thrown, removed, {0, 0.1f, distance}};
}
// It carries side 0 but must not enter that side's count: a world with nothing else gives thrown0
// as 0.
const StandingsBall kPalina = At(0, 0);

// One row of the table. Ball numbers are indexes into the world, where the palina takes 0, so the
// first ball after it is 1. kNone stands for no such ball or side.
struct Case {
  const char* name;
  StandingsWorld world;
  int justThrew;
  int closest;  // index of the overall closest ball
  int leader;
  int measureLeader;
  int furthestScoring;
  int thrown0, thrown1;
  int next;
  bool allThrown;
};

TEST(StandingsRuleTest, TableOfWorlds) {
  // Two rows need tracing. In the exact tie, ball 1 is closest and side 0 leads, while
  // measureLeader is 1 and the furthest scoring ball is side 1's ball 2. In the full side row,
  // side 1 leads with ball 4 at 1, so side 0 would be next, but it has thrown its 3 and side 1
  // goes again.
  const std::vector<Case> cases = {
      {"only the palina: the thrower again", {kPalina}, 0, kNone, kNone, kNone, kNone, 0, 0, 0, false},
      {"an unthrown ball in hand counts for nothing", {kPalina, At(0, 1, false)}, 0, kNone, kNone, kNone, kNone, 0, 0,
       0, false},
      {"side 0 closest: side 1 throws", {kPalina, At(0, 1)}, 0, 1, 0, 0, 1, 1, 0, 1, false},
      {"the leader waits while the other side throws", {kPalina, At(0, 1), At(1, 2)}, 1, 1, 0, 0, 1, 1, 1, 1, false},
      {"scoring balls reach to the opponent's best", {kPalina, At(0, 1), At(0, 3), At(1, 2)}, 0, 1, 0, 0, 1, 2, 1, 1,
       false},
      {"equal distance still scores", {kPalina, At(0, 1), At(0, 2), At(1, 2)}, 1, 1, 0, 0, 2, 2, 1, 1, false},
      {"an exact tie: the earlier ball leads, the measure names side 1", {kPalina, At(0, 2), At(1, 2)}, 1, 1, 0, 1, 2,
       1, 1, 1, false},
      {"every ball out: the thrower again", {kPalina, At(0, 1, true, true), At(1, 2, true, true)}, 1, kNone, kNone,
       kNone, kNone, 1, 1, 1, false},
      {"a full side is skipped", {kPalina, At(0, 3), At(0, 4), At(0, 5), At(1, 1)}, 1, 4, 1, 1, 4, 3, 1, 1, false},
      {"a palina out of play counts nothing", {At(0, 0, true, true), At(0, 1), At(1, 2)}, 1, kNone, kNone, kNone, kNone,
       0, 0, 1, false},
      {"both sides full: the match ends", {kPalina, At(0, 1), At(1, 2), At(0, 3), At(1, 4), At(0, 5), At(1, 6, true, true)},
       1, 1, 0, 0, 1, 3, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Standings s = ComputeStandings(c.world);
    EXPECT_EQ(s.closest, c.closest);
    EXPECT_EQ(s.leader, c.leader);
    EXPECT_EQ(s.hasLeader(), c.leader != kNone);
    EXPECT_EQ(s.measureLeader, c.measureLeader);
    EXPECT_EQ(s.furthestScoring, c.furthestScoring);
    EXPECT_EQ(s.sides[0].thrown, c.thrown0);
    EXPECT_EQ(s.sides[1].thrown, c.thrown1);
    // The standings come from the world alone. Who threw last and the 3 balls per side enter here,
    // and justThrew decides the turn when nobody leads.
    EXPECT_EQ(s.NextThrower(c.justThrew, 3), c.next);
    EXPECT_EQ(s.IsAllBallsThrown(3), c.allThrown);
  }
}

// Ball 4 at 1.5 would be side 0's best but is removed: it stays in the thrown count of 2, leaves
// inPlay at 1, and the closest ball becomes number 2 at 2.5.
TEST(StandingsRuleTest, SidesKeepTheirClosestBallAndCountsInPlay) {
  const StandingsWorld world = {kPalina, At(1, 4), At(0, 2.5f), At(1, 3), At(0, 1.5f, true, true)};
  const Standings s = ComputeStandings(world);
  EXPECT_TRUE(s.palinaInPlay);
  EXPECT_EQ(s.sides[0].closest, 2);
  EXPECT_FLOAT_EQ(s.sides[0].closestDistance, 2.5f);
  EXPECT_EQ(s.sides[0].thrown, 2);
  EXPECT_EQ(s.sides[0].inPlay, 1);
  EXPECT_EQ(s.sides[1].closest, 3);
  EXPECT_EQ(s.sides[1].inPlay, 2);
  EXPECT_FLOAT_EQ(s.closestDistance, 2.5f);
  // Without a side the search covers both and finds side 1's ball at 4; with side 0 it finds the
  // ball at 2.5.
  EXPECT_EQ(FindBall(world, BallComparison::Furthest), 1);
  EXPECT_EQ(FindBall(world, BallComparison::Furthest, 0), 2);
}

TEST(StandingsRuleTest, MarkedBallsAreTheLeadersBallsUpToTheOthersBest) {
  // Side 1's best is 2, so side 0's balls at 1 and 2 are marked, the equal one included. The ball
  // at 3 lies beyond, and the one at 0.5 is removed.
  const StandingsWorld world = {kPalina, At(0, 1), At(1, 2), At(0, 2), At(0, 3), At(0, 0.5f, true, true)};
  EXPECT_EQ(MarkedBalls(world, ComputeStandings(world)), (std::vector<int>{1, 3}));
  const StandingsWorld alone = {kPalina, At(1, 2), At(1, 5)};
  EXPECT_EQ(MarkedBalls(alone, ComputeStandings(alone)), (std::vector<int>{1, 2})) << "no other ball: all in play";
  const StandingsWorld none = {kPalina};
  EXPECT_TRUE(MarkedBalls(none, ComputeStandings(none)).empty());
}

TEST(StandingsRuleTest, AnEmptyWorldHasNoStandings) {
  const Standings s = ComputeStandings(StandingsWorld{});
  EXPECT_FALSE(s.palinaInPlay);
  EXPECT_FALSE(s.hasLeader());
  // With no leader the turn stays with whoever threw last, here side 1.
  EXPECT_EQ(s.NextThrower(1, 3), 1);
}

TEST(StandingsRuleTest, ASnapshotGivesTheSameStandingsInBallIndexOrder) {
  XaBocce::WorldState snapshot;
  auto add = [&](int index, const std::string& player, float z, bool destroyed) {
    XaBocce::Ball b;
    b.Index = index;
    b.Player = player;
    b.IsDestroyed = destroyed;
    XaBocce::Vector3 p;
    p.y = 0.1f;
    p.z = z;
    b.Position = p;
    snapshot.Balls.push_back(b);
  };
  // Added out of order on purpose: the world must be ordered by Index, not by position in the
  // snapshot, or the lookups by number below would hit other balls.
  add(2, "b", 2, false);
  add(0, "a", 0, false);
  add(3, "a", 0.5f, true);
  add(1, "a", 3, false);
  // A player's place in this list is the side number, so "b" becomes side 1.
  const std::vector<std::string> ids = {"a", "b"};
  const StandingsWorld world = StandingsWorldOf(snapshot, ids);
  ASSERT_EQ(world.size(), 4u);
  EXPECT_EQ(world[2].side, 1);
  EXPECT_TRUE(world[3].removed);
  const Standings s = ComputeStandings(world);
  EXPECT_EQ(s.closest, 2) << "ball 2 of side 1; the removed ball 3 does not count";
  EXPECT_EQ(s.leader, 1);
  // Ball 1 and the removed ball 3; the palina also belongs to "a" but is not counted.
  EXPECT_EQ(s.sides[0].thrown, 2);
  EXPECT_EQ(s.NextThrower(0, 3), 0);
}

}  // namespace
