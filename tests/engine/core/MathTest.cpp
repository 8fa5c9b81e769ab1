/*
 * Pins the conventions of the rotations, matrices, scalar helpers and curves with values worked by
 * hand. Rotations are mostly checked by what they do to a direction, within a tolerance, since
 * many sets of numbers describe the same turn. Clamping and degenerate inputs are mostly compared
 * exactly.
 */
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(QuaternionTest, EulerTurnsAboutYUpWithForwardZ) {
  // A quarter turn about y takes forward (+z) to right (+x).
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
  // Order: z first, then x, then y.
  const Quaternion q = Quaternion::Euler(30, 40, 50);
  // The rightmost factor acts on a vector first, so z, x, y order is written y * x * z.
  const Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                            Quaternion::AngleAxis(50, Vector3::Forward());
  EXPECT_TRUE(Quaternion::Approximately(q, manual));
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 45, 5}, {80, 200, 300}, {0, 0, 0}, {0, 270, 0}};
  for (Vector3 e : cases) {
    const Quaternion q = Quaternion::Euler(e);
    // Compares rotations, not angles: (80, 200, 300) and (100, 20, 120) are the same turn, so the
    // angles may come back as another triple.
    EXPECT_TRUE(Quaternion::Approximately(Quaternion::Euler(q.EulerAngles()), q)) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(QuaternionTest, LookRotationAndSlerp) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Up(), {0, 1, 0});
  // A tiny but non-zero direction is still a proper look rotation.
  ExpectNear(Quaternion::LookRotation({0, 0, -1e-20f}) * Vector3::Forward(), {0, 0, -1});
  // Looking straight up keeps a valid rotation.
  ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::Forward(), {0, 1, 0});
  const Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_TRUE(Quaternion::Approximately(half, Quaternion::Euler(0, 45, 0)));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
}

TEST(MatrixTest, TrsInverseAndPoints) {
  // Scale, then turn, then move: (0,0,1) becomes (0,0,2), then (2,0,0), then (3,2,3).
  // MultiplyVector leaves out the move and stops at (2,0,0).
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  ExpectNear(m.MultiplyPoint({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, -5, 6})), {4, -5, 6});
  const Matrix4x4 id = m * m.Inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  // A singular matrix has no inverse; the result is the zero matrix, not infinities or NaN.
  EXPECT_EQ(Matrix4x4::Zero().Inverse(), Matrix4x4::Zero());
  EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f, 1e-5f);
}

TEST(MathfTest, Helpers) {
  using namespace engine::Mathf;
  // Equal ends would divide by zero, so the answer is 0.
  EXPECT_EQ(InverseLerp(2, 2, 5), 0.0f);
  EXPECT_EQ(InverseLerp(0, 10, 15), 1.0f);
  EXPECT_EQ(Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(LerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(MoveTowards(9, 10, 3), 10.0f);
  EXPECT_EQ(Sign(0), 1.0f);
  // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  // The short way round: 10 - 350 is -340, and a full turn more makes 20.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_GT(Epsilon(), 0.0f);
  // The bound lies just above the smallest normal float, which rules out the far larger machine
  // epsilon of about 1.2e-7.
  EXPECT_LT(Epsilon(), 1.2e-38f);
  float v = 0;
  float x = 0;
  // v carries the speed from one call to the next. 200 steps of 1/60 s are about 3.3 s, eleven
  // smoothing times, enough to settle without passing the target.
  for (int i = 0; i < 200; ++i) x = SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_LE(x, 10.0f);
}

TEST(AnimationCurveTest, HermiteEvaluation) {
  const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(2), 1.0f);

  const engine::AnimationCurve ease = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3

  // Tangents scale with the segment length: keys 2 apart, slope 1 out of the first.
  const engine::AnimationCurve c({{0, 0, 0, 1}, {2, 0, 0, 0}});
  // h10(0.5) * dt * out = 0.125 * 2 * 1
  EXPECT_FLOAT_EQ(c.Evaluate(1), 0.25f);

  // Unordered keys are sorted; an infinite tangent makes a step.
  const engine::AnimationCurve step(
      {{1, 5, engine::Mathf::Infinity, 0}, {0, 1, 0, engine::Mathf::Infinity}});
  // The left key's value holds until the time of the next key is reached.
  EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);

  EXPECT_EQ(engine::AnimationCurve().Evaluate(0.5f), 0.0f);
  engine::AnimationCurve added;
  added.AddKey(1, 10);
  added.AddKey(0, 0);
  EXPECT_EQ(added.Keys().front().time, 0.0f);
  // Halfway, equal tangents at both ends cancel out, which leaves 0.5 * 10.
  EXPECT_FLOAT_EQ(added.Evaluate(0.5f), 5.0f);
}

}  // namespace
