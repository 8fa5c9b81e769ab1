/*
 * Computes size and position from the parent's rectangle on each call and stores neither, so a
 * parent's new size takes effect without any update step. Size recurses up the chain of
 * rect-transform parents and ends at the first object whose parent is not one.
 */
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
const RectTransform* ParentRect(const Transform* t) { return dynamic_cast<const RectTransform*>(t->Parent()); }
}  // namespace

Vector2 RectTransform::Size() const {
  if (const RectTransform* parent = ParentRect(this)) {
    const Vector2 ps = parent->Size();
    // With anchors 0 and 1, a parent 200 wide and a delta of -20 give 180; equal anchors cancel
    // the parent's share.
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  }
  return sizeDelta_;
}

Rect RectTransform::GetRect() const {
  const Vector2 s = Size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::StretchOverParent() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  MarkWorldChanged();
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect(this);
  if (!parent) return {0, 0};
  const Rect pr = parent->GetRect();
  const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Vector3 RectTransform::LocalPosition() const {
  const Vector2 ref = AnchorReference();
  return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, z_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // Inverts LocalPosition, so anchors and size stay untouched.
  const Vector2 ref = AnchorReference();
  anchoredPosition_ = {p.x - ref.x, p.y - ref.y};
  z_ = p.z;
  MarkWorldChanged();
}

}  // namespace engine
