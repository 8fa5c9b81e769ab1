/*
 * Moves the match camera through coroutines that advance frame by frame. The fixed moves turn the
 * current view into a pole, blend it toward an end pole and place the camera on the result, while
 * the follow shots steer by the live positions of ball and target. FollowBall stores its routine
 * in action, which LateUpdate steps; the other moves advance only when their caller steps them.
 * After a yield the routines test the camera handle again before using it.
 */
#include "src/match/CameraBehaviour.h"

#include <cmath>

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

float SignZeroPositive(float v) { return v < 0 ? -1.0f : 1.0f; }

// The routines hold the camera by handle: a camera destroyed while a caller
// still steps one of them ends it.
engine::Routine MoveToRoutine(engine::Ref<CameraBehaviour> cam, Vector3 endPosition, Quaternion endRotation,
                              float durationSeconds, EasingFunction easing) {
  if (!cam) co_return;
  Transform* t = cam->GetTransform();
  // The plane the view is measured against lies at height 0, or 3 units below a camera that stands
  // lower than 3: at y = 5 it is 0, at y = 1 it is -2. It thus stays at least 3 units below the
  // camera.
  const float h = std::min(0.0f, t->Position().y - 3);
  const CameraBehaviour::Pole startPole = CameraBehaviour::Pole::CreateFromFwdCollision(*t, h);
  const Vector3 f = endRotation * Vector3::Forward();
  // The end pole's origin lies d ahead of the end position, so origin + dir is the end position
  // itself and the view runs along f. Keeping d at 1 or more avoids a zero-length dir, which would
  // leave no direction to look along.
  const float d = std::max(1.0f, Vector3::Distance(startPole.origin, endPosition));
  CameraBehaviour::Pole endPole;
  endPole.origin = endPosition + f * d;
  endPole.dir = endPosition - endPole.origin;
  float time = 0;
  while (time <= durationSeconds) {
    time += engine::Time::DeltaTime();
    float n = durationSeconds > 0 ? engine::Mathf::Clamp01(time / durationSeconds) : 0.0f;
    if (easing) n = easing(n);
    if (!cam) co_return;
    CameraBehaviour::PlaceOnPole(*cam->GetTransform(), CameraBehaviour::Pole::Lerp(startPole, endPole, n));
    co_yield engine::NextFrame{};
  }
  if (!cam) co_return;
  // Sets the pose outright, because an easing need not end at 1 and a pole view uses the world's
  // up, which loses any roll in endRotation. With a zero duration this line makes the whole move.
  cam->GetTransform()->SetPositionAndRotation(endPosition, endRotation);
}

engine::Routine FollowRoutine(engine::Ref<CameraBehaviour> cam, CameraBehaviour::FollowArguments args) {
  if (!cam || !args.ballTransform || !args.targetBallTransform) co_return;
  const CameraBehaviour::VideoParams p = Xa::Random(cam->videoParams);
  Transform* c = cam->GetTransform();
  const float d0 = c->Position().z - args.ballTransform->Position().z;
  // The gap keeps its side of the ball: camera z -10 and ball z -9 with minDistance 2 give d0 = -1
  // and distance = -2.
  const float distance = std::max(std::abs(d0), std::abs(cam->minDistance)) * SignZeroPositive(d0);
  const Vector3 start = c->Position();
  const float maxTravel = std::abs(args.targetBallTransform->Position().z - start.z) - p.ballStop;
  const Quaternion startRot = c->LocalRotation();
  float time = 0;
  float upTime = 0;
  for (;;) {
    if (!cam || !args.ballTransform || !args.targetBallTransform) co_return;
    c = cam->GetTransform();
    const Vector3 b = args.ballTransform->Position();
    const Vector3 target = args.targetBallTransform->Position();
    time += engine::Time::DeltaTime();
    const Vector3 look = (target + b) * 0.5f;
    const float n = engine::Mathf::Clamp01(time / 1.0f);
    c->SetLocalRotation(Quaternion::Lerp(startRot, Quaternion::LookRotation(look - c->Position()), n));
    // Travel along z ends ballStop short of the target: from z = -10 to a target at 10 with
    // ballStop 7 the limit is 13. Past it the camera holds its position and only keeps turning.
    if (std::abs(c->Position().z - start.z) > maxTravel) {
      co_yield engine::NextFrame{};
      continue;
    }
    const float D = std::min(b.z, target.z);
    const float s = SignZeroPositive(distance);
    const float I = std::min(std::abs(D - c->Position().z), std::abs(distance));
    upTime += engine::Time::DeltaTime();
    const float up = p.upHeight * engine::Mathf::Clamp01(upTime / 1.0f);
    const float side = (b.x - start.x) / 2;
    const float k = engine::Mathf::Clamp01(time / 0.25f);
    const Vector3 goal(start.x + side, start.y + up, D + s * I);
    c->SetPosition(Vector3::LerpUnclamped(c->Position(), goal, k));
    // The position has just changed, so the look direction is worked out again from the new one.
    c->SetLocalRotation(Quaternion::Lerp(startRot, Quaternion::LookRotation(look - c->Position()), n));
    co_yield engine::NextFrame{};
  }
}

