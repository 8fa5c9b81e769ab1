#pragma once
// The tutorial's hand that shows a gesture by moving along waypoints, again
// and again. Here it keeps the path it was given; the hand's animation
// joins it with the in-match visuals.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "src/match/Easing.h"

class TutorialHandContainer : public engine::Cloneable<TutorialHandContainer> {
 public:
  struct Point {
    engine::Vector3 localPos;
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

  ShowArgs args;  // as last shown
  int shows = 0;

  void Show(ShowArgs args);
  // The component's scene object is active by itself.
  bool IsActive() const { return GetGameObject()->ActiveSelf(); }
};
