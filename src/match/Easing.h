#pragma once
// Easing curves for progress values in 0..1, as the match's camera moves and
// overlays use them. An EasingFunction may be null (no easing).
namespace Easing {

using Function = float (*)(float k);

namespace Quadratic {
inline float Out(float k) { return k * (2 - k); }
inline float InOut(float k) { return k < 0.5f ? 2 * k * k : 1 - 2 * (1 - k) * (1 - k); }
}  // namespace Quadratic

namespace Cubic {
inline float In(float k) { return k * k * k; }
inline float InOut(float k) {
  const float k2 = 2 * k;
  if (k2 < 1) return 0.5f * k2 * k2 * k2;
  const float m = k2 - 2;
  return 0.5f * (m * m * m + 2);
}
}  // namespace Cubic

namespace Bounce {
inline float Out(float k) {
  if (k < 1 / 2.75f) return 7.5625f * k * k;
  if (k < 2 / 2.75f) {
    k -= 1.5f / 2.75f;
    return 7.5625f * k * k + 0.75f;
  }
  if (k < 2.5f / 2.75f) {
    k -= 2.25f / 2.75f;
    return 7.5625f * k * k + 0.9375f;
  }
  k -= 2.625f / 2.75f;
  return 7.5625f * k * k + 0.984375f;
}
}  // namespace Bounce

}  // namespace Easing

using EasingFunction = Easing::Function;
