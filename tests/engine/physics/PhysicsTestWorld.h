#pragma once
// Small builders for physics tests: a floor, balls, stepping, contact lookup.
#include <cmath>
#include <vector>

#include "engine/physics/Bodies.h"
#include "engine/physics/World.h"
#include "tests/common/PhysicsMaterial.h"

namespace engine::physics::testing {

inline constexpr float kBallRadius = 0.055f;
inline constexpr float kBallMass = 0.92f;

using test_common::MakeMaterial;

// A 20 m square static slab whose top face is at y = top.
inline Entity AddFloor(World& w, Material material = {}, float top = 0, CollisionFilter filter = {}) {
  BodyDesc d;
  d.motionType = MotionType::Static;
  d.collider = Collider::CreateBox({{0, -0.5f, 0}, {}, {20, 1, 20}}, filter, material);
  d.position = {0, top, 0};
  return CreateBody(w.Entities(), d);
}

inline Entity AddBall(World& w, Vec3 position, Vec3 velocity = {}, Material material = {},
                      CollisionFilter filter = {}, float radius = kBallRadius) {
  BodyDesc d;
  d.collider = Collider::CreateSphere({{}, radius}, filter, material);
  d.position = position;
  d.mass = kBallMass;
  d.linearVelocity = velocity;
  return CreateBody(w.Entities(), d);
}

inline Vec3 PositionOf(World& w, Entity e) { return w.Entities().GetComponent<Translation>(e).value; }
inline Vec3 VelocityOf(World& w, Entity e) { return w.Entities().GetComponent<PhysicsVelocity>(e).linear; }

inline void StepN(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step();
}

// The last step's collision event between two entities (either order), or null.
inline const CollisionEvent* FindCollision(World& w, Entity x, Entity y) {
  for (const auto& e : w.Physics().CollisionEvents())
    if ((e.entityA == x && e.entityB == y) || (e.entityA == y && e.entityB == x)) return &e;
  return nullptr;
}

}  // namespace engine::physics::testing
