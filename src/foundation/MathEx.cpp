/*
 * Stateless helpers for numbers, ranges, vectors, matrices and curves, built on the engine's
 * types. Several interpolations pass their progress through Clamp01 and so stop at the ends, while
 * the scalar Catmull-Rom functions and LerpNotClamped run on past them. Many vector helpers apply
 * a scalar one to each component, so its rules for ties and signs carry over.
 */
#include "src/foundation/MathEx.h"

#include <cmath>

#include "engine/core/Random.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {
// NaN fails both comparisons and passes through unchanged.
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
}  // namespace

// Returns the value with its sign, not its magnitude: -2 and 3 give -2. On equal magnitudes b
// wins.
float MathEx::AbsMin(float a, float b) { return std::fabs(a) < std::fabs(b) ? a : b; }

float MathEx::AbsMin(float a, float b, float c) {
  const float fa = std::fabs(a), fb = std::fabs(b), fc = std::fabs(c);
  return fa < fb ? (fa < fc ? a : c) : (fb < fc ? b : c);
}

int64_t MathEx::Clamp(int64_t value, int64_t min, int64_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float MathEx::MapFromRangeToRange(float fromRangeFrom, float fromRangeTo, float toRangeFrom, float toRangeTo,
                                  float value) {
  // The source range may run downwards: 7.5 in 10 to 0 has span -10 and u = 0.25, which maps to 25
  // in 0 to 100. An empty source range gives toRangeFrom.
  const float span = fromRangeTo - fromRangeFrom;
  const float u = span == 0.0f ? 0.0f : Clamp01((value - fromRangeFrom) / span);
  return toRangeFrom + (toRangeTo - toRangeFrom) * u;
}

float MathEx::SubstractAngle(float angle1, float angle2) {
  // The candidates are the difference plus 360, minus 360 and unchanged; the smallest in magnitude
  // is the shortest signed turn. For 350 and 10 they are 700, -20 and 340, so the result is -20.
  // One turn of shift is enough while the angles are at most 540 degrees apart.
  return AbsMin(angle1 + 360.0f - angle2, angle1 - (angle2 + 360.0f), angle1 - angle2);
}

// The cast alone would cut towards zero; floor makes -1.5 give -2. The result must fit in 32 bits.
int32_t MathEx::FloorToInt(double value) { return static_cast<int32_t>(std::floor(value)); }

// Adds n terms from a in steps of d: 3, 2, 4 gives 4 * 12 / 2 = 24, which is 3 + 5 + 7 + 9.
// Halving comes last because the bracket may be odd, while the whole product is even. That product
// must fit in 32 bits.
int32_t MathEx::ArithmeticSum(int32_t a, int32_t d, int32_t n) { return n * (2 * a + d * (n - 1)) / 2; }

void MathEx::Swap(float& a, float& b) {
  const float t = a;
  a = b;
  b = t;
}

float MathEx::InverseLerp(int64_t a, int64_t b, int64_t t) {
  if (t <= a) return 0.0f;
  if (t >= b) return 1.0f;
  // Only reached with a < t < b, so the divisor is positive. Subtracting as integers first keeps
  // small differences between very large values exact.
  const double u = static_cast<double>(t - a) / static_cast<double>(b - a);
  return static_cast<float>(u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u));
}

float MathEx::SignZeroPositive(float value) { return value < 0.0f ? -1.0f : 1.0f; }

float MathEx::SignWithZero(float value) {
  if (value == 0.0f) return 0.0f;
  return value < 0.0f ? -1.0f : 1.0f;
}

float MathEx::Hermite(float moveTime) {
  const float t = Clamp01(moveTime);
  // Eases in and out, with zero slope at both ends: 0.25 gives 0.0625 * 2.5 = 0.15625.
  return t * t * (3.0f - 2.0f * t);
}

float MathEx::PingPong(float val) {
  // Floor, not truncation, keeps f from 0 up to 1 for negative input too: -0.25 gives f = 0.75 and
  // a result of 0.5.
  const float f = val - std::floor(val);
  return f <= 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
}

float MathEx::Avg(std::span<const float> values) {
  if (values.empty()) return 0.0f;
  float sum = 0.0f;
  for (float v : values) sum += v;
  return sum / static_cast<float>(values.size());
}

