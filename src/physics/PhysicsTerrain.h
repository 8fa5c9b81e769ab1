#pragma once
// The arena's ground as a static height-field collider, made from the
// terrain on the same object when the object is converted into an entity.
// Also the box-corner helper of the physics extensions.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/Terrain.h"

// The engine's physics material of a collider: friction when at rest and
// bounciness.
struct PhysicsMaterial {
  float staticFriction = 0.6f;
  float bounciness = 0;
};

class PhysicsTerrain : public engine::Cloneable<PhysicsTerrain>, public engine::physics::IConvertGameObjectToEntity {
 public:
  uint32_t belongsTo = 0xFFFFFFFFu;
  uint32_t collidesWith = 0xFFFFFFFFu;
  int32_t groupIndex = 0;
  std::optional<PhysicsMaterial> physicsMaterial;

  // Adds the collider built from the object's terrain; without a terrain
  // (or with unusable data) logs an error and adds nothing.
  void Convert(engine::physics::Entity entity, engine::physics::EntityManager& entityManager,
               engine::physics::GameObjectConversionSystem& conversionSystem) override;
  // Friction and restitution combine by Minimum: 0 and 0 without a material.
  static std::shared_ptr<const engine::physics::Collider> CreateTerrainCollider(
      const PhysicsTerrain& terrain, const engine::TerrainData& terrainData, engine::physics::CollisionFilter filter);
};

namespace PhysicsExtensions {
// The eight corners of a box relative to its centre, from its half extents:
// (-x,-y,-z), (-x,-y,+z), (-x,+y,-z), (-x,+y,+z), (+x,-y,-z), ... (+x,+y,+z).
std::array<engine::Vector3, 8> GetRelativeCorners(engine::Vector3 extents);
}  // namespace PhysicsExtensions
