// The rigid-body world: fixed stepping, terrain placement, fast bodies,
// filters, triggers, disabling, events and writing state from the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::physics {
namespace {

using namespace testing;

// The first ball needs about 0.44 s to fall to the floor, so 90 steps (1.5 s) leave it time to
// settle before its height is checked.
TEST(WorldStepping, EachStepIsExactlyOneFixedTickOfOneSixtieth) {
  World w;
  AddFloor(w);
  const Entity ball = AddBall(w, {0, 1, 0});
  StepN(w, 90);
  EXPECT_EQ(w.StepCount(), 90u);
  EXPECT_EQ(w.Physics().GetStats().internalTicks, 90u);
  // Free fall for one step of 1/60 s under -9.81.
  World fall;
  // This world has no floor, so after one step the speed is gravity's alone: -9.81 / 60 = -0.1635
  // m/s.
  const Entity free = AddBall(fall, {0, 10, 0});
  fall.Step();
  EXPECT_FLOAT_EQ(VelocityOf(fall, free).y, -9.81f / 60.0f);
  EXPECT_NEAR(PositionOf(w, ball).y, kBallRadius, 2e-3f);
}

// Heights 0.1 .. 0.8 (scaled by 2) in a bowl whose flat bottom is at 0.1.
struct Bowl {
  // An odd count gives the bowl a middle sample, index 16; the 32 cells of 0.25 m make it 8 m
  // wide.
  static constexpr int kSize = 33;
  static constexpr float kSpacing = 0.25f;
  static constexpr float kHeightScale = 2.0f;
  std::vector<float> heights;
  Bowl() : heights(size_t(kSize * kSize)) {
    for (int z = 0; z < kSize; ++z)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (float(x) - 16) * kSpacing;
        const float dz = (float(z) - 16) * kSpacing;
        const float d = std::sqrt(dx * dx + dz * dz);
        // Flat within 0.5 m of the middle, then a parabola up to the cap. At d = 1 the height is
        // 0.1 + 0.12 * 0.25 = 0.13, or 0.26 m once scaled; the cap takes over from about d = 2.9.
        heights[size_t(x + z * kSize)] = d < 0.5f ? 0.1f : std::min(0.8f, 0.1f + 0.12f * (d - 0.5f) * (d - 0.5f));
      }
  }
};

TEST(Terrain, SamplesLieWhereTheDataSaysAndABallRollsToRestOnTheBottom) {
  World w;
  Bowl bowl;
  // Half the bowl's width back in x and z, which puts sample (16, 16) at x = z = 0. The flat
  // bottom then lies at y = -1 + 0.1 * 2 = -0.8.
  const Vec3 origin{-4, -1, -4};
  BodyDesc d;
  d.motionType = MotionType::Static;
  d.collider = Collider::CreateTerrain(bowl.heights, Bowl::kSize, Bowl::kSize,
                                       {Bowl::kSpacing, Bowl::kHeightScale, Bowl::kSpacing}, {},
                                       MakeMaterial(0.6f, 0.1f));
  ASSERT_NE(d.collider, nullptr);
  d.position = origin;
  const Entity terrain = CreateBody(w.Entities(), d);
  const Entity ball = AddBall(w, {1.5f, 0.6f, -1.0f}, {}, MakeMaterial(0.6f, 0.1f));
  // Rolling meets no resistance of its own in this world, so without damping the ball could keep
  // rocking across the bowl and the wait for rest below would run out.
  w.Entities().AddComponent(ball, PhysicsDamping{0.8f, 0.8f});
  w.Step();

  // Straight down onto a few samples, the rim included.
  for (auto [x, z] : {std::pair{16, 16}, {3, 20}, {30, 7}, {0, 0}, {31, 31}}) {
    // Samples are stored row by row, x running fastest, and the collider multiplies them by the y
    // scale. A corner such as (0, 0) is capped at 0.8, so its hit is expected at y = -1 + 1.6 =
    // 0.6.
    const float h = bowl.heights[size_t(x + z * Bowl::kSize)] * Bowl::kHeightScale;
    const Vec3 above = origin + Vec3{float(x) * Bowl::kSpacing, 5, float(z) * Bowl::kSpacing};
    // The ray runs from y = 4 down to y = -6 and so crosses the whole height range of the bowl,
    // -0.8 to 0.6.
    const auto hit = w.Physics().CastRay(above, above - Vec3{0, 10, 0});
    ASSERT_TRUE(hit.has_value()) << x << "," << z;
    EXPECT_EQ(hit->entity, terrain);
    EXPECT_NEAR(hit->position.y, origin.y + h, 1e-4f) << x << "," << z;
  }

  // Rest means 60 slow steps in a row, one second. A single faster step resets the count, so the
  // moment of turning round on a slope does not pass for rest. The loop gives up after 30 s.
  int still = 0;
  for (int i = 0; i < 1800 && still < 60; ++i) {
    w.Step();
    still = Length(VelocityOf(w, ball)) < 1e-3f ? still + 1 : 0;
  }
  EXPECT_EQ(still, 60);
  const Vec3 p = PositionOf(w, ball);
  const Vec3 bottom = origin + Vec3{16 * Bowl::kSpacing, 0.1f * Bowl::kHeightScale, 16 * Bowl::kSpacing};
  EXPECT_NEAR(p.y, bottom.y + kBallRadius, 2e-3f);
  // The bottom is flat out to 0.5 m, so the ball may stop anywhere on it; the height is what has
  // to be exact.
  EXPECT_NEAR(p.x, bottom.x, 0.5f);
  EXPECT_NEAR(p.z, bottom.z, 0.5f);
  const CollisionEvent* ev = FindCollision(w, terrain, ball);
  ASSERT_NE(ev, nullptr);
  EXPECT_NE(ev->colliderKeyA, kEmptyColliderKey);  // the terrain side names its triangle
  EXPECT_EQ(ev->colliderKeyB, kEmptyColliderKey);
}

