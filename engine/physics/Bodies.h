#pragma once
// Plain descriptions of bodies, turned into the physics components of an
// entity (what scene-object conversion calls), and impulses on bodies.
#include <memory>

#include "engine/physics/Components.h"
#include "engine/physics/EntityManager.h"

namespace engine::physics {

enum class MotionType { Static, Dynamic };

struct BodyDesc {
  std::shared_ptr<const Collider> collider;
  MotionType motionType = MotionType::Dynamic;
  Vec3 position;
  Quat rotation;
  // Dynamic bodies only:
  float mass = 1;  // inertia from the collider's mass properties
  Vec3 linearVelocity;
  Vec3 angularVelocity;
  PhysicsDamping damping;
};

// Adds Translation, Rotation and PhysicsCollider, and for a dynamic body
// PhysicsVelocity, PhysicsMass and PhysicsDamping. The body joins the world
// at the next step. False when the entity does not exist or has no collider.
bool AddBody(EntityManager& entities, Entity entity, const BodyDesc& desc);
// A new entity with the body; Null when the description has no collider.
Entity CreateBody(EntityManager& entities, const BodyDesc& desc);

// Velocity changes of a dynamic body (false when it has no velocity or mass).
bool ApplyLinearImpulse(EntityManager& entities, Entity entity, Vec3 impulse);
bool ApplyAngularImpulse(EntityManager& entities, Entity entity, Vec3 angularImpulse);
// An impulse at a world point: linear change plus the turn about the centre.
bool ApplyImpulse(EntityManager& entities, Entity entity, Vec3 impulse, Vec3 point);
bool SetVelocity(EntityManager& entities, Entity entity, Vec3 linear, Vec3 angular);

}  // namespace engine::physics
