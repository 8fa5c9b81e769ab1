#pragma once
// The arena operations the ball and prop bodies use, as free functions over
// the arena (ArtScene). Each goes to the arena itself unless a replacement
// was installed (a tool or a test that plays without real arenas).
#include <functional>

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

}  // namespace ArenaHooks
