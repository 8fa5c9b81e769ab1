/*
 * Checks how a throw's settings become launch velocity, spin and floor direction, without running
 * a physics world. The tests go through the Launch helper, which fixes the start position and
 * accuracy offset and defaults the rest, and mostly compare the resulting speed with SpeedAt for
 * the distance the ball should roll. With default ranges, intensity maps linearly onto 0.1 to 25
 * m, and the last test checks the inverse of that mapping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "src/balls/BallProperties.h"
#include "src/physics/LaunchBallParams.h"
#include "src/physics/PhysicsSystems.h"

namespace {

using engine::Vector3;

// The speed that friction 1 under gravity 9.81 brings to rest after d metres, from v * v = 2 * g *
// d; 0.1 m needs about 1.4 m/s.
float SpeedAt(float d) { return std::sqrt(2 * d * 9.81f); }

LaunchBallParams Launch(float intensity, const BallProperties& p, float angle = 0, float realOffset = 0,
                        float friction = 1, float velMult = 1) {
  return LaunchBallParams::Compute(intensity, p, friction, {1, 2, 3}, angle, realOffset, velMult, 0.25f);
}

TEST(LaunchBallParams, OverdriveStartsStrictlyAbovePoint95) {
  BallProperties p;  // no Power, no type factor, default ranges
  struct Case {
    float intensity;
    float boost;
  } cases[] = {{0.5f, 1}, {0.95f, 1}, {0.975f, 1.125f}, {1, 1.25f}, {1.5f, 1.25f}};
  // Above 0.95 the extra speed grows linearly to a quarter at full intensity: 0.975 is halfway, so
  // the factor is 1 + 0.25 / 2 = 1.125. Past 1 neither the distance nor the boost grows further.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intensity);
    const float d = 0.1f + (25 - 0.1f) * std::min(c.intensity, 1.0f);
    const auto r = Launch(c.intensity, p);
    EXPECT_NEAR(r.velocity.Magnitude(), SpeedAt(d) * c.boost, 1e-4f);
    EXPECT_FLOAT_EQ(r.intensity, c.intensity);  // stored as passed
  }
  EXPECT_NEAR(Launch(0, p).velocity.Magnitude(), SpeedAt(0.1f), 1e-5f);
}

TEST(LaunchBallParams, StraightThrowAndSpinAxis) {
  BallProperties p;
  p.handSpin = 0.5f;
  const auto r = Launch(0.4f, p);
  const float s = r.velocity.Magnitude();
  EXPECT_TRUE(Vector3::Approximately(r.velocity, {0, 0, s}));
  // Spin axis (-1, 0, 0) times -(s * handSpin): a positive HandSpin spins along +x.
  EXPECT_TRUE(Vector3::Approximately(r.torque, {s * 0.5f, 0, 0}, 1e-4f));
  EXPECT_TRUE(Vector3::Approximately(r.directionOnFloor, {0, 0, 1}));
  EXPECT_EQ(r.position, (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(r.accuracyOffset, 0.25f);
  EXPECT_FLOAT_EQ(r.powerTime, 0);
  p.handSpin = 0;
  EXPECT_EQ(Launch(0.4f, p).torque, (Vector3{0, 0, 0}));
}

TEST(LaunchBallParams, AngleOffsetLiftAndPower) {
  BallProperties p;
  // A positive angle turns forward towards +x.
  const auto turned = Launch(0.3f, p, 90);
  EXPECT_TRUE(Vector3::Approximately(turned.velocity.Normalized(), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(Vector3::Approximately(turned.directionOnFloor, {1, 0, 0}, 1e-6f));

  // At realOffset 1 the throw passes the aim point's distance d with a side miss of maxHOffset (6).
  const float d = 0.1f + 24.9f * 0.3f;
  const auto off = Launch(0.3f, p, 0, 1);
  // Here d is 7.57 m, so the sideways part must be 6 / 7.57, about 0.79, of the forward part.
  EXPECT_NEAR(std::fabs(off.velocity.x / off.velocity.z) * d, p.maxHOffset(), 1e-3f);
  EXPECT_TRUE(Vector3::Approximately(off.directionOnFloor, {0, 0, 1}));  // before the offset
  EXPECT_NEAR(off.velocity.x, -Launch(0.3f, p, 0, -1).velocity.x, 1e-5f);

  // Air tilts the direction (0.4 at Air 1) without changing the speed; Power 1 gives x1.5.
  p.height = 1;
  const auto lifted = Launch(0.3f, p);
  EXPECT_NEAR(lifted.velocity.y / lifted.velocity.z, 0.4f, 1e-5f);
  EXPECT_NEAR(lifted.velocity.Magnitude(), SpeedAt(d), 1e-4f);
  p.height = 0;
  p.powerMult = 1;
  EXPECT_NEAR(Launch(0.3f, p).velocity.Magnitude(), SpeedAt(d) * 1.5f, 1e-4f);
  p.powerMult = -1;  // extrapolates
  // Power -1 gives a factor of 1 - 0.5 = 0.5, which the velocity multiplier of 2 cancels out.
  EXPECT_NEAR(Launch(0.3f, p, 0, 0, 1, 2).velocity.Magnitude(), SpeedAt(d) * 0.5f * 2, 1e-4f);

  // No friction: no speed and no spin.
  p.handSpin = 1;
  const auto still = Launch(0.3f, p, 0, 0, 0);
  EXPECT_EQ(still.velocity, (Vector3{0, 0, 0}));
  EXPECT_EQ(still.torque.Magnitude(), 0);
}

TEST(LaunchBallParams, IntensityForDistanceInvertsTheRollDistance) {
  EXPECT_FLOAT_EQ(LaunchBallParams::IntensityForDistance(0), 0);
  EXPECT_FLOAT_EQ(LaunchBallParams::IntensityForDistance(0.1f), 0);
  EXPECT_FLOAT_EQ(LaunchBallParams::IntensityForDistance(25), 1);
  EXPECT_FLOAT_EQ(LaunchBallParams::IntensityForDistance(40), 1);
  BallProperties p;
  // These distances stay below about 23.8 m, where intensity reaches 0.95; beyond that the boost
  // would raise the speed and the round trip would no longer match.
  for (float distance : {0.5f, 3.0f, 12.5f, 20.0f}) {
    const float i = LaunchBallParams::IntensityForDistance(distance);
    EXPECT_NEAR(Launch(i, p).velocity.Magnitude(), SpeedAt(distance), 1e-3f) << distance;
  }
}

}  // namespace
