#pragma once
// Places a marker on the outline of a square with rounded corners by a fill
// value from 0 to 1, clockwise from the top centre: the dot that runs round
// a turn-timer ring. The square is centred on the local origin of the
// marker's parent, its sides at ±width/2; each rounded corner takes
// edgeWidth along both of its sides.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class RoundRectPosition : public engine::Cloneable<RoundRectPosition> {
 public:
  float width = 100;
  float edgeWidth = 10;
  // The marker; nothing is placed while it is missing.
  engine::Ref<engine::Transform> move;
  float fillValue = 0;

  float fill() const { return fillValue; }
  // Stores the value and places the marker at once.
  void fill(float value);
  // Places `move` for the current fill value (clamped to [0, 1]).
  void SetPosition();
  // The point at t (clamped to [0, 1]) of the quadratic Bezier curve from p0
  // to p2 with control point p1.
  static engine::Vector2 Bezier(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, float t);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(move); }

 protected:
  void OnEnable() override { SetPosition(); }
};
