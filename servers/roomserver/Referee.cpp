/*
 * Checks the numbers, names and world states reported for a bocce game against fixed limits and
 * against the state before. The functions keep no state and change nothing, so the caller holds
 * the started balls and the last accepted world. IsFairStart limits the ball list,
 * IsPhysicalLaunch the throw itself, MayThrow counts what the thrower has left, and
 * FollowsFromThrow compares the worlds before and after.
 */
#include "servers/roomserver/Referee.h"

#include <cmath>

#include "src/records/encoding/ProtoSerializer.h"

namespace servers::referee {

namespace {

bool Within(float v, float bound) { return std::isfinite(v) && std::abs(v) <= bound; }

bool OnCourt(const std::optional<XaBocce::Vector3>& p) {
  // A missing position passes; only one that is present is held to the bounds.
  return !p || (Within(p->x, kMaxCoordinate) && Within(p->y, kMaxCoordinate) && Within(p->z, kMaxCoordinate));
}

bool LengthWithin(const std::optional<XaBocce::Vector3>& v, float bound) {
  if (!v) return true;
  if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return false;
  // The squares are taken in double: 1e20 is a finite float, but its square, 1e40, is beyond the
  // float range.
  const double x = v->x, y = v->y, z = v->z;
  return std::sqrt(x * x + y * y + z * z) <= bound;
}

bool FairName(const XaBocce::BallAndLevel& ball) {
  return !ball.BallType.empty() && ball.BallType.size() <= kMaxNameBytes && ball.BallLevel >= 0;
}

int Uses(const XaBocce::WorldState& world, const std::string& thrower, const XaBocce::BallAndLevel& ball) {
  int used = 0;
  // The ball with index 0 is not counted, so it uses up none of its thrower's started balls.
  for (const XaBocce::Ball& b : world.Balls)
    if (b.Index != 0 && b.Player == thrower && b.BallAndLevel && SameBall(*b.BallAndLevel, ball)) ++used;
  return used;
}

int Count(const std::vector<XaBocce::BallAndLevel>& balls, const XaBocce::BallAndLevel& ball) {
  int n = 0;
  for (const XaBocce::BallAndLevel& b : balls)
    if (SameBall(b, ball)) ++n;
  return n;
}

bool SameKind(const std::optional<XaBocce::BallAndLevel>& a, const std::optional<XaBocce::BallAndLevel>& b) {
  // Two missing balls count as the same; one missing and one present do not.
  if (!a || !b) return !a && !b;
  return SameBall(*a, *b);
}

}  // namespace

bool SameBall(const XaBocce::BallAndLevel& a, const XaBocce::BallAndLevel& b) {
  return a.BallType == b.BallType && a.BallLevel == b.BallLevel;
}

// The ball must be present, while a missing position, velocity or torque passes. Every number must
// be finite, since NaN or infinity would spread through later arithmetic.
bool IsPhysicalLaunch(const XaBocce::PlayerTurnResponse& t) {
  return t.BallAndLevel && FairName(*t.BallAndLevel) && OnCourt(t.BallPosition) &&
         LengthWithin(t.Velocity, kMaxLaunchSpeed) && LengthWithin(t.Torque, kMaxLaunchSpin) &&
         std::isfinite(t.Intensity) && t.Intensity >= 0 && t.Intensity <= kMaxIntensity &&
         Within(t.Angle, kMaxAngle) && Within(t.AccuracyOffset, kMaxAccuracyOffset) && Within(t.PowerTime, 1e6f);
}

bool IsFairStart(const XaBocce::PlayerStarted& started) {
  if (started.Balls.size() > kMaxStartedBalls) return false;
  for (const XaBocce::BallAndLevel& b : started.Balls)
    if (!FairName(b)) return false;
  return true;
}

bool MayThrow(const std::vector<XaBocce::BallAndLevel>& started, const XaBocce::WorldState& world,
              const std::string& thrower, const XaBocce::BallAndLevel& ball) {
  // With two equal balls started and one in the world, 1 < 2 allows the throw; after the second, 2
  // < 2 refuses it. A ball that was never started gives 0 < 0 and is refused too.
  return Uses(world, thrower, ball) < Count(started, ball);
}

std::optional<XaBocce::BallAndLevel> UnthrownBall(const std::vector<XaBocce::BallAndLevel>& started,
                                                  const XaBocce::WorldState& world, const std::string& thrower) {
  // The choice follows the order of the started list, and nullopt means that every started ball is
  // used up.
  for (const XaBocce::BallAndLevel& b : started)
    if (MayThrow(started, world, thrower, b)) return b;
  return std::nullopt;
}

// Exactly one ball may be added, at the end: after three balls the new world must hold four, the
// last being the thrower's and of the thrown kind. Earlier balls may move within the court, but
// not change owner or kind.
bool FollowsFromThrow(const XaBocce::WorldState& before, const XaBocce::WorldState& after,
                      const std::string& thrower, const XaBocce::PlayerTurnResponse& throwRecord) {
  if (after.Balls.size() != before.Balls.size() + 1) return false;
  for (std::size_t i = 0; i < after.Balls.size(); ++i) {
    const XaBocce::Ball& b = after.Balls[i];
    // An index must equal its place in the list, which lets old and new balls be compared slot by
    // slot.
    if (b.Index != static_cast<std::int32_t>(i) || !OnCourt(b.Position)) return false;
    if (i < before.Balls.size()) {
      const XaBocce::Ball& was = before.Balls[i];
      if (b.Player != was.Player || !SameKind(b.BallAndLevel, was.BallAndLevel)) return false;
      // A ball may become destroyed in a throw but can never come back.
      if (was.IsDestroyed && !b.IsDestroyed) return false;
    } else if (b.Player != thrower || !SameKind(b.BallAndLevel, throwRecord.BallAndLevel)) {
      return false;
    }
  }
  // The first accepted world brings the court's props; afterwards they stay.
  if (before.Balls.empty() && before.Props.empty()) {
    if (after.Props.size() > kMaxProps) return false;
  } else if (after.Props.size() != before.Props.size()) {
    return false;
  }
  for (std::size_t i = 0; i < after.Props.size(); ++i) {
    if (!OnCourt(after.Props[i].Position)) return false;
    // For the first props there is no earlier state to compare, so they may arrive already
    // destroyed.
    if (i < before.Props.size() && before.Props[i].IsDestroyed && !after.Props[i].IsDestroyed) return false;
  }
  return true;
}

// Comparing encoded bytes covers each encoded field without listing them here, and with no
// tolerance for numbers. If either world fails to encode, the answer is false.
bool SameWorld(const XaBocce::WorldState& a, const XaBocce::WorldState& b) {
  auto x = records::Encode(a);
  auto y = records::Encode(b);
  return x.ok() && y.ok() && *x == *y;
}

}  // namespace servers::referee
