/*
 * Turns the terrain component on the same object into a height-field collider while the object is
 * converted to an entity. Convert checks that the terrain and its data exist, and
 * CreateTerrainCollider then validates the samples before copying them. A failure at any of these
 * points is logged and leaves the entity without this collider.
 */
#include "src/physics/PhysicsTerrain.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Components.h"

void PhysicsTerrain::Convert(engine::physics::Entity entity, engine::physics::EntityManager& entityManager,
                             engine::physics::GameObjectConversionSystem&) {
  const auto* terrain = GetComponent<engine::Terrain>();
  if (!terrain) {
    engine::Log::Error("No terrain found!");
    return;
  }
  if (!terrain->terrainData) {
    engine::Log::Error("Terrain " + GetGameObject()->Name() + " has no height data");
    return;
  }
  const engine::physics::CollisionFilter filter{belongsTo, collidesWith, groupIndex};
  auto collider = CreateTerrainCollider(*this, *terrain->terrainData, filter);
  if (!collider) return;  // the collider logged why
  entityManager.AddComponent(entity, engine::physics::PhysicsCollider{std::move(collider)});
}

std::shared_ptr<const engine::physics::Collider> PhysicsTerrain::CreateTerrainCollider(
    const PhysicsTerrain& terrain, const engine::TerrainData& data, engine::physics::CollisionFilter filter) {
  std::string problem;
  if (!data.IsValid(&problem)) {
    engine::Log::Error("Terrain data cannot make a collider: " + problem);
    return nullptr;
  }
  engine::physics::Material material;
  material.collisionResponse = engine::physics::CollisionResponse::Collide;
  material.frictionCombinePolicy = engine::physics::CombinePolicy::Minimum;
  material.restitutionCombinePolicy = engine::physics::CombinePolicy::Minimum;
  // Under Minimum the smaller value wins, so a terrain without a material gives a contact no
  // engine friction: 0 against 0.6 is 0.
  material.friction = terrain.physicsMaterial ? terrain.physicsMaterial->staticFriction : 0;
  material.restitution = terrain.physicsMaterial ? terrain.physicsMaterial->bounciness : 0;
  // Sample (x, z) at x + z * sizeX, as the terrain keeps them; the collider copies them.
  std::vector<float> heights(data.heights.begin(), data.heights.end());
  // With sizeX 5, sample (2, 3) is heights[17]. The vector is a copy, so moving it leaves the
  // terrain data intact.
  return engine::physics::Collider::CreateTerrain(std::move(heights), data.sizeX, data.sizeZ, data.scale, filter,
                                                  material);
}

// In the corner's index, 4 stands for +x, 2 for +y and 1 for +z: index 5 is (+x, -y, +z). Callers
// may rely on this order.
std::array<engine::Vector3, 8> PhysicsExtensions::GetRelativeCorners(engine::Vector3 e) {
  return {engine::Vector3{-e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {-e.x, e.y, -e.z}, {-e.x, e.y, e.z},
          {e.x, -e.y, -e.z},                 {e.x, -e.y, e.z},  {e.x, e.y, -e.z},  {e.x, e.y, e.z}};
}
