/*
 * Evaluates a curve through time-sorted keys, using cubic Hermite interpolation between neighbours
 * and the end values outside their range. The constructor and AddKey keep keys_ sorted by time,
 * and the binary search in Evaluate depends on that order.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The stable sort keeps keys with equal times in the order given.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero in the slope, so a single key is returned.
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({Keyframe(t0, v, 0, 0), Keyframe(t1, v, 0, 0)});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key whose time is above `time`; the segment is [it - 1, it].
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  // Several keys may share an inner time; the search passes them all, so the last one supplies the
  // value there.
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  // An infinite tangent on either side makes a step: the left value holds until the next key.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. EaseInOut(0, 0, 1, 1)
  // at 0.25 has zero tangents and leaves h01 = 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// A key at an existing time goes after the ones already there. The returned index holds until
// another key is inserted or removed before it.
int AnimationCurve::AddKey(Keyframe key) {
  const auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const auto pos = keys_.insert(it, key);
  return static_cast<int>(pos - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < Length()) keys_.erase(keys_.begin() + index);
}

}  // namespace engine
