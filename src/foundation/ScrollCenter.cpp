/*
 * Runs a snap as one routine held in `action`. The end of a drag picks a child and starts the
 * routine, LateUpdate steps it once a frame, and the start of a drag empties the field. A new snap
 * replaces the one in the field, so two never compete for the scroll position.
 */
#include "src/foundation/ScrollCenter.h"

#include <cmath>

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"

using engine::Mathf::InverseLerp;
using engine::Ref;
using engine::ScrollRect;
using engine::Transform;
using engine::Vector2;

void ScrollCenter::SnapTo(const Ref<Transform>& to) {
  action = DoSnapTo(to);
  Xa::UpdateEnumerator(action);
}

void ScrollCenter::SnapToClosest() { SnapTo(closestContentChild()); }

Transform* ScrollCenter::FindClosestContentChild(const Ref<ScrollRect>& scroll) {
  ScrollRect* s = scroll.Get();
  if (!s) return nullptr;
  engine::RectTransform* content = s->content.Get();
  const auto* view = dynamic_cast<const engine::RectTransform*>(s->GetTransform());
  if (!content || !view) return nullptr;

  const float vx = s->Velocity().x;
  // The lead is half a second of travel at the current speed, capped at 45% of the view's width.
  // At width 1000 and velocity -600 it is -300, so a child at x = 300 scores 0 and beats the
  // centred one, which scores 300.
  const float lead = engine::Mathf::Sign(vx) * std::min(std::fabs(vx * 0.5f), view->GetRect().width * 0.45f);
  Transform* taken = nullptr;
  float takenDistance = 0;
  for (Transform* child : content->Children()) {
    if (Xa::IsHidden(child)) continue;
    const float x = view->InverseTransformPoint(child->Position()).x;
    const float d = std::fabs(lead + x);
    if (!taken || d < takenDistance) {
      taken = child;
      takenDistance = d;
    }
  }
  return taken;
}

engine::Routine ScrollCenter::DoSnapTo(Ref<Transform> closest) {
  Transform* target = closest.Get();
  ScrollRect* s = scroll.Get();
  if (!target || !s) co_return;

  const float t = Xa::detail::CenteredHorizontalPosition(*s, *target);
  const float v = s->VerticalNormalizedPosition();
  const float h = s->HorizontalNormalizedPosition();
  // Pulled past an end toward which the target lies: leave it there.
  if ((h > 1.0f && t >= 0.999f) || (h < 0.0f && t <= 0.001f)) co_return;

  s->StopMovement();
  const Vector2 start = s->NormalizedPosition();
  const Vector2 end{t, v};
  float elapsed = 0;
  while (true) {
    // Tested before adding, so the step that passes `duration` is still applied. With 0.5 and
    // frames of 0.2, positions are set at 0.2, 0.4 and 0.6, and the fourth step ends.
    if (elapsed > duration) co_return;
    elapsed += engine::Time::DeltaTime();
    const float k = curve.Evaluate(InverseLerp(0.0f, duration, elapsed));
    // Looked up again on each step, because the scroll view may be destroyed between frames.
    s = scroll.Get();
    if (!s) co_return;
    s->SetNormalizedPosition(Vector2::LerpUnclamped(start, end, k));
    co_yield engine::NextFrame{};
  }
}

void ScrollCenter::OnBeginDrag(const engine::PointerEventData&) { action = nullptr; }

void ScrollCenter::OnEndDrag(const engine::PointerEventData&) { SnapToClosest(); }

void ScrollCenter::LateUpdate() { Xa::UpdateEnumerator(action); }
