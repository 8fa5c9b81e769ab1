#pragma once
// Snapping a horizontal scroll view onto one of its pages. When the player
// lets go after a drag, ScrollCenter picks the visible content child nearest
// the view's centre (favouring the one the fling carries toward it) and
// eases the scroll position until that child is centred. A new drag stops
// the snap where it is. Sits on the scroll view's own object, which delivers
// the drag notices.
#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"

class ScrollCenter : public engine::Cloneable<ScrollCenter>, public engine::DragHandler {
 public:
  engine::Ref<engine::ScrollRect> scroll;
  // Seconds the snap takes.
  float duration = 0.5f;
  // Animation progress (0..1) to the share of the way travelled; a curve
  // that overshoots 1 overshoots the target.
  engine::AnimationCurve curve;
  // The running snap.
  engine::RoutineField action;

  // Starts a snap toward `to` (stepped once at once). Nothing stays running
  // for an absent target.
  void SnapTo(const engine::Ref<engine::Transform>& to);
  void SnapToClosest();
  // The visible content child nearest the view's centre, biased by the
  // horizontal velocity; nullptr for a missing scroll view or when no child
  // is visible. On equal distances the earlier child wins.
  static engine::Transform* FindClosestContentChild(const engine::Ref<engine::ScrollRect>& scroll);
  engine::Transform* closestContentChild() const { return FindClosestContentChild(scroll); }
  // The snap routine, not started.
  engine::Routine DoSnapTo(engine::Ref<engine::Transform> closest);

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(scroll); }

 protected:
  void LateUpdate() override;
};
