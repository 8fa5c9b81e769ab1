// Materials: the combine rule, its use on every contact point, and the
// bounce it produces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::physics {
namespace {

using namespace testing;
using P = CombinePolicy;

struct CombineCase {
  float a;
  P policyA;
  float b;
  P policyB;
  float expected;
};

// The higher policy wins: ArithmeticMean > Maximum > Minimum > GeometricMean.
const CombineCase kCombineCases[] = {
    {0.25f, P::GeometricMean, 0.64f, P::GeometricMean, 0.4f},
    {0.3f, P::Minimum, 0.7f, P::Minimum, 0.3f},
    {0.3f, P::Maximum, 0.7f, P::Maximum, 0.7f},
    {0.3f, P::ArithmeticMean, 0.7f, P::ArithmeticMean, 0.5f},
    {0.8f, P::Maximum, 0.1f, P::Minimum, 0.8f},  // a bouncy ball on a Minimum ground
    {0.3f, P::Minimum, 0.64f, P::GeometricMean, 0.3f},
    {0.25f, P::Maximum, 0.64f, P::GeometricMean, 0.64f},
    {0.2f, P::ArithmeticMean, 0.6f, P::Maximum, 0.4f},
    {0.2f, P::ArithmeticMean, 0.6f, P::Minimum, 0.4f},
};

TEST(MaterialCombine, WinningPolicyGivesTheValueInEitherOrder) {
  for (const auto& c : kCombineCases) {
    EXPECT_NEAR(CombineMaterialValue(c.a, c.policyA, c.b, c.policyB), c.expected, 1e-6f) << c.a << " " << c.b;
    EXPECT_NEAR(CombineMaterialValue(c.b, c.policyB, c.a, c.policyA), c.expected, 1e-6f) << c.a << " " << c.b;
  }
}

// A resting ball's contact points carry the pair's combined values, whichever
// body holds which material.
TEST(MaterialCombine, EveryContactPointOfARestingBallUsesTheCombinedValues) {
  for (const auto& c : kCombineCases) {
    for (bool swap : {false, true}) {
      World w;
      // Friction and restitution follow the same rule; the second value is
      // shifted so the two are told apart.
      const Material first = MakeMaterial(c.a, c.a * 0.5f, c.policyA, c.policyA);
      const Material second = MakeMaterial(c.b, c.b * 0.5f, c.policyB, c.policyB);
      const Entity floor = AddFloor(w, swap ? second : first);
      const Entity ball = AddBall(w, {0, kBallRadius, 0}, {}, swap ? first : second);
      StepN(w, 10);
      const CollisionEvent* ev = FindCollision(w, floor, ball);
      ASSERT_NE(ev, nullptr);
      const auto points = w.Physics().ContactPoints(*ev);
      ASSERT_FALSE(points.empty());
      for (const ContactPoint& p : points) {
        EXPECT_NEAR(p.friction, c.expected, 1e-6f) << c.a << " " << c.b << " swap " << swap;
        EXPECT_NEAR(p.restitution, c.expected * 0.5f, 1e-6f) << c.a << " " << c.b << " swap " << swap;
      }
    }
  }
}

struct BounceCase {
  Material ball;
  Material floor;
  float expectedRestitution;
};

// Dropped from 0.8 m, the first rebound rises to e^2 of the drop; then the
// ball settles on the floor.
TEST(MaterialBounce, FirstReboundFollowsTheCombinedRestitutionThenTheBallRests) {
  const BounceCase cases[] = {
      {MakeMaterial(0.5f, 0.8f, P::GeometricMean, P::Maximum), MakeMaterial(0.5f, 0.2f, P::Minimum, P::Minimum), 0.8f},
      {MakeMaterial(0.5f, 0.8f), MakeMaterial(0.5f, 0.2f), 0.4f},
      {MakeMaterial(0.5f, 0.8f, P::Minimum, P::Minimum), MakeMaterial(0.5f, 0.2f, P::Minimum, P::Minimum), 0.2f},
  };
  for (const auto& c : cases) {
    World w;
    AddFloor(w, c.floor);
    const float drop = 0.8f;
    const Entity ball = AddBall(w, {0, kBallRadius + drop, 0}, {}, c.ball);
    bool bounced = false;
    float peak = 0;
    int step = 0;
    for (; step < 240; ++step) {
      w.Step();
      const float vy = VelocityOf(w, ball).y;
      const float height = PositionOf(w, ball).y - kBallRadius;
      if (vy > 0) bounced = true;
      if (bounced) peak = std::max(peak, height);
      if (bounced && vy < 0) break;
    }
    ASSERT_TRUE(bounced);
    EXPECT_NEAR(std::sqrt(peak / drop), c.expectedRestitution, 0.04f) << "expected e " << c.expectedRestitution;

    // Nothing resists rolling in the world itself, and the bounces leave a
    // trace of sideways drift: damping, set through the component, settles it.
    w.Entities().SetComponent(ball, PhysicsDamping{0.3f, 0.3f});
    // At rest: a whole second of negligible motion, resting on the floor.
    int still = 0;
    for (; step < 1200 && still < 60; ++step) {
      w.Step();
      still = Length(VelocityOf(w, ball)) < 1e-3f ? still + 1 : 0;
    }
    EXPECT_EQ(still, 60) << "expected e " << c.expectedRestitution;
    EXPECT_NEAR(PositionOf(w, ball).y, kBallRadius, 2e-3f);
  }
}

}  // namespace
}  // namespace engine::physics
