#include "src/match/BocceHumanPlayer.h"

#include <cmath>

#include "src/physics/BocceBall.h"

using engine::Quaternion;
using engine::Vector3;

void BocceHumanPlayer::SetBallPosition(BocceBall* ball, Vector3 position, float angle, float intensity,
                                       Vector3 initialPos) {
  if (!engine::IsLive(ball)) return;
  const Quaternion turn = Quaternion::AngleAxis(angle, Vector3::Up());
  const Vector3 r = turn * Vector3::Right();
  const Vector3 f = turn * Vector3::Forward();
  const Vector3 pivot = Quaternion::AngleAxis(5, r) * Vector3::Up() * rotDistance;
  const float a = (upSwingAngleMax * intensity + 5) * engine::Mathf::Deg2Rad;
  ball->GetTransform()->SetPosition(position + pivot - Vector3::Up() * (rotDistance * std::cos(a)) -
                                    f * (rotDistance * std::sin(a)));
  ball->SetLookLocalRotation(ball->RotationForPosition(position, initialPos));
  ball->GetTransform()->SetLocalRotation(Quaternion::AngleAxis(upSwingAngleMax * intensity, r));
  ball->SetScale(engine::Mathf::Lerp(1, 1.5f, intensity), 1.7f);
}

float BocceHumanPlayer::DistanceForIntensity(float intensity) {
  return intensity * upSwingAngleMax / 360.0f * 2 * engine::Mathf::PI * rotDistance;
}
