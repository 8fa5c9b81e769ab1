// What the game writes between steps reaches the library, whichever way the
// build finds it. While the entities keep their structure the build reads
// the bodies' components through the slots its last full pass found and
// visits only the changed ones; a world whose structure changes before every
// step (a tag added and removed again) has every build visit every index.
// Both must give the same bits in every step under every kind of write:
// poses of moving and static bodies, velocities, masses (a bad one makes the
// body static until it is mended), damping, colliders swapped in place (to
// another shape, to none, to one outside the world and back), entities
// disabled, destroyed and made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "tests/common/PhysicsBitHash.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::physics {
namespace {

using namespace testing;

struct Touch {};  // added and removed again: a structural change and nothing else

using Hash = test_common::BitHash;

struct Outcome {
  uint64_t hash = 0;
  uint64_t fullBuilds = 0, steps = 0;
};

Outcome Play(uint32_t seed, bool structureEveryStep, bool skipSettledSteps) {
  WorldSettings settings;
  settings.skipSettledSteps = skipSettledSteps;
  World w(settings);
  auto& em = w.Entities();
  const Entity floor = AddFloor(w, MakeMaterial(0.6f, 0.2f));
  BodyDesc box;
  box.motionType = MotionType::Static;
  box.collider = Collider::CreateBox({{}, {}, {0.4f, 0.2f, 0.4f}}, {}, MakeMaterial(0.4f, 0.5f));
  box.position = {0.6f, 0.1f, 0};
  const Entity obstacle = CreateBody(em, box);
  // No collider yet, and one that leaves the body out of the world.
  const Entity empty = em.CreateEntity();
  em.AddComponent(empty, Translation{{-0.5f, 0.3f, 0.2f}});
  em.AddComponent(empty, PhysicsCollider{});
  auto outside = MakeMaterial(0.5f, 0.5f);
  outside.collisionResponse = CollisionResponse::None;
  const auto noneCollider = Collider::CreateSphere({{}, kBallRadius}, {}, outside);
  const auto bigSphere = Collider::CreateSphere({{}, 1.5f * kBallRadius}, {}, MakeMaterial(0.5f, 0.4f));
  const auto smallBox = Collider::CreateBox({{}, {}, {0.08f, 0.08f, 0.08f}}, {}, MakeMaterial(0.5f, 0.3f));

  std::mt19937 rng(seed);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<Entity> balls;
  auto addBall = [&] {
    balls.push_back(AddBall(w, {uniform(-0.8f, 0.8f), uniform(0.06f, 0.6f), uniform(-0.8f, 0.8f)},
                            {uniform(-1, 1), 0, uniform(-1, 1)}, MakeMaterial(0.5f, 0.3f)));
  };
  for (int i = 0; i < 6; ++i) addBall();

  Hash h;
  for (int step = 0; step < 700; ++step) {
    // Now and then one write, mostly in place (no structural change).
    if (pick(4) == 0) {
      const Entity ball = balls[size_t(pick(int(balls.size())))];
      switch (pick(14)) {
        case 0:
          em.GetComponent<Translation>(ball).value = {uniform(-0.8f, 0.8f), uniform(0.06f, 0.4f), uniform(-0.8f, 0.8f)};
          break;
        case 1:
          em.GetComponent<Rotation>(ball).value = Quat{0, std::sin(0.3f), 0, std::cos(0.3f)};
          break;
        case 2:
          em.GetComponent<PhysicsVelocity>(ball) = {{uniform(-2, 2), uniform(0, 1), uniform(-2, 2)}, {}};
          break;
        case 3:
          em.GetComponent<PhysicsVelocity>(ball).angular = {uniform(-20, 20), 0, uniform(-20, 20)};
          break;
        case 4:
          em.GetComponent<PhysicsMass>(ball).mass = uniform(0.5f, 2);
          break;
        case 5:  // not a mass: static until mended
          em.GetComponent<PhysicsMass>(ball).mass = std::numeric_limits<float>::quiet_NaN();
          break;
        case 6:
          em.GetComponent<PhysicsMass>(ball).mass = kBallMass;
          break;
        case 7:
          em.GetComponent<PhysicsDamping>(ball) = {uniform(0, 0.5f), uniform(0, 0.5f)};
          break;
        case 8:
          em.GetComponent<Translation>(obstacle).value = {uniform(-0.6f, 0.6f), 0.1f, uniform(-0.6f, 0.6f)};
          break;
        case 9: {
          auto& c = em.GetComponent<PhysicsCollider>(ball).value;
          c = pick(2) ? bigSphere : smallBox;
          break;
        }
        case 10: {
          auto& c = em.GetComponent<PhysicsCollider>(empty).value;
          const int kind = pick(3);
          c = kind == 0 ? nullptr : kind == 1 ? noneCollider : bigSphere;
          break;
        }
        case 11:
          em.GetComponent<PhysicsCollider>(ball).value = noneCollider;
          break;
        case 12:
          em.SetEnabled(ball, em.IsDisabled(ball));
          break;
        default:
          em.DestroyEntity(ball);
          std::erase(balls, ball);
          addBall();
          break;
      }
    }
    // A ball out of the world comes back as a ball now and then.
    if (pick(50) == 0)
      for (const Entity b : balls)
        if (em.GetComponent<PhysicsCollider>(b).value == noneCollider)
          em.GetComponent<PhysicsCollider>(b).value = Collider::CreateSphere({{}, kBallRadius}, {}, MakeMaterial(0.5f, 0.3f));
    if (structureEveryStep) {
      em.AddComponent(floor, Touch{});
      em.RemoveComponent<Touch>(floor);
    }
    w.Step();
    for (const Entity e : em.GetAllEntities()) {
      h.Add(w.Physics().HasBody(e));
      if (const auto* t = em.TryGetComponent<Translation>(e)) h.Add(*t);
      if (const auto* r = em.TryGetComponent<Rotation>(e)) h.Add(*r);
      if (const auto* v = em.TryGetComponent<PhysicsVelocity>(e)) h.Add(*v);
    }
    h.AddEvents(w.Physics());
    h.Add(w.Physics().BodyCount());
  }
  const auto& stats = w.Physics().GetStats();
  return {h.value, stats.fullBuilds, stats.steps};
}

TEST(GameWrites, ReachTheLibraryAlikeWhetherTheBuildVisitsEveryEntityOrOnlyTheChangedOnes) {
  LogCapture log;  // the bad masses' errors
  for (const bool skip : {false, true}) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      const Outcome everyIndex = Play(seed, true, skip);
      const Outcome changedOnly = Play(seed, false, skip);
      EXPECT_EQ(everyIndex.hash, changedOnly.hash) << "seed " << seed << (skip ? ", settled steps left out" : "");
      EXPECT_EQ(everyIndex.fullBuilds, everyIndex.steps);
      // Most writes are in place: most builds visit only the changed bodies.
      EXPECT_LT(changedOnly.fullBuilds, changedOnly.steps / 4) << "seed " << seed;
    }
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has a mass that is not positive and finite"));
}

}  // namespace
}  // namespace engine::physics