// A ball at 42 m/s (0.7 m a step) against a 2 cm board: it never passes, and
// it comes back at the combined restitution of its full speed, wherever in
// a step it meets the board.
TEST(FastBodies, ThinWallStopsAFastBallWhichBouncesWithTheCombinedMaterial) {
  // Friction is Minimum on both sides: min(0.4, 0.9) = 0.4. For restitution the ball's Maximum
  // outranks the wall's Minimum: max(0.6, 0.3) = 0.6.
  const Material ballMaterial = MakeMaterial(0.4f, 0.6f, CombinePolicy::Minimum, CombinePolicy::Maximum);
  const Material wallMaterial = MakeMaterial(0.9f, 0.3f, CombinePolicy::Minimum, CombinePolicy::Minimum);
  const float expectedFriction = 0.4f;
  const float expectedRestitution = 0.6f;
  // The ball's centre is at x = -0.065 when it touches. At 0.7 m a step the four starts get there
  // after about 2.05, 1.81, 1.62 and 1.44 steps, so the impact falls at a different fraction of
  // the step.
  for (float start : {-1.5f, -1.33f, -1.2f, -1.07f}) {
    WorldSettings settings;
    // With no gravity the wall is the one thing that can change the velocity, so the final speed
    // measures the bounce directly.
    settings.gravity = {};
    World w(settings);
    BodyDesc d;
    d.motionType = MotionType::Static;
    d.collider = Collider::CreateBox({{}, {}, {0.02f, 4, 4}}, {}, wallMaterial);
    const Entity wall = CreateBody(w.Entities(), d);
    const Entity ball = AddBall(w, {start, 0, 0}, {42, 0, 0}, ballMaterial);
    bool sawWall = false;
    for (int i = 0; i < 12; ++i) {
      w.Step();
      // x = -0.01 is the wall's near face. Checking the centre after every step also catches a
      // ball that passes through and later returns.
      ASSERT_LT(PositionOf(w, ball).x, -0.01f) << "passed the wall from " << start;
      if (const CollisionEvent* ev = FindCollision(w, wall, ball)) {
        sawWall = true;
        EXPECT_EQ(ev->entityA, wall);
        for (const ContactPoint& p : w.Physics().ContactPoints(*ev)) {
          EXPECT_FLOAT_EQ(p.friction, expectedFriction);
          EXPECT_FLOAT_EQ(p.restitution, expectedRestitution);
        }
      }
    }
    EXPECT_TRUE(sawWall) << start;
    // The expected rebound is -25.2 m/s, give or take 3% of the incoming speed.
    EXPECT_NEAR(VelocityOf(w, ball).x, -42 * expectedRestitution, 42 * 0.03f) << "from " << start;
    EXPECT_GT(w.Physics().GetStats().predictivePoints, 0u);
  }
}

// A filter lists its own categories, the categories it accepts and a group. Without a shared
// non-zero group both sides must accept each other: in the second case the floor accepts 0x2, but
// the ball's mask lacks 0x4, so the pair is off.
struct FilterCase {
  CollisionFilter ball;
  CollisionFilter floor;
  bool collides;
};

