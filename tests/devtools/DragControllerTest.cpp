#include "src/devtools/DragController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::Vector3;
using physics_test::GamePhysicsFixture;

class Sandbox : public GamePhysicsFixture {
 protected:
  void SetUp() override {
    GamePhysicsFixture::SetUp();
    AddFloor();
    rig = engine::GameObject::Create("Rig");
    auto* holder = engine::GameObject::Create("Controller", rig->GetTransform());
    holder->GetTransform()->SetPosition({0, 0.1f, 0});
    controller = holder->AddComponent<DragController>();
    controller->bocceBall = Template("BallTemplate");
    controller->targetBall = Template("TargetTemplate");
  }

  // A hidden template under the rig, not one of the fixture's live balls.
  BocceBall* Template(const std::string& name) {
    BocceBall* t = MakeBall(name, {0, 0.1f, 0});
    balls.balls.pop_back();
    t->GetTransform()->SetParent(rig->GetTransform());
    return t;
  }

  // A resting ball of a player at (x, 0.1, z) without a body.
  BocceBall* Placed(int player, float x, float z, bool target = false) {
    BocceBall* b = MakeBall("b" + std::to_string(controller->balls.size()), {x, 0.1f, z});
    b->SetPlayerIndex(player, target);
    controller->balls.emplace_back(b);
    if (target) controller->currentTargetBall = b;
    return b;
  }

  void Players() {
    controller->players.clear();
    controller->players.push_back(std::make_shared<DragController::Player>(controller, 0));
    controller->players.push_back(std::make_shared<DragController::Player>(controller, 1));
  }

  static AimingControl::TouchState Pull(Vector3 start, Vector3 current, float intensity) {
    AimingControl::TouchState s;
    s.isPressed = true;
    s.isDirectionDetermined = true;
    s.direction = {0, 1, 0};
    s.intensity = intensity;
    s.startPosition.isOK = s.currentPosition.isOK = s.lastPosition.isOK = true;
    s.startPosition.gameWorldPosition = start;
    s.currentPosition.gameWorldPosition = current;
    s.lastPosition.gameWorldPosition = current;
    return s;
  }

  engine::GameObject* rig = nullptr;
  DragController* controller = nullptr;
};

