#pragma once
// The one standings rule of a match, as a pure function of plain data: from
// the balls of a world (the palina first) to who holds the closest ball per
// side and overall, who leads, which balls score, whether every side has
// thrown its balls and who throws next. The hub's widgets, the local rules
// and the shell all read the standings from here; a server that only holds
// world snapshots computes the very same standings.
//
// Definitions: the palina is the first ball; a ball's distance is the 3D
// distance between its centre and the palina's; a ball is in play once
// thrown and not removed from the game. Nothing counts (no thrown balls, no
// closest ball) while the palina is not in play. Among equal distances the
// ball earlier in the list is the closer one.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/records/match/XaBocce.h"

struct StandingsBall {
  int side = 0;  // the owner's player index
  bool thrown = false;
  bool removed = false;  // left the game
  engine::Vector3 position;

  bool inPlay() const { return thrown && !removed; }
};

// The balls of a world in list order; the first is the palina.
using StandingsWorld = std::vector<StandingsBall>;

struct Standings {
  static constexpr int kNone = -1;

  struct Side {
    int thrown = 0;  // thrown balls, those that left the game included
    int inPlay = 0;
    int closest = kNone;  // index of the side's closest ball in play
    float closestDistance = 0;
  };

  bool palinaInPlay = false;
  std::array<Side, 2> sides;
  // The closest ball in play of any side, and its side: the side that leads.
  int closest = kNone;
  float closestDistance = 0;
  int leader = kNone;
  // The leader as the range measure shows it: the side whose best ball is
  // strictly closer, side 1 on an exact tie; with it its furthest scoring
  // ball (a ball in play not farther than the other side's best).
  int measureLeader = kNone;
  int furthestScoring = kNone;

  bool hasLeader() const { return leader != kNone; }
  // Both sides have thrown at least ballsPerSide balls.
  bool IsAllBallsThrown(int ballsPerSide) const;
  // Who throws after `justThrew`: the side without the closest ball (the
  // thrower again while no ball is in play), skipping once a side that has
  // thrown ballsPerSide balls.
  int NextThrower(int justThrew, int ballsPerSide) const;
};

float DistanceToPalina(std::span<const StandingsBall> world, int index);

Standings ComputeStandings(std::span<const StandingsBall> world);

enum class BallComparison : int { Closest = 0, Furthest = 1 };

// The closest or furthest ball in play other than the palina, of one side
// (or of any side with Standings::kNone), earlier balls winning ties;
// kNone when there is none or the palina is not in play.
int FindBall(std::span<const StandingsBall> world, BallComparison comparison, int side = Standings::kNone);

// The balls in play of `side`, in list order, no farther than maxDistance.
std::vector<int> BallsWithin(std::span<const StandingsBall> world, int side, float maxDistance);

// The balls the markers show: the balls in play of the side holding the
// closest ball that are not farther than the other side's best; empty
// without a closest ball.
std::vector<int> MarkedBalls(std::span<const StandingsBall> world, const Standings& standings);

// The standings world of a snapshot taken at rest after a throw (every ball
// in it has been thrown), in ball index order; a ball's side is the index of
// its player's id in playerIds (side 1 for an id not among them).
StandingsWorld StandingsWorldOf(const XaBocce::WorldState& snapshot, std::span<const std::string> playerIds);
