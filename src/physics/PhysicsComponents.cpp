/*
 * Equips entities with the data that contact recording and the other physics rules read. Authoring
 * components hold values on scene objects, and their Convert methods copy these into entity
 * components at conversion. Bodies built directly in code, such as a prop's, call
 * AddRecordingComponents themselves and so get the same recording set as converted ones.
 */
#include "src/physics/PhysicsComponents.h"

namespace {

using engine::physics::EntityManager;
using engine::physics::GameObjectConversionSystem;

template <class E>
int32_t CompareEvents(const E& a, const E& b) {
  // Orders by first entity, then second, then the two collider keys, using only the index of each
  // entity. Callers should rely on the sign alone: first indices 3 and 5 give -2, while differing
  // keys give -1 or 1.
  const int32_t byA = a.entities.first.index - b.entities.first.index;
  if (byA != 0) return byA;
  const int32_t byB = a.entities.second.index - b.entities.second.index;
  if (byB != 0) return byB;
  if (a.colliderKeys.first != b.colliderKeys.first) return a.colliderKeys.first < b.colliderKeys.first ? -1 : 1;
  if (a.colliderKeys.second != b.colliderKeys.second) return a.colliderKeys.second < b.colliderKeys.second ? -1 : 1;
  return 0;
}

}  // namespace

int32_t StateCollisionEvent::CompareTo(const StateCollisionEvent& other) const { return CompareEvents(*this, other); }
int32_t TriggerCollisionEvent::CompareTo(const TriggerCollisionEvent& other) const {
  return CompareEvents(*this, other);
}

void AddRecordingComponents(EntityManager& entities, Entity entity, RecordCollisionEvent record) {
  // The record and the four event buffers belong together, and ClearRecordedEvents empties exactly
  // these buffers.
  entities.AddComponent(entity, record);
  entities.AddBuffer<StateCollisionEvent>(entity);
  entities.AddBuffer<TriggerCollisionEvent>(entity);
  entities.AddBuffer<FrameCollisionEvent>(entity);
  entities.AddBuffer<FrameTriggerEvent>(entity);
  entities.AddComponent(entity, FrameEventsStamp{});
}

void ClearRecordedEvents(EntityManager& entities, Entity entity) {
  // Each buffer is checked first, so an entity without recording passes through unchanged. The
  // buffers stay attached and only lose their contents; the friction record and the stamp are not
  // touched.
  if (entities.HasBuffer<StateCollisionEvent>(entity)) entities.GetBuffer<StateCollisionEvent>(entity).Clear();
  if (entities.HasBuffer<TriggerCollisionEvent>(entity)) entities.GetBuffer<TriggerCollisionEvent>(entity).Clear();
  if (entities.HasBuffer<FrameCollisionEvent>(entity)) entities.GetBuffer<FrameCollisionEvent>(entity).Clear();
  if (entities.HasBuffer<FrameTriggerEvent>(entity)) entities.GetBuffer<FrameTriggerEvent>(entity).Clear();
}

void RecordCollisionEventAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  AddRecordingComponents(em, entity, {staticFriction, rollingFriction});
}

void CollisionMarkerAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  em.AddComponent(entity, CollisionMarker{area});
}

void AreaMarkerAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  em.AddComponent(entity, AreaMarker{area});
}

void BallTagObjectAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  // The tag is stored as a plain integer, and ShardBehaviour casts its own tag the same way to
  // compare. Index and sub-index must arrive unchanged, or a piece never finds its body.
  em.AddComponent(entity, BallTagObject{int32_t(objectTag), index, subIndex});
}

void ChangeFrictionAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  // Filled by position: both multipliers come first, then both addends, static before rolling each
  // time.
  em.AddComponent(entity,
                  ChangeFriction{staticFrictionMult, rollingFrictionMult, staticFrictionAdd, rollingFrictionAdd});
}

void GluePhysicsObjectAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  em.AddComponent(entity, GluePhysicsObject{minVelocity, gluePosition, glueRotation});
}

void StripGlueObjectAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  em.AddComponent(entity, StripGlueObject{});
}

void DestroyAfterTimeAuthoring::Convert(Entity entity, EntityManager& em, GameObjectConversionSystem&) {
  em.AddComponent(entity, DestroyAfterTime{remainingTime});
}