TEST(SandboxQuality, TheNeedleDecidesLabelAndOffset) {
  struct Case {
    bool active;
    float offset;
    bool shown;
    QualityLabel label;
    float used;
  };
  const Case cases[] = {
      {true, 0.0999f, true, QualityLabel::Perfect, 0},  {true, -0.0999f, true, QualityLabel::Perfect, 0},
      {true, 0.1f, true, QualityLabel::Good, 0.1f},      {true, -0.2f, true, QualityLabel::Good, -0.2f},
      {true, 0.3f, true, QualityLabel::Poor, 0.3f},      {true, -0.9f, true, QualityLabel::Poor, -0.9f},
      {false, 0.5f, false, QualityLabel::Perfect, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const DragController::ThrowQuality q = DragController::QualityFor(c.active, c.offset);
    EXPECT_EQ(q.shown, c.shown);
    if (c.shown) {
      EXPECT_EQ(q.label, c.label);
    }
    EXPECT_FLOAT_EQ(q.offset, c.used);
  }
}

TEST_F(Sandbox, LaunchValuesFollowTheSandboxThrowModel) {
  BocceBall* ball = Placed(0, 0, 0);
  controller->currentBall = ball;
  const float g = world->Gravity().Magnitude();
  // A pull straight back sends the ball forward; distance lerp(1, 10, 0.5).
  LaunchBallParams p = controller->GetLaunchBallParams(Pull({0, 0, 0}, {0, 0, -2}, 0.5f), 0);
  EXPECT_NEAR(p.directionOnFloor.z, 2, 1e-5f);
  EXPECT_NEAR(p.velocity.Magnitude(), std::sqrt(2 * 5.5f * g * ball->friction), 1e-3f);
  EXPECT_NEAR(p.velocity.x, 0, 1e-5f);
  EXPECT_GT(p.velocity.z, 0);
  // A zero pull points forward, turned by the needle's offset, with no floor direction.
  p = controller->GetLaunchBallParams(Pull({1, 0, 1}, {1, 0, 1}, 0.5f), 0);
  EXPECT_EQ(p.directionOnFloor.Magnitude(), 0);
  EXPECT_NEAR(p.velocity.Normalized().z, 1, 1e-5f);
  const LaunchBallParams turned = controller->GetLaunchBallParams(Pull({1, 0, 1}, {1, 0, 1}, 0.5f), 1);
  EXPECT_NEAR(std::atan2(turned.velocity.x, turned.velocity.z) * 180 / float(M_PI), -10, 1e-3f);
  // Chosen properties: their height lifts and speeds up, their power multiplies.
  auto props = std::make_shared<BallProperties>();
  props->height = 1;
  props->powerMult = 1;
  props->spin = 0.5f;
  controller->selecteBallProperties = props;
  p = controller->GetLaunchBallParams(Pull({0, 0, 0}, {0, 0, -2}, 1), 0);
  EXPECT_NEAR(p.velocity.Magnitude(), std::sqrt(2 * 10 * g) * 1.25f * 1.5f, 1e-3f);
  EXPECT_NEAR(p.velocity.Normalized().y, 0.4f / std::sqrt(1 + 0.16f), 1e-4f);
  EXPECT_FLOAT_EQ(controller->lastSpin, 0.5f);
  EXPECT_NEAR(p.torque.Magnitude(), 150, 1e-3f);
  // The target ball goes at three quarters.
  controller->selecteBallProperties = nullptr;
  ball->SetPlayerIndex(0, true);
  const float targetSpeed = controller->GetLaunchBallParams(Pull({0, 0, 0}, {0, 0, -2}, 0.5f), 0).velocity.Magnitude();
  EXPECT_NEAR(targetSpeed, 0.75f * std::sqrt(2 * 5.5f * g), 1e-3f);
}

TEST_F(Sandbox, ANegativeFrictionGivesNoSpeedRatherThanNaN) {
  BocceBall* ball = Placed(0, 0, 0);
  controller->currentBall = ball;
  ball->friction = -1;
  const LaunchBallParams p = controller->GetLaunchBallParams(Pull({0, 0, 0}, {0, 0, -2}, 0.5f), 0);
  EXPECT_TRUE(std::isfinite(p.velocity.x) && std::isfinite(p.velocity.y) && std::isfinite(p.velocity.z));
  EXPECT_EQ(p.velocity.Magnitude(), 0);
}

TEST_F(Sandbox, DraggingTheViewKeepsTheAimWithinThirtyDegrees) {
  for (int i = 0; i < 100; ++i) controller->OnCameraChange({40, 0, 0});
  EXPECT_FLOAT_EQ(controller->mainAngle, 30);
  controller->OnCameraChange({-50, 0, 0});
  EXPECT_FLOAT_EQ(controller->mainAngle, 25);
  for (int i = 0; i < 100; ++i) controller->OnCameraChange({-40, 0, 0});
  EXPECT_FLOAT_EQ(controller->mainAngle, -30);
}

TEST_F(Sandbox, TheClosestBallRuleChoosesTheThrowerAndTheCircle) {
  Players();
  Placed(0, 0, 0, true);
  BocceBall* a = Placed(0, 1, 0);
  BocceBall* b = Placed(1, -1, 0);
  // A tie: the circle shows player 1 leading, player 0 throws.
  controller->UpdateCircleRange();
  EXPECT_EQ(controller->circleLeader, 1);
  EXPECT_EQ(controller->circleReach, a);
  EXPECT_EQ(controller->NextThrower(), 0);
  // Player 0 strictly closer: player 1 throws; the circle reaches player 1's ball.
  a->GetTransform()->SetPosition({0.5f, 0.1f, 0});
  controller->UpdateCircleRange();
  EXPECT_EQ(controller->circleLeader, 0);
  EXPECT_EQ(controller->circleReach, b);
  EXPECT_EQ(controller->NextThrower(), 1);
  // Only player 1 in the game: he leads, reaching his furthest ball, and player 0 throws.
  BocceBall* b2 = Placed(1, 0, 3);
  a->isRemovedFromGame = true;
  controller->UpdateCircleRange();
  EXPECT_EQ(controller->circleLeader, 1);
  EXPECT_EQ(controller->circleReach, b2);
  EXPECT_EQ(controller->NextThrower(), 0);
  // Every ball out: the last thrower throws again.
  b->isRemovedFromGame = b2->isRemovedFromGame = true;
  EXPECT_EQ(controller->NextThrower(), 1);
  controller->UpdateCircleRange();
  EXPECT_EQ(controller->circleLeader, -1);
}

TEST_F(Sandbox, FourBallsEachThenANewGame) {
  Players();
  Placed(0, 0, 0, true);
  for (int i = 0; i < 4; ++i) Placed(0, 0.2f + 0.1f * float(i), 0);  // player 0 closest
  Placed(1, 3, 0);
  // Player 1 would throw by the rule, and does.
  EXPECT_EQ(controller->NextThrower(), 1);
  // Player 1 closer now, but player 0 has thrown four: player 1 goes on.
  controller->balls.back()->GetTransform()->SetPosition({0.05f, 0.1f, 0});
  EXPECT_EQ(controller->NextThrower(), 1);
  for (int i = 0; i < 3; ++i) Placed(1, 2, 2);
  EXPECT_EQ(controller->NextThrower(), -1);
}

TEST_F(Sandbox, MarkersShowTheLeadersBallsInsideTheOthersBest) {
  Players();
  Placed(0, 0, 0, true);
  BocceBall* a1 = Placed(0, 0.5f, 0);
  BocceBall* a2 = Placed(0, 0, 0.9f);
  Placed(0, 0, 2);
  Placed(1, 1, 0);
  controller->UpdateBallMarkers();
  EXPECT_EQ(controller->markedBalls, (std::vector<BocceBall*>{a1, a2}));
  // Without the other player's balls in the game, all the leader's thrown balls.
  controller->balls.back()->isRemovedFromGame = true;
  controller->UpdateBallMarkers();
  EXPECT_EQ(controller->markedBalls.size(), 3u);
}

TEST_F(Sandbox, ChoicesSkipThrownBallsAndFallBackToTheFirst) {
  Players();
  auto p1 = std::make_shared<BallProperties>();
  auto p2 = std::make_shared<BallProperties>();
  controller->players[0]->ballProperties = {p1, p2};
  Placed(0, 0, 0, true);
  EXPECT_EQ(controller->CreateButtonDescList(0).size(), 2u);
  Placed(0, 1, 0)->ballProperties = p1;
  auto list = controller->CreateButtonDescList(0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].attachment, p2);
  Placed(0, 1, 1)->ballProperties = p2;
  list = controller->CreateButtonDescList(0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].attachment, p1);
  EXPECT_TRUE(controller->CreateButtonDescList(1).empty());
}

