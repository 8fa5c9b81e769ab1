/*
 * Drives the match camera through its moves, follow shots and orbits, and compares the pose it
 * reaches with one worked out by hand. Most moves are routines that a test steps itself, running a
 * loop frame between steps because the routines read the frame time; the follow shot is also
 * started through the camera's own action, which the loop advances. The camera's path is described
 * by poles: a look point as origin and the camera at the far end. The fixture resets the loop and
 * makes a new camera for each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/match/CameraBehaviour.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Pole = CameraBehaviour::Pole;

// A coarse step keeps the step counts small enough to check by hand: 0.6 s is 6 frames.
constexpr float kDt = 0.1f;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::GameObject* go = engine::GameObject::Create("MainCamera");
    go->AddComponent<engine::Camera>();
    cam = go->AddComponent<CameraBehaviour>();
  }
  // Steps a routine frame by frame (each step after a frame of kDt).
  static int RunToEnd(engine::Routine& r, int maxSteps = 1000) {
    // The count includes the final step, the one that returns false, and no frame follows it. A
    // routine that doesn't end yields maxSteps instead of hanging the test.
    int steps = 0;
    while (steps < maxSteps) {
      ++steps;
      if (!r.Step()) break;
      engine::Loop::Frame(kDt);
    }
    return steps;
  }
  engine::Transform* t() { return cam->GetTransform(); }
  CameraBehaviour* cam = nullptr;
};

// An eps of 0 asks for exact equality of the components.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, SavedPositionAddsTheOffsetAndStoresWhatIsSet) {
  t()->SetPositionAndRotation({1, 5, -8}, Quaternion::Euler(20, 0, 0));
  cam->InitOnNavigationStart();
  // The offset is added on reading and isn't part of what is stored: the saved x of 1 reads as
  // 101, and after 3 is set it reads as 103.
  cam->SetGameOffset({100, 0, 0});
  ExpectNear(cam->savedPosition(), {101, 5, -8});
  cam->savedPosition({3, 3, 3});
  ExpectNear(cam->savedPosition(), {103, 3, 3});
  t()->SetPosition({0, 0, 0});
  cam->MoveCameraToOriginalPosition();
  ExpectNear(t()->Position(), {103, 3, 3});
  EXPECT_TRUE(Quaternion::Approximately(t()->Rotation(), Quaternion::Euler(20, 0, 0)));
}

TEST(CameraPoleTest, ForwardRayMeetsThePlaneOrFallsBackFourAhead) {
  // From height 4 a ray falling at 45 degrees meets y = 0 four units ahead. That point is the
  // pole's origin, and the pole's end is the camera's own position.
  const Pole down = Pole::CreateFromFwdCollision({0, 4, 0}, Vector3(0, -1, 1).Normalized(), 0);
  ExpectNear(down.origin, {0, 0, 4});
  ExpectNear(down.endPos(), {0, 4, 0});
  const Pole up = Pole::CreateFromFwdCollision({0, 4, 0}, Vector3(0, 1, 1).Normalized(), 0);
  ExpectNear(up.origin, Vector3(0, 4, 0) + Vector3(0, 1, 1).Normalized() * 4.0f);
  // A level ray is parallel to the plane and has no meeting point, so it takes the fallback as
  // well: 4 units straight ahead.
  const Pole level = Pole::CreateFromFwdCollision({0, 4, 0}, {0, 0, 1}, 0);
  ExpectNear(level.origin, {0, 4, 4});
}

TEST_F(CameraTest, MoveToWithZeroDurationSpendsOneFrameOnTheStartPole) {
  t()->SetPositionAndRotation({0, 5, -10}, Quaternion::Euler(30, 0, 0));
  const Vector3 endPos(2, 6, -12);
  const Quaternion endRot = Quaternion::Euler(10, 15, 0);
  engine::Routine r = cam->MoveCameraTo(endPos, endRot, 0, Easing::Cubic::InOut);
  engine::Loop::Frame(kDt);
  // Even with no duration the first step leaves the camera where it is and asks for another; the
  // second one sets the end pose, exactly.
  EXPECT_TRUE(r.Step());
  ExpectNear(t()->Position(), {0, 5, -10});
  engine::Loop::Frame(kDt);
  EXPECT_FALSE(r.Step());
  ExpectNear(t()->Position(), endPos, 0);
  EXPECT_EQ(t()->Rotation(), endRot);
}

// An easing that doesn't reach 1 at the end. Interpolating with it would leave the camera far past
// its goal, so the move must set the final pose itself.
float Overshoot(float) { return 3.0f; }

TEST_F(CameraTest, MoveToEndsExactlyOnThePoseWhateverTheEasing) {
  t()->SetPositionAndRotation({0, 5, -10}, Quaternion::Euler(30, 0, 0));
  const Vector3 endPos(1, 4, -9);
  const Quaternion endRot = Quaternion::Euler(25, -5, 0);
  engine::Routine r = cam->MoveCameraTo(endPos, endRot, 1.2f, Overshoot);
  RunToEnd(r);
  EXPECT_EQ(t()->Position(), endPos);
  EXPECT_EQ(t()->Rotation(), endRot);
}

// The arc's look point is on y = 0 for a camera above 3 and 3 below the
// camera otherwise; checked through the pose halfway along the arc.
TEST_F(CameraTest, MoveToLooksAtThePlaneBelowALowCamera) {
  for (float height : {1.0f, 5.0f}) {
    const Vector3 start(0, height, 0);
    const Vector3 fwd = Vector3(0, -1, 1).Normalized();
    t()->SetPositionAndRotation(start, Quaternion::LookRotation(fwd));
    // Height 1 gives -2 and height 5 gives 0. The 45 degree look then meets the plane at (0, -2,
    // 3) and (0, 0, 5).
    const float plane = std::min(0.0f, height - 3);
    const Pole startPole = Pole::CreateFromFwdCollision(start, fwd, plane);
    const Vector3 endPos(0, 5, -10);
    Pole endPole;
    // The end pole is as long as the way from the start's look point to the end position, but at
    // least 1, and lies along the end rotation's forward, +z for the identity. For height 1 that
    // is the root of 49 + 169, about 14.8.
    const float d = std::max(1.0f, Vector3::Distance(startPole.origin, endPos));
    endPole.origin = endPos + Vector3(0, 0, d);
    endPole.dir = endPos - endPole.origin;

    engine::Routine r = cam->MoveCameraTo(endPos, Quaternion::Identity(), 1.0f, nullptr);
    engine::Loop::Frame(0.5f);  // the first step reads this frame's time
    ASSERT_TRUE(r.Step());
    // Taken from the clock, so that the expected share uses the same frame time as the routine.
    // With a null easing this share is used as it is.
    const float n = engine::Time::DeltaTime() / 1.0f;
    ExpectNear(t()->Position(), Pole::Lerp(startPole, endPole, n).endPos());
  }
}

TEST_F(CameraTest, FollowShotKeepsAtLeastMinDistanceBehindTheBall) {
  cam->videoParams.push_back({100, 2, 0});  // ballStop far beyond the palina: never stops travelling
  // The shot reads this value: the palina at z 30 is not within a ballStop of -100, so the shot is
  // free to travel.
  cam->videoParams[0].ballStop = -100;
  t()->SetPositionAndRotation({0, 2, 0}, Quaternion::Identity());
  auto* ball = engine::GameObject::Create("Ball")->GetTransform();
  auto* palina = engine::GameObject::Create("Palina")->GetTransform();
  ball->SetPosition({0, 0, 1});
  palina->SetPosition({0, 0, 30});
  cam->FollowBall({ball, palina});
  for (int i = 0; i < 5; ++i) engine::Loop::Frame(kDt);
  EXPECT_NEAR(t()->Position().z, 0, 1e-5) << "the ball is still within minDistance";
  ball->SetPosition({0, 0, 10});
  for (int i = 0; i < 10; ++i) engine::Loop::Frame(kDt);
  // The ball at 10 less the minDistance of 2.
  EXPECT_NEAR(t()->Position().z, 8, 1e-3);
  cam->StopFollowing();
  EXPECT_FALSE(cam->action.HasRoutine());
}

TEST_F(CameraTest, FollowShotNeverTravelsWhenThePalinaIsWithinBallStop) {
  cam->videoParams.push_back({});
  t()->SetPositionAndRotation({0, 2, 0}, Quaternion::Identity());
  auto* ball = engine::GameObject::Create("Ball")->GetTransform();
  auto* palina = engine::GameObject::Create("Palina")->GetTransform();
  ball->SetPosition({1, 0, 3});
  palina->SetPosition({0, 0, 6});  // 6 < ballStop 7
  // Stepped by hand here, unlike FollowBall above, so that the test sees the routine's own result
  // when the ball goes away.
  engine::Routine r = cam->MoveCameraNew({ball, palina});
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(r.Step());
    engine::Loop::Frame(kDt);
  }
  // The camera still turns to the midpoint of ball and palina, (0.5, 0, 4.5), but its position
  // must not change at all.
  ExpectNear(t()->Position(), {0, 2, 0}, 0);
  const Vector3 look = (ball->Position() + palina->Position()) * 0.5f;
  EXPECT_TRUE(Quaternion::Approximately(t()->Rotation(), Quaternion::LookRotation(look - t()->Position()), 1e-4f));
  engine::DestroyImmediate(ball->GetGameObject());
  EXPECT_FALSE(r.Step()) << "a follow shot ends once its ball is gone";
}

TEST_F(CameraTest, OrbitReachesTheEndPoleAfterInDurationAndHoldsIt) {
  cam->easeInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  t()->SetPositionAndRotation({0, 5, -10}, Quaternion::Euler(30, 0, 0));
  const Vector3 pole(1, 0, 8);
  // Only the horizontal direction of the given vector counts: (0, 7, -2) becomes (0, 0, -1). Three
  // units along it and 5 up from the pole give (1, 5, 5).
  const Vector3 expected = pole + Vector3(0, 0, -1) * 3.0f + Vector3(0, 5, 0);
  engine::Routine r = cam->MoveAroundPole(pole, 3, 5, {0, 7, -2}, 2, 0.6f);
  for (int i = 0; i < 7; ++i) {  // 0.7 s: past inDuration
    engine::Loop::Frame(kDt);
    ASSERT_TRUE(r.Step());
  }
  ExpectNear(t()->Position(), expected);
  const int steps = RunToEnd(r);
  // Two seconds are about 20 steps, of which 7 are done; the range allows for the rounding of the
  // summed frame times.
  EXPECT_GE(steps, 13);
  EXPECT_LE(steps, 15);
  ExpectNear(t()->Position(), expected);
  ExpectNear(t()->Forward(), (pole - expected).Normalized());
}

TEST_F(CameraTest, OrbitShorterThanInDurationEndsBeforeTheEndPole) {
  cam->easeInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  t()->SetPositionAndRotation({0, 5, -10}, Quaternion::Euler(30, 0, 0));
  const Vector3 pole(1, 0, 8);
  const Vector3 endPos = pole + Vector3(0, 0, -3) + Vector3(0, 5, 0);
  // The whole orbit lasts 0.3 s and the ease-in 0.6 s, so it stops about halfway; it isn't sped up
  // to fit or moved to the end pole.
  engine::Routine r = cam->MoveAroundPole(pole, 3, 5, {0, 0, -1}, 0.3f, 0.6f);
  RunToEnd(r);
  EXPECT_GT(Vector3::Distance(t()->Position(), endPos), 0.5f);
}

TEST_F(CameraTest, TopCameraCopiesTheMainCameraAndLayersFollowTheirNames) {
  cam->ShowTopCamera();  // without a top camera: nothing
  engine::GameObject* topGo = engine::GameObject::Create("Top");
  cam->mainCameraTop = topGo->AddComponent<engine::Camera>();
  topGo->SetActive(false);
  cam->Camera()->fieldOfView = 42;
  t()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(5, 6, 0));
  cam->ShowTopCamera();
  EXPECT_TRUE(topGo->ActiveSelf());
  EXPECT_EQ(topGo->GetTransform()->Position(), t()->Position());
  EXPECT_FLOAT_EQ(cam->mainCameraTop->fieldOfView, 42);
  cam->ShowNormalCamera();
  EXPECT_FALSE(topGo->ActiveSelf());

  engine::GameObject* ball = engine::GameObject::Create("UIBall");
  engine::GameObject* child = engine::GameObject::Create("Look", ball->GetTransform());
  cam->SetTopCameraLayer(ball->GetTransform());
  EXPECT_EQ(child->Layer(), CameraBehaviour::LayerFromName("MainCameraTopLayer"));
  // If both names gave the same layer, the check after switching back would prove nothing. The
  // child is tested since the layer must reach the whole subtree.
  EXPECT_NE(child->Layer(), CameraBehaviour::LayerFromName("Default"));
  cam->SetNormalCameraLayer(ball->GetTransform());
  EXPECT_EQ(child->Layer(), CameraBehaviour::LayerFromName("Default"));
}

}  // namespace