TEST(CollisionFilters, BelongsCollidesAndGroupsDecideWhetherAPairTouches) {
  const FilterCase cases[] = {
      {{}, {}, true},
      {{0x2, ~0x4u, 0}, {0x4, ~0u, 0}, false},   // the ball ignores the floor's category
      {{0x2, ~0u, 0}, {0x4, 0x1, 0}, false},     // the floor ignores the ball's category
      {{0x2, 0x4, 0}, {0x4, 0x2, 0}, true},
      {{0x2, 0x0, 3}, {0x4, 0x0, 3}, true},      // a shared positive group always touches
      {{0x2, ~0u, -3}, {0x4, ~0u, -3}, false},   // a shared negative group never does
      {{0x2, ~0u, -3}, {0x4, ~0u, -4}, true},
  };
  for (const auto& c : cases) {
    // The rule is checked on its own first, then through a simulated fall, so a failure tells
    // whether the rule or its use in the world is at fault.
    EXPECT_EQ(CollisionFilter::IsCollisionEnabled(c.ball, c.floor), c.collides);
    World w;
    const Entity floor = AddFloor(w, {}, 0, c.floor);
    const Entity ball = AddBall(w, {0, 0.3f, 0}, {}, {}, c.ball);
    bool touched = false;
    for (int i = 0; i < 60; ++i) {
      w.Step();
      touched = touched || FindCollision(w, floor, ball) != nullptr;
    }
    EXPECT_EQ(touched, c.collides);
    // The slab reaches from y = 0 down to -1. One second is enough to fall about 4.9 m, so a ball
    // that ignores the floor ends up well below it.
    if (c.collides)
      EXPECT_NEAR(PositionOf(w, ball).y, kBallRadius, 2e-3f);
    else
      EXPECT_LT(PositionOf(w, ball).y, -1.0f);
  }
}

// The two worlds differ in the trigger alone and step in lockstep, which makes exact equality of
// the positions a fair demand.
TEST(Triggers, ABallFallsThroughATriggerUntouchedAndRaisesTriggerEvents) {
  World with;
  World without;
  Material triggerMaterial;
  triggerMaterial.collisionResponse = CollisionResponse::RaiseTriggerEvents;
  BodyDesc d;
  d.motionType = MotionType::Static;
  d.collider = Collider::CreateBox({{}, {}, {2, 1, 2}}, {}, triggerMaterial);
  d.position = {0, 1, 0};
  const Entity trigger = CreateBody(with.Entities(), d);
  const Entity ball = AddBall(with, {0, 3, 0});
  const Entity control = AddBall(without, {0, 3, 0});
  int overlappingSteps = 0;
  for (int i = 0; i < 60; ++i) {
    with.Step();
    without.Step();
    // Bit for bit the same fall as with no trigger at all.
    ASSERT_EQ(PositionOf(with, ball), PositionOf(without, control)) << i;
    EXPECT_TRUE(with.Physics().CollisionEvents().empty());
    // Trigger events tell the overlap at the stepped pose.
    const float y = PositionOf(with, ball).y;
    // The trigger fills y = 0.5 to 1.5. An event must come with real overlap by this test, while
    // the test for a missed one is 5 cm tighter at both ends. With the centre at 1.53 the ball's
    // underside is at 1.475, and either answer is accepted.
    const bool inside = y - kBallRadius < 1.5f && y + kBallRadius > 0.5f;
    const auto triggers = with.Physics().TriggerEvents();
    if (!triggers.empty()) {
      ASSERT_EQ(triggers.size(), 1u);
      EXPECT_EQ(triggers[0].entityA, trigger);
      EXPECT_EQ(triggers[0].entityB, ball);
      EXPECT_TRUE(inside) << "y " << y;
      ++overlappingSteps;
    } else {
      EXPECT_FALSE(y - kBallRadius < 1.45f && y + kBallRadius > 0.55f) << "missed overlap at y " << y;
    }
  }
  // The ball crosses the trigger in roughly 11 steps, so this also fails if the events stop part
  // way.
  EXPECT_GT(overlappingSteps, 5);
}

