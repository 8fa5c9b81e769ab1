#pragma once
// The tutorial's hand that shows a gesture by moving along waypoints, again
// and again: it scales in at the first point, waits, travels from point to
// point, pauses and starts over, until it is hidden. Time left over from one
// phase carries into the next.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/match/Easing.h"

class TutorialHandContainer : public engine::Cloneable<TutorialHandContainer> {
 public:
  struct Point {
    engine::Vector3 localPos;  // of the container
    float durationToNextPoint = 0;
    EasingFunction easing = nullptr;
  };

  struct ShowArgs {
    std::vector<Point> points;
    float scaleInDuration = 0;
    float delayAtStart = 0;
    float waitTillRepeat = 0;
    bool hasPoints() const { return !points.empty(); }
    const Point& firstPoint() const { return points.front(); }
  };

  // Carries the hand; moved along the points and scaled in.
  engine::Ref<engine::RectTransform> containerTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // The pointing tip; scaled in.
  engine::Ref<engine::RectTransform> pointerTransform;
  engine::RoutineField action;

  ShowArgs args;  // as last shown
  int shows = 0;

  // Shows the hand and (re)starts its loop, first step at once. Without
  // points the hand stays shown and still.
  void Show(ShowArgs args);
  // The component's scene object is active by itself.
  bool IsActive() const { return GetGameObject()->ActiveSelf(); }

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(containerTransform);
    map.Remap(canvasGroup);
    map.Remap(pointerTransform);
  }

 protected:
  void Update() override;

 private:
  static engine::Routine Loop(engine::Ref<TutorialHandContainer> self, ShowArgs args);
};
