// A settled world's steps left out change nothing: throws into resting,
// glued balls, with idle stretches between them (where the steps are left
// out) and pushes from outside, give the same bits in every step, events
// and every contact point's impulse included, with and without leaving
// settled steps out (also those of worlds repeating a cycle of steps).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/physics/Bodies.h"
#include "engine/physics/World.h"
#include "src/physics/PhysicsComponents.h"
#include "src/physics/PhysicsSystems.h"
#include "tests/common/PhysicsBitHash.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::physics::Entity;
using engine::physics::PhysicsVelocity;
using engine::physics::Rotation;
using engine::physics::Translation;
using engine::physics::Vec3;
using physics_test::MakeMaterial;

using Hash = test_common::BitHash;

struct Outcome {
  uint64_t hash = 0;
  uint64_t steps = 0, skipped = 0, cycleSteps = 0;
};

// A match-like run: a court with a wall and an out-of-play trigger, balls
// thrown one after another into those already resting, a push now and then.
// With `rebuild`, the library's world is dropped and made again from the
// entities before each throw, as an online match does before simulating one.
Outcome Play(uint32_t seed, bool skipSettled, bool rebuild = false) {
  engine::physics::WorldSettings settings = GamePhysicsWorldSettings();
  settings.skipSettledSteps = skipSettled;
  engine::physics::World world(settings);
  AddGamePhysicsSystems(world);
  auto& em = world.Entities();
  auto addStatic = [&](Vec3 position, Vec3 size, engine::physics::Material m) {
    engine::physics::BodyDesc d;
    d.motionType = engine::physics::MotionType::Static;
    d.collider = engine::physics::Collider::CreateBox({{}, {}, size}, {}, m);
    d.position = position;
    return engine::physics::CreateBody(em, d);
  };
  addStatic({0, -0.5f, 5}, {6, 1, 14}, physics_test::Ground());
  addStatic({0, 0.25f, 11.5f}, {6, 0.5f, 0.2f}, MakeMaterial(0.3f, 0.6f));
  auto trigger = MakeMaterial(0, 0);
  trigger.collisionResponse = engine::physics::CollisionResponse::RaiseTriggerEvents;
  addStatic({2.5f, 0.2f, 8}, {1, 0.4f, 3}, trigger);

  std::mt19937 rng(seed);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<Entity> balls;
  Hash h;
  auto step = [&] {
    world.Step();
    for (const Entity e : balls) {
      h.Add(em.GetComponent<Translation>(e));
      h.Add(em.GetComponent<Rotation>(e));
      h.Add(em.GetComponent<PhysicsVelocity>(e));
    }
    h.AddEvents(world.Physics());
    // Each point with the solver's impulse on it.
    for (const auto& c : world.Physics().CollisionEvents())
      for (const auto& p : world.Physics().ContactPoints(c)) h.Add(p);
  };
  auto resting = [&] {
    for (const Entity e : balls) {
      const PhysicsVelocity v = em.GetComponent<PhysicsVelocity>(e);
      if (Vec3::Dot(v.linear, v.linear) > 0 || Vec3::Dot(v.angular, v.angular) > 0) return false;
    }
    return true;
  };
  for (int throwIndex = 0; throwIndex < 5; ++throwIndex) {
    if (rebuild) world.Physics().ResetLibraryState();
    engine::physics::BodyDesc d;
    d.collider = engine::physics::Collider::CreateSphere({{}, physics_test::kBallRadius}, {}, MakeMaterial(0.5f, 0.3f));
    d.position = {uniform(-0.5f, 0.5f), 0.6f, 0};
    d.mass = 0.9f;
    d.linearVelocity = {uniform(-0.4f, 0.4f), uniform(0.5f, 2.5f), uniform(3, 9)};
    d.angularVelocity = {uniform(-5, 5), 0, uniform(-5, 5)};
    const Entity ball = engine::physics::CreateBody(em, d);
    AddRecordingComponents(em, ball, {uniform(0.3f, 0.9f), uniform(0.05f, 0.4f)});
    em.AddComponent(ball, GluePhysicsObject{0.1f, d.position, {}});
    balls.push_back(ball);
    for (int i = 0; i < 900 && !resting(); ++i) step();
    // Idle, as between throws; now and then a ball is pushed from outside.
    for (int i = 0; i < 150; ++i) step();
    if (throwIndex % 2 == 1) {
      em.GetComponent<PhysicsVelocity>(balls.front()).linear = {0, 0, uniform(0.5f, 2)};
      for (int i = 0; i < 400 && !resting(); ++i) step();
      for (int i = 0; i < 60; ++i) step();
    }
  }
  const auto& stats = world.Physics().GetStats();
  return {h.value, stats.steps, stats.skippedSteps, stats.cycleSteps};
}

TEST(SettledSteps, LeavingThemOutGivesTheSameBitsInEveryStepOverManySeeds) {
  uint64_t skipped = 0, steps = 0, cycleSteps = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    const Outcome every = Play(seed, false);
    const Outcome settledLeftOut = Play(seed, true);
    EXPECT_EQ(every.hash, settledLeftOut.hash) << "seed " << seed;
    EXPECT_EQ(every.steps, settledLeftOut.steps) << "seed " << seed;
    EXPECT_EQ(every.skipped, 0u);
    skipped += settledLeftOut.skipped;
    cycleSteps += settledLeftOut.cycleSteps;
    steps += settledLeftOut.steps;
  }
  // The runs do leave steps out (most idle steps), so the comparison covers them.
  EXPECT_GT(skipped, steps / 4) << skipped << " of " << steps;
  // Some resting worlds repeat a cycle of two steps (the solver's warm
  // start): those steps are left out too, and compared.
  EXPECT_GT(cycleSteps, steps / 20) << cycleSteps << " of " << steps;
}

// A world whose library state is dropped and made again before each throw
// (as an online match does) settles again after it: its resting steps are
// left out too, with the same bits.
TEST(SettledSteps, RebuiltWorldsLeaveThemOutWithTheSameBits) {
  uint64_t skipped = 0, steps = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    const Outcome every = Play(seed, false, true);
    const Outcome settledLeftOut = Play(seed, true, true);
    EXPECT_EQ(every.hash, settledLeftOut.hash) << "seed " << seed;
    EXPECT_EQ(every.steps, settledLeftOut.steps) << "seed " << seed;
    skipped += settledLeftOut.skipped;
    steps += settledLeftOut.steps;
  }
  EXPECT_GT(skipped, steps / 4) << skipped << " of " << steps;
}

}  // namespace
