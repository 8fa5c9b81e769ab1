#include "src/physics/ArenaHooks.h"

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
  if (T().reactToCollision) T().reactToCollision(scene, marker, position, impulse);
}
BallShadow* CreateBallShadow(ArtScene& scene) { return T().createBallShadow ? T().createBallShadow(scene) : nullptr; }
engine::Vector3 GetPositionOnFloor(ArtScene& scene, engine::Vector3 position, float offset) {
  if (T().getPositionOnFloor) return T().getPositionOnFloor(scene, position, offset);
  return {position.x, offset, position.z};  // no floor object and no terrain
}
bool UseProjectorOnFloor(ArtScene& scene) { return T().useProjectorOnFloor && T().useProjectorOnFloor(scene); }
bool IsInPalinaDestroyArea(ArtScene& scene, engine::Vector3 position) {
  return T().isInPalinaDestroyArea && T().isInPalinaDestroyArea(scene, position);
}
bool IsPalinaOutOfBounds(ArtScene& scene, engine::Vector3 position) {
  return T().isPalinaOutOfBounds && T().isPalinaOutOfBounds(scene, position);
}

}  // namespace ArenaHooks
