/*
 * Moves a content rectangle by drag, by glide or to a normalised position, and passes drag events
 * to an object's handlers. Drag events shift the content at once and add up their movement;
 * LateUpdate turns that sum into a velocity while the drag lasts and spends the velocity
 * afterwards. The normalised position is not stored but worked out from the two rectangles, so it
 * follows each of these movements.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

namespace {
template <class F>
void ForHandlers(GameObject* object, F&& f) {
  if (!object || !object->IsAlive()) return;
  for (Component* c : object->AllComponents()) {
    const ObjectId id = c->Id();
    if (auto* h = dynamic_cast<DragHandler*>(c); h && c->IsActiveAndEnabled() && detail::IsLiveId(id)) f(*h);
  }
}
}  // namespace

void SendBeginDrag(GameObject* object, const PointerEventData& e) {
  ForHandlers(object, [&](DragHandler& h) { h.OnBeginDrag(e); });
}
void SendDrag(GameObject* object, const PointerEventData& e) {
  ForHandlers(object, [&](DragHandler& h) { h.OnDrag(e); });
}
void SendEndDrag(GameObject* object, const PointerEventData& e) {
  ForHandlers(object, [&](DragHandler& h) { h.OnEndDrag(e); });
}

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(GetTransform());
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* c = content.Get();
  RectTransform* view = ViewRect();
  if (!c || !view) return {};
  const Rect r = c->GetRect();
  const Vector3 a = view->InverseTransformPoint(c->TransformPoint({r.XMin(), r.YMin(), 0}));
  const Vector3 b = view->InverseTransformPoint(c->TransformPoint({r.XMax(), r.YMax(), 0}));
  // A negative scale swaps the two corners; min and max put them back in order.
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

float ScrollRect::Normalized(int axis) const {
  RectTransform* view = ViewRect();
  if (!content || !view) return 0;
  const Rect cb = ContentBounds();
  const Rect vb = view->GetRect();
  const float cMin = axis == 0 ? cb.XMin() : cb.YMin();
  const float vMin = axis == 0 ? vb.XMin() : vb.YMin();
  const float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
  // Content no larger than the view: at the start unless pushed past it.
  if (hidden <= 0) return vMin > cMin + 0.001f ? 1.0f : 0.0f;
  // A view starting at 0 and 100 wide, over content starting at -50 and 300 wide, hides 200 and
  // gives 50 / 200 = 0.25.
  return (vMin - cMin) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
  RectTransform* view = ViewRect();
  if (!content || !view) return;
  const Rect cb = ContentBounds();
  const Rect vb = view->GetRect();
  const float cMin = axis == 0 ? cb.XMin() : cb.YMin();
  const float vMin = axis == 0 ? vb.XMin() : vb.YMin();
  const float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
  // Normalized solved for the content's edge: 0.25 with 200 hidden and the view at 0 puts it at
  // -50.
  const float wanted = vMin - value * hidden;
  const float delta = wanted - cMin;
  if (std::fabs(delta) < 1e-6f) return;
  RectTransform* c = content.Get();
  Vector3 local = c->LocalPosition();
  // Deltas are in the viewport's space; the content is normally its child.
  const Vector3 d = axis == 0 ? Vector3(delta, 0, 0) : Vector3(0, delta, 0);
  if (Transform* parent = c->Parent(); parent && parent != view) {
    // SetLocalPosition expects the parent's space, so under another parent the shift goes through
    // world space, as a vector to leave out the origins.
    const Vector3 world = view->TransformVector(d);
    local += parent->InverseTransformVector(world);
  } else {
    local += d;
  }
  c->SetLocalPosition(local);
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 p = c->AnchoredPosition();
  if (horizontal) p.x += delta.x;
  if (vertical) p.y += delta.y;
  c->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  // A new grab stops a glide still running and drops movement left over from the last drag.
  velocity_ = {};
  dragDelta_ = {};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_) return;
  MoveContent(e.delta);
  // Summed because several drags may arrive between two late passes; disabled axes are left in
  // here and zeroed in LateUpdate.
  dragDelta_ += e.delta;
}

// Keeps velocity_, which the glide starts from.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  const float dt = Time::UnscaledDeltaTime();
  // Guards the division by dt below; movement gathered so far waits for the next pass.
  if (dt <= 0) return;
  if (dragging_) {
    // The velocity follows the finger, smoothed over frames.
    Vector2 measured = dragDelta_ / dt;
    if (!horizontal) measured.x = 0;
    if (!vertical) measured.y = 0;
    // At dt 0.02 the velocity closes a fifth of the gap: from 0 towards 500 it becomes 100. A
    // finger held still measures 0, so the velocity fades before release.
    velocity_ = Vector2::Lerp(velocity_, measured, dt * 10.0f);
    dragDelta_ = {};
    return;
  }
  if (velocity_ == Vector2::Zero()) return;
  if (!inertia) {
    velocity_ = {};
    return;
  }
  MoveContent(velocity_ * dt);
  // The power of dt makes the decay independent of frame rate: at 0.135, a velocity of 1000 is
  // down to 135 after one second, however many frames that took.
  velocity_ *= std::pow(decelerationRate, dt);
  // Decay alone would approach zero without a clear end; the cut-off lets the early return above
  // take over.
  if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
  if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
}

}  // namespace engine
