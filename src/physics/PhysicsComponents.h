#pragma once
// The game's own entity data in the physics world: contact recording and
// its per-entity event buffers, surface and area markers, contact friction
// modifiers, rest glue, shard tags and timed removal; with the scene
// components that add them when their object is converted to an entity.
#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/EntityManager.h"
#include "engine/physics/Math.h"
#include "engine/physics/PhysicsWorld.h"

using engine::physics::Entity;

// The kind of surface or contact event, for landing effects.
enum class CollisionMarkerArea : int32_t {
  Sand = 0,
  Dirt = 1,
  Wood = 2,
  Concrete = 3,
  Tiles = 4,
  Water = 5,
  Sea = 6,
  ExplodeBall = 7,
  RollOnSand = 8,
  CollideWithBall = 9,
  InvalidThrow = 10,
};

enum class AreaMarkerArea : int32_t { NoArea = 0, OutsidePlayArea = 1 };

enum class ObjectTag : int32_t { Ball = 0, Shard = 1 };

// Marks an entity whose contacts are recorded; its sliding and rolling
// friction coefficients drive the contact friction.
struct RecordCollisionEvent {
  float staticFriction = 0;
  float rollingFriction = 0;
};

struct CollisionMarker {
  CollisionMarkerArea area = CollisionMarkerArea::Sand;
};

// A trigger or collider whose touch takes a ball out of the game.
struct AreaMarker {
  AreaMarkerArea area = AreaMarkerArea::NoArea;
};

// Identifies the body of a shard.
struct BallTagObject {
  int32_t tag = 0;  // an ObjectTag value
  int32_t index = 0;
  int32_t subIndex = 0;
};

// One contact of the last step, as seen by a recording entity.
struct StateCollisionEvent {
  struct Details {
    int32_t IsValid = 0;  // 1 when filled from the engine
    int32_t NumberOfContactPoints = 0;
    float EstimatedImpulse = 0;
    engine::physics::Vec3 AverageContactPointPosition;

    Details() = default;
    Details(int32_t numberOfContactPoints, float estimatedImpulse, engine::physics::Vec3 averageContactPosition)
        : IsValid(1),
          NumberOfContactPoints(numberOfContactPoints),
          EstimatedImpulse(estimatedImpulse),
          AverageContactPointPosition(averageContactPosition) {}
  };

  std::pair<int32_t, int32_t> bodyIndices{-1, -1};
  std::pair<Entity, Entity> entities;
  std::pair<uint32_t, uint32_t> colliderKeys{engine::physics::kEmptyColliderKey, engine::physics::kEmptyColliderKey};
  engine::physics::Vec3 normal;  // from A towards B, as the engine reports it
  Details collisionDetails;

  StateCollisionEvent() = default;
  StateCollisionEvent(Entity entityA, Entity entityB, int32_t bodyIndexA, int32_t bodyIndexB, uint32_t colliderKeyA,
                      uint32_t colliderKeyB, engine::physics::Vec3 normal_)
      : bodyIndices(bodyIndexA, bodyIndexB),
        entities(entityA, entityB),
        colliderKeys(colliderKeyA, colliderKeyB),
        normal(normal_) {}

  Entity EntityA() const { return entities.first; }
  Entity EntityB() const { return entities.second; }
  int32_t BodyIndexA() const { return bodyIndices.first; }
  int32_t BodyIndexB() const { return bodyIndices.second; }
  uint32_t ColliderKeyA() const { return colliderKeys.first; }
  uint32_t ColliderKeyB() const { return colliderKeys.second; }
  // Entity A's index, then B's, then the collider keys (unsigned); versions
  // and everything else are not compared.
  int32_t CompareTo(const StateCollisionEvent& other) const;
};

// One trigger overlap of the last step.
struct TriggerCollisionEvent {
  std::pair<int32_t, int32_t> bodyIndices{-1, -1};
  std::pair<Entity, Entity> entities;
  std::pair<uint32_t, uint32_t> colliderKeys{engine::physics::kEmptyColliderKey, engine::physics::kEmptyColliderKey};

