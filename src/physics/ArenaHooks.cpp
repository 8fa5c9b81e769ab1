#include "src/physics/ArenaHooks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "engine/physics/Conversion.h"
#include "src/content/ArtScene.h"
#include "src/physics/BallShadow.h"

namespace ArenaHooks {
namespace {
Table& T() {
  static Table table;
  return table;
}

// Calls visit with each of the floor collider's points, in its object's frame,
// that bound it on the ground.
template <class Visit>
void ForEachHullPoint(const engine::physics::PhysicsShapeAuthoring& shape, Visit&& visit) {
  using engine::physics::ShapeType;
  switch (shape.shapeType) {
    case ShapeType::Box:
      for (int i = 0; i < 8; ++i) {
        const engine::Vector3 half{(i & 1 ? 0.5f : -0.5f) * shape.size.x, (i & 2 ? 0.5f : -0.5f) * shape.size.y,
                                   (i & 4 ? 0.5f : -0.5f) * shape.size.z};
        visit(shape.center + shape.orientation * half);
      }
      return;
    case ShapeType::Mesh:
      for (const engine::Vector3& v : shape.meshVertices) visit(v);
      return;
    case ShapeType::Sphere:
      for (const engine::Vector3 d : {engine::Vector3{1, 0, 0}, engine::Vector3{-1, 0, 0}, engine::Vector3{0, 0, 1},
                                      engine::Vector3{0, 0, -1}})
        visit(shape.center + d * shape.radius);
      return;
  }
}

// A floor's court and what it came from. The authoring shape's
// geometry is written only while its scene file is read, so its identity, its
// parameters and its vertex buffer, compared bit for bit, and the floor's
// world matrix (by its stamp: the same stamp, the same matrix) decide the
// result.
struct CourtMemo {
  engine::ObjectId shape;
  engine::physics::ShapeType type{};
  engine::Vector3 center, size;
  float radius = 0;
  engine::Quaternion orientation;
  const engine::Vector3* vertices = nullptr;
  size_t vertexCount = 0;
  uint64_t worldStamp = 0;
  std::optional<CourtArea> area;
  bool valid = false;

  // Bit for bit, in words compared inline (asked for every ball every frame).
  template <class T>
  static bool Same(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint32_t) == 0);
    using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
    return std::bit_cast<Words>(a) == std::bit_cast<Words>(b);
  }
  bool Matches(const engine::physics::PhysicsShapeAuthoring& s, uint64_t stamp) const {
    return valid && worldStamp == stamp && shape == s.Id() && type == s.shapeType && Same(center, s.center) &&
           Same(size, s.size) && Same(radius, s.radius) && Same(orientation, s.orientation) &&
           vertices == s.meshVertices.data() && vertexCount == s.meshVertices.size();
  }
  void Keep(const engine::physics::PhysicsShapeAuthoring& s, uint64_t stamp, std::optional<CourtArea> a) {
    shape = s.Id();
    type = s.shapeType;
    center = s.center;
    size = s.size;
    radius = s.radius;
    orientation = s.orientation;
    vertices = s.meshVertices.data();
    vertexCount = s.meshVertices.size();
    worldStamp = stamp;
    area = a;
    valid = true;
  }
};

}  // namespace

