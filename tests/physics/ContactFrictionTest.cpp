#include <gtest/gtest.h>

#include <cmath>

#include "src/physics/PhysicsSystems.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::Vector3;
using engine::physics::PhysicsVelocity;
using physics_test::GamePhysicsFixture;

constexpr float kBudget = (1.0f / 60.0f) * 9.81f;  // speed per step and unit friction
const Vector3 kUp{0, 1, 0};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

PhysicsVelocity Rolling(float speed) {
  const Vector3 v{0, 0, speed};
  return {v, Vector3::Cross(kUp, v) / SlowDownSystem::kRadius};
}

TEST(SlowDown, RollingLosesExactlyTheRollingBudgetPerStep) {
  const RecordCollisionEvent record{0.8f, 0.3f};
  PhysicsVelocity v = Rolling(2);
  const float step = kBudget * 0.3f;
  for (int i = 1; i <= 5; ++i) {
    v = SlowDownSystem::Apply(v, kUp, record, {}, kBudget);
    EXPECT_NEAR(v.linear.z, 2 - step * float(i), 1e-5f);
    // The spin stays the rolling spin of the new speed.
    EXPECT_TRUE(Vector3::Approximately(v.angular, Vector3::Cross(kUp, v.linear) / SlowDownSystem::kRadius, 1e-4f));
  }
  // Below 0.01 the tangential motion is dropped; a normal part stays.
  PhysicsVelocity slow{{0.005f, -0.2f, 0}, {1, 2, 3}};
  const auto dropped = SlowDownSystem::Apply(slow, kUp, record, {}, kBudget);
  EXPECT_EQ(dropped.linear, (Vector3{0, -0.2f, 0}));
  EXPECT_EQ(dropped.angular, (Vector3{1, 2, 3}));
  // A budget larger than the speed stops without reversing.
  const auto stopped = SlowDownSystem::Apply(Rolling(0.02f), kUp, record, {}, kBudget);
  EXPECT_EQ(stopped.linear, (Vector3{0, 0, 0}));
}

TEST(SlowDown, SlidingTurnsSkidIntoSpinThenRolls) {
  const RecordCollisionEvent record{0.5f, 0.2f};
  PhysicsVelocity v{{0, 0, 3}, {}};
  const auto after = SlowDownSystem::Apply(v, kUp, record, {}, kBudget);
  const float j = std::min(kBudget * 0.5f, 2 * 3.0f / 7);
  EXPECT_NEAR(after.linear.z, 3 - j, 1e-5f);
  EXPECT_GT(after.angular.x, 0);  // about n x vt = +x
  int steps = 0;
  while (steps < 200) {
    ++steps;
    v = SlowDownSystem::Apply(v, kUp, record, {}, kBudget);
    const Vector3 skid = v.linear + Vector3::Cross(kUp, v.angular) * SlowDownSystem::kRadius;
    if (skid.Magnitude() < 0.02f) break;
  }
  EXPECT_LT(steps, 200);
  // 2/7 of the skid goes per sliding step: it rolls at 5/7 of the speed.
  EXPECT_NEAR(v.linear.z, 3 * 5.0f / 7, 0.05f);
}

TEST(SlowDown, NothingLeftAlongTheOldDirectionStaysFinite) {
  // The skid impulse takes the whole velocity, with rolling budget left over.
  const RecordCollisionEvent record{10, 10};
  const PhysicsVelocity v{{1, 0, 0}, {0, 0, 25}};
  const auto r = SlowDownSystem::Apply(v, kUp, record, {}, kBudget);
  EXPECT_TRUE(Finite(r.linear));
  EXPECT_TRUE(Finite(r.angular));
  EXPECT_NEAR(r.linear.Magnitude(), 0, 1e-6f);
  // A zero normal and non-finite input never reach a body either.
  const auto z = SlowDownSystem::Apply({{1, 0, 2}, {3, 0, 0}}, {}, record, {}, kBudget);
  EXPECT_TRUE(Finite(z.linear) && Finite(z.angular));
  const PhysicsVelocity bad{{INFINITY, 0, 1}, {}};
  const auto kept = SlowDownSystem::Apply(bad, kUp, record, {}, kBudget);
  EXPECT_EQ(kept.linear.z, 1);
}

