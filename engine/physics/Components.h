#pragma once
// The components a physics body is made of. An entity with a PhysicsCollider
// is a static body; with PhysicsVelocity and PhysicsMass as well it is a
// dynamic body. Translation and Rotation are its pose (identity when absent).
// Between steps the components are the truth: the game writes them, the
// world reads changed values before the next step and writes the stepped
// state back after it.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Math.h"

namespace engine::physics {

struct Translation {
  Vec3 value;
};

struct Rotation {
  Quat value;
};

struct PhysicsCollider {
  std::shared_ptr<const Collider> value;
};

struct PhysicsVelocity {
  Vec3 linear;
  Vec3 angular;  // radians per second, world frame
};

struct PhysicsMass {
  float mass = 1;
  Vec3 inertia{1, 1, 1};  // diagonal, in the collider's frame

  // The collider's inertia scaled to `mass` (a solid sphere gets 2/5 m r^2).
  static PhysicsMass CreateDynamic(const MassProperties& properties, float mass) {
    return {mass, properties.inertiaPerUnitMass * mass};
  }
};

// Velocity lost per second as a fraction (the library's damping model);
// no damping when absent.
struct PhysicsDamping {
  float linear = 0;
  float angular = 0;
};

}  // namespace engine::physics