  TriggerCollisionEvent() = default;
  TriggerCollisionEvent(Entity entityA, Entity entityB, int32_t bodyIndexA, int32_t bodyIndexB, uint32_t colliderKeyA,
                        uint32_t colliderKeyB)
      : bodyIndices(bodyIndexA, bodyIndexB), entities(entityA, entityB), colliderKeys(colliderKeyA, colliderKeyB) {}

  Entity EntityA() const { return entities.first; }
  Entity EntityB() const { return entities.second; }
  int32_t BodyIndexA() const { return bodyIndices.first; }
  int32_t BodyIndexB() const { return bodyIndices.second; }
  uint32_t ColliderKeyA() const { return colliderKeys.first; }
  uint32_t ColliderKeyB() const { return colliderKeys.second; }
  int32_t CompareTo(const TriggerCollisionEvent& other) const;
};

// The contacts and overlaps of every step of the current frame, beside the
// last step's buffers: what leaves the play area or shatters must not
// depend on how many steps a frame happened to run. `frame` is the engine
// frame the events belong to; older events read as none.
struct FrameCollisionEvent {
  StateCollisionEvent value;
};
struct FrameTriggerEvent {
  TriggerCollisionEvent value;
};
struct FrameEventsStamp {
  int64_t frame = -1;
};

// Contact friction modifiers of a surface (collider or trigger).
struct ChangeFriction {
  float staticFrictionMult = 1;
  float rollingFrictionMult = 1;
  float staticFrictionAdd = 0;
  float rollingFrictionAdd = 0;
};

// The pose a slow touching body is pinned to.
struct GluePhysicsObject {
  float minVelocity = 0.1f;
  engine::physics::Vec3 gluePosition;
  engine::physics::Quat glueRotation;
};

// Tag: a body touching an entity that carries it is never pinned.
struct StripGlueObject {};

// Destroys its entity when the time runs out.
struct DestroyAfterTime {
  float remainingTime = 0;
};

// Adds the recording marker with its empty buffers (also the per-frame ones).
void AddRecordingComponents(engine::physics::EntityManager& entities, Entity entity, RecordCollisionEvent record);
// Empties the last step's and the frame's event buffers of an entity.
void ClearRecordedEvents(engine::physics::EntityManager& entities, Entity entity);

// ------------------------------------------------------------ authoring

class RecordCollisionEventAuthoring : public engine::Cloneable<RecordCollisionEventAuthoring>,
                                      public engine::physics::IConvertGameObjectToEntity {
 public:
  float staticFriction = 0;
  float rollingFriction = 0;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class CollisionMarkerAuthoring : public engine::Cloneable<CollisionMarkerAuthoring>,
                                 public engine::physics::IConvertGameObjectToEntity {
 public:
  CollisionMarkerArea area = CollisionMarkerArea::Sand;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class AreaMarkerAuthoring : public engine::Cloneable<AreaMarkerAuthoring>,
                            public engine::physics::IConvertGameObjectToEntity {
 public:
  AreaMarkerArea area = AreaMarkerArea::NoArea;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class BallTagObjectAuthoring : public engine::Cloneable<BallTagObjectAuthoring>,
                               public engine::physics::IConvertGameObjectToEntity {
 public:
  ObjectTag objectTag = ObjectTag::Ball;
  int32_t index = 0;
  int32_t subIndex = 0;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class ChangeFrictionAuthoring : public engine::Cloneable<ChangeFrictionAuthoring>,
                                public engine::physics::IConvertGameObjectToEntity {
 public:
  float staticFrictionMult = 1;
  float rollingFrictionMult = 1;
  float staticFrictionAdd = 0;
  float rollingFrictionAdd = 0;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class GluePhysicsObjectAuthoring : public engine::Cloneable<GluePhysicsObjectAuthoring>,
                                   public engine::physics::IConvertGameObjectToEntity {
 public:
  float minVelocity = 0.1f;
  engine::physics::Vec3 gluePosition;
  engine::physics::Quat glueRotation;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class StripGlueObjectAuthoring : public engine::Cloneable<StripGlueObjectAuthoring>,
                                 public engine::physics::IConvertGameObjectToEntity {
 public:
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};

class DestroyAfterTimeAuthoring : public engine::Cloneable<DestroyAfterTimeAuthoring>,
                                  public engine::physics::IConvertGameObjectToEntity {
 public:
  float remainingTime = 0;
  void Convert(Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
};