// A whole turn: the target ball is thrown, comes to rest, and after the
// pause the next ball is made for player 0.
TEST_F(Sandbox, AThrowRestsAndTheNextBallFollows) {
  controller->recreateDuration = 0.5f;
  controller->Show({});
  ASSERT_EQ(controller->balls.size(), 1u);
  BocceBall* target = controller->currentTargetBall.Get();
  ASSERT_TRUE(target && target->isTarget);
  // Too weak a release does not throw.
  controller->OnAimRelease(Pull({0, 0, 0}, {0, 0, 0}, 0.0005f));
  Frames(5);
  EXPECT_FALSE(target->isStarted);
  controller->OnAimRelease(Pull({0, 0, 0}, {0, 0, -1}, 0.3f));
  int frames = 0;
  while (controller->balls.size() < 2 && frames < 60 * 40) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(controller->balls.size(), 2u);
  EXPECT_TRUE(target->isStarted);
  EXPECT_GT(target->GetTransform()->Position().z, 1);
  EXPECT_EQ(controller->currentBall->playerIndex, 0);
  EXPECT_FALSE(controller->currentBall->isTarget);
  EXPECT_EQ(controller->currentBall->initBallArguments.controller, controller);
}

// A ball that never starts (no physics world to launch into, so no body
// that could come to rest) holds the sandbox only for the capped waits.
TEST_F(Sandbox, ABallThatNeverStartsDoesNotHangTheSandbox) {
  controller->recreateDuration = 0;
  controller->Show({});
  engine::physics::SetDefaultWorld(nullptr);
  engine::LogCapture log;
  controller->OnAimRelease(Pull({0, 0, 0}, {0, 0, -1}, 0.3f));
  int frames = 0;
  while (controller->balls.size() < 2 && frames < 60 * 40) {
    Frames(1);
    ++frames;
  }
  engine::physics::SetDefaultWorld(world.get());
  EXPECT_EQ(controller->balls.size(), 2u);
  EXPECT_GE(frames, 60 * int(DragController::kMaxStartSeconds));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not start"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "still moving"));
}

}  // namespace
