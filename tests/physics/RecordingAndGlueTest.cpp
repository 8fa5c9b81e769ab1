#include <gtest/gtest.h>

#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::Vector3;
using engine::physics::PhysicsVelocity;
using engine::physics::Translation;
using physics_test::GamePhysicsFixture;
using physics_test::MakeMaterial;

class Recording : public GamePhysicsFixture {
 protected:
  // A recording ball body (as a ball makes one), resting on the floor.
  Entity Body(Vector3 position, Vector3 velocity = {}) {
    engine::physics::BodyDesc d;
    d.collider = engine::physics::Collider::CreateSphere({{}, physics_test::kBallRadius}, {}, MakeMaterial(0.5f, 0.1f));
    d.position = position;
    d.mass = 0.9f;
    d.linearVelocity = velocity;
    const Entity e = engine::physics::CreateBody(em(), d);
    AddRecordingComponents(em(), e, {0.5f, 0.3f});
    em().AddComponent(e, GluePhysicsObject{0.1f, position, {}});
    return e;
  }
  std::vector<StateCollisionEvent> Contacts(Entity e) { return em().GetBuffer<StateCollisionEvent>(e).AsVector(); }
};

TEST_F(Recording, BallBallContactIsInBothBuffersUnswappedAndSorted) {
  const Entity floor = AddFloor();
  const Entity a = Body({0, 0.1f, 0});
  const Entity b = Body({0.199f, 0.1f, 0});  // touching a
  world->Step();
  const auto ca = Contacts(a);
  const auto cb = Contacts(b);
  ASSERT_EQ(ca.size(), 2u);  // the floor and the other ball
  ASSERT_EQ(cb.size(), 2u);
  // Ordered by entity A's index, then B's: floor-a, then a-b.
  EXPECT_EQ(ca[0].EntityA(), floor);
  EXPECT_EQ(ca[1].EntityA(), a);
  EXPECT_EQ(ca[1].EntityB(), b);
  EXPECT_EQ(cb[1].EntityA(), a);  // not swapped for b
  EXPECT_EQ(cb[1].CompareTo(ca[1]), 0);
  EXPECT_EQ(cb[1].normal, ca[1].normal);
  EXPECT_EQ(ca[1].collisionDetails.IsValid, 1);
  EXPECT_GE(ca[1].collisionDetails.NumberOfContactPoints, 1);
  // The floor records nothing: it has no recording marker.
  EXPECT_FALSE(em().HasBuffer<StateCollisionEvent>(floor));
}

TEST_F(Recording, BuffersHoldOnlyTheLastStep) {
  AddFloor();
  const Entity ball = Body({0, 0.1f, 0});
  world->Step();
  EXPECT_FALSE(Contacts(ball).empty());
  em().GetComponent<PhysicsVelocity>(ball).linear = {0, 6, 0};
  world->Step();
  world->Step();  // in the air now
  EXPECT_TRUE(Contacts(ball).empty());
}

TEST(CollisionEventOrder, CompareToIgnoresVersionsAndComparesKeysUnsigned) {
  const StateCollisionEvent a({1, 1}, {2, 1}, 0, 1, 5, 7, {});
  EXPECT_EQ(a.CompareTo(a), 0);
  EXPECT_EQ(a.CompareTo(StateCollisionEvent({1, 9}, {2, 4}, 3, 3, 5, 7, {0, 1, 0})), 0);
  EXPECT_LT(a.CompareTo(StateCollisionEvent({3, 1}, {0, 1}, 0, 0, 0, 0, {})), 0);
  EXPECT_GT(a.CompareTo(StateCollisionEvent({1, 1}, {1, 1}, 0, 0, 0, 0, {})), 0);
  // A key with the high bit set sorts after a small one.
  EXPECT_EQ(a.CompareTo(StateCollisionEvent({1, 1}, {2, 1}, 0, 0, 0xFFFFFFF0u, 0, {})), -1);
  const TriggerCollisionEvent t({4, 1}, {5, 1}, 0, 0, 1, 2);
  EXPECT_EQ(t.CompareTo(TriggerCollisionEvent({4, 2}, {5, 2}, 9, 9, 1, 3)), -1);
}

