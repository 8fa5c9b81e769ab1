#include "src/match/StandingsWidgets.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/physics/BocceBall.h"

namespace {

engine::Routine WaitFor(float seconds) {
  float time = 0;
  while (time <= seconds) {
    time += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
  }
}

engine::Routine CircleIn(engine::Ref<RangeCircle> circle, float duration, engine::Ref<BallMarkers> markers) {
  if (!circle) co_return;
  circle->GetGameObject()->SetActive(true);
  if (markers) markers->GetGameObject()->SetActive(true);
  const float dropIn = circle->markersDropInDuration;
  co_await WaitFor(duration);
  co_await WaitFor(dropIn);
}

engine::Routine FlagRise(engine::Ref<Flag3D> flag) {
  if (!flag) co_return;
  flag->GetGameObject()->SetActive(true);
  co_await WaitFor(flag->riseDuration);
}

engine::Routine LineAnimation(engine::Ref<DistanceLineAnimation> line, DistanceLineAnimation::ShowArgs args) {
  if (!line) co_return;
  line->GetGameObject()->SetActive(true);
  line->start = args.start;
  line->end = args.end;
  line->distanceText.clear();
  const float inDuration = line->inDuration;
  const float outDuration = line->outDuration;
  const float outLabel = line->outLabelDuration;
  co_await WaitFor(inDuration);
  if (!line) co_return;
  char text[64];
  std::snprintf(text, sizeof text, "%.2fm", static_cast<double>(engine::Vector3::Distance(args.start, args.end)));
  line->distanceText = text;
  co_await WaitFor(outDuration);
  co_await WaitFor(outLabel);
}

}  // namespace

void BallMarkers::Show(BocceBall* targetBall, std::vector<BocceBall*> balls, engine::Transform* look) {
  GetGameObject()->SetActive(true);
  lookAt = look;
  if (targetBall) {
    const engine::Vector3 t = targetBall->positionOnFloor();
    std::stable_sort(balls.begin(), balls.end(), [t](BocceBall* a, BocceBall* b) {
      return engine::Vector3::Distance(t, a->positionOnFloor()) < engine::Vector3::Distance(t, b->positionOnFloor());
    });
  }
  markedBalls.assign(balls.begin(), balls.end());
}

void BallMarkers::Hide() { markedBalls.clear(); }

void RangeCircle::Show(engine::Transform* targetTransform, BocceBall* ball, int tag, bool projector) {
  if (!engine::IsLive(targetTransform) || !engine::IsLive(ball)) {
    GetGameObject()->SetActive(false);
    return;
  }
  GetGameObject()->SetActive(true);
  target = targetTransform;
  furthestBall = ball;
  playerToShowTag = tag;
  useProjector = projector;
}

void RangeCircle::Hide() { GetGameObject()->SetActive(false); }

engine::Routine RangeCircle::AnimateIn(float duration, BallMarkers* ballMarkers) {
  return CircleIn(this, duration, ballMarkers);
}

void Flag3D::Show(engine::Vector3 p, const XaBoccePlayer::PlayerData& prof, int index, engine::Transform* look) {
  lookAt = look;
  GetGameObject()->SetActive(true);
  GetTransform()->SetPosition(p);
  position = p;
  profile = prof;
  playerIndex = index;
  action = nullptr;
}

void Flag3D::Hide() { GetGameObject()->SetActive(false); }

void Flag3D::ShowFlag() {
  action = DoShowFlag();
  Xa::UpdateEnumerator(action);
}

engine::Routine Flag3D::DoShowFlag() { return FlagRise(this); }

void Flag3D::Update() { Xa::UpdateEnumerator(action); }

engine::Routine DistanceLineAnimation::ShowEnumerator(ShowArgs args) { return LineAnimation(this, args); }
