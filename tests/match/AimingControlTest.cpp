// The aim gesture through the engine's pointer and the UI's pointer router:
// where a gesture may start, the pull-to-intensity curve, the direction
// lock, the pull end cut at full power, presses and releases in one frame,
// and frames whose ground ray misses. Then the other touch controls of the
// authored match screen beside it: only what the router hands a control
// reaches it (the view drag area beside the ball, the not-your-turn catcher
// under a message box).
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Widgets.h"
#include "src/frontend/Dialog.h"
#include "src/match/MoveCameraControl.h"
#include "src/match/WrongClickContainer.h"
#include "tests/match/TouchFixture.h"

namespace match_test {
namespace {

class AimingControlTest : public TouchFixture {
 protected:
  void SetUp() override {
    TouchFixture::SetUp();
    // A screen whose pixels map exactly onto UI units (powers of two).
    engine::Screen::SetSize(1024, 512);
    scene.uiCamera->GetTransform()->SetPosition({512, 256, -10});
    scene.uiCamera->orthographicSize = 256;
    // The first start's consent, accepted as a player does: its buttons
    // would otherwise take the finger's presses over the ball.
    if (scene.consent->GetGameObject()->ActiveInHierarchy()) {
      const engine::Rect ok = engine::PointerRouter::ScreenRect(
          *dynamic_cast<engine::RectTransform*>(scene.consentOk->GetTransform()), *scene.uiCamera);
      Tap({ok.x + ok.width * 0.5f, ok.y + ok.height * 0.5f});
    }
    ASSERT_FALSE(scene.consent->GetGameObject()->ActiveInHierarchy());
    screen->GetGameObject()->SetActive(true);  // the control lives on the match screen
    ballObject = engine::GameObject::Create("AimedBall");
    ballObject->GetTransform()->SetPosition({0, kBallRadius, 0});
    control = aiming();
    control->maxDistance = 100;
    AimingControl::AimingArguments args;
    args.worldCamera = scene.mainCamera;
    args.ballTransform = ballObject->GetTransform();
    args.onAimChange = [this](AimingControl::TouchState s) { changes.push_back(s); };
    args.onComplete = [this](AimingControl::TouchState s) { releases.push_back(s); };
    control->Show(args);
    engine::Loop::Frame(kDt);  // the target goes over the ball
    // Whole pixels, so that moves are exact in UI units.
    ball = BallOnScreen();
    ball = {std::round(ball.x), std::round(ball.y)};
  }

  // Down and up at `at` in one frame.
  static void Tap(Vector2 at) {
    engine::Input::PointerDown(at);
    engine::Input::PointerUp(at);
    engine::Loop::Frame(kDt);
  }
  static void Release(Vector2 at) {
    engine::Input::PointerUp(at);
    engine::Loop::Frame(kDt);
  }

  // Down at `from`, one frame, then a move by `by`, one frame.
  void PressAndMove(Vector2 from, Vector2 by) {
    engine::Input::PointerDown(from);
    engine::Loop::Frame(kDt);
    engine::Input::PointerMove(from + by);
    engine::Loop::Frame(kDt);
  }