TEST_F(Recording, SlowTouchingBodyIsPinnedAtItsLastFreePose) {
  AddFloor();
  const Entity ball = Body({0, 0.1f, 0}, {0, 0, 0.5f});
  world->Step();
  const Vector3 pose = em().GetComponent<GluePhysicsObject>(ball).gluePosition;
  // Slow it below 0.1 by hand: the next step pins it back to that pose.
  em().GetComponent<PhysicsVelocity>(ball).linear = {0, 0, 0.05f};
  world->Step();
  const auto& v = em().GetComponent<PhysicsVelocity>(ball);
  EXPECT_EQ(v.linear, (Vector3{0, 0, 0}));
  EXPECT_EQ(v.angular, (Vector3{0, 0, 0}));
  EXPECT_EQ(em().GetComponent<Translation>(ball).value, pose);
}

TEST_F(Recording, StripGlueSurfaceNeverPins) {
  const Entity floor = AddFloor();
  em().AddComponent(floor, StripGlueObject{});
  const Entity ball = Body({0, 0.1f, 0});
  for (int i = 0; i < 30; ++i) world->Step();
  // Resting on it, yet never pinned: the glue pose stays where the body was made.
  EXPECT_FALSE(Contacts(ball).empty());
  EXPECT_EQ(em().GetComponent<GluePhysicsObject>(ball).gluePosition, (Vector3{0, 0.1f, 0}));
}

// A contact with an entity that is gone strips no glue, even when a
// stripping entity has taken its index since.
TEST_F(Recording, ContactWithAGoneEntityStripsNoGlue) {
  const Entity ball = em().CreateEntity();
  em().AddComponent(ball, Translation{});
  em().AddComponent(ball, engine::physics::Rotation{});
  AddRecordingComponents(em(), ball, {0.5f, 0.3f});
  em().AddComponent(ball, GluePhysicsObject{0.1f, {0, 0.1f, 0}, {}});
  const Entity gone = em().CreateEntity();
  em().DestroyEntity(gone);
  const Entity strip = em().CreateEntity();
  ASSERT_EQ(strip.index, gone.index);
  em().AddComponent(strip, StripGlueObject{});
  auto poseAfterContactWith = [&](Entity other) {
    em().AddComponent(ball, Translation{{1, 2, 3}});
    em().AddComponent(ball, PhysicsVelocity{{0, 0, 0.05f}, {}});
    auto contacts = em().GetBuffer<StateCollisionEvent>(ball);
    contacts.Clear();
    contacts.Add(StateCollisionEvent(other, ball, 0, 1, 0, 0, {0, 1, 0}));
    GlueSystem system;
    system.OnUpdate(*world, physics_test::kDt);
    return em().GetComponent<Translation>(ball).value;
  };
  EXPECT_EQ(poseAfterContactWith(gone), (Vector3{0, 0.1f, 0}));  // pinned back
  EXPECT_EQ(poseAfterContactWith(strip), (Vector3{1, 2, 3}));    // stripped: left as it is
}

TEST_F(Recording, FreeBodyRecordsItsPoseEveryStep) {
  const Entity ball = Body({0, 5, 0});
  for (int i = 0; i < 3; ++i) {
    world->Step();
    EXPECT_EQ(em().GetComponent<GluePhysicsObject>(ball).gluePosition, em().GetComponent<Translation>(ball).value);
  }
}

TEST_F(Recording, TimedEntityIsDestroyedInTheFrameItRunsOut) {
  const Entity now = em().CreateEntity();
  em().AddComponent(now, DestroyAfterTime{0});
  const Entity later = em().CreateEntity();
  em().AddComponent(later, DestroyAfterTime{0.06f});
  Frames(1);
  EXPECT_FALSE(em().Exists(now));
  EXPECT_TRUE(em().Exists(later));
  Frames(2);
  EXPECT_TRUE(em().Exists(later));
  Frames(1);
  EXPECT_FALSE(em().Exists(later));
}

}  // namespace
