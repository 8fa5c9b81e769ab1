/*
 * Checks scalar, range, vector, matrix, rotation, random and easing helpers against values worked
 * out by hand, with weight on ties, zero-width spans, out-of-range input and NaN. Results that
 * floats hold exactly are compared exactly; a tolerance is used where rounding can enter. The
 * tests share only the engine's global state, so those that draw random numbers seed the generator
 * first, and the camera test resets the loop before and after itself.
 */
#include "src/foundation/MathEx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"

using engine::Vector3;
using engine::Vector4;

namespace {

TEST(MathExScalar, MinMaxReturnTheLaterArgumentOnTies) {
  // Signed zeros compare equal, so the sign shows which argument came back.
  EXPECT_TRUE(std::signbit(MathEx::Min(0.0f, -0.0f)));
  // Swapping the zeros swaps the sign of the result, which rules out a version that merely prefers
  // negative zero.
  EXPECT_FALSE(std::signbit(MathEx::Min(-0.0f, 0.0f)));
  EXPECT_TRUE(std::signbit(MathEx::Max(0.0f, -0.0f)));
  EXPECT_TRUE(std::signbit(MathEx::Max(0.0, -0.0)));
  // A form such as a < b ? a : b meets this case and the ties alike: the comparison is false, so b
  // comes back.
  EXPECT_TRUE(std::isnan(MathEx::Min(1.0f, NAN)));  // unordered: the second
  EXPECT_EQ(MathEx::Min(1.0f, 3.0f, 2.0f), 1.0f);
  EXPECT_EQ(MathEx::Max(1.0f, 4.0f, 2.0f, 3.0f), 4.0f);
  // The value does not fit in 32 bits, so this fails if the call is narrowed to a 32-bit overload.
  EXPECT_EQ(MathEx::Min(int64_t{-5'000'000'000}, int64_t{3}), -5'000'000'000);
  EXPECT_EQ(MathEx::Max(int32_t{7}, int32_t{-7}), 7);
}

TEST(MathExScalar, AbsMinKeepsTheSignAndPrefersTheLaterOnEqualMagnitude) {
  EXPECT_EQ(MathEx::AbsMin(-2.0f, 2.0f), 2.0f);
  EXPECT_EQ(MathEx::AbsMin(-1.0f, 2.0f), -1.0f);
  // All three magnitudes tie, so the last argument decides the sign. Taken pairwise: (3, -3) gives
  // -3, then (-3, 3) gives 3.
  EXPECT_EQ(MathEx::AbsMin(3.0f, -3.0f, 3.0f), 3.0f);
  EXPECT_EQ(MathEx::AbsMin(3.0f, 3.0f, -3.0f), -3.0f);
  EXPECT_EQ(MathEx::AbsMin(5.0f, -1.0f, 2.0f), -1.0f);
}

TEST(MathExScalar, SubstractAngleGivesTheShortestSignedDifference) {
  struct Case {
    float a, b, expected;
  };
  // 350 - 10 = 340 is more than half a turn, so a full turn comes off and leaves -20; 10 - 350 =
  // -340 gains one and becomes 20.
  for (const Case& c : std::vector<Case>{{350, 10, -20}, {10, 350, 20}, {90, 30, 60}, {30, 90, -60}, {0, 0, 0}}) {
    EXPECT_FLOAT_EQ(MathEx::SubstractAngle(c.a, c.b), c.expected) << c.a << " - " << c.b;
  }
}

TEST(MathExScalar, InverseLerpOfIntegersNeverDividesByZero) {
  // The arguments are lower bound, upper bound, value. When the bounds are equal the result is a
  // step: 0 at or below the bound, 1 above it.
  EXPECT_EQ(MathEx::InverseLerp(int64_t{5}, int64_t{5}, int64_t{5}), 0.0f);
  EXPECT_EQ(MathEx::InverseLerp(int64_t{5}, int64_t{5}, int64_t{4}), 0.0f);
  EXPECT_EQ(MathEx::InverseLerp(int64_t{5}, int64_t{5}, int64_t{6}), 1.0f);
  EXPECT_FLOAT_EQ(MathEx::InverseLerp(int64_t{0}, int64_t{4}, int64_t{1}), 0.25f);
  // Beyond 2^53 the span still divides in double precision.
  EXPECT_FLOAT_EQ(MathEx::InverseLerp(int64_t{0}, int64_t{1} << 60, int64_t{1} << 59), 0.5f);
}

TEST(MathExScalar, SmallFormulas) {
  // The arguments are first term, step and number of terms: 1 + 2 + 3 + 4 = 10, and below 2 + 5 +
  // 8 = 15.
  EXPECT_EQ(MathEx::ArithmeticSum(1, 1, 4), 10);
  EXPECT_EQ(MathEx::ArithmeticSum(2, 3, 3), 15);
  // A negative step with two terms: 0 + (-1) = -1. The third term, -2, brings the next case to -3.
  EXPECT_EQ(MathEx::ArithmeticSum(0, -1, 2), -1);
  EXPECT_EQ(MathEx::ArithmeticSum(0, -1, 3), -3);
  EXPECT_EQ(MathEx::Clamp(int64_t{-1}, int64_t{0}, int64_t{10}), 0);
  EXPECT_EQ(MathEx::Clamp(int64_t{11}, int64_t{0}, int64_t{10}), 10);
  // Flooring goes towards negative infinity, whereas a plain cast to int would truncate -0.5 to 0.
  EXPECT_EQ(MathEx::FloorToInt(-0.5), -1);
  EXPECT_EQ(MathEx::FloorToInt(2.999), 2);
  // The two sign helpers differ only at zero in these cases: this one maps 0 to 1, SignWithZero
  // keeps it 0.
  EXPECT_EQ(MathEx::SignZeroPositive(0.0f), 1.0f);
  EXPECT_EQ(MathEx::SignZeroPositive(-0.1f), -1.0f);
  EXPECT_EQ(MathEx::SignWithZero(0.0f), 0.0f);
  EXPECT_EQ(MathEx::SignWithZero(-3.0f), -1.0f);
  EXPECT_EQ(MathEx::SignWithZero(3.0f), 1.0f);
  float a = 1, b = 2;
  MathEx::Swap(a, b);
  EXPECT_EQ(a, 2.0f);
  EXPECT_EQ(b, 1.0f);
}

TEST(MathExScalar, HermiteClampsItsInput) {
  // Without the clamp the cubic 3t^2 - 2t^3 would leave 0..1: it is 5 at t = -1 and -539 at t = 7.
  EXPECT_EQ(MathEx::Hermite(-1.0f), 0.0f);
  EXPECT_EQ(MathEx::Hermite(0.5f), 0.5f);
  EXPECT_EQ(MathEx::Hermite(1.0f), 1.0f);
  EXPECT_EQ(MathEx::Hermite(7.0f), 1.0f);
  // 3 * 0.0625 - 2 * 0.015625 = 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(MathEx::Hermite(0.25f), 0.15625f);
}

TEST(MathExScalar, MapFromRangeToRangeClampsBothEnds) {
  // The order is from-min, from-max, to-min, to-max, value. 15 lies past the from-range, so the
  // far end of the to-range is returned.
  EXPECT_EQ(MathEx::MapFromRangeToRange(0, 10, 100, 200, 15), 200.0f);
  EXPECT_EQ(MathEx::MapFromRangeToRange(0, 10, 100, 200, -5), 100.0f);
  EXPECT_EQ(MathEx::MapFromRangeToRange(0, 10, 100, 200, 2.5f), 125.0f);
  // The first to-bound comes back even though 9 is above 3, unlike the integer InverseLerp, which
  // steps to 1 there.
  EXPECT_EQ(MathEx::MapFromRangeToRange(3, 3, 100, 200, 9), 100.0f);  // equal from-bounds
  // (2.5 - 10) / (0 - 10) = 0.75, so the clamp has to act on the fraction and not on the raw value
  // between the from-bounds.
  EXPECT_EQ(MathEx::MapFromRangeToRange(10, 0, 0, 1, 2.5f), 0.75f);  // reversed from-range
}

TEST(MathExScalar, PingPongAndAvg) {
  // A triangle wave with period 1 that peaks at the half: 3.25 has the fraction 0.25 and so gives
  // the same 0.5 as here.
  EXPECT_EQ(MathEx::PingPong(0.25f), 0.5f);
  EXPECT_EQ(MathEx::PingPong(0.5f), 1.0f);
  EXPECT_EQ(MathEx::PingPong(0.75f), 0.5f);
  EXPECT_EQ(MathEx::PingPong(3.25f), 0.5f);
  // An empty list has to be caught before the division, as 0 / 0 would give NaN.
  EXPECT_EQ(MathEx::Avg({}), 0.0f);
  const std::vector<float> values{1, 2, 6};
  EXPECT_EQ(MathEx::Avg(values), 3.0f);
}

TEST(MathExCatmullRom, PassesThroughTheInnerPointsWithTheDerivativeOfTheCurve) {
  const float p1 = -1, p2 = 3, p3 = 2, p4 = 5;
  EXPECT_FLOAT_EQ(MathEx::CatmullRomLerp(p1, p2, p3, p4, 0), p2);
  EXPECT_FLOAT_EQ(MathEx::CatmullRomLerp(p1, p2, p3, p4, 1), p3);
  // Tangents of the uniform form at the inner points: (p3 - p1) / 2 and (p4 - p2) / 2.
  EXPECT_FLOAT_EQ(MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, 0), 1.5f);
  EXPECT_FLOAT_EQ(MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, 1), 1.0f);
  // A central difference checks the derivative independently of its formula. The sample points t -
  // h and t + h stay inside 0..1, so end handling cannot affect them, and the tolerance leaves
  // room for float rounding divided by the small 2h.
  const float h = 1e-3f;
  for (float t : {0.1f, 0.4f, 0.75f}) {
    const float numeric =
        (MathEx::CatmullRomLerp(p1, p2, p3, p4, t + h) - MathEx::CatmullRomLerp(p1, p2, p3, p4, t - h)) / (2 * h);
    EXPECT_NEAR(MathEx::CatmullRomLerpDerivative(p1, p2, p3, p4, t), numeric, 1e-2) << t;
  }
  // A constant curve has no slope anywhere.
  EXPECT_NEAR(MathEx::CatmullRomLerpDerivative(2, 2, 2, 2, 0.4f), 0.0f, 1e-6);
}

TEST(MathExCatmullRom, InverseLerpFindsTheParameter) {
  const float p1 = 0, p2 = 1, p3 = 2, p4 = 3;  // a straight line: value = 1 + t
  // The last two arguments are the wanted value and the starting guess.
  EXPECT_NEAR(MathEx::CatmullRomInverseLerp(p1, p2, p3, p4, 1.3f, 0.5f), 0.3f, 1e-5);
  // This curve bends: at the guess 0.5 its value is 0.875, not 1. The found parameter is put back
  // into the curve, so no closed-form answer is needed.
  const float q1 = -1, q2 = 0, q3 = 2, q4 = 5;
  const float t = MathEx::CatmullRomInverseLerp(q1, q2, q3, q4, 1.0f, 0.5f);
  EXPECT_NEAR(MathEx::CatmullRomLerp(q1, q2, q3, q4, t), 1.0f, 1e-4);
}

TEST(MathExCatmullRom, InverseLerpOnAFlatCurveStaysFinite) {
  // Every point equal: the derivative is 0 everywhere, so a Newton step would
  // divide by zero and the result would be NaN.
  const float t = MathEx::CatmullRomInverseLerp(2, 2, 2, 2, 3.0f, 0.4f);
  EXPECT_FALSE(std::isnan(t));
  // A curve that is constantly 2 never reaches 3, so the guess itself is returned.
  EXPECT_EQ(t, 0.4f);
  // Flat exactly at the guess (p1 = p3 makes the slope at t = 0 vanish) and
  // already on the value: 0 / 0 without the guard.
  const float u = MathEx::CatmullRomInverseLerp(1, 0, 1, 7, 0.0f, 0.0f);
  EXPECT_FALSE(std::isnan(u));
  EXPECT_EQ(u, 0.0f);
}

TEST(MathExRange, LerpIsNotClampedButInverseLerpIs) {
  const MathEx::Range r{0, 1};
  EXPECT_EQ(r.Lerp(2), 2.0f);
  const MathEx::Range s{2, 6};
  EXPECT_EQ(s.InverseLerp(3), 0.25f);
  EXPECT_EQ(s.InverseLerp(10), 1.0f);
  EXPECT_EQ(s.InverseLerp(-10), 0.0f);
  // A zero-width range gives 0 even for a value above it, instead of dividing by zero.
  EXPECT_EQ((MathEx::Range{4, 4}).InverseLerp(9), 0.0f);
  EXPECT_EQ(s.avg(), 4.0f);
  const MathEx::Range c = s.Clone();
  EXPECT_EQ(c.min, 2.0f);
  EXPECT_EQ(c.max, 6.0f);
  // A fixed seed makes the 50 draws repeatable from run to run.
  engine::Random::InitState(7);
  for (int i = 0; i < 50; ++i) {
    const float v = s.Random();
    EXPECT_GE(v, 2.0f);
    EXPECT_LE(v, 6.0f);
  }
}

TEST(MathExVector3Range, LerpClampsAndRandomLiesOnTheSegment) {
  const Vector3Range r{{0, 0, 0}, {2, 4, 6}};
  EXPECT_EQ(r.Lerp(2), Vector3(2, 4, 6));
  EXPECT_EQ(r.Lerp(0.5f), Vector3(1, 2, 3));
  // Clamping works per component: -1 rises to 0, 5 drops to 4, and 3 already lies within 0..6.
  EXPECT_EQ(r.Clamp({-1, 5, 3}), Vector3(0, 4, 3));
  engine::Random::InitState(11);
  for (int i = 0; i < 50; ++i) {
    // One factor has to drive all three components; a separate draw per axis would fill the box
    // instead of the segment.
    const Vector3 p = r.Random();
    // On the segment the components stay in the ratio 1 : 2 : 3.
    EXPECT_NEAR(p.y, 2 * p.x, 1e-5);
    EXPECT_NEAR(p.z, 3 * p.x, 1e-5);
  }
  const Vector3 center{1, 1, 1};
  // Negative factors lead from the centre to min and positive ones to max, clamped at the ends, so
  // -2 gives min itself. At 0.5 the x component is 1 + (2 - 1) * 0.5 = 1.5.
  EXPECT_EQ(r.LerpZeroCenter(-2, center), r.min);
  EXPECT_EQ(r.LerpZeroCenter(0.5f, center), Vector3(1.5f, 2.5f, 3.5f));
}

TEST(MathExVector3Ex, ComponentHelpers) {
  EXPECT_EQ(Vector3Ex::down, Vector3(0, -1, 0));
  EXPECT_EQ(Vector3Ex::up, Vector3(0, 1, 0));
  EXPECT_EQ(Vector3Ex::zero, Vector3(0, 0, 0));
  EXPECT_EQ(Vector3Ex::xyZeroZOne(), Vector3(0, 0, 1));
  EXPECT_TRUE(Vector3Ex::IsNaN({0, NAN, 0}));
  EXPECT_FALSE(Vector3Ex::IsNaN({0, 1, 0}));
  EXPECT_TRUE(Vector3Ex::IsZero({0, -0.0f, 0}));
  // The comparison with zero is exact: there is no tolerance, so even 1e-30 counts as non-zero.
  EXPECT_FALSE(Vector3Ex::IsZero({0, 1e-30f, 0}));
  EXPECT_EQ(Vector3Ex::Abs({-1, 2, -3}), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3Ex::Sign({0, -2, 3}), Vector3(1, -1, 1));
  // Each axis is decided separately: -1 beats 2, -3 beats 5, and the tie of -2 and 2 goes to the
  // later 2.
  EXPECT_EQ(Vector3Ex::AbsMin({-1, 5, -2}, {2, -3, 2}), Vector3(-1, -3, 2));
  // (z, 0, -x) is perpendicular on the ground plane: 1 * 3 + 3 * (-1) = 0.
  EXPECT_EQ(Vector3Ex::OnGroundOrthogonal({1, 2, 3}), Vector3(3, 0, -1));
  EXPECT_EQ(Vector3Ex::OnGround({1, 2, 3}, 9), Vector3(1, 9, 3));
  EXPECT_EQ(Vector3Ex::Mirror({1, 2, 3}), Vector3(-1, 2, -3));
  EXPECT_EQ(Vector3Ex::GetReverseHandedVector({1, 2, 3}), Vector3(1, 2, -3));
  EXPECT_EQ(Vector3Ex::LeftHandCross({1, 0, 0}, {0, 1, 0}), Vector3(0, 0, -1));
  // The height difference of 12 is ignored: sqrt(3^2 + 4^2) = 5.
  EXPECT_EQ(Vector3Ex::HorizontalDistance({0, 5, 0}, {3, -7, 4}), 5.0f);
  EXPECT_EQ(Vector3Ex::LerpNotClamped({0, 0, 0}, {1, 2, 3}, 2), Vector3(2, 4, 6));
  // The factor 5 is clamped to 1, which is the third point; LerpNotClamped above does extrapolate.
  EXPECT_EQ(Vector3Ex::CatmullRomLerp({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 5), Vector3(2, 2, 2));
}

TEST(MathExVector3Ex, RotateBasedOnFwdAndIsRight) {
  // Forward along +z: right is fwd x up = (-1, 0, 0) with the usual cross product.
  EXPECT_EQ(Vector3Ex::RotateBasedOnFwd({0, 0, 1}, {1, 2, 3}), Vector3(-1, 2, 3));
  EXPECT_EQ(Vector3Ex::RotateBasedOnFwd({0, 0, 2}, {0, 0, 1}), Vector3(0, 0, 2));  // not normalised
  // With the first point at the origin, the results follow the sign of dot(cross(second, third),
  // axis): 1 here, then -1, then 0, which counts as right.
  EXPECT_TRUE(Vector3Ex::IsRight({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  EXPECT_FALSE(Vector3Ex::IsRight({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}));
  EXPECT_TRUE(Vector3Ex::IsRight({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}));  // on the line
}

TEST(MathExVector3Ex, PointToLineDistanceMeasuresToTheSegment) {
  const Vector3 s{0, 0, 0}, e{4, 0, 0};
  // The nearest point is the end (4, 0, 0), so the offset is (3, 4) and the distance 5. An
  // infinite line would give 4.
  EXPECT_FLOAT_EQ(Vector3Ex::PointToLineDistance({7, 4, 0}, s, e), 5.0f);   // beyond the end
  EXPECT_FLOAT_EQ(Vector3Ex::PointToLineDistance({-3, 4, 0}, s, e), 5.0f);  // before the start
  EXPECT_NEAR(Vector3Ex::PointToLineDistance({2, 3, 0}, s, e), 3.0f, 1e-5);
  EXPECT_EQ(Vector3Ex::PointToLineDistance({1.3f, 0, 0}, s, e), 0.0f);  // on the segment, no NaN
}

TEST(MathExVector3Ex, WorldToScreenPointUsesTheCamerasProjection) {
  engine::Loop::Reset();
  // The screen size fixes the expected middle at (400, 300).
  engine::Screen::SetSize(800, 600);
  engine::GameObject* object = engine::GameObject::Create("Camera");
  engine::Camera* camera = object->AddComponent<engine::Camera>();
  // Straight ahead lands in the middle of the screen, at its depth.
  const Vector3 centre = Vector3Ex::WorldToScreenPoint(*camera, {0, 0, 10});
  EXPECT_NEAR(centre.x, 400.0f, 1e-3);
  EXPECT_NEAR(centre.y, 300.0f, 1e-3);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4);
  // Up and to the right of the view's axis: above and right of the middle.
  const Vector3 off = Vector3Ex::WorldToScreenPoint(*camera, {1, 1, 10});
  // Exact equality, since the helper must return the camera's own result.
  EXPECT_EQ(off, camera->WorldToScreenPoint({1, 1, 10}));
  EXPECT_GT(off.x, 400.0f);
  EXPECT_GT(off.y, 300.0f);
  engine::Loop::Reset();
}

TEST(MathExMatrix, RowsInAndRowVectorTimesMatrix) {
  const engine::Matrix4x4 m =
      Matrix4x4Ex::GetNewMatrix4x4({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
  // Row 1, column 2. Had the arguments been taken as columns, this would be 10.
  EXPECT_EQ(m.m[1][2], 7.0f);
  // A unit vector picks out a row. Multiplying with a column vector would give (1, 5, 9, 13)
  // instead.
  EXPECT_EQ(Matrix4x4Ex::MultiplyByVector({1, 0, 0, 0}, m), Vector4(1, 2, 3, 4));
  EXPECT_EQ(Matrix4x4Ex::MultiplyByVector({0, 0, 0, 1}, m), Vector4(13, 14, 15, 16));
  EXPECT_EQ(Matrix4x4Ex::MultiplyByVector({1, 1, 0, 0}, m), Vector4(6, 8, 10, 12));
}

TEST(MathExRotation, HandednessAndRotFix) {
  // z and w change sign. As q and -q are the same rotation, this equals negating x and y.
  EXPECT_EQ(QuaternionHelpers::ConvertOrientationBetweenHandedSystems({0.1f, 0.2f, 0.3f, 0.9f}),
            engine::Quaternion(0.1f, 0.2f, -0.3f, -0.9f));
  EXPECT_EQ(QuaternionHelpers::GetRotFix({0.5f, 0.5f, 0.5f, 0.5f}), engine::Quaternion::Identity());
}

TEST(MathExRandom, SignIsPlusOrMinusOneAndBoth) {
  engine::Random::InitState(3);
  bool seenPlus = false, seenMinus = false;
  for (int i = 0; i < 100; ++i) {
    const int s = RandomEx::Sign();
    ASSERT_TRUE(s == 1 || s == -1);
    (s == 1 ? seenPlus : seenMinus) = true;
  }
  // With a fair sign, 100 equal draws are practically impossible, and the seed keeps the outcome
  // fixed.
  EXPECT_TRUE(seenPlus && seenMinus);
}

TEST(MathExBezier, CssEasingUsesTheParameterDirectly) {
  EXPECT_FLOAT_EQ(XaMath::Ease::Linear.Eval(0.5f), 0.5f);
  // Control heights of 0.5 and 0.5 give 0.5625 * 0.5 + 0.015625 = 0.296875. Solving x for t first,
  // as CSS timing functions do, would give 0.25 for a linear ease.
  EXPECT_FLOAT_EQ(XaMath::Ease::Linear.Eval(0.25f), 0.296875f);
  EXPECT_EQ(XaMath::Ease::EaseOutCubic.p1, engine::Vector2(0.215f, 0.61f));
  EXPECT_EQ(XaMath::Ease::EaseInOutSine.p2, engine::Vector2(0.55f, 0.95f));
  EXPECT_FLOAT_EQ(XaMath::Ease::EaseInCubic.Eval(-1), 0.0f);  // t clamps
  EXPECT_FLOAT_EQ(XaMath::Ease::EaseInCubic.Eval(2), 1.0f);
  const XaMath::FloatRange range{-1, 1};
  EXPECT_EQ(range.Clamp(3), 1.0f);
  EXPECT_EQ(range.Clamp(-3), -1.0f);
  EXPECT_EQ(range.Clamp(0.5f), 0.5f);
}

}  // namespace