TEST(DisabledEntities, LeavePhysicsAndQueriesAndComeBackWhereTheyWere) {
  World w;
  auto& em = w.Entities();
  const Entity floor = AddFloor(w);
  const Entity parked = AddBall(w, {0, kBallRadius, 0});
  const Entity faller = AddBall(w, {0.3f, 1.0f, 0});
  StepN(w, 5);
  // Saved before disabling: the pose must come back bit for bit, and the velocity must carry on
  // from here.
  const Vec3 fallerPose = PositionOf(w, faller);
  const Vec3 fallerVelocity = VelocityOf(w, faller);
  em.SetEnabled(faller, false);
  em.SetEnabled(parked, false);
  // A third ball dropped right onto the parked one passes through it.
  const Entity dropped = AddBall(w, {0, 0.5f, 0});
  bool hitParked = false;
  for (int i = 0; i < 60; ++i) {
    w.Step();
    // Checked after each step, since an event from an earlier step would be gone by the end of the
    // loop.
    hitParked = hitParked || FindCollision(w, parked, dropped) || FindCollision(w, floor, parked);
  }
  EXPECT_FALSE(hitParked);
  EXPECT_FALSE(w.Physics().HasBody(faller));
  EXPECT_EQ(PositionOf(w, faller), fallerPose);
  EXPECT_FALSE(em.CreateQuery().With<PhysicsVelocity>().Matches(faller));
  // The floor has no match here either, being static; the two disabled balls drop out, leaving the
  // one made last.
  EXPECT_EQ(em.CreateQuery().With<PhysicsVelocity>().ToEntityArray(), (std::vector<Entity>{dropped}));
  EXPECT_NEAR(PositionOf(w, dropped).y, kBallRadius, 2e-3f);

  em.SetEnabled(faller, true);
  w.Step();
  EXPECT_TRUE(w.Physics().HasBody(faller));
  // The old velocity is kept through the pause: one step of gravity is added to it, not the 60
  // spent disabled.
  EXPECT_NEAR(VelocityOf(w, faller).y, fallerVelocity.y - 9.81f / 60.0f, 1e-4f);
  EXPECT_LT(PositionOf(w, faller).y, fallerPose.y);
}

TEST(CollisionEvents, StaticSideIsAAndTheNormalPointsFromAToB) {
  World w;
  const Entity floor = AddFloor(w);
  // Created before the right ball, so it has the lower entity index, which decides the A side when
  // both bodies move.
  const Entity left = AddBall(w, {-0.2f, kBallRadius, 0}, {1, 0, 0});
  const Entity right = AddBall(w, {0.2f, kBallRadius, 0}, {-1, 0, 0});
  StepN(w, 2);
  const CollisionEvent* ground = FindCollision(w, floor, left);
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->entityA, floor);
  EXPECT_EQ(ground->entityB, left);
  EXPECT_NEAR(ground->normal.y, 1.0f, 1e-5f);
  EXPECT_GE(ground->numberOfContactPoints, 1);
  EXPECT_NEAR(ground->averageContactPointPosition.y, 0.0f, 2e-3f);
  EXPECT_NEAR(ground->averageContactPointPosition.x, PositionOf(w, left).x, 2e-2f);
  // Resting: the floor carries the ball's weight for the step.
  EXPECT_NEAR(ground->estimatedImpulse, kBallMass * 9.81f / 60.0f, 0.02f);
  // Copied out because the next Step ends the life of the event that ground points to.
  const int32_t leftBodyIndex = ground->bodyIndexB;  // events last until the next step

  const CollisionEvent* between = nullptr;
  // The surfaces start 0.29 m apart and close at 2 m/s, so they meet after about 9 steps; 30 is a
  // generous limit.
  for (int i = 0; i < 30 && !between; ++i) {
    w.Step();
    between = FindCollision(w, left, right);
  }
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(between->entityA, left);  // both move: the lower entity index
  EXPECT_EQ(between->entityB, right);
  EXPECT_GT(between->normal.x, 0.99f);
  EXPECT_GT(between->estimatedImpulse, 0.0f);
  EXPECT_EQ(between->bodyIndexA, leftBodyIndex);
}

