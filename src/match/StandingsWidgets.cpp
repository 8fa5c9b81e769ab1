#include "src/match/StandingsWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/Time.h"
#include "src/content/ArtScene.h"
#include "src/content/AvatarsDB.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/match/BPUtil.h"
#include "src/match/CameraBehaviour.h"
#include "src/physics/BocceBall.h"

namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The angle from `from` to `to` in degrees, signed by the turn about `axis`.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float angle = Vector3::Angle(from, to);
  return Vector3::Dot(axis, Vector3::Cross(from, to)) < 0 ? -angle : angle;
}

// Lets AvatarDisplay read sprites from the catalogue.
struct AvatarSprites {
  AvatarsDB* db = nullptr;
  std::string GetSprite(const std::string& name) const { return db->GetSprite(name); }
};

engine::Vector2 ImageSize(const engine::Image* image) {
  if (!image) return {};
  auto* rect = dynamic_cast<engine::RectTransform*>(image->GetTransform());
  return rect ? rect->SizeDelta() : engine::Vector2();
}

void SetImageSize(engine::Image* image, engine::Vector2 size) {
  if (!image) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(image->GetTransform())) rect->SetSizeDelta(size);
}

}  // namespace

// ------------------------------------------------------------ marker

void BallMarker::Show(Vector3 position, int index, const std::string& labelText, engine::Transform* look) {
  lookAt = look;
  GetGameObject()->SetActive(true);
  Xa::ChangeText(label, labelText);
  Xa::SetAlpha(group, 1);
  GetTransform()->SetPosition(position);
  for (const auto& variant : markerColor) Xa::Hide(variant);
  if (index >= 0 && index < static_cast<int>(markerColor.size())) Xa::Show(markerColor[static_cast<size_t>(index)]);
  Face();
}

void BallMarker::Hide() { GetGameObject()->SetActive(false); }

void BallMarker::Face() {
  engine::Transform* t = GetTransform();
  if (!lookAt) {
    t->SetLocalRotation(Quaternion::Identity());
    return;
  }
  const Vector3 d = t->Position() - lookAt->Position();
  t->SetRotation(Xa::LookRotation(d));
}

engine::Routine BallMarker::AnimateIn(float duration) { return DoAnimateIn(this, duration); }