engine::Routine OlderFollowRoutine(engine::Ref<CameraBehaviour> cam, CameraBehaviour::FollowArguments args) {
  if (!cam || !args.ballTransform || !args.targetBallTransform) co_return;
  Transform* c = cam->GetTransform();
  const float d = c->Position().z - args.ballTransform->Position().z;
  const float distance = std::max(std::abs(d), std::abs(cam->minDistance)) * SignZeroPositive(d);
  const Vector3 start = c->Position();
  const float maxTravel = std::abs(args.targetBallTransform->Position().z - start.z) - cam->ballStop;
  for (;;) {
    if (!cam) co_return;
    c = cam->GetTransform();
    if (std::abs(c->Position().z - start.z) > maxTravel) {
      co_yield engine::NextFrame{};
      continue;
    }
    if (!args.ballTransform) co_return;
    const Vector3 b = args.ballTransform->Position();
    // Closer to the ball than minDistance the camera waits; otherwise it takes up the signed
    // starting gap again, changing z only.
    if (std::abs(b.z - c->Position().z) < cam->minDistance) {
      co_yield engine::NextFrame{};
      continue;
    }
    const Vector3 pos = c->Position();
    c->SetPosition(Vector3(pos.x, pos.y, b.z + distance));
    co_yield engine::NextFrame{};
  }
}

engine::Routine OrbitRoutine(engine::Ref<CameraBehaviour> cam, Vector3 pole, float radius, float height,
                             Vector3 desiredDirection, float duration, float inDuration) {
  if (!cam) co_return;
  const CameraBehaviour::Pole startPole = CameraBehaviour::Pole::CreateFromFwdCollision(*cam->GetTransform(), pole.y);
  CameraBehaviour::Pole endPole;
  endPole.origin = pole;
  endPole.dir = Xa::OnFloor(desiredDirection).Normalized() * radius + Vector3::Up() * height;
  float time = 0;
  // Arrival and end are separate: with inDuration 1 and duration 3 the blend is complete after 1
  // second and the camera is held for 2 more. An inDuration of 0 goes to the end pole on the first
  // step.
  while (time < duration) {
    time += engine::Time::DeltaTime();
    const float n = inDuration > 0 ? engine::Mathf::Clamp01(time / inDuration) : 1.0f;
    const float a = cam ? cam->easeInCurve.Evaluate(n) : n;
    if (!cam) co_return;
    CameraBehaviour::PlaceOnPole(*cam->GetTransform(), CameraBehaviour::Pole::Lerp(startPole, endPole, a));
    co_yield engine::NextFrame{};
  }
}

}  // namespace

int CameraBehaviour::LayerFromName(std::string_view name) {
  // Names other than the top layer's, unknown ones included, give layer 0.
  if (name == kTopLayerName) return 8;
  return 0;
}

