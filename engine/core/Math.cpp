/*
 * Implements scalar helpers, vector and quaternion operations, 4x4 matrices and a colour blend.
 * Public angles are in degrees and become radians only around the trigonometric calls. Matrices
 * are indexed m[row][column] and multiply column vectors, so translation sits in column 3 and in a
 * * b the right factor acts first. Quaternion code leans on Normalized, AngleAxis and FromBasis,
 * and EulerAngles goes through Matrix4x4::Rotate. Many degenerate inputs, such as a zero axis,
 * give an identity or zero value instead of NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cfloat>

namespace engine {

namespace Mathf {

float Epsilon() {
  // Decided once: a processor that flushes denormals reads the smallest one as 0.
  static const float eps = [] {
    // Volatile keeps the compiler from folding the comparison, so it reflects how the running
    // processor treats denormals.
    volatile float denormal = std::numeric_limits<float>::denorm_min();
    return denormal == 0.0f ? FLT_MIN : std::numeric_limits<float>::denorm_min();
  }();
  return eps;
}

bool Approximately(float a, float b) {
  // The tolerance is relative, one millionth of the larger magnitude: 1000 and 1000.0005 match,
  // 1000 and 1000.01 do not. The Epsilon term keeps it above zero, without which the strict
  // comparison would call 0 and 0 different.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon() * 8.0f);
}

float MoveTowards(float current, float target, float maxDelta) {
  // Testing the distance first prevents overshoot: from 2 towards 10 in steps of 3 gives 5, 8,
  // then exactly 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Floor rounds down, so negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
// absorbs rounding just outside the range. The length must be positive.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // A triangle wave with period 2 * length: for length 3, t = 4 gives 3 - |4 - 3| = 2, already on
  // the way back.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  // Takes the shorter way round, with a result above -180 and up to 180: 350 to 10 gives 20, while
  // 10 to 350 gives 340 and then -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The cubic 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625, so 0 to 10 yields
  // 1.5625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// A critically damped spring step. The velocity is state between calls: the caller must keep it
// and pass the same variable back each time.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) with a denominator that is at least 1 for x >= 0, so long steps damp
  // instead of blowing up. At x = 1 it gives 1 / 2.715, about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    // Also reached when current already equals the target and no velocity carries it upwards. The
    // difference below is then zero, so the velocity becomes 0, and the deltaTime check avoids 0 /
    // 0.
    output = originalTarget;
    velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

// Follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives 4. The
// value must fit an int.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace Mathf

Vector2 Vector2::Normalized() const {
  const float m = Magnitude();
  // Too short a vector has no reliable direction and becomes zero.
  return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
}

Vector3 Vector3::Normalized() const {
  const float m = Magnitude();
  // AngleAxis and FromToRotation compare against this zero result to detect a missing direction.
  return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 d = target - current;
  const float len = d.Magnitude();
  // The zero test matters for a negative maxDistanceDelta, where the first test fails and the
  // division would be 0 / 0.
  if (len <= maxDistanceDelta || len == 0.0f) return target;
  return current + d / len * maxDistanceDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0,
  // 0) gives 6 / 4 * 2 = 3 along x. With a zero normal, ProjectOnPlane returns v unchanged.
  const float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon()) return Zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN. The angle is unsigned, 0
  // to 180.
  const float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}

// ---------------------------------------------------------------- Quaternion

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  if (n == Vector3::Zero()) return Identity();
  // A quaternion acts on both sides of the vector, so it stores half the angle: 90 degrees about y
  // is (0, 0.7071, 0, 0.7071).
  const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied right to left: z first, then x, then y. EulerAngles undoes exactly this order, so the
  // two must change together.
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

namespace {

// The three axes must be perpendicular unit vectors, as LookRotation prepares them.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns of the rotation matrix are r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // For a rotation the trace is 4w² - 1, so a positive one makes w large enough to divide by.
  // Otherwise the largest diagonal entry picks the largest of x, y and z. A half turn about x has
  // diagonal 1, -1, -1, so the next branch gets s = 4 and x = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const float len = forward.Magnitude();
  if (len == 0.0f) return Identity();
  const Vector3 f = forward / len;
  Vector3 r = Vector3::Cross(up, f);
  // A zero up vector lands here too, since its cross product also vanishes.
  if (r.SqrMagnitude() < 1e-12f) {
    // Up is parallel to forward: any perpendicular right will do.
    return FromToRotation(Vector3::Forward(), f);
  }
  r = r / r.Magnitude();
  // Recomputed because the given up need not be perpendicular to forward, as FromBasis requires.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  // For opposite directions both the cross product and 1 + d vanish, leaving no axis, so a half
  // turn about some perpendicular is chosen. Crossing with Right fails when a lies along x, hence
  // the second try with Up.
  if (d <= -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-8f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // With angle θ the parts have lengths sin θ and 1 + cos θ, which are in the ratio sin(θ/2) to
  // cos(θ/2). Normalizing yields the half-angle quaternion without any trigonometry.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping the sign blends along the shorter arc.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
      .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Near-equal rotations would divide by a sine close to zero. At 0.9995 they are about 3.6
  // degrees apart, where Lerp is nearly identical.
  if (d > 0.9995f) return Lerp(a, b, t);
  const float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal. Differences below roughly 0.16 degrees report 0,
  // which lets RotateTowards finish exactly on its target.
  const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The step becomes a fraction of the arc: 30 of 90 degrees is t = 1/3. Slerp clamps a negative
  // fraction to 0, so this never turns away.
  return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::EulerAngles() const {
  const Matrix4x4 r = Matrix4x4::Rotate(*this);
  const float sx = Mathf::Clamp(-r.m[1][2], -1.0f, 1.0f);
  float ax, ay, az;
  ax = std::asin(sx);
  // Near x = ±90 degrees the y and z turns share an axis and cannot be told apart. The other
  // branch sets z to 0 and gives y the combined turn: Euler(90, 30, 10) reads back as about (90,
  // 20, 0).
  if (std::fabs(sx) < 0.9999f) {
    ay = std::atan2(r.m[0][2], r.m[2][2]);
    az = std::atan2(r.m[1][0], r.m[1][1]);
  } else {
    ay = std::atan2(-r.m[2][0], r.m[0][0]);
    az = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative value can round to 360 itself; this keeps the result below
    // 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(ax), wrap(ay), wrap(az)};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  const Vector3 u(q.x, q.y, q.z);
  // A shorter form of q * v * conjugate(q), valid only for a unit q. A 90 degree turn about z
  // takes (1, 0, 0) to (0, 1, 0).
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

// ---------------------------------------------------------------- Matrix4x4

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r = Identity();
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r = Identity();
  // Assumes a unit quaternion; any other length would distort the result as well as rotate.
  r.m[0][0] = 1 - 2 * (y * y + z * z);
  r.m[0][1] = 2 * (x * y - z * w);
  r.m[0][2] = 2 * (x * z + y * w);
  r.m[1][0] = 2 * (x * y + z * w);
  r.m[1][1] = 1 - 2 * (x * x + z * z);
  r.m[1][2] = 2 * (y * z - x * w);
  r.m[2][0] = 2 * (x * z - y * w);
  r.m[2][1] = 2 * (y * z + x * w);
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r = Identity();
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  // Scaling the columns equals multiplying by Scale on the right, so points are scaled, then
  // rotated, then translated.
  for (int row = 0; row < 3; ++row) {
    r.m[row][0] *= s.x;
    r.m[row][1] *= s.y;
    r.m[row][2] *= s.z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r.m[0][0] = f / aspect;
  r.m[1][1] = f;
  // The camera looks along -z and depth maps to -1..1 after the divide by w = -z. With near 1 and
  // far 3 the entries are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3. The two planes must
  // differ.
  r.m[2][2] = (zFar + zNear) / (zNear - zFar);
  r.m[2][3] = 2.0f * zFar * zNear / (zNear - zFar);
  r.m[3][2] = -1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = Identity();
  r.m[0][0] = 2.0f / (right - left);
  r.m[1][1] = 2.0f / (top - bottom);
  // Negative because the view looks along -z, which puts the near plane at -1 and the far plane at
  // 1.
  r.m[2][2] = -2.0f / (zFar - zNear);
  r.m[0][3] = -(right + left) / (right - left);
  r.m[1][3] = -(top + bottom) / (top - bottom);
  r.m[2][3] = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
  return r;
}

namespace {
// Cofactor inverse over a flat 16-element array (layout-agnostic).
bool Invert16(const float* a, float* inv) {
  // Fills inv with unscaled cofactors first. The input is read throughout, so inv must not overlap
  // a.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first row times the first cofactor column is the determinant, summed in double to lose
  // less to cancellation. Only an exact zero fails, so a nearly singular matrix still yields very
  // large entries.
  const double det = double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
  if (det == 0.0) return false;
  const float invDet = static_cast<float>(1.0 / det);
  for (int i = 0; i < 16; ++i) inv[i] *= invDet;
  return true;
}
}  // namespace

Matrix4x4 Matrix4x4::Inverse() const {
  Matrix4x4 r;
  // On failure r already holds unscaled cofactors, so a default-constructed matrix is returned
  // instead.
  if (!Invert16(&m[0][0], &r.m[0][0])) return Matrix4x4();
  return r;
}

float Matrix4x4::Determinant() const {
  // Only entries 0, 4, 8 and 12 are written and read; the rest stay uninitialized.
  float inv[16];
  const float* a = &m[0][0];
  // Expansion along the first row.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  const float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // With w at 0 the divide is skipped, which avoids infinities.
  if (w == 0.0f) w = 1.0f;
  return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  // Ignores the bottom row, so it matches MultiplyPoint only when that row is 0, 0, 0, 1, as TRS
  // builds it.
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // Leaves out column 3: directions rotate and scale but do not translate.
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {Vector4::Dot(a.GetRow(0), v), Vector4::Dot(a.GetRow(1), v), Vector4::Dot(a.GetRow(2), v),
          Vector4::Dot(a.GetRow(3), v)};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  // Exact comparison without tolerance; a matrix holding NaN is not even equal to itself.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

Color Color::Lerp(Color a, Color b, float t) {
  // Clamping prevents extrapolation past either colour; alpha blends like the other channels.
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
