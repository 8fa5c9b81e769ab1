#include "src/foundation/RoundRectPosition.h"

#include <cmath>

using engine::Vector2;

void RoundRectPosition::fill(float value) {
  fillValue = value;
  SetPosition();
}

void RoundRectPosition::SetPosition() {
  engine::Transform* m = move.Get();
  if (!m) return;
  // Degrees clockwise from the top, then the angle within its quarter.
  float a = engine::Mathf::Clamp01(fillValue) * 360.0f;
  const float quarter = std::floor(a / 90.0f) * 90.0f;
  a -= quarter;

  const float h = width * 0.5f;
  // Where the ray from the centre meets the start and the end of the corner.
  const float c1 = std::fabs(std::atan((h - edgeWidth) / h)) * 57.29578f;
  const float c2 = std::fabs(std::atan(h / (h - edgeWidth))) * 57.29578f;

  // The first quarter: from the top centre (0, h) to the right centre (h, 0).
  float x, y;
  if (c1 <= a && a <= c2) {
    const Vector2 p = Bezier({h - edgeWidth, h}, {h, h}, {h, h - edgeWidth}, engine::Mathf::InverseLerp(c1, c2, a));
    x = p.x;
    y = p.y;
  } else if (a <= c1) {
    x = h * std::tan(a * 0.017453292f);
    y = h;
  } else {
    x = h;
    y = h * (1.0f / std::tan(a * 0.017453292f));
  }

  // Turn the first quarter clockwise onto the quarter the fill lies in.
  const float q = quarter * 0.017453292f;
  const float cq = std::cos(q), sq = std::sin(q);
  m->SetLocalPosition({x * cq + y * sq, y * cq - x * sq, 0.0f});
}

Vector2 RoundRectPosition::Bezier(Vector2 p0, Vector2 p1, Vector2 p2, float t) {
  t = engine::Mathf::Clamp01(t);
  const Vector2 a = p0 + (p1 - p0) * t;
  const Vector2 b = p1 + (p2 - p1) * t;
  return a + (b - a) * t;
}