  engine::GameObject* ballObject = nullptr;
  AimingControl* control = nullptr;
  Vector2 ball;
  std::vector<AimingControl::TouchState> changes;
  std::vector<AimingControl::TouchState> releases;
};

TEST_F(AimingControlTest, IntensityFollowsThePullWithACompressedOverdriveBand) {
  struct Case {
    float magnitude;
    float intensity;
  };
  for (const Case& c : {Case{-20, 0}, Case{0, 0}, Case{50, 0.475f}, Case{100, 0.95f}, Case{150, 0.97386f},
                        Case{200, 0.98495f}, Case{325, 1}, Case{1000, 1}}) {
    SCOPED_TRACE(c.magnitude);
    EXPECT_NEAR(control->IntensityFromTouchMagnitude(c.magnitude), c.intensity, 1e-4f);
  }
  EXPECT_FALSE(AimingControl::IsIntensityBarierCrossed(0.95f)) << "a pull of exactly the full length is no overdrive";
  EXPECT_TRUE(AimingControl::IsIntensityBarierCrossed(0.9501f));

  // Through the finger: 3.25 times the full pull reaches exactly 1; half
  // way past the full pull the label shows 97.
  PressAndMove(ball, {0, -325});
  ASSERT_FALSE(changes.empty());
  EXPECT_FLOAT_EQ(changes.back().intensity, 1);
  engine::Input::PointerMove(ball - Vector2(0, 150));
  engine::Loop::Frame(kDt);
  EXPECT_NEAR(changes.back().intensity, 0.9739f, 1e-4f);
  EXPECT_EQ(control->powerLabel->Text(), "97");
}

TEST_F(AimingControlTest, APressOutsideTheTargetStartsNothingEvenWhenTheFingerMovesOntoIt) {
  const float radius = control->mainTarget->Size().x * 0.5f;
  engine::Input::PointerDown(ball + Vector2(radius + 1, 0));
  engine::Loop::Frame(kDt);
  engine::Input::PointerMove(ball);
  engine::Loop::Frame(kDt);
  engine::Input::PointerMove(ball - Vector2(0, 80));
  engine::Loop::Frame(kDt);
  engine::Input::PointerUp(ball - Vector2(0, 80));
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(releases.empty());
  EXPECT_FALSE(control->state.isPressed);
  EXPECT_TRUE(AimingShown());

  // A press just inside the circle does start a gesture.
  engine::Input::PointerDown(ball + Vector2(radius - 1, 0));
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(control->state.isPressed);
  EXPECT_EQ(changes.size(), 1u) << "the frame of the press reports too";
}

TEST_F(AimingControlTest, TheDirectionLocksPastSixUnitsAndATieIsAPull) {
  struct Case {
    Vector2 move;
    bool locked;
    bool sideways;
  };
  for (const Case& c : {Case{{6, 0}, false, false}, Case{{0, -6}, false, false}, Case{{-6, 6}, false, false},
                        Case{{6.25f, -2}, true, true}, Case{{-6.25f, 6}, true, true}, Case{{7, -7}, true, false},
                        Case{{-3, -8}, true, false}, Case{{2, 9}, true, false}}) {
    SCOPED_TRACE(std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
    changes.clear();
    PressAndMove(ball, c.move);
    ASSERT_FALSE(changes.empty());
    const AimingControl::TouchState& s = changes.back();
    EXPECT_EQ(s.isDirectionDetermined, c.locked);
    EXPECT_EQ(s.isHorizontalDirection(), c.locked && c.sideways);
    EXPECT_EQ(s.isVerticalDirection(), c.locked && !c.sideways);
    engine::Input::PointerUp(ball + c.move);
    engine::Loop::Frame(kDt);
    control->Reshow();
    engine::Loop::Frame(kDt);
  }
}

TEST_F(AimingControlTest, TheLockHoldsForTheRestOfTheGesture) {
  PressAndMove(ball, {10, 0});
  ASSERT_TRUE(changes.back().isHorizontalDirection());
  engine::Input::PointerMove(ball + Vector2(10, -120));
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(changes.back().isHorizontalDirection()) << "a later pull does not change a slide";
  EXPECT_GT(changes.back().intensity, 0.5f) << "the pull is still measured";
}

TEST_F(AimingControlTest, APressAndAReleaseInOneFrameReportOneReleaseWithoutPower) {
  engine::Input::PointerDown(ball);
  engine::Input::PointerUp(ball);
  engine::Loop::Frame(kDt);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_TRUE(releases[0].isPressed);
  EXPECT_EQ(releases[0].intensity, 0);
  EXPECT_FALSE(releases[0].isDirectionDetermined);
  EXPECT_FALSE(releases[0].isIntensityEnough());
  EXPECT_TRUE(changes.empty()) << "no aim change in the frame of the release";
  EXPECT_FALSE(AimingShown()) << "the control hides itself on release";
  EXPECT_FALSE(control->state.isPressed);
}

TEST_F(AimingControlTest, PastFullPowerThePullEndStaysAtTheFullPullWhileTheFingerGoesOn) {
  control->maxDistance = 50;
  PressAndMove(ball, {0, -180});
  const AimingControl::TouchState& s = changes.back();
  EXPECT_FLOAT_EQ(s.intensity, 1);
  EXPECT_FLOAT_EQ(s.currentPosition.screenPosition.y, ball.y - 180) << "the current point follows the finger";
  // On the segment from the start to the finger at 50 / 180.
  EXPECT_NEAR(s.lastPosition.screenPosition.y, ball.y - 50, 1e-3f);
  EXPECT_NEAR(s.lastPosition.screenPosition.x, ball.x, 1e-3f);
  EXPECT_TRUE(s.lastPosition.isOK);
}

TEST_F(AimingControlTest, AFrameWhoseGroundRayMissesKeepsTheLastGoodPointAndStillReports) {
  PressAndMove(ball, {0, -40});
  const AimingControl::TouchState before = changes.back();
  ASSERT_TRUE(before.currentPosition.isOK);
  // Above the horizon the ray never meets the ground plane.
  engine::Input::PointerMove({ball.x, 505});
  engine::Loop::Frame(kDt);
  const AimingControl::TouchState& after = changes.back();
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(after.currentPosition.screenPosition.y, before.currentPosition.screenPosition.y);
  EXPECT_FLOAT_EQ(after.intensity, before.intensity);
  EXPECT_FALSE(control->GetTouchPosition({ball.x, 505, 0}).isOK);
}

TEST_F(AimingControlTest, MovingAboveTheStartIsANegativePullWithoutPower) {
  PressAndMove(ball, {0, 40});
  EXPECT_LT(changes.back().TouchMagnitude(control->GetTransform()), 0);
  EXPECT_EQ(changes.back().intensity, 0);
  EXPECT_TRUE(changes.back().isVerticalDirection());
}

TEST_F(AimingControlTest, TheGroundPointIsWhereTheRayMeetsThePlaneThroughTheBall) {
  const AimingControl::TouchPosition p = control->GetTouchPosition({ball.x, ball.y, 0});
  ASSERT_TRUE(p.isOK);
  EXPECT_NEAR(p.gameWorldPosition.x, 0, 0.02f);  // the pixel the ball is drawn on
  EXPECT_NEAR(p.gameWorldPosition.y, kBallRadius, 1e-5f);
  EXPECT_NEAR(p.gameWorldPosition.z, 0, 0.02f);
  EXPECT_NEAR(p.uiWorldPosition.x, ball.x, 1e-4f) << "one UI unit per pixel";
}

TEST_F(AimingControlTest, AUITargetDrawnOverTheBallTakesTheFingerAndTheAimSeesNothingOfIt) {
  engine::GameObject* go = engine::GameObject::Create("OverTheBall", screen->GetTransform());
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({200, 200});
  rect->SetPosition(control->worldUIPosition());
  int clicks = 0;
  go->AddComponent<engine::Button>()->onClick += [&] { ++clicks; };

  PressAndMove(ball, {0, -130});
  Release(ball - Vector2(0, 130));
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(releases.empty());
  EXPECT_FALSE(control->state.isPressed);
  EXPECT_EQ(clicks, 0) << "released off the button: no click";
  Tap(ball);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(releases.empty());

  // Without it the same pull is the aim's, to its release.
  go->SetActive(false);
  PressAndMove(ball, {0, -80});
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(changes.back().intensity, 0.95f * 0.8f, 1e-3f);
  Release(ball - Vector2(0, 80));
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_TRUE(releases[0].isVerticalDirection());
}

TEST_F(AimingControlTest, APressOnTheBallIsTheAimsToItsReleaseAndAPressBesideItTurnsTheView) {
  MoveCameraControl* drag = screen->moveCameraControl.Get();
  std::vector<Vector3> offsets;
  drag->Show([&](Vector3 d) { offsets.push_back(d); });

  // A slide that starts on the ball and ends far beside it stays the aim's.
  PressAndMove(ball, {30, 0});
  engine::Input::PointerMove(ball + Vector2(250, 0));
  engine::Loop::Frame(kDt);
  Release(ball + Vector2(250, 0));
  EXPECT_TRUE(offsets.empty()) << "the drag area beneath never moved";
  EXPECT_FALSE(drag->state.isPressed);
  ASSERT_EQ(releases.size(), 1u) << "released beside the ball, still the aim's release";
  EXPECT_TRUE(releases[0].isHorizontalDirection());
  EXPECT_FLOAT_EQ(releases[0].currentPosition.screenPosition.x, ball.x + 250);

  // Beside the ball: the view turns by each frame's move, and the aim sees
  // nothing, also when the finger passes over the ball.
  control->Reshow();
  changes.clear();
  const Vector2 beside = ball + Vector2(200, 0);
  PressAndMove(beside, {-100, 0});
  engine::Input::PointerMove(beside - Vector2(200, 0));
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(drag->state.isPressed);
  float turned = 0;
  for (const Vector3& d : offsets) turned += d.x;
  EXPECT_NEAR(turned, -200, 1e-3f) << "one UI unit per pixel";
  Release(beside - Vector2(200, 0));
  EXPECT_FALSE(drag->state.isPressed);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(releases.size(), 1u);
}

TEST_F(AimingControlTest, TheNotYourTurnCatcherTakesATouchUnlessAMessageBoxOverItDoes) {
  // The computer's turn: the aim is hidden and the catcher shown.
  control->GetGameObject()->SetActive(false);
  WrongClickContainer* catcher = screen->wrongClickContainer.Get();
  catcher->Show();
  engine::LogCapture log;
  auto feedbacks = [&] {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.text == "SHOW CALLBACK";
    return n;
  };
  Tap(ball);
  EXPECT_EQ(feedbacks(), 1);
  EXPECT_TRUE(catcher->displayContainer->GetGameObject()->ActiveSelf());
  Frames(60);
  EXPECT_FALSE(catcher->displayContainer->GetGameObject()->ActiveSelf()) << "the feedback ran to its end";

  Dialog::ShowArgs args;
  args.header = "Message";
  args.showType = Dialog::ShowType::OnlyOk;
  Dialog::Show(args);
  engine::Loop::Frame(kDt);
  ASSERT_TRUE(dialog->GetGameObject()->ActiveInHierarchy());
  const engine::Rect ok = engine::PointerRouter::ScreenRect(
      *dynamic_cast<engine::RectTransform*>(scene.dialogOk->GetTransform()), *scene.uiCamera);
  Tap({ok.x + ok.width * 0.5f, ok.y + ok.height * 0.5f});
  EXPECT_FALSE(dialog->GetGameObject()->ActiveInHierarchy()) << "OK closed the message box";
  EXPECT_EQ(feedbacks(), 1) << "the catcher beneath saw nothing";
  Tap(ball);
  EXPECT_EQ(feedbacks(), 2);
}

}  // namespace
}  // namespace match_test
