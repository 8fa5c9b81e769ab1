#pragma once
// Scalar, vector, matrix and rotation helpers, value ranges, curves and the
// easing presets. Stateless apart from a few constant vectors and presets.
// Where two values tie, the value written later in the argument list wins,
// so callers can rely on which of two equal values they get back.
#include <cstdint>
#include <span>

#include "engine/core/Camera.h"
#include "engine/core/Math.h"

struct MathEx {
  static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
  static int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static double Min(double a, double b) { return a < b ? a : b; }
  static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
  static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static double Max(double a, double b) { return a > b ? a : b; }
  static float Min(float a, float b, float c) { return Min(Min(a, b), c); }
  static float Min(float a, float b, float c, float d) { return Min(Min(Min(a, b), c), d); }
  static float Max(float a, float b, float c) { return Max(Max(a, b), c); }
  static float Max(float a, float b, float c, float d) { return Max(Max(Max(a, b), c), d); }

  // The argument of smaller magnitude, sign kept.
  static float AbsMin(float a, float b);
  static float AbsMin(float a, float b, float c);

  static int64_t Clamp(int64_t value, int64_t min, int64_t max);
  // Maps value from one range onto another; both ends clamp, and equal
  // from-bounds map everything to toRangeFrom.
  static float MapFromRangeToRange(float fromRangeFrom, float fromRangeTo, float toRangeFrom, float toRangeTo,
                                   float value);
  // Signed difference of smallest magnitude between two angles in degrees.
  static float SubstractAngle(float angle1, float angle2);
  static int32_t FloorToInt(double value);
  // Sum of the first n terms of a + k·d.
  static int32_t ArithmeticSum(int32_t a, int32_t d, int32_t n);
  static void Swap(float& a, float& b);
  static float InverseLerp(int64_t a, int64_t b, int64_t t);
  // -1 below zero, 1 otherwise (zero gives 1).
  static float SignZeroPositive(float value);
  // 0 for zero, -1 below, 1 above.
  static float SignWithZero(float value);
  static float Hermite(float moveTime);
  // Triangle wave of period 1: rises 0 -> 1 over the first half of each unit,
  // falls back to 0 over the second.
  static float PingPong(float val);
  static float Avg(std::span<const float> values);

  // Uniform Catmull-Rom curve through p2 (t = 0) and p3 (t = 1).
  static float CatmullRomLerp(float p1, float p2, float p3, float p4, float t);
  static float CatmullRomLerpDerivative(float p1, float p2, float p3, float p4, float t);
  // The parameter at which the curve reaches searchedValue, by a few Newton
  // steps from guess; stops early where the curve is flat, since a step
  // there would divide by (nearly) zero.
  static float CatmullRomInverseLerp(float p1, float p2, float p3, float p4, float searchedValue, float guess);

  // A [min, max] pair that scene components set in their fields.
  struct Range {
    float min = 0;
    float max = 0;

    float Lerp(float value) const { return min + (max - min) * value; }
    float InverseLerp(float value) const;
    float Random() const;
    Range Clone() const { return Range{min, max}; }
    float avg() const { return (min + max) * 0.5f; }
  };
};

struct Vector3Range {
  engine::Vector3 min;
  engine::Vector3 max;

  engine::Vector3 Clamp(engine::Vector3 position) const;
  engine::Vector3 Lerp(float t) const;
  // A point on the segment from min to max (not anywhere in the box).
  engine::Vector3 Random() const;
  // Moves from center toward min (t < 0) or max (t >= 0) by |t|, clamped to 1.
  engine::Vector3 LerpZeroCenter(float t, engine::Vector3 center) const;
};

struct Vector3Ex {
  static const engine::Vector3 down;
  static const engine::Vector3 up;
  static const engine::Vector3 zero;

