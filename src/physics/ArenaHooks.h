#pragma once
// The arena operations the ball and prop bodies use, as free functions over
// the arena (ArtScene). Each goes to the arena itself unless a replacement
// was installed (a tool or a test that plays without real arenas).
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "src/physics/PhysicsComponents.h"

class ArtScene;
class BallShadow;

namespace ArenaHooks {

struct Table {
  // ArtScene.ReactToCollision with the contact's marker, point and impulse.
  std::function<void(ArtScene&, CollisionMarkerArea, engine::Vector3, float)> reactToCollision;
  // ArtScene.CreateBallShadow: a new shadow clone, or null without a template.
  std::function<BallShadow*(ArtScene&)> createBallShadow;
  // ArtScene.GetPositionOnFloor(position, offset).
  std::function<engine::Vector3(ArtScene&, engine::Vector3, float)> getPositionOnFloor;
  std::function<bool(ArtScene&)> useProjectorOnFloor;
  // The palina bounds tests; false when the arena has no bounds.
  std::function<bool(ArtScene&, engine::Vector3)> isInPalinaDestroyArea;
  std::function<bool(ArtScene&, engine::Vector3)> isPalinaOutOfBounds;
  // Whether a ball centred at the point with the radius is off the court.
  std::function<bool(ArtScene&, engine::Vector3, float)> isOffCourt;
};

void Install(Table table);
const Table& Get();

// The calls.
void ReactToCollision(ArtScene& scene, CollisionMarkerArea marker, engine::Vector3 position, float impulse);
BallShadow* CreateBallShadow(ArtScene& scene);
engine::Vector3 GetPositionOnFloor(ArtScene& scene, engine::Vector3 position, float offset);
bool UseProjectorOnFloor(ArtScene& scene);
bool IsInPalinaDestroyArea(ArtScene& scene, engine::Vector3 position);
bool IsPalinaOutOfBounds(ArtScene& scene, engine::Vector3 position);

// The court is the ground of the arena: its terrain's grid, else the
// collider of its floor object, as a rectangle on the ground (world x, z).
// A ball whose centre has left that rectangle, or that lies wholly below
// the floor (its centre more than its radius under the floor's height),
// is off the court. An arena without terrain or floor collider has no court
// to leave.
bool IsOffCourt(ArtScene& scene, engine::Vector3 position, float radius);

struct CourtArea {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool Contains(engine::Vector3 p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
};
// The court's rectangle; nothing without terrain data or floor collider.
std::optional<CourtArea> CourtOf(const ArtScene& scene);

}  // namespace ArenaHooks
