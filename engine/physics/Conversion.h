#pragma once
// Scene objects into entities. A scene object carries authoring components
// (shape, body, and any component of the game that implements
// IConvertGameObjectToEntity); converting it makes one entity with the
// physics components those describe, then lets each hook add its own.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Bodies.h"
#include "engine/physics/World.h"

namespace engine::physics {

enum class ShapeType { Sphere, Box, Mesh };

// The collider of a scene object, in the object's local frame; the object's
// scale is applied on conversion (spheres take the largest axis).
class PhysicsShapeAuthoring : public Cloneable<PhysicsShapeAuthoring> {
 public:
  ShapeType shapeType = ShapeType::Sphere;
  Vec3 center;
  float radius = 0.5f;
  Vec3 size{1, 1, 1};
  Quat orientation;
  std::vector<Vec3> meshVertices;
  std::vector<std::array<int32_t, 3>> meshTriangles;
  Material material;
  CollisionFilter filter;

  // The collider this authoring describes at the given scale (null, with an
  // error logged, when the geometry is unusable).
  std::shared_ptr<const Collider> CreateCollider(Vec3 scale) const;
};

// How the object's body moves; without it a shape converts to a static body.
class PhysicsBodyAuthoring : public Cloneable<PhysicsBodyAuthoring> {
 public:
  MotionType motionType = MotionType::Dynamic;
  float mass = 1;
  Vec3 initialLinearVelocity;
  Vec3 initialAngularVelocity;
  float linearDamping = 0;
  float angularDamping = 0;
};

class GameObjectConversionSystem;

// The per-component conversion hook: called once for the object's entity,
// after its physics components were added.
class IConvertGameObjectToEntity {
 public:
  virtual ~IConvertGameObjectToEntity() = default;
  virtual void Convert(Entity entity, EntityManager& entityManager, GameObjectConversionSystem& conversionSystem) = 0;
};

class GameObjectConversionSystem {
 public:
  // Poses are the objects' scene poses taken into the world's coordinates
  // (World::FromScene); with a `frame`, an ancestor of the objects standing
  // at the world's origin, they are the poses below that frame, composed as
  // the transforms compose theirs: an object under a frame placed far out
  // gets the very pose it would get under a frame at the scene's origin.
  explicit GameObjectConversionSystem(World& world, const Transform* frame = nullptr)
      : world_(world), frame_(frame) {}
  World& DstWorld() { return world_; }
  // Makes the object's entity: pose from its transform, the body its
  // authoring describes, then every hook of its components in their order.
  Entity Convert(GameObject& object);
  // The entity this system made for an object, or Null.
  Entity GetPrimaryEntity(const GameObject* object) const;

 private:
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  Pose PoseOf(const Transform& t) const;

  World& world_;
  const Transform* frame_ = nullptr;
  std::unordered_map<ObjectId, Entity, ObjectIdHash> converted_;
};

enum class ConversionMode { ConvertAndDestroy, ConvertAndInjectGameObject };

// Marks an object for conversion: when the object wakes (it is active), it
// is converted into `world` (the default world when unset; poses below
// `frame` when set, see GameObjectConversionSystem); with ConvertAndDestroy
// the scene object is destroyed at the end of the frame.
class ConvertToEntity : public Cloneable<ConvertToEntity> {
 public:
  ConversionMode conversionMode = ConversionMode::ConvertAndDestroy;
  World* world = nullptr;
  Ref<Transform> frame;
  Entity entity;  // the result, once converted

 protected:
  void Awake() override;
};

// The world conversions go to when none is named; null until set.
void SetDefaultWorld(World* world);
World* DefaultWorld();

}  // namespace engine::physics
