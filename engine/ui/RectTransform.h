#pragma once
// The transform of UI objects: a rectangle placed relative to its parent's
// rectangle by anchors (fractions of the parent's size, min and max), a
// pivot (fraction of its own size), an anchored position (the pivot's offset
// from the anchor point) and a size delta (the size beyond what the anchors
// span). Units are UI units; y is up. A rect transform whose parent is not
// a rect transform (a canvas root) has the size of its size delta.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Cloneable<RectTransform, Transform> {
 public:
  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    MarkWorldChanged();
  }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    MarkWorldChanged();
  }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v) {
    pivot_ = v;
    MarkWorldChanged();
  }
  // Changing anchors keeps the anchored position: the object moves with them.
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    MarkWorldChanged();
  }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    MarkWorldChanged();
  }

  // The rectangle in the object's own space (the pivot at the origin).
  Rect GetRect() const;
  Vector2 Size() const;
  // Stretches over the whole parent: anchors 0..1, no size delta, no offset.
  void StretchOverParent();

  // The pivot's position in the parent's space follows the anchors.
  Vector3 LocalPosition() const override;
  void SetLocalPosition(Vector3 p) override;

 private:
  // The anchor reference point in the parent's space.
  Vector2 AnchorReference() const;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  float z_ = 0;
};

}  // namespace engine
