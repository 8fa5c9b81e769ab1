#pragma once
// A scroll view: a content rectangle moved inside a viewport rectangle.
// The normalised position runs from 0 to 1 on each axis: x = 0 shows the
// content's left edge, y = 0 its bottom edge. Dragging moves the content
// along the enabled axes and measures a velocity (UI units per second);
// after the drag, with inertia, the content glides on and the velocity
// decays by decelerationRate per second. Content may be dragged past its
// ends (no elastic pull-back).
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Cloneable<ScrollRect>, public DragHandler {
 public:
  Ref<RectTransform> content;
  // The visible area; the scroll view's own rect transform when absent.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;

  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
  }
  float HorizontalNormalizedPosition() const { return Normalized(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
  float VerticalNormalizedPosition() const { return Normalized(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

  // The viewport in use (never null while the object has a rect transform).
  RectTransform* ViewRect() const;
  // The content's rectangle in the viewport's space.
  Rect ContentBounds() const;

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  void RemapReferences(const CloneMap& map) override {
    map.Remap(content);
    map.Remap(viewport);
  }

 protected:
  void LateUpdate() override;

 private:
  float Normalized(int axis) const;
  void SetNormalized(int axis, float value);
  void MoveContent(Vector2 delta);

  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 dragDelta_{};  // moved since the last late pass
};

}  // namespace engine