namespace {

// Asked for every ball every frame, of every arena in play (the developer
// split screen plays two, one per client): each floor keeps its own memo,
// a floor not among them takes the slot used longest ago.
struct FloorMemo {
  engine::Ref<const engine::Transform> floor;
  engine::Ref<const engine::physics::PhysicsShapeAuthoring> shape;
  CourtMemo court;
  uint64_t used = 0;
  // The floor's height (its world position's y) when the floor's stamp was
  // heightStamp: the same stamp, the same position.
  uint64_t heightStamp = 0;
  float height = 0;
};

// The floor's court, through its memo (in `slot`); `stamp` gets the floor's
// world stamp when the floor has a collider.
std::optional<CourtArea> FloorCourt(const engine::Transform* floor, FloorMemo*& slot, uint64_t& stamp) {
  static FloorMemo memos[4];
  static uint64_t uses = 0;
  slot = &memos[0];
  for (FloorMemo& m : memos) {
    if (m.floor.Get() == floor) {
      slot = &m;
      break;
    }
    if (m.used < slot->used) slot = &m;
  }
  if (slot->floor.Get() != floor) *slot = FloorMemo{floor, {}, {}, 0};
  slot->used = ++uses;
  // The floor's shape, found again only when it is gone from the floor:
  // components are only ever appended, so while the one found stays on the
  // same object it stays the first of its type there.
  const engine::physics::PhysicsShapeAuthoring* shape = slot->shape.Get();
  if (!shape || shape->GetGameObject() != floor->GetGameObject()) {
    shape = floor->GetGameObject()->GetComponent<engine::physics::PhysicsShapeAuthoring>();
    slot->shape = shape;
  }
  if (!shape) return std::nullopt;
  // The hull (thousands of points on a mesh floor) is walked again only when
  // the floor or its shape changed.
  stamp = floor->WorldStamp();
  CourtMemo& memo = slot->court;
  if (memo.Matches(*shape, stamp)) return memo.area;
  const engine::Matrix4x4 toWorld = floor->LocalToWorldMatrix();
  std::optional<CourtArea> area;
  ForEachHullPoint(*shape, [&](engine::Vector3 local) {
    const engine::Vector3 p = toWorld.MultiplyPoint3x4(local);
    if (!area) {
      area = CourtArea{p.x, p.x, p.z, p.z};
      return;
    }
    area->minX = std::min(area->minX, p.x);
    area->maxX = std::max(area->maxX, p.x);
    area->minZ = std::min(area->minZ, p.z);
    area->maxZ = std::max(area->maxZ, p.z);
  });
  memo.Keep(*shape, stamp, area);
  return area;
}

}  // namespace

std::optional<CourtArea> CourtOf(const ArtScene& scene) {
  if (const engine::Terrain* terrain = scene.terrain.Get(); terrain && terrain->terrainData) {
    const engine::Vector3 origin = terrain->GetTransform()->Position();
    const engine::Vector3 size = terrain->terrainData->Size();
    return CourtArea{origin.x, origin.x + size.x, origin.z, origin.z + size.z};
  }
  const engine::Transform* floor = scene.floorTransform.Get();
  if (!floor) return std::nullopt;
  FloorMemo* slot = nullptr;
  uint64_t stamp = 0;
  return FloorCourt(floor, slot, stamp);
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
// The palina checks take a position relative to the match's offset; the
// bound markers stand in the world wherever the arena was placed (a second
// client's copy lies at its offset), so the position goes back to the
// world by the arena's own placement (about whose x a zone with one side
// marker is symmetric).
bool IsInPalinaDestroyArea(ArtScene& scene, engine::Vector3 position) {
  return T().isInPalinaDestroyArea ? T().isInPalinaDestroyArea(scene, position)
                                   : scene.palinaBounds.IsInPalinaDestroyArea(position + scene.GetTransform()->Position());
}
bool IsPalinaOutOfBounds(ArtScene& scene, engine::Vector3 position) {
  return T().isPalinaOutOfBounds ? T().isPalinaOutOfBounds(scene, position)
                                 : scene.palinaBounds.IsOutOfBounds(position + scene.GetTransform()->Position(),
                                                                    scene.GetTransform()->Position().x);
}
bool IsOffCourt(ArtScene& scene, engine::Vector3 position, float radius) {
  if (T().isOffCourt) return T().isOffCourt(scene, position, radius);
  // Without terrain the floor's height is the floor object's own (as
  // ArtScene::GetFloorHeight takes it), kept with its court.
  if (!scene.terrain) {
    const engine::Transform* floor = scene.floorTransform.Get();
    if (!floor) return false;
    FloorMemo* slot = nullptr;
    uint64_t stamp = 0;
    const std::optional<CourtArea> court = FloorCourt(floor, slot, stamp);
    if (!court) return false;
    if (!court->Contains(position)) return true;
    if (slot->heightStamp != stamp) {
      slot->height = scene.GetFloorHeight(position, 0);
      slot->heightStamp = stamp;
    }
    return position.y < slot->height - radius;
  }
  const std::optional<CourtArea> court = CourtOf(scene);
  if (!court) return false;
  return !court->Contains(position) || position.y < scene.GetFloorHeight(position, 0) - radius;
}

}  // namespace ArenaHooks
