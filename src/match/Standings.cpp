/*
 * Works out the standings from a list of balls whose first entry is the palina, keeping no state
 * between calls. StandingsWorldOf builds such a list from a snapshot, and ComputeStandings counts
 * each side's balls and ranks them through FindBall and BallsWithin. NextThrower, IsAllBallsThrown
 * and MarkedBalls then read the finished result.
 */
#include "src/match/Standings.h"

#include <algorithm>
#include <limits>

namespace {

// Used as the limit when only one side has a ball in play, so that no finite distance is excluded.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

bool PalinaInPlay(std::span<const StandingsBall> world) { return !world.empty() && world.front().inPlay(); }

int OtherSide(int side) { return side == 0 ? 1 : 0; }

// The furthest ball in play of `side` no farther than maxDistance; earlier
// balls win ties.
int FurthestWithin(std::span<const StandingsBall> world, int side, float maxDistance) {
  int best = Standings::kNone;
  float bestDistance = 0;
  for (int i : BallsWithin(world, side, maxDistance)) {
    const float d = DistanceToPalina(world, i);
    if (best == Standings::kNone || d > bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// The caller must pass a non-empty world and a valid index; neither is checked, nor whether the
// balls are in play.
float DistanceToPalina(std::span<const StandingsBall> world, int index) {
  return engine::Vector3::Distance(world[static_cast<size_t>(index)].position, world.front().position);
}

int FindBall(std::span<const StandingsBall> world, BallComparison comparison, int side) {
  if (!PalinaInPlay(world)) return Standings::kNone;
  int best = Standings::kNone;
  float bestDistance = 0;
  for (size_t i = 1; i < world.size(); ++i) {
    const StandingsBall& b = world[i];
    if (!b.inPlay() || (side != Standings::kNone && b.side != side)) continue;
    const float d = DistanceToPalina(world, static_cast<int>(i));
    // The strict comparisons let the earlier ball win a tie: for distances 3, 1 and 1 at indices 1
    // to 3, the closest is index 2.
    const bool better = best == Standings::kNone ||
                        (comparison == BallComparison::Closest ? d < bestDistance : d > bestDistance);
    if (better) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

std::vector<int> BallsWithin(std::span<const StandingsBall> world, int side, float maxDistance) {
  std::vector<int> out;
  if (!PalinaInPlay(world)) return out;
  for (size_t i = 1; i < world.size(); ++i)
    if (world[i].inPlay() && world[i].side == side && DistanceToPalina(world, static_cast<int>(i)) <= maxDistance)
      out.push_back(static_cast<int>(i));
  return out;
}

Standings ComputeStandings(std::span<const StandingsBall> world) {
  Standings s;
  s.palinaInPlay = PalinaInPlay(world);
  if (!s.palinaInPlay) return s;
  for (size_t i = 1; i < world.size(); ++i) {
    const StandingsBall& b = world[i];
    if (!b.thrown || b.side < 0 || b.side > 1) continue;
    Standings::Side& side = s.sides[static_cast<size_t>(b.side)];
    ++side.thrown;
    if (b.inPlay()) ++side.inPlay;
  }
  for (int i = 0; i < 2; ++i) {
    Standings::Side& side = s.sides[static_cast<size_t>(i)];
    side.closest = FindBall(world, BallComparison::Closest, i);
    if (side.closest != Standings::kNone) side.closestDistance = DistanceToPalina(world, side.closest);
  }
  s.closest = FindBall(world, BallComparison::Closest);
  if (s.closest != Standings::kNone) {
    s.closestDistance = DistanceToPalina(world, s.closest);
    s.leader = world[static_cast<size_t>(s.closest)].side;
  }
  const Standings::Side& s0 = s.sides[0];
  const Standings::Side& s1 = s.sides[1];
  const bool has0 = s0.closest != Standings::kNone;
  const bool has1 = s1.closest != Standings::kNone;
  if (has0 && has1) {
    // On a tie this can differ from leader, which follows list order: with side 0 at index 1 and
    // side 1 at index 2, both 2.0 away, leader is 0 and measureLeader is 1.
    s.measureLeader = s0.closestDistance < s1.closestDistance ? 0 : 1;
    // If side 0 has balls at 1.0, 1.8 and 2.5 and side 1's best is at 2.0, the limit is 2.0 and
    // the ball at 1.8 is the furthest scoring one.
    const float limit = s.sides[static_cast<size_t>(OtherSide(s.measureLeader))].closestDistance;
    s.furthestScoring = FurthestWithin(world, s.measureLeader, limit);
  } else if (has0 || has1) {
    s.measureLeader = has0 ? 0 : 1;
    s.furthestScoring = FurthestWithin(world, s.measureLeader, kNoLimit);
  }
  return s;
}

// While the palina is out of play the counts stay 0, so this is false for a positive ballsPerSide.
bool Standings::IsAllBallsThrown(int ballsPerSide) const {
  return std::all_of(sides.begin(), sides.end(), [&](const Side& side) { return side.thrown >= ballsPerSide; });
}

int Standings::NextThrower(int justThrew, int ballsPerSide) const {
  int next = justThrew;
  if (hasLeader()) next = OtherSide(leader);
  // With side 0 leading and side 1 done with its 4 balls, the turn goes back to side 0. There is
  // one switch only, so when both sides are done the result still names a side; IsAllBallsThrown
  // tells that case apart.
  if (sides[static_cast<size_t>(next % 2)].thrown >= ballsPerSide) next = OtherSide(next);
  return next;
}

// The standings must come from this same world, since their distance limit is applied to its
// positions.
std::vector<int> MarkedBalls(std::span<const StandingsBall> world, const Standings& standings) {
  if (!standings.hasLeader()) return {};
  const int other = OtherSide(standings.leader);
  const bool otherHasBall = other >= 0 && other < 2 && standings.sides[static_cast<size_t>(other)].closest != Standings::kNone;
  return BallsWithin(world, standings.leader,
                     otherHasBall ? standings.sides[static_cast<size_t>(other)].closestDistance : kNoLimit);
}

StandingsWorld StandingsWorldOf(const XaBocce::WorldState& snapshot, std::span<const std::string> playerIds) {
  std::vector<const XaBocce::Ball*> ordered;
  for (const XaBocce::Ball& b : snapshot.Balls) ordered.push_back(&b);
  // The palina needs the lowest Index to end up first; balls with equal indices keep their
  // snapshot order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const XaBocce::Ball* a, const XaBocce::Ball* b) { return a->Index < b->Index; });
  StandingsWorld world;
  for (const XaBocce::Ball* b : ordered) {
    StandingsBall ball;
    const auto id = std::find(playerIds.begin(), playerIds.end(), b->Player);
    ball.side = id == playerIds.end() ? 1 : static_cast<int>(id - playerIds.begin());
    ball.thrown = true;
    ball.removed = b->IsDestroyed;
    if (b->Position) ball.position = {b->Position->x, b->Position->y, b->Position->z};
    world.push_back(ball);
  }
  return world;
}