// The curve passes through p2 at t = 0 and p3 at t = 1; p1 and p4 only shape its slope. t is not
// clamped.
float MathEx::CatmullRomLerp(float p1, float p2, float p3, float p4, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((-t3 + 2.0f * t2 - t) * p1 + (3.0f * t3 - 5.0f * t2 + 2.0f) * p2 +
                 (-3.0f * t3 + 4.0f * t2 + t) * p3 + (t3 - t2) * p4);
}

float MathEx::CatmullRomLerpDerivative(float p1, float p2, float p3, float p4, float t) {
  const float t2 = t * t;
  // The p2 term is d/dt of 3t^3 - 5t^2 + 2.
  return 0.5f * ((-3.0f * t2 + 4.0f * t - 1.0f) * p1 + (9.0f * t2 - 10.0f * t) * p2 +
                 (-9.0f * t2 + 8.0f * t + 1.0f) * p3 + (3.0f * t2 - 2.0f * t) * p4);
}

float MathEx::CatmullRomInverseLerp(float p1, float p2, float p3, float p4, float searchedValue, float guess) {
  // Below this slope (relative to the size of the values, whose rounding
  // noise it must rise above) a Newton step would shoot off or divide by zero.
  const float scale = Max(Max(1.0f, std::fabs(p1), std::fabs(p2)), Max(std::fabs(p3), std::fabs(p4)));
  const float kFlat = 1e-5f * scale;
  float t = guess;
  // At most seven Newton steps, each moving t by the value error over the slope. For points 0, 1,
  // 2, 3 the curve is 1 + t, so searching 1.25 from a guess of 0.5 lands on 0.25 in one step.
  for (int i = 0; i < 7; ++i) {
    const float slope = CatmullRomLerpDerivative(p1, p2, p3, p4, t);
    // The negated test also stops on a NaN slope. If the first slope is too flat, the guess comes
    // back as given, unclamped.
    if (!(std::fabs(slope) > kFlat)) break;
    t = Clamp01(t - (CatmullRomLerp(p1, p2, p3, p4, t) - searchedValue) / slope);
  }
  return t;
}

float MathEx::Range::InverseLerp(float value) const {
  const float span = max - min;
  if (span == 0.0f) return 0.0f;
  return Clamp01((value - min) / span);
}

float MathEx::Range::Random() const { return engine::Random::Range(min, max); }

Vector3 Vector3Range::Clamp(Vector3 position) const {
  auto one = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
  return {one(position.x, min.x, max.x), one(position.y, min.y, max.y), one(position.z, min.z, max.z)};
}

Vector3 Vector3Range::Lerp(float t) const { return min + (max - min) * Clamp01(t); }

// One random value serves all three axes, so the result lies on the line from min to max, not
// anywhere in the box.
Vector3 Vector3Range::Random() const { return min + (max - min) * engine::Random::Value(); }

Vector3 Vector3Range::LerpZeroCenter(float t, Vector3 center) const {
  // The sign of t picks the side and its size the distance, so center need not lie midway. With x
  // from -10 to 30 and center 0, t = -0.5 gives -5 and t = 0.5 gives 15.
  const Vector3 target = t < 0.0f ? min : max;
  return center + (target - center) * Clamp01(std::fabs(t));
}

const Vector3 Vector3Ex::down{0, -1, 0};
const Vector3 Vector3Ex::up{0, 1, 0};
const Vector3 Vector3Ex::zero{0, 0, 0};

