#pragma once
// The arena operations the ball and prop bodies use. The arena component
// (ArtScene) is content that holds these bodies' types itself (its props,
// its shadow template), so it cannot be linked below them; the library that
// defines it installs these functions instead. Without them a body acts as
// on an arena without effects, bounds, shadow template or terrain.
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

// The calls, each a no-op (or the neutral answer) when not installed.
void ReactToCollision(ArtScene& scene, CollisionMarkerArea marker, engine::Vector3 position, float impulse);
BallShadow* CreateBallShadow(ArtScene& scene);
engine::Vector3 GetPositionOnFloor(ArtScene& scene, engine::Vector3 position, float offset);
bool UseProjectorOnFloor(ArtScene& scene);
bool IsInPalinaDestroyArea(ArtScene& scene, engine::Vector3 position);
bool IsPalinaOutOfBounds(ArtScene& scene, engine::Vector3 position);

}  // namespace ArenaHooks