// Contact friction through the recorded buffers: surface modifiers.
class ChangeFrictionTest : public GamePhysicsFixture {
 protected:
  Entity MakeBody(PhysicsVelocity v) {
    const Entity e = em().CreateEntity();
    em().AddComponent(e, v);
    AddRecordingComponents(em(), e, {0.5f, 0.4f});
    return e;
  }
  float SpeedAfterStep(Entity body, Entity floor, const Entity* trigger) {
    auto contacts = em().GetBuffer<StateCollisionEvent>(body);
    contacts.Clear();
    contacts.Add(StateCollisionEvent(floor, body, 0, 1, 0, 0, {0, 1, 0}));
    auto triggers = em().GetBuffer<TriggerCollisionEvent>(body);
    triggers.Clear();
    if (trigger) triggers.Add(TriggerCollisionEvent(*trigger, body, 2, 1, 0, 0));
    em().GetComponent<PhysicsVelocity>(body) = Rolling(2);
    SlowDownSystem system;
    system.OnUpdate(*world, physics_test::kDt);
    return em().GetComponent<PhysicsVelocity>(body).linear.z;
  }
};

TEST_F(ChangeFrictionTest, MultipliersMultiplyAndAddendsAdd) {
  const Entity body = MakeBody({});
  const Entity floor = em().CreateEntity();
  const Entity sand = em().CreateEntity();
  EXPECT_NEAR(2 - SpeedAfterStep(body, floor, nullptr), kBudget * 0.4f, 1e-5f);
  em().AddComponent(floor, ChangeFriction{2, 2, 0, 0});
  EXPECT_NEAR(2 - SpeedAfterStep(body, floor, nullptr), kBudget * 0.8f, 1e-5f);
  em().AddComponent(sand, ChangeFriction{1, 3, 0, 0.1f});
  // Trigger sets (1, 3, 0, 0.1), the floor contact combines: x2, +0.
  EXPECT_NEAR(2 - SpeedAfterStep(body, floor, &sand), kBudget * 6 * (0.4f + 0.1f), 1e-4f);
  // A body with no contacts keeps its velocity.
  em().GetBuffer<StateCollisionEvent>(body).Clear();
  em().GetComponent<PhysicsVelocity>(body) = Rolling(2);
  SlowDownSystem system;
  system.OnUpdate(*world, physics_test::kDt);
  EXPECT_FLOAT_EQ(em().GetComponent<PhysicsVelocity>(body).linear.z, 2);
}

// A contact naming an entity that is gone takes nothing from the entity
// that has its index since; the new one's modifier counts by its own name.
TEST_F(ChangeFrictionTest, GoneSurfaceLendsNoModifierToItsIndexsNewOwner) {
  const Entity body = MakeBody({});
  const Entity floor = em().CreateEntity();
  em().AddComponent(floor, ChangeFriction{2, 2, 0, 0});
  EXPECT_NEAR(2 - SpeedAfterStep(body, floor, nullptr), kBudget * 0.8f, 1e-5f);
  em().DestroyEntity(floor);
  const Entity reused = em().CreateEntity();
  ASSERT_EQ(reused.index, floor.index);
  em().AddComponent(reused, ChangeFriction{5, 5, 0, 0});
  EXPECT_NEAR(2 - SpeedAfterStep(body, floor, nullptr), kBudget * 0.4f, 1e-5f);
  EXPECT_NEAR(2 - SpeedAfterStep(body, floor, &floor), kBudget * 0.4f, 1e-5f);
  EXPECT_NEAR(2 - SpeedAfterStep(body, reused, nullptr), kBudget * 2.0f, 1e-5f);
}

}  // namespace
