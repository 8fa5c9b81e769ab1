#pragma once
// A throw's launch values: from the pull intensity, the aim angle, the side
// offset of the aim needle and the thrown ball's properties to the initial
// linear and angular velocity of its body. Pure arithmetic; no state.
//
// The intensity is a normalised roll distance (0: 0.1 world units, 1: 25);
// the base speed is the one at which a ball slowed only by its friction
// times gravity stops after that distance.
#include <optional>

#include "engine/core/Math.h"

class BallProperties;
class BocceBall;

struct LaunchBallParams {
  engine::Vector3 position;          // where the ball is; the throw starts there
  engine::Vector3 velocity;          // initial linear velocity
  engine::Vector3 torque;            // initial angular velocity (radians per second)
  engine::Vector3 directionOnFloor;  // the aim direction before the side offset; unit length
  float angle = 0;                   // degrees about up
  float intensity = 0;               // as passed
  float powerTime = 0;               // always 0 here
  float accuracyOffset = 0;          // the caller's value, stored unchanged
  // `position` relative to the match's game offset, when the throw came
  // from a match record: the body starts there exactly (a world standing at
  // the offset would otherwise get the position rounded far out).
  std::optional<engine::Vector3> recordPosition;

  static constexpr float kMinDistance = 0.1f;
  static constexpr float kMaxDistance = 25.0f;

  // A throw of `currentBall` (its friction and world position) with the
  // given properties. `realOffset` is the side offset as a fraction of the
  // ball's largest miss, `velMult` the arena's velocity factor.
  static LaunchBallParams GetLaunchBallParams(float intensity, const BallProperties& selecteBallProperties,
                                              const BocceBall& currentBall, float mainAngle, float realOffset,
                                              float velMult, float currentOffset);
  // The same from the plain inputs (the ball's friction and position).
  static LaunchBallParams Compute(float intensity, const BallProperties& properties, float ballFriction,
                                  engine::Vector3 ballPosition, float mainAngle, float realOffset, float velMult,
                                  float currentOffset);
  // The intensity whose roll distance is `distance`, in [0, 1].
  static float IntensityForDistance(float distance);
  // A pull above 0.95 is boosted (the aim gesture's intensity barrier).
  static bool IsIntensityBarierCrossed(float intensity) { return intensity > 0.95f; }
};
