/*
 * Turns a body description into components on an entity, and changes a body's velocity by
 * impulses. CreateBody makes the entity and passes it to AddBody, which attaches the pose and
 * collider, and velocity, mass and damping for a dynamic body. The impulse functions read mass and
 * rotation from those components and write the velocity component in place.
 */
#include "engine/physics/Bodies.h"

namespace engine::physics {

bool AddBody(EntityManager& entities, Entity entity, const BodyDesc& desc) {
  // Checked before the first add, so a refused entity keeps its components as they were.
  if (!desc.collider || !entities.Exists(entity)) return false;
  entities.AddComponent(entity, Translation{desc.position});
  entities.AddComponent(entity, Rotation{desc.rotation});
  entities.AddComponent(entity, PhysicsCollider{desc.collider});
  if (desc.motionType == MotionType::Dynamic) {
    entities.AddComponent(entity, PhysicsVelocity{desc.linearVelocity, desc.angularVelocity});
    entities.AddComponent(entity, PhysicsMass::CreateDynamic(desc.collider->GetMassProperties(), desc.mass));
    entities.AddComponent(entity, desc.damping);
  }
  return true;
}

Entity CreateBody(EntityManager& entities, const BodyDesc& desc) {
  if (!desc.collider) return Entity::Null();
  const Entity e = entities.CreateEntity();
  AddBody(entities, e, desc);
  return e;
}

namespace {
// World-frame inverse inertia applied to v: R diag(1/I) R^T v.
Vec3 InverseInertiaTimes(const PhysicsMass& m, Quat rotation, Vec3 v) {
  const Vec3 local = Rotate(Conjugate(rotation), v);
  // A zero inertia counts as infinite: an impulse about that axis gives no turn instead of a
  // division by zero.
  auto inv = [](float i) { return i > 0 ? 1.0f / i : 0.0f; };
  const Vec3 scaled{local.x * inv(m.inertia.x), local.y * inv(m.inertia.y), local.z * inv(m.inertia.z)};
  return Rotate(rotation, scaled);
}
Quat RotationOf(EntityManager& entities, Entity e) {
  const auto* r = entities.TryGetComponent<Rotation>(e);
  return r ? r->value : Quat::Identity();
}
}  // namespace

bool ApplyLinearImpulse(EntityManager& entities, Entity entity, Vec3 impulse) {
  auto* v = entities.TryGetComponent<PhysicsVelocity>(entity);
  const auto* m = entities.TryGetComponent<PhysicsMass>(entity);
  // Written as !(mass > 0) so that a NaN mass is refused as well.
  if (!v || !m || !(m->mass > 0)) return false;
  v->linear += impulse / m->mass;
  return true;
}

bool ApplyAngularImpulse(EntityManager& entities, Entity entity, Vec3 angularImpulse) {
  auto* v = entities.TryGetComponent<PhysicsVelocity>(entity);
  const auto* m = entities.TryGetComponent<PhysicsMass>(entity);
  if (!v || !m) return false;
  v->angular += InverseInertiaTimes(*m, RotationOf(entities, entity), angularImpulse);
  return true;
}

bool ApplyImpulse(EntityManager& entities, Entity entity, Vec3 impulse, Vec3 point) {
  const auto* t = entities.TryGetComponent<Translation>(entity);
  const Vec3 centre = t ? t->value : Vec3{};
  // The linear part goes first: a body without velocity or mass returns here with nothing changed.
  // For the turn, an impulse (0, 2, 0) one unit along x from the centre gives the angular impulse
  // (0, 0, 2).
  if (!ApplyLinearImpulse(entities, entity, impulse)) return false;
  return ApplyAngularImpulse(entities, entity, Cross(point - centre, impulse));
}

bool SetVelocity(EntityManager& entities, Entity entity, Vec3 linear, Vec3 angular) {
  return entities.SetComponent(entity, PhysicsVelocity{linear, angular});
}

}  // namespace engine::physics