CameraBehaviour::Pole CameraBehaviour::Pole::CreateFromFwdCollision(const Transform& t, float height) {
  return CreateFromFwdCollision(t.Position(), t.Forward(), height);
}

CameraBehaviour::Pole CameraBehaviour::Pole::CreateFromFwdCollision(Vector3 position, Vector3 forward, float height) {
  Pole pole;
  bool hit = false;
  if (forward.y != 0) {
    // Distance along the ray to the plane: from y = 5 with forward.y = -0.5 and height 0, s is 10.
    // A zero or negative s means the plane is not ahead, so the fixed distance below applies.
    const float s = (height - position.y) / forward.y;
    if (s > 0) {
      pole.origin = position + forward * s;
      hit = true;
    }
  }
  if (!hit) pole.origin = position + forward * 4.0f;
  pole.dir = position - pole.origin;
  return pole;
}

CameraBehaviour::Pole CameraBehaviour::Pole::Lerp(const Pole& a, const Pole& b, float n) {
  return Pole{Vector3::Lerp(a.origin, b.origin, n), Vector3::Lerp(a.dir, b.dir, n)};
}

void CameraBehaviour::PlaceOnPole(Transform& t, const Pole& pole) {
  t.SetPositionAndRotation(pole.endPos(), Quaternion::LookRotation(pole.dir * -1.0f, Vector3::Up()));
}

void CameraBehaviour::SavePosition() {
  savedPosition_ = GetTransform()->Position();
  savedRotation_ = GetTransform()->Rotation();
}

void CameraBehaviour::MoveCameraToOriginalPosition() {
  // Reads through the accessors so that gameOffset counts: a saved (0, 5, -10) with offset (100,
  // 0, 0) restores to (100, 5, -10).
  GetTransform()->SetPositionAndRotation(savedPosition(), savedRotation());
}

engine::Routine CameraBehaviour::MoveCameraTo(Vector3 endPosition, Quaternion endRotation, float durationSeconds,
                                              EasingFunction easing) {
  return MoveToRoutine(this, endPosition, endRotation, durationSeconds, easing);
}

void CameraBehaviour::FollowBall(FollowArguments arguments) {
  // Assigning replaces a follow shot that is already running; the step right after gives the new
  // one its first placement within this call.
  action = MoveCameraNew(std::move(arguments));
  Xa::UpdateEnumerator(action);
}

engine::Routine CameraBehaviour::MoveCameraNew(FollowArguments arguments) {
  return FollowRoutine(this, std::move(arguments));
}

engine::Routine CameraBehaviour::MoveCamera(FollowArguments arguments) {
  return OlderFollowRoutine(this, std::move(arguments));
}

engine::Routine CameraBehaviour::MoveAroundPole(Vector3 pole, float radius, float height, Vector3 desiredDirection,
                                                float duration, float inDuration) {
  return OrbitRoutine(this, pole, radius, height, desiredDirection, duration, inDuration);
}

void CameraBehaviour::ShowTopCamera() {
  engine::Camera* top = mainCameraTop.Get();
  if (!top) return;
  // Pose and field of view are copied before the top camera is shown, so that it opens on the same
  // view as the main one.
  top->GetTransform()->SetPositionAndRotation(GetTransform()->Position(), GetTransform()->Rotation());
  if (engine::Camera* main = Camera()) top->fieldOfView = main->fieldOfView;
  Xa::Show(top);
}

void CameraBehaviour::ShowNormalCamera() {
  if (mainCameraTop.IsAbsent()) return;
  Xa::Hide(mainCameraTop);
}

void CameraBehaviour::SetTopCameraLayer(Transform* t) { Xa::SetLayer(t, LayerFromName(kTopLayerName)); }

void CameraBehaviour::SetNormalCameraLayer(Transform* t) { Xa::SetLayer(t, LayerFromName(kDefaultLayerName)); }

void CameraBehaviour::LateUpdate() { Xa::UpdateEnumerator(action); }
