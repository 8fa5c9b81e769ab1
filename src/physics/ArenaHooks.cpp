#include "src/physics/ArenaHooks.h"

#include <algorithm>
#include <vector>

#include "engine/physics/Conversion.h"
#include "src/content/ArtScene.h"
#include "src/physics/BallShadow.h"

namespace ArenaHooks {
namespace {
Table& T() {
  static Table table;
  return table;
}

// The floor collider's points in its object's frame that bound it on the
// ground.
std::vector<engine::Vector3> ShapeHull(const engine::physics::PhysicsShapeAuthoring& shape) {
  using engine::physics::ShapeType;
  std::vector<engine::Vector3> points;
  switch (shape.shapeType) {
    case ShapeType::Box:
      for (int i = 0; i < 8; ++i) {
        const engine::Vector3 half{(i & 1 ? 0.5f : -0.5f) * shape.size.x, (i & 2 ? 0.5f : -0.5f) * shape.size.y,
                                   (i & 4 ? 0.5f : -0.5f) * shape.size.z};
        points.push_back(shape.center + shape.orientation * half);
      }
      break;
    case ShapeType::Mesh:
      points = shape.meshVertices;
      break;
    case ShapeType::Sphere:
      for (const engine::Vector3 d : {engine::Vector3{1, 0, 0}, engine::Vector3{-1, 0, 0}, engine::Vector3{0, 0, 1},
                                      engine::Vector3{0, 0, -1}})
        points.push_back(shape.center + d * shape.radius);
      break;
  }
  return points;
}

}  // namespace

std::optional<CourtArea> CourtOf(const ArtScene& scene) {
  if (const engine::Terrain* terrain = scene.terrain.Get(); terrain && terrain->terrainData) {
    const engine::Vector3 origin = terrain->GetTransform()->Position();
    const engine::Vector3 size = terrain->terrainData->Size();
    return CourtArea{origin.x, origin.x + size.x, origin.z, origin.z + size.z};
  }
  const engine::Transform* floor = scene.floorTransform.Get();
  const auto* shape = floor ? floor->GetGameObject()->GetComponent<engine::physics::PhysicsShapeAuthoring>() : nullptr;
  if (!shape) return std::nullopt;
  const std::vector<engine::Vector3> points = ShapeHull(*shape);
  if (points.empty()) return std::nullopt;
  const engine::Vector3 first = floor->TransformPoint(points.front());
  CourtArea area{first.x, first.x, first.z, first.z};
  for (const engine::Vector3 local : points) {
    const engine::Vector3 p = floor->TransformPoint(local);
    area.minX = std::min(area.minX, p.x);
    area.maxX = std::max(area.maxX, p.x);
    area.minZ = std::min(area.minZ, p.z);
    area.maxZ = std::max(area.maxZ, p.z);
  }
  return area;
}

void Install(Table table) { T() = std::move(table); }
const Table& Get() { return T(); }

void ReactToCollision(ArtScene& scene, CollisionMarkerArea marker, engine::Vector3 position, float impulse) {
  if (T().reactToCollision) return T().reactToCollision(scene, marker, position, impulse);
  scene.ReactToCollision({marker, position, impulse});
}
BallShadow* CreateBallShadow(ArtScene& scene) {
  return T().createBallShadow ? T().createBallShadow(scene) : scene.CreateBallShadow<BallShadow>();
}
engine::Vector3 GetPositionOnFloor(ArtScene& scene, engine::Vector3 position, float offset) {
  if (T().getPositionOnFloor) return T().getPositionOnFloor(scene, position, offset);
  return scene.GetPositionOnFloor(position, offset);
}
bool UseProjectorOnFloor(ArtScene& scene) {
  return T().useProjectorOnFloor ? T().useProjectorOnFloor(scene) : scene.useProjectorOnFloor;
}
bool IsInPalinaDestroyArea(ArtScene& scene, engine::Vector3 position) {
  return T().isInPalinaDestroyArea ? T().isInPalinaDestroyArea(scene, position)
                                   : scene.palinaBounds.IsInPalinaDestroyArea(position);
}
bool IsPalinaOutOfBounds(ArtScene& scene, engine::Vector3 position) {
  return T().isPalinaOutOfBounds ? T().isPalinaOutOfBounds(scene, position) : scene.palinaBounds.IsOutOfBounds(position);
}
bool IsOffCourt(ArtScene& scene, engine::Vector3 position, float radius) {
  if (T().isOffCourt) return T().isOffCourt(scene, position, radius);
  const std::optional<CourtArea> court = CourtOf(scene);
  if (!court) return false;
  return !court->Contains(position) || position.y < scene.GetFloorHeight(position, 0) - radius;
}

}  // namespace ArenaHooks