TEST(GameWrites, VelocityPoseMassAndImpulsesReachTheSimulation) {
  World w;
  auto& em = w.Entities();
  AddFloor(w);
  const Entity ball = AddBall(w, {0, kBallRadius, 0});
  StepN(w, 10);
  // A teleport and a new velocity written between steps.
  em.SetComponent(ball, Translation{{2, kBallRadius, 1}});
  // The spin matches rolling at 3 m/s, so the contact point does not slide and friction has no
  // reason to slow the ball. One step then takes z from 1 to 1.05.
  ASSERT_TRUE(SetVelocity(em, ball, {0, 0, 3}, {3 / kBallRadius, 0, 0}));
  w.Step();
  EXPECT_NEAR(PositionOf(w, ball).x, 2.0f, 1e-4f);
  EXPECT_NEAR(PositionOf(w, ball).z, 1.0f + 3.0f / 60.0f, 1e-3f);
  // An impulse of 0.92 N s on 0.92 kg adds 1 m/s.
  const float before = VelocityOf(w, ball).z;
  // The impulse changes the velocity component at once; no step is needed before reading it back.
  ASSERT_TRUE(ApplyLinearImpulse(em, ball, {0, 0, kBallMass}));
  EXPECT_FLOAT_EQ(VelocityOf(w, ball).z, before + 1.0f);
  // Off-centre: spin about the centre as well.
  const float spinBefore = em.GetComponent<PhysicsVelocity>(ball).angular.x;
  // Pushing along z at the top of the ball gives a torque impulse of radius * 0.01 about x.
  // Divided by the solid sphere's inertia, 0.4 m r^2, that is about 0.49 rad/s.
  ASSERT_TRUE(ApplyImpulse(em, ball, {0, 0, 0.01f}, PositionOf(w, ball) + Vec3{0, kBallRadius, 0}));
  const float inertia = 0.4f * kBallMass * kBallRadius * kBallRadius;
  EXPECT_NEAR(em.GetComponent<PhysicsVelocity>(ball).angular.x - spinBefore, kBallRadius * 0.01f / inertia, 1e-3f);
  // A doubled mass halves what the same impulse does.
  auto& mass = em.GetComponent<PhysicsMass>(ball);
  // Builds the whole component from the collider's shape, so the inertia doubles along with the
  // mass; the check on inertia.x below relies on it.
  mass = PhysicsMass::CreateDynamic(em.GetComponent<PhysicsCollider>(ball).value->GetMassProperties(), 2 * kBallMass);
  const float v0 = VelocityOf(w, ball).z;
  ApplyLinearImpulse(em, ball, {0, 0, kBallMass});
  EXPECT_FLOAT_EQ(VelocityOf(w, ball).z, v0 + 0.5f);
  EXPECT_NEAR(mass.inertia.x, 0.4f * 2 * kBallMass * kBallRadius * kBallRadius, 1e-7f);
  // Removing the collider removes the body.
  em.RemoveComponent<PhysicsCollider>(ball);
  w.Step();
  EXPECT_FALSE(w.Physics().HasBody(ball));
  // The floor is the body that remains.
  EXPECT_EQ(w.Physics().BodyCount(), 1);
}

TEST(Colliders, BadGeometryIsRefusedWithAClearError) {
  LogCapture log;
  EXPECT_EQ(Collider::CreateSphere({{}, 0}), nullptr);
  EXPECT_EQ(Collider::CreateSphere({{}, std::nanf("")}), nullptr);
  EXPECT_EQ(Collider::CreateBox({{}, {}, {1, -1, 1}}), nullptr);
  // Valid indices are 0 to 2 here, so 3 is the first one past the end.
  EXPECT_EQ(Collider::CreateMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 3}}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "names vertex 3 of 3"));
  // A 2 by 2 grid needs four heights. The next two calls have matching counts and fail for other
  // reasons: a single sample spans no cell, and a y scale of zero is refused.
  EXPECT_EQ(Collider::CreateTerrain({0, 0, 0}, 2, 2, {1, 1, 1}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "2 by 2 samples got 3 heights"));
  EXPECT_EQ(Collider::CreateTerrain({0}, 1, 1, {1, 1, 1}), nullptr);
  EXPECT_EQ(Collider::CreateTerrain({0, 0, 0, 0}, 2, 2, {1, 0, 1}), nullptr);
  EXPECT_EQ(Collider::CreateSphere({{}, 1}, {}, MakeMaterial(-1, 0)), nullptr);
  // Eight refused calls, one error each: a call that failed silently or reported twice would
  // change the count.
  EXPECT_EQ(log.Count(LogLevel::Error), 8u);
}

TEST(Colliders, AMeshIsStaticGroundAndCannotBeMadeToMove) {
  World w;
  LogCapture log;
  // Two triangles: a 4 m square at y = 0.
  auto mesh = Collider::CreateMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {{0, 2, 1}, {0, 3, 2}});
  ASSERT_NE(mesh, nullptr);
  BodyDesc d;
  d.collider = mesh;
  d.motionType = MotionType::Dynamic;  // asked to move: made static instead
  const Entity ground = CreateBody(w.Entities(), d);
  // x equals z, so the ball comes down on the diagonal shared by the two triangles, where a gap
  // between them would let it through.
  const Entity ball = AddBall(w, {0.5f, 0.5f, 0.5f});
  StepN(w, 90);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot move"));
  // Exact equality: the ground must not have moved at all, neither under gravity nor when the ball
  // landed.
  EXPECT_EQ(w.Entities().GetComponent<Translation>(ground).value, Vec3{});
  EXPECT_NEAR(PositionOf(w, ball).y, kBallRadius, 2e-3f);
  ASSERT_NE(FindCollision(w, ground, ball), nullptr);
}

}  // namespace
}  // namespace engine::physics