engine::Routine BallMarker::DoAnimateIn(engine::Ref<BallMarker> self, float duration) {
  if (!self) co_return;
  self->GetGameObject()->SetActive(true);
  Xa::SetAlpha(self->group, 0);
  const Vector3 end = self->GetTransform()->Position();
  const Vector3 start = end + Vector3::Up() * self->upDirection;
  float time = 0;
  while (time <= duration) {
    time += engine::Time::DeltaTime();
    const float t = duration > 0 ? Mathf::Clamp01(time / duration) : 1.0f;
    Xa::SetAlpha(self->group, t);
    self->GetTransform()->SetPosition(Vector3::LerpUnclamped(start, end, self->inCurve.Evaluate(t)));
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  Xa::SetAlpha(self->group, 1);
}

void BallMarker::RemapReferences(const engine::CloneMap& map) {
  map.Remap(label);
  map.Remap(group);
  map.Remap(markerColor);
  map.Remap(lookAt);
}

// ------------------------------------------------------------ markers

int BallMarkers::ClosestBallComparer::Compare(const BocceBall* a, const BocceBall* b) const {
  const BocceBall* target = targetBall.Get();
  if (!target || !a || !b) return 0;
  const Vector3 t = target->positionOnFloor();
  const float da = Vector3::Distance(t, a->positionOnFloor());
  const float db = Vector3::Distance(t, b->positionOnFloor());
  return da < db ? -1 : (da > db ? 1 : 0);
}

void BallMarkers::Show(BocceBall* targetBall, std::vector<BocceBall*> balls, engine::Transform* look) {
  GetGameObject()->SetActive(true);
  lookAt = look;
  balls.erase(std::remove_if(balls.begin(), balls.end(), [](BocceBall* b) { return !engine::IsLive(b); }), balls.end());
  closestBallComparer.targetBall = targetBall;
  std::sort(balls.begin(), balls.end(), closestBallComparer);
  markersPool.Clear();
  markedBalls.clear();
  for (BocceBall* ball : balls) {
    markedBalls.push_back(ball);
    BallMarker* marker = markersPool.Next<BallMarker>(false);
    if (!marker) continue;
    const Vector3 p = ball->GetTransform()->Position() + Vector3::Up() * ball->worldRadius();
    marker->Show(p, ball->playerIndex, "1", look);
  }
  markersPool.HideNotUsed();
}

void BallMarkers::Hide() {
  markedBalls.clear();
  markersPool.Clear();
  markersPool.HideNotUsed();
}

std::vector<BallMarker*> BallMarkers::GetMarkers() const {
  std::vector<BallMarker*> out;
  for (const auto& go : markersPool.usedObjects)
    if (go)
      if (BallMarker* m = go->GetComponent<BallMarker>()) out.push_back(m);
  return out;
}

void BallMarkers::RemapReferences(const engine::CloneMap& map) {
  markersPool.RemapReferences(map);
  map.Remap(lookAt);
}

// ------------------------------------------------------------ range circle

void RangeCircle::Apply(Vector3 center, float imageSide, float projectorSize, engine::Color color, bool projectorOn) {
  GetGameObject()->SetActive(true);
  useProjector = projectorOn;
  if (engine::Image* image = circleImage.Get()) {
    image->GetTransform()->SetPosition(center);
    SetImageSize(image, {imageSide, imageSide});
    image->color = engine::Color(color.r, color.g, color.b, image->color.a);
    image->SetEnabled(!projectorOn);
  }
  if (Projector* p = projector.Get()) {
    p->GetGameObject()->SetActive(projectorOn);
    p->orthographicSize = projectorSize;
  }
  this->color = color;
}

void RangeCircle::Show(engine::Transform* targetTransform, BocceBall* ball, int tag, bool projectorOn) {
  if (!engine::IsLive(targetTransform) || !engine::IsLive(ball)) {
    GetGameObject()->SetActive(false);
    return;
  }
  target = targetTransform;
  furthestBall = ball;
  playerToShowTag = tag;
  const Vector3 center = targetTransform->Position();
  const Vector3 reach = ball->GetTransform()->Position();
  radius = Xa::FloorDistance(center, reach);
  float side = 2 * radius;
  if (engine::Image* image = circleImage.Get()) {
    // The side in the image's own units, so the circle reaches the ball
    // whatever the image's scale.
    image->GetTransform()->SetPosition(center);
    side = 2 * image->GetTransform()->InverseTransformPoint(reach).Magnitude();
  }
  Apply(center, side, radius, BPUtil::GetColor(tag), projectorOn);
}

void RangeCircle::Show(Vector3 center, float r, engine::Color color, bool projectorOn) {
  target.Reset();
  furthestBall.Reset();
  radius = r;
  Apply(center, 2 * r, r, color, projectorOn);
}

void RangeCircle::Hide() { GetGameObject()->SetActive(false); }

engine::Routine RangeCircle::AnimateIn(float duration, BallMarkers* ballMarkers) {
  return DoAnimateIn(this, duration, ballMarkers);
}

engine::Routine RangeCircle::DoAnimateIn(engine::Ref<RangeCircle> self, float duration,
                                         engine::Ref<BallMarkers> markers) {
  if (!self) co_return;
  self->GetGameObject()->SetActive(true);
  if (markers) markers->GetGameObject()->SetActive(true);
  engine::Image* image = self->circleImage.Get();
  const Vector3 center = image ? image->GetTransform()->Position() : self->GetTransform()->Position();
  const engine::Vector2 finalImage = ImageSize(image);
  Projector* projector = self->projector.Get();
  const float finalProjector = projector ? projector->orthographicSize : self->radius;
  const float dropIn = self->markersDropInDuration;
  SetImageSize(image, {});
  if (projector) projector->orthographicSize = 0;

  std::vector<Marker> slots;
  if (markers)
    for (BallMarker* m : markers->GetMarkers()) {
      m->Hide();
      slots.push_back({m, {}, false, false});
    }
  auto stepMarker = [](Marker& slot) {
    if (slot.started && !slot.finished) slot.finished = !slot.animateIn.Step();
  };

  float time = 0;
  while (time <= duration) {
    time += engine::Time::DeltaTime();
    const float t = duration > 0 ? Mathf::Clamp01(time / duration) : 1.0f;
    const float c = Mathf::Clamp01(self->inCurve.Evaluate(t));
    const float s = Mathf::Lerp(0, finalProjector, c);
    if (image) SetImageSize(image, engine::Vector2::Lerp({}, finalImage, c));
    if (projector) projector->orthographicSize = s;
    for (Marker& slot : slots) {
      if (slot.started) {
        stepMarker(slot);
      } else if (BallMarker* m = slot.marker.Get();
                 m && s >= 0.75f * Vector3::Distance(m->GetTransform()->Position(), center)) {
        slot.animateIn = m->AnimateIn(dropIn);
        slot.started = true;
      }
    }
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  for (;;) {
    bool running = false;
    for (Marker& slot : slots) {
      if (!slot.started) {
        if (BallMarker* m = slot.marker.Get()) slot.animateIn = m->AnimateIn(dropIn);
        slot.started = true;
      }
      stepMarker(slot);
      running = running || !slot.finished;
    }
    if (!running) co_return;
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void RangeCircle::RemapReferences(const engine::CloneMap& map) {
  map.Remap(circleImage);
  map.Remap(projector);
}

// ------------------------------------------------------------ flag

void Flag3D::Show(Vector3 p, const XaBoccePlayer::PlayerData& prof, AvatarsDB* db, int index,
                  engine::Transform* look) {
  lookAt = look;
  GetGameObject()->SetActive(true);
  GetTransform()->SetPosition(p);
  position = p;
  profile = prof;
  playerIndex = index;
  for (const PlayerDependent& d : playerDependents) Xa::SetActive(d.container, d.index == index);
  if (engine::RectTransform* inner = flagInnerTransform.Get()) {
    inner->SetLocalPosition(Vector3::Zero());
    inner->SetLocalScale(Vector3::One());
  }
  Xa::SetAlpha(flagGroup, 1);
  action = nullptr;
  if (AvatarDisplay* display = avatar.Get(); display && db) {
    const AvatarSprites sprites{db};
    display->Show(prof.AvatarName, &sprites);
  }
  Face();
}

void Flag3D::Show(Vector3 p, const XaBoccePlayer::PlayerData& prof, int index, engine::Transform* look) {
  Show(p, prof, avatarsDB.Get(), index, look);
}

void Flag3D::Hide() { GetGameObject()->SetActive(false); }

void Flag3D::ShowFlag() {
  action = DoShowFlag();
  Xa::UpdateEnumerator(action);
}

engine::Routine Flag3D::DoShowFlag() { return Rise(this); }

engine::Routine Flag3D::Rise(engine::Ref<Flag3D> self) {
  if (!self) co_return;
  self->GetGameObject()->SetActive(true);
  const float duration = self->riseDuration;
  const Vector3 start = Vector3::Down() * self->downY;
  float time = 0;
  while (time <= duration) {
    time += engine::Time::DeltaTime();
    const float t = duration > 0 ? Mathf::Clamp01(time / duration) : 1.0f;
    const float c = Mathf::Clamp01(self->inCurve.Evaluate(t));
    if (engine::RectTransform* inner = self->flagInnerTransform.Get()) {
      inner->SetLocalPosition(Vector3::Lerp(start, Vector3::Zero(), c));
      inner->SetLocalScale(Vector3::One() * c);
    }
    Xa::SetAlpha(self->flagGroup, c);
    self->Face();
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void Flag3D::Face() {
  engine::Transform* t = GetTransform();
  if (!lookAt) {
    t->SetLocalRotation(Quaternion::Identity());
    return;
  }
  const Vector3 d = Xa::OnFloor(t->Position() - lookAt->Position());
  const float a = SignedAngle(d, Vector3::Forward(), Vector3::Down());
  t->SetLocalRotation(Quaternion::AngleAxis(-a, Vector3::Forward()));
}

void Flag3D::Update() { Xa::UpdateEnumerator(action); }

void Flag3D::RemapReferences(const engine::CloneMap& map) {
  map.Remap(avatar);
  map.Remap(flagGroup);
  map.Remap(flagInnerTransform);
  for (PlayerDependent& d : playerDependents) map.Remap(d.container);
  map.Remap(lookAt);
}

// ------------------------------------------------------------ distance line

std::string DistanceLineAnimation::FormatDistance(float metres) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2fm", static_cast<double>(metres));
  return text;
}

void DistanceLineAnimation::SetTileOffset(float offset) {
  if (LineRenderer* line = lineRenderer.Get()) line->mainTextureOffset.x = offset;
}

engine::Routine DistanceLineAnimation::ShowEnumerator(ShowArgs args) { return Animate(this, args); }

engine::Routine DistanceLineAnimation::Animate(engine::Ref<DistanceLineAnimation> self, ShowArgs args) {
  if (!self) co_return;
  constexpr int n = kPointCount;
  // Set-up.
  self->GetGameObject()->SetActive(true);
  self->start = args.start;
  self->end = args.end;
  self->distanceText.clear();
  Xa::Hide(self->circleImage);
  LineRenderer* line = self->lineRenderer.Get();
  if (line) line->SetEnabled(true);
  Xa::SetAlpha(self->distanceGroup, 0);
  if (engine::CanvasGroup* group = self->distanceGroup.Get()) {
    float depth = 0;
    float fov = 60;
    if (CameraBehaviour* cam = args.camBeh) {
      const engine::Transform* director = cam->GetTransform();
      depth = std::fabs(Vector3::Dot(args.end - director->Position(), director->Forward()));
      if (engine::Camera* camera = cam->Camera()) fov = camera->fieldOfView;
    }
    // The field-of-view number is taken as radians on purpose: the label's
    // size was tuned that way.
    group->GetTransform()->SetLocalScale(Vector3::One() * (self->distanceGroupScale * std::tan(fov) * depth));
  }
  std::vector<Vector3>& points = self->positions;
  points.clear();
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    Vector3 p = Vector3::LerpUnclamped(args.start, args.end, t);
    const float height = args.artScene ? args.artScene->GetFloorHeight(p, 0.01f) : p.y;
    points.push_back({p.x, height + 0.01f, p.z});
  }
  self->SetTileOffset(0);
  if (line) line->SetPositionCount(0);

  // Draw-in.
  float time = 0;
  const float inDuration = self->inDuration;
  while (time <= inDuration) {
    const float dt = engine::Time::DeltaTime();
    time += dt;
    const float u = inDuration > 0 ? Mathf::Clamp01(time / inDuration) : 1.0f;
    const float c = Mathf::Clamp01(self->inCurve.Evaluate(u));
    const int lo = Mathf::FloorToInt(n * c);
    const int hi = Mathf::CeilToInt(n * c);
    // Too short to draw: take the next time step at once, unless time does
    // not move (a paused frame), which would never end.
    if (hi < 2 && dt > 0) continue;
    if (line && hi >= 2) {
      if (line->positionCount() != hi)
        line->SetPositions(std::vector<Vector3>(points.begin(), points.begin() + hi));
      if (lo < hi)
        line->SetPosition(hi - 1, Vector3::Lerp(points[static_cast<size_t>(lo - 1)],
                                                points[static_cast<size_t>(hi - 1)], n * u - static_cast<float>(lo)));
    }
    co_yield engine::NextFrame{};
    if (!self) co_return;
    line = self->lineRenderer.Get();
  }

  // The ring and the distance at the end point.
  if (engine::Image* ring = self->circleImage.Get()) {
    ring->GetGameObject()->SetActive(true);
    ring->SetEnabled(true);
    ring->GetTransform()->SetPosition(args.end);
  }
  if (Projector* p = self->projector.Get()) p->GetGameObject()->SetActive(false);
  self->distanceText = FormatDistance(Vector3::Distance(args.start, args.end));
  Xa::ChangeText(self->distanceLabel, self->distanceText);
  if (engine::CanvasGroup* group = self->distanceGroup.Get())
    group->GetTransform()->SetPosition(args.end + Vector3::Up() * self->upDistanceLabel);

  // Retract.
  time = 0;
  while (time <= self->outDuration) {
    time += engine::Time::DeltaTime();
    const float lt = self->outLineDuration > 0 ? Mathf::Clamp01(time / self->outLineDuration) : 1.0f;
    const float circleSpan = self->circleOutDuration - self->minCircleOutDuration;
    const float rt = circleSpan > 0 ? Mathf::Clamp01((time - self->minCircleOutDuration) / circleSpan)
                                    : (time >= self->minCircleOutDuration ? 1.0f : 0.0f);
    Xa::SetAlpha(self->distanceGroup,
                 self->distanceLabelDuration > 0 ? Mathf::Clamp01(time / self->distanceLabelDuration) : 1.0f);
    Xa::SetAlpha(self->circleImage, Mathf::Lerp(1, 0, self->alphaCurve.Evaluate(rt)));
    const float s = Mathf::Lerp(0, 2, rt);
    if (engine::Image* ring = self->circleImage.Get()) ring->GetTransform()->SetLocalScale(Vector3::One() * s);
    if (Projector* p = self->projector.Get()) p->orthographicSize = s;
    line = self->lineRenderer.Get();
    if (line) {
      const float c = Mathf::Clamp01(self->inCurve.Evaluate(lt));
      const int lo = Mathf::FloorToInt(n * c);
      const int hi = Mathf::CeilToInt(n * c);
      if (n - lo < 2) {
        line->SetEnabled(false);
      } else {
        if (line->positionCount() != n - lo)
          line->SetPositions(std::vector<Vector3>(points.begin() + lo, points.end()));
        if (lo < hi)
          line->SetPosition(0, Vector3::Lerp(points[static_cast<size_t>(lo)], points[static_cast<size_t>(lo + 1)],
                                             n * lt - static_cast<float>(lo)));
        self->SetTileOffset(std::fmod(Vector3::Distance(points.front(), line->GetPosition(0)), 1.0f));
      }
    }
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }

  // The label rises and fades out.
  engine::CanvasGroup* group = self->distanceGroup.Get();
  const Vector3 from = group ? group->GetTransform()->Position() : args.end;
  const Vector3 to = from + Vector3::Up() * self->outUpDistanceLabel;
  time = 0;
  while (time < self->outLabelDuration) {
    time += engine::Time::DeltaTime();
    const float t = time / self->outLabelDuration;
    group = self->distanceGroup.Get();
    if (group) group->GetTransform()->SetPosition(Vector3::Lerp(from, to, t));
    Xa::SetAlpha(self->distanceGroup, Mathf::Lerp(1, 0, t));
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
}

void DistanceLineAnimation::RemapReferences(const engine::CloneMap& map) {
  map.Remap(lineRenderer);
  map.Remap(circleImage);
  map.Remap(projector);
  map.Remap(distanceGroup);
  map.Remap(distanceLabel);
}