  static engine::Vector3 xyZeroZOne() { return {0, 0, 1}; }
  static bool IsNaN(engine::Vector3 v);
  static bool IsZero(engine::Vector3 v);
  static engine::Vector3 Abs(engine::Vector3 v);
  static engine::Vector3 Sign(engine::Vector3 v);
  static engine::Vector3 Min(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 Max(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 AbsMin(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 OnGroundOrthogonal(engine::Vector3 v) { return {v.z, 0, -v.x}; }
  static engine::Vector3 OnGround(engine::Vector3 v, float y) { return {v.x, y, v.z}; }
  static engine::Vector3 Mirror(engine::Vector3 v) { return {-v.x, v.y, -v.z}; }
  static engine::Vector3 GetReverseHandedVector(engine::Vector3 v) { return {v.x, v.y, -v.z}; }
  static engine::Vector3 LeftHandCross(engine::Vector3 a, engine::Vector3 b);
  static float HorizontalDistance(engine::Vector3 a, engine::Vector3 b);
  static engine::Vector3 LerpNotClamped(engine::Vector3 from, engine::Vector3 to, float t);
  static engine::Vector3 CatmullRomLerp(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                        engine::Vector3 p4, float t);
  // Turns a vector given in the frame of fwd (x right, y up, z forward) into
  // world space; fwd is used as it is, not normalised.
  static engine::Vector3 RotateBasedOnFwd(engine::Vector3 fwd, engine::Vector3 vectorToRotate);
  static bool IsRight(engine::Vector3 s, engine::Vector3 e, engine::Vector3 p, engine::Vector3 perpendicularAxis);
  // Distance from the point to the segment lineStart..lineEnd.
  static float PointToLineDistance(engine::Vector3 point, engine::Vector3 lineStart, engine::Vector3 lineEnd);
  // The camera's projection of the world point: pixels from the screen's
  // bottom-left corner, z the depth in front of the camera.
  static engine::Vector3 WorldToScreenPoint(const engine::Camera& camera, engine::Vector3 pos);
};

struct Matrix4x4Ex {
  static constexpr int dimension = 4;

  static engine::Matrix4x4 GetNewMatrix4x4(engine::Vector4 row0, engine::Vector4 row1, engine::Vector4 row2,
                                           engine::Vector4 row3);
  // The vector multiplied from the left as a row vector: component i is the
  // dot product with column i.
  static engine::Vector4 MultiplyByVector(engine::Vector4 vector, const engine::Matrix4x4& matrix);
};

struct QuaternionHelpers {
  static engine::Quaternion ConvertOrientationBetweenHandedSystems(engine::Quaternion q) {
    return {q.x, q.y, -q.z, -q.w};
  }
  static engine::Quaternion GetRotFix(engine::Quaternion orientation);
};

struct RandomEx {
  static int Sign();
};

struct XaMath {
  struct FloatRange {
    float min = 0;
    float max = 0;
    float Clamp(float value) const { return value < min ? min : (value > max ? max : value); }
  };

  // A CSS-style easing curve from (0, 0) to (1, 1) with two inner control points.
  struct CssCubicBezier {
    engine::Vector2 p1;
    engine::Vector2 p2;

    constexpr CssCubicBezier() = default;
    constexpr CssCubicBezier(float x1, float y1, float x2, float y2) : p1(x1, y1), p2(x2, y2) {}
    // The curve's y at parameter t; t is taken as the curve parameter, not
    // solved for the x that equals t.
    float Eval(float t) const;
  };

  // The easing presets.
  struct Ease;

  static engine::Vector2 CubicBezier(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                     float t);
};

struct XaMath::Ease {
  static constexpr CssCubicBezier Linear{0.5f, 0.5f, 0.5f, 0.5f};
  static constexpr CssCubicBezier EaseInSine{0.47f, 0.0f, 0.745f, 0.715f};
  static constexpr CssCubicBezier EaseOutSine{0.39f, 0.575f, 0.565f, 1.0f};
  static constexpr CssCubicBezier EaseInOutSine{0.445f, 0.05f, 0.55f, 0.95f};
  static constexpr CssCubicBezier EaseInCubic{0.55f, 0.055f, 0.675f, 0.19f};
  static constexpr CssCubicBezier EaseOutCubic{0.215f, 0.61f, 0.355f, 1.0f};
  static constexpr CssCubicBezier EaseInOutCubic{0.645f, 0.045f, 0.355f, 1.0f};
};
