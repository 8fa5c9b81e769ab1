#include "src/physics/ArenaHooks.h"

#include "src/content/ArtScene.h"
#include "src/physics/BallShadow.h"

namespace ArenaHooks {
namespace {
Table& T() {
  static Table table;
  return table;
}
}  // namespace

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

}  // namespace ArenaHooks