bool Vector3Ex::IsNaN(Vector3 v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

bool Vector3Ex::IsZero(Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

Vector3 Vector3Ex::Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 Vector3Ex::Sign(Vector3 v) {
  return {MathEx::SignZeroPositive(v.x), MathEx::SignZeroPositive(v.y), MathEx::SignZeroPositive(v.z)};
}

Vector3 Vector3Ex::Min(Vector3 a, Vector3 b) {
  return {MathEx::Min(a.x, b.x), MathEx::Min(a.y, b.y), MathEx::Min(a.z, b.z)};
}

Vector3 Vector3Ex::Max(Vector3 a, Vector3 b) {
  return {MathEx::Max(a.x, b.x), MathEx::Max(a.y, b.y), MathEx::Max(a.z, b.z)};
}

Vector3 Vector3Ex::AbsMin(Vector3 a, Vector3 b) {
  return {MathEx::AbsMin(a.x, b.x), MathEx::AbsMin(a.y, b.y), MathEx::AbsMin(a.z, b.z)};
}

Vector3 Vector3Ex::LeftHandCross(Vector3 a, Vector3 b) {
  const Vector3 c = Vector3::Cross(a, b);
  return {c.x, c.y, -c.z};
}

float Vector3Ex::HorizontalDistance(Vector3 a, Vector3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vector3 Vector3Ex::LerpNotClamped(Vector3 from, Vector3 to, float t) { return from + (to - from) * t; }

Vector3 Vector3Ex::CatmullRomLerp(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, float t) {
  // Clamped here because the scalar version is not.
  const float c = Clamp01(t);
  return {MathEx::CatmullRomLerp(p1.x, p2.x, p3.x, p4.x, c), MathEx::CatmullRomLerp(p1.y, p2.y, p3.y, p4.y, c),
          MathEx::CatmullRomLerp(p1.z, p2.z, p3.z, p4.z, c)};
}

Vector3 Vector3Ex::RotateBasedOnFwd(Vector3 fwd, Vector3 vectorToRotate) {
  // Nothing is normalised: the length of fwd scales the sideways and forward parts, and a fwd
  // parallel to up makes the sideways part vanish.
  const Vector3 r = Vector3::Cross(fwd, up);
  return r * vectorToRotate.x + up * vectorToRotate.y + fwd * vectorToRotate.z;
}

bool Vector3Ex::IsRight(Vector3 s, Vector3 e, Vector3 p, Vector3 perpendicularAxis) {
  // A point exactly on the line gives zero and counts as right.
  return Vector3::Dot(Vector3::Cross(e - s, p - s), perpendicularAxis) >= 0.0f;
}

float Vector3Ex::PointToLineDistance(Vector3 point, Vector3 lineStart, Vector3 lineEnd) {
  const Vector3 fromStart = point - lineStart;
  // The point projects at or before the start, so the start is nearest. This also catches a
  // segment of no length and a point on the start, which could not be normalised below.
  if (Vector3::Dot(fromStart, lineEnd - lineStart) <= 0.0f) return fromStart.Magnitude();
  if (Vector3::Dot(lineStart - lineEnd, point - lineEnd) <= 0.0f) return (point - lineEnd).Magnitude();
  // c is the cosine of the angle at lineStart; its sine times the distance from there is the
  // height over the line. For (3, 4, 0) and a segment from the origin to (10, 0, 0), c = 0.6, the
  // sine is 0.8 and the result 0.8 * 5 = 4.
  const float c = Vector3::Dot(fromStart.Normalized(), (lineEnd - lineStart).Normalized());
  // Rounding can push c a hair past 1; the point then lies on the line.
  const float s = 1.0f - c * c;
  return std::sqrt(s > 0.0f ? s : 0.0f) * fromStart.Magnitude();
}

Vector3 Vector3Ex::WorldToScreenPoint(const engine::Camera& camera, Vector3 pos) {
  return camera.WorldToScreenPoint(pos);
}

engine::Matrix4x4 Matrix4x4Ex::GetNewMatrix4x4(Vector4 row0, Vector4 row1, Vector4 row2, Vector4 row3) {
  engine::Matrix4x4 m;
  const Vector4 rows[dimension] = {row0, row1, row2, row3};
  for (int r = 0; r < dimension; ++r)
    for (int c = 0; c < dimension; ++c) m.m[r][c] = rows[r][c];
  return m;
}

Vector4 Matrix4x4Ex::MultiplyByVector(Vector4 vector, const engine::Matrix4x4& matrix) {
  Vector4 result;
  for (int i = 0; i < dimension; ++i) {
    float sum = 0.0f;
    // The vector is a row on the left of the matrix, so the sum runs down column i. Swapping the
    // indices would multiply by the transposed matrix.
    for (int k = 0; k < dimension; ++k) sum += vector[k] * matrix.m[k][i];
    result[i] = sum;
  }
  return result;
}

engine::Quaternion QuaternionHelpers::GetRotFix(engine::Quaternion) { return engine::Quaternion::Identity(); }

int RandomEx::Sign() { return engine::Random::Value() < 0.5f ? -1 : 1; }

Vector2 XaMath::CubicBezier(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
  const float c = Clamp01(t);
  const float u = 1.0f - c;
  // The four weights add up to 1; c = 0 gives p0 and c = 1 gives p3.
  return p0 * (u * u * u) + p1 * (3.0f * u * u * c) + p2 * (3.0f * u * c * c) + p3 * (c * c * c);
}

float XaMath::CssCubicBezier::Eval(float t) const { return CubicBezier({0, 0}, p1, p2, {1, 1}, t).y; }
