#pragma once
// A game physics world for tests: the engine loop drives it (fixed steps
// and the late pass), the game's systems are registered, and small builders
// make floors, terrains, triggers and balls. Match tests reuse it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/physics/Bodies.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/World.h"
#include "engine/scenefile/Rendering.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsComponents.h"
#include "src/physics/PhysicsSystems.h"
#include "tests/common/FramePump.h"
#include "tests/common/PhysicsMaterial.h"

namespace physics_test {

using engine::Vector3;
using engine::physics::CollisionFilter;
using engine::physics::CombinePolicy;
using engine::physics::Material;

inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr float kBallRadius = 0.1f;

using test_common::MakeMaterial;

// The ground as the arenas make it: no friction of its own (the game's
// contact friction does the rolling), both values combined by Minimum.
inline Material Ground(float restitution = 0.2f) {
  return MakeMaterial(0, restitution, CombinePolicy::Minimum, CombinePolicy::Minimum);
}

// The balls of a test, found by their bodies (what the match container does).
class TestBallList : public IBallProvider {
 public:
  std::vector<BocceBall*> balls;
  BocceBall* GetBall(Entity e) override {
    for (BocceBall* b : balls)
      if (b->IsConnectedToEntity(e)) return b;
    return nullptr;
  }
};

class GamePhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    balls.balls.clear();
    world = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
    AddGamePhysicsSystems(*world);
    engine::physics::SetDefaultWorld(world.get());
    binding = std::make_unique<engine::physics::LoopBinding>(*world);
  }
  void TearDown() override {
    engine::Loop::Reset();  // destroys the balls while their world still exists
    binding.reset();
    engine::physics::SetDefaultWorld(nullptr);
    world.reset();
  }

  engine::physics::EntityManager& em() { return world->Entities(); }

  // A 40 m square slab with its top at y = top.
  Entity AddFloor(Material material = Ground(), float top = 0) {
    engine::physics::BodyDesc d;
    d.motionType = engine::physics::MotionType::Static;
    d.collider = engine::physics::Collider::CreateBox({{0, -0.5f, 0}, {}, {40, 1, 40}}, {}, material);
    d.position = {0, top, 0};
    return engine::physics::CreateBody(em(), d);
  }

  // A static box; a trigger when `trigger` is set.
  Entity AddBox(Vector3 center, Vector3 size, bool trigger) {
    Material m = MakeMaterial(0.5f, 0);
    if (trigger) m.collisionResponse = engine::physics::CollisionResponse::RaiseTriggerEvents;
    engine::physics::BodyDesc d;
    d.motionType = engine::physics::MotionType::Static;
    d.collider = engine::physics::Collider::CreateBox({{}, {}, size}, {}, m);
    d.position = center;
    return engine::physics::CreateBody(em(), d);
  }

  // A gently rolling terrain of n x n samples, 0.5 m apart, centred on the origin.
  Entity AddTerrain(int n = 48, float amplitude = 0.08f) {
    std::vector<float> heights(size_t(n * n));
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x)
        heights[size_t(x + z * n)] = amplitude * std::sin(0.35f * float(x)) * std::cos(0.27f * float(z));
    engine::physics::BodyDesc d;
    d.motionType = engine::physics::MotionType::Static;
    d.collider = engine::physics::Collider::CreateTerrain(std::move(heights), n, n, {0.5f, 1, 0.5f}, {},
                                                          Ground());
    d.position = {-0.25f * float(n - 1), 0, -0.25f * float(n - 1)};
    return engine::physics::CreateBody(em(), d);
  }

  // A ball scene object as the hub's template would make it, bound to `balls`.
  BocceBall* MakeBall(const std::string& name, Vector3 position, Material material = MakeMaterial(0.5f, 0.5f),
                      float radius = kBallRadius, float mass = 0.9f) {
    auto* go = engine::GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    auto* shape = go->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    shape->material = material;
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = radius;
    go->AddComponent<Rigidbody>()->mass = mass;
    go->AddComponent<engine::MeshRenderer>();
    auto* ball = go->AddComponent<BocceBall>();
    ball->Init({nullptr, int32_t(balls.balls.size()), nullptr, &balls});
    balls.balls.push_back(ball);
    return ball;
  }

  void Frames(int n, float dt = kDt) { test_common::Frames(n, dt); }

  // Frames until every ball rests; the number of frames, or -1 past the limit.
  int FramesToRest(int limit) {
    for (int i = 1; i <= limit; ++i) {
      engine::Loop::Frame(kDt);
      bool all = true;
      for (BocceBall* b : balls.balls) all = all && b->isNotMoving();
      if (all) return i;
    }
    return -1;
  }

  std::unique_ptr<engine::physics::World> world;
  std::unique_ptr<engine::physics::LoopBinding> binding;
  TestBallList balls;
};

}  // namespace physics_test
