/*
 * Turns a pull into launch velocity and spin. The intensity selects a roll distance, friction
 * turns that into a base speed, and the ball's and arena's factors scale it. GetLaunchBallParams
 * only reads friction and position from the ball and passes them to Compute.
 */
#include "src/physics/LaunchBallParams.h"

#include <cmath>

#include "src/balls/BallProperties.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsSystems.h"

using engine::Mathf::InverseLerp;
using engine::Mathf::Lerp;
using engine::Quaternion;
using engine::Vector3;

LaunchBallParams LaunchBallParams::GetLaunchBallParams(float intensity, const BallProperties& selecteBallProperties,
                                                       const BocceBall& currentBall, float mainAngle, float realOffset,
                                                       float velMult, float currentOffset) {
  return Compute(intensity, selecteBallProperties, currentBall.friction, currentBall.GetTransform()->Position(),
                 mainAngle, realOffset, velMult, currentOffset);
}

LaunchBallParams LaunchBallParams::Compute(float intensity, const BallProperties& p, float ballFriction,
                                           Vector3 ballPosition, float mainAngle, float realOffset, float velMult,
                                           float currentOffset) {
  const Vector3 f = Quaternion::AngleAxis(mainAngle, Vector3::Up()) * Vector3::Forward();
  const float fLen = f.Magnitude();
  const Vector3 n = fLen > 0 ? f / fLen : Vector3::Forward();

  const float d = Lerp(kMinDistance, kMaxDistance, intensity);
  const float sigma = std::atan(std::fabs(p.maxHOffset() / d)) * 57.29578f * realOffset;
  const Vector3 a = Quaternion::AngleAxis(sigma, Vector3::Down()) * n;
  const float h = 0.4f * p.height;  // unclamped lerp from 0
  // Distance 2, gravity 10 and friction 0.1 give sqrt(4), a speed of 2.
  const float s0 = std::sqrt(2 * d * PhysicsSettings::GravityMagnitude() * ballFriction);
  const Vector3 lifted = a + Vector3::Up() * h;
  const float liftedLen = lifted.Magnitude();
  // Normalised after the lift is added, so height tilts the throw without adding speed.
  const Vector3 dir = liftedLen > 0 ? lifted / liftedLen : Vector3{};
  const Vector3 k = Vector3::Cross(a, Vector3::Up());
  const float power = (1 + 0.5f * p.powerMult) * p.typePowerMult();
  float s = s0 * power * velMult;
  // The factor starts at 1, so speed does not jump at the barrier: intensity 0.975 gives 1.125.
  if (IsIntensityBarierCrossed(intensity)) s = s * Lerp(1, 1.25f, InverseLerp(0.95f, 1, intensity));

  LaunchBallParams r;
  r.position = ballPosition;
  r.velocity = dir * s;
  // Uses the final speed, boost included, so spin grows with the throw.
  r.torque = k * (-(s * p.handSpin));
  r.directionOnFloor = f;
  r.angle = mainAngle;
  r.intensity = intensity;
  r.powerTime = 0;
  r.accuracyOffset = currentOffset;
  return r;
}

float LaunchBallParams::IntensityForDistance(float distance) {
  // Inverts the Lerp in Compute: distance 12.55 gives 0.5.
  return engine::Mathf::Clamp01((distance - kMinDistance) / (kMaxDistance - kMinDistance));
}
