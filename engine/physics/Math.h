#pragma once
// The engine's vector and rotation types, under the short names the physics
// layer uses, and the few helpers it needs beyond them.
#include <cmath>

#include "engine/core/Math.h"

namespace engine::physics {

using Vec3 = engine::Vector3;
using Quat = engine::Quaternion;

inline float Dot(Vec3 a, Vec3 b) { return Vec3::Dot(a, b); }
inline Vec3 Cross(Vec3 a, Vec3 b) { return Vec3::Cross(a, b); }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline float LengthSquared(Vec3 a) { return Dot(a, a); }
// Zero stays zero: a direction of nothing is nothing, never NaN.
inline Vec3 NormalizeSafe(Vec3 a) {
  const float len = Length(a);
  return len > 0 ? a / len : Vec3{};
}

inline Quat Conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

// Rotates v by the unit quaternion q.
inline Vec3 Rotate(Quat q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

}  // namespace engine::physics
