/*
 * Serves ball entries from a plain list: the front entry is the default, and the id search skips
 * null entries.
 */
#include "src/physics/BocceBalls.h"

#include "engine/core/Log.h"

BocceBallsDB::Ball* BocceBalls::GetDefaultBall() const {
  if (balls.empty()) {
    engine::Log::Error("BocceBalls has no balls: there is no default ball");
    return nullptr;
  }
  return balls.front();
}

BocceBallsDB::Ball* BocceBalls::GetBall(const std::string& uniqueId) const {
  for (BocceBallsDB::Ball* b : balls)
    if (b && b->name == uniqueId) return b;
  return nullptr;
}
