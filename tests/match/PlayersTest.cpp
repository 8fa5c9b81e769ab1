// The human player through touch in a running match (picks, short pulls,
// slides, the view drag, the aim snapshot, the launch on release), the
// computer's choice and its launch, and turns that offer no ball.
#include <cmath>
#include <memory>

#include "engine/core/Random.h"
#include "engine/ui/PointerRouter.h"
#include "src/frontend/ProfileScreen.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/StartTurnParams.h"
#include "tests/match/TouchFixture.h"

namespace match_test {
namespace {

// Records the turns it is given and never throws.
class IdlePlayer : public BoccePlayer {
 public:
  int turns = 0;
  // The arguments are dropped, onComplete among them, so a turn handed to this player is counted
  // but never completed.
  void StartTurn(StartTurnArguments) override { ++turns; }
};

// A real match with the human at index 0 and an idle opponent at index 1. The match steps the
// human itself, so these tests only send input and run frames, while ComputerTest below has to
// call Update by hand.
class HumanTurnTest : public TouchFixture {
 protected:
  void SetUp() override {
    TouchFixture::SetUp();
    arena = BuildFlatArena();
    // Any value other than 1 serves here: a launch that ignored the multiplier would then differ
    // from the expected velocity in the short pull test.
    arena->velocityMult = 1.3f;
    human = std::make_shared<BocceHumanPlayer>();
    ga = NewMatch(arena, {human, std::make_shared<IdlePlayer>()});
    screen->Show(ga, nav);
    // Opening the turn takes some frames, so wait until the human is in turn and the panel has its
    // buttons. A fatal failure in SetUp keeps the test body from running, so the tests can rely on
    // both.
    ASSERT_TRUE(FramesUntil([&] { return human->isInTurn() && !PanelButtons().empty(); }));
  }

  // The throw the container is simulating, or null.
  BocceSymulationAction* Simulation() const {
    // Looks at the front action only. No container, an empty list and an action of another type
    // all give null, so a null result means that no throw is being simulated at the front.
    GameContainer* c = ga->gameContainer.Get();
    if (!c || c->actionManager.actions.empty()) return nullptr;
    return dynamic_cast<BocceSymulationAction*>(c->actionManager.actions.front().get());
  }

  ArtScene* arena = nullptr;
  std::shared_ptr<BocceHumanPlayer> human;
  std::shared_ptr<GameArguments> ga;
};

TEST_F(HumanTurnTest, TheTurnOpensThePanelAndAPickFliesTheBallInBeforeTheAimCanStart) {
  EXPECT_TRUE(human->blPanelState.open);
  EXPECT_FALSE(AimingShown()) << "no aim while the panel is open";
  EXPECT_FALSE(screen->moveCameraControl->GetGameObject()->ActiveSelf());
  EXPECT_EQ(human->GetPlayerControl().State, XaBocce::PlayerControlState::SelectingBall);
  // One button for each offered ball; the checks below rely on button 0 standing for
  // availableBalls[0].
  ASSERT_EQ(PanelButtons().size(), human->turn.availableBalls.size());

  ASSERT_TRUE(Tap(PanelButtons()[0]->button.Get()));
  EXPECT_TRUE(human->blPanelState.closing);
  // The reported state turns to Aiming as soon as the panel starts to close, while the aim control
  // is still hidden. The two change at different moments, so one can't stand in for the other.
  EXPECT_EQ(human->GetPlayerControl().State, XaBocce::PlayerControlState::Aiming) << "not while the ball flies in";
  EXPECT_FALSE(AimingShown());
  ASSERT_TRUE(FramesUntil([&] { return AimingShown(); }, 60));
  EXPECT_FALSE(human->blPanelState.open);
  EXPECT_TRUE(screen->moveCameraControl->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(screen->selectBallPanelUI->openTransform->GetGameObject()->ActiveSelf()) << "the panel can be reopened";
  const XaBocce::PlayerControl c = human->GetPlayerControl();
  EXPECT_EQ(c.State, XaBocce::PlayerControlState::Aiming);
  EXPECT_EQ(c.TurnId, human->turn.startTurn->turnId);
  EXPECT_EQ(c.BallType, human->turn.availableBalls[0].ball->name);
  // The reported position goes through the message's vector type and back, hence the comparison
  // with a tolerance.
  EXPECT_TRUE(Vector3::Approximately(BPUtil::ToV3(c.Position), hub->InitialBallPosition(), 1e-5f));

  // The open button brings the panel back.
  ASSERT_TRUE(Tap(screen->selectBallPanelUI->openButton()));
  // Reopening has to hide the aim again, since the panel and the aim are never shown together in
  // this test.
  EXPECT_TRUE(human->blPanelState.open);
  EXPECT_FALSE(AimingShown());
}

// A tap where a UI target is, as the pointer router hands it on.
void TapAt(const engine::Button* button, const engine::Camera& camera) {
  // The button must sit on a RectTransform, because the result of the cast is dereferenced at
  // once. The tap goes to the middle of its screen rectangle: x 100 and width 40 give 120.
  const engine::Rect r =
      engine::PointerRouter::ScreenRect(*dynamic_cast<const engine::RectTransform*>(button->GetTransform()), camera);
  const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  // Press and release are both sent before the single frame, so that one frame has to handle the
  // whole tap.
  engine::Input::PointerDown(centre);
  engine::Input::PointerUp(centre);
  engine::Loop::Frame(kDt);
}

TEST_F(HumanTurnTest, ATapOnAPlayersBoxOpensTheirProfileOverTheMatchAndTheAimBesideItStillThrows) {
  ASSERT_TRUE(PickBall());
  // The second pass opens the other player's profile after the first was closed, which also shows
  // that closing leaves the boxes usable.
  for (int i : {1, 0}) {
    SCOPED_TRACE(i);
    engine::Button* tap = scene.avatarBoxButtons[i];
    ASSERT_NE(tap, nullptr);
    TapAt(tap, *scene.uiCamera);
    ASSERT_TRUE(nav->IsCurrentScreen<ProfileScreen>());
    const ProfileScreen::InitArgs& shown = scene.profile->initArgs;
    EXPECT_FALSE(shown.hasButtons);
    EXPECT_TRUE(shown.continuousBlur);
    ASSERT_TRUE(shown.stat.has_value());
    // Box and profile must agree on the player; a profile opened for the wrong index would show
    // the other name.
    EXPECT_EQ(shown.stat->Name, screen->avatarBoxes[static_cast<size_t>(i)]->playerData.Name);
    EXPECT_TRUE(screen->GetGameObject()->ActiveSelf()) << "the match goes on under the profile";
    EXPECT_FALSE(aiming()->state.isPressed) << "the box took the press, not the aim";
    // Closing must lead back to the match screen before the next pass, whose tap is aimed at a box
    // on that screen.
    TapAt(scene.profileClose, *scene.uiCamera);
    ASSERT_TRUE(nav->IsCurrentScreen<BocceGameScreen>());
  }
  // The aim from the ball, with the boxes in their corners, throws.
  const Vector2 ball = BallOnScreen();
  // Pulls from the ball to the distance for half power over 8 frames. This is the counterpart of
  // the isPressed check above: the boxes take only presses that land on them.
  Gesture(ball, ball - Vector2(0, PullFor(0.5f)), 8);
  ASSERT_NE(Simulation(), nullptr) << "the release threw";
}

TEST_F(HumanTurnTest, APullShorterThanTheLockShowsNothingButItsReleaseThrows) {
  ASSERT_TRUE(PickBall());
  const Vector2 ball = BallOnScreen();
  engine::Input::PointerDown(ball);
  engine::Loop::Frame(kDt);
  // Four units are too few to lock a direction, so no arrow appears, yet they already give the
  // minimum intensity checked below. Preview and throw therefore have separate thresholds.
  engine::Input::PointerMove(ball - Vector2(0, 4));
  engine::Loop::Frame(kDt);
  EXPECT_FALSE(hub->arrow->GetGameObject()->ActiveSelf()) << "no preview before the direction lock";
  EXPECT_TRUE(human->turn.ball->GetGameObject()->ActiveSelf());
  // Read before the release, so that the launch is compared with the power held at the last moment
  // of the pull.
  const float intensity = aiming()->state.intensity;
  ASSERT_GE(intensity, AimingControl::TouchState::minEnoughIntensity);
  engine::Input::PointerUp(ball - Vector2(0, 4));
  engine::Loop::Frame(kDt);

  BocceSymulationAction* sim = Simulation();
  ASSERT_NE(sim, nullptr) << "the release threw";
  const LaunchBallParams launch = sim->turn().launch;
  EXPECT_FLOAT_EQ(launch.intensity, intensity);
  // Runs the game's own formula with the thrown ball's properties, angle 0 and the arena's 1.3, so
  // only the inputs are under test here and not the formula itself.
  const LaunchBallParams expected = LaunchBallParams::GetLaunchBallParams(
      intensity, *sim->turn().ballAndLevel.ballProperties(), *sim->turn().ball.Get(), 0, 0, arena->velocityMult, 0);
  EXPECT_TRUE(Vector3::Approximately(launch.velocity, expected.velocity, 1e-5f)) << "the arena's multiplier applies";
}

TEST_F(HumanTurnTest, AFullPullPreviewsTheThrowAndItsReleaseLaunchesWithThePulledPower) {
  ASSERT_TRUE(PickBall(0));
  // Copied before the gesture, so the comparison after the throw doesn't depend on what the player
  // keeps selected by then.
  const BallAndLevel picked = human->selectedBallAndLevel;
  const Vector2 ball = BallOnScreen();
  engine::Input::PointerDown(ball);
  engine::Loop::Frame(kDt);
  engine::Input::PointerMove(ball - Vector2(0, PullFor(0.5f)));
  engine::Loop::Frame(kDt);
  EXPECT_TRUE(hub->arrow->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(hub->rubberBand3D->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(hub->trajectoryPlot->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(hub->uiBall()->GetGameObject()->ActiveSelf()) << "the UI ball swings back";
  // The real ball is hidden while the UI ball stands in for it. In the short pull above, without a
  // preview, the real ball stays visible.
  EXPECT_FALSE(human->turn.ball->GetGameObject()->ActiveSelf());
  EXPECT_GT(hub->trajectoryPlot->positions.size(), 2u);
  EXPECT_TRUE(hub->trajectoryPlot->hasLanding);
  // The swing grows with the pull: at half power the UI ball must be between 0.28 and 0.38 behind
  // zero on z.
  EXPECT_NEAR(hub->uiBall()->GetTransform()->Position().z, -0.33f, 0.05f) << "behind the ball, half swung";
  // Released exactly where the last move ended, so the launched power has to equal the previewed
  // 0.5.
  engine::Input::PointerUp(ball - Vector2(0, PullFor(0.5f)));
  engine::Loop::Frame(kDt);
  BocceSymulationAction* sim = Simulation();
  ASSERT_NE(sim, nullptr);
  EXPECT_NEAR(sim->turn().launch.intensity, 0.5f, 1e-4f);
  EXPECT_EQ(sim->turn().ballAndLevel.ball, picked.ball) << "the picked ball is thrown";
  EXPECT_EQ(sim->turn().ball->ball, picked.ball);
}

TEST_F(HumanTurnTest, ASlideNeverThrowsAndTheBallStaysWithinTheMoveRange) {
  ASSERT_TRUE(PickBall());
  // Taken from the arena, so the expected end of the slide follows the arena's own limit.
  const ArtScene::FloatRange range = arena->MoveBallRange();
  const Vector2 ball = BallOnScreen();
  // Two frames of half a screen each: 2 units a frame, past the range.
  Gesture(ball, ball + Vector2(static_cast<float>(engine::Screen::Width()), 0), 2);
  EXPECT_EQ(Simulation(), nullptr) << "a slide does not throw";
  EXPECT_TRUE(human->isInTurn());
  EXPECT_TRUE(AimingShown()) << "the control is back for the next gesture";
  // The offset must be clamped where it is stored. The ball's transform and the reported control
  // are checked next, because all three have to agree or an opponent would see the ball in another
  // place.
  EXPECT_FLOAT_EQ(human->aimPositionOffset.x, range.max);
  EXPECT_NEAR(human->turn.ball->GetTransform()->Position().x, range.max, 1e-5f);
  const XaBocce::PlayerControl c = human->GetPlayerControl();
  EXPECT_NEAR(BPUtil::ToV3(c.Position).x, range.max, 1e-5f);

  // The next pull throws from the slid place.
  engine::Loop::Frame(kDt);
  Pull(PullFor(0.3f));
  BocceSymulationAction* sim = Simulation();
  ASSERT_NE(sim, nullptr);
  EXPECT_NEAR(sim->turn().launch.position.x, range.max, 1e-5f);
}

TEST_F(HumanTurnTest, TheViewDragTurnsTheAimAndStopsAtThirtyDegrees) {
  ASSERT_TRUE(PickBall());
  // 200 units at 40 per degree make 5 degrees, still inside the limit, so the unclamped rate can
  // be measured here.
  DragView(200);
  EXPECT_NEAR(human->mainAngle, 5, 1e-3f) << "40 units of drag per degree";
  // The turn is multiplied in front of the saved rotation, which makes it a turn about the world's
  // up axis. In the other order it would turn about the camera's own, possibly tilted, axis.
  const engine::Quaternion q = engine::Quaternion::AngleAxis(human->mainAngle, Vector3::Up());
  CameraBehaviour* cam = hub->cameraBehaviour.Get();
  EXPECT_TRUE(engine::Quaternion::Approximately(cam->GetTransform()->Rotation(), q * cam->savedRotation(), 1e-4f))
      << "the view turns about the ball with the aim";
  // 2000 units are 50 degrees on top of the 5 already there, so the angle stops at the limit. The
  // next drag, 125 degrees the other way, runs past the opposite limit.
  DragView(2000);
  EXPECT_FLOAT_EQ(human->mainAngle, BocceHumanPlayer::kMaxAngle);
  DragView(-5000);
  EXPECT_FLOAT_EQ(human->mainAngle, -BocceHumanPlayer::kMaxAngle);
  EXPECT_EQ(Simulation(), nullptr) << "a drag does not throw";
  Pull(PullFor(0.3f));
  ASSERT_NE(Simulation(), nullptr);
  // The launch takes the clamped angle, not the sum of the drags.
  EXPECT_FLOAT_EQ(Simulation()->turn().launch.angle, -BocceHumanPlayer::kMaxAngle);
}

TEST_F(HumanTurnTest, AReleaseWithoutPowerIsDroppedAndTheTurnGoesOn) {
  ASSERT_TRUE(PickBall());
  const Vector2 ball = BallOnScreen();
  // Press and release at one point give no pull at all. Unlike the four unit pull above, this
  // stays under the minimum intensity, so the release is dropped and the aim is offered again.
  engine::Input::PointerDown(ball);
  engine::Input::PointerUp(ball);
  engine::Loop::Frame(kDt);
  EXPECT_EQ(Simulation(), nullptr);
  EXPECT_TRUE(human->isInTurn());
  EXPECT_TRUE(AimingShown());
}

// ------------------------------------------------------------ computer

class ComputerTest : public TouchFixture {
 protected:
  void SetUp() override {
    TouchFixture::SetUp();
    arena = BuildFlatArena();
    // No match is started here: the arguments are filled in by hand, and the screen is linked and
    // activated directly instead of through Show.
    ga = std::make_shared<GameArguments>();
    ga->bocceBallsDB = catalogue.get();
    ga->ui = hub;
    ga->artScene = arena;
    ga->gameScreen = screen;
    ai = std::make_shared<BocceAIPlayer>();
    // Must equal the computer's place in the players list set on the next line.
    ai->data.playerIndex = 1;
    ga->players = {std::make_shared<IdlePlayer>(), ai};
    screen->ga = ga;
    screen->GetGameObject()->SetActive(true);
  }

  // A turn of the computer outside a running match; the palina (when not a
  // palina turn) lies at `palina`.
  BoccePlayer::StartTurnArguments Turn(bool isTarget, Vector3 palina = {0, kBallRadius, 12}) {
    // The palina is created before the turn's own ball, and only while the hub holds no balls.
    // With balls already there the palina argument has no effect, so a test that moves it must
    // clear the hub first.
    if (!isTarget && hub->balls.empty()) {
      BocceBall* p = hub->CreateNewBall(hub->bocceBall.Get(), ga.get());
      p->GetTransform()->SetPosition(palina);
    }
    BoccePlayer::StartTurnArguments t;
    t.ball = hub->CreateNewBall(hub->bocceBall.Get(), ga.get());
    t.gameArguments = ga.get();
    t.isTarget = isTarget;
    t.availableBalls = isTarget ? catalogue->GetAvailablePalinasWithLevels()
                                : std::vector<BallAndLevel>{{catalogue->GetBall("steady"), 1}};
    t.startTurn = std::make_shared<StartTurnParams>();
    t.startTurn->turnId = "turn";
    // Completions are collected in the fixture; PlayUntilComplete stops on the first one, and
    // tests count them to catch a second throw.
    t.onComplete = [this](const BoccePlayer::TurnCompleteArguments& done) { completions.push_back(done); };
    return t;
  }

  // Frames with the computer stepped in each, as the turn action does.
  bool PlayUntilComplete(int maxFrames = 60 * 10) {
    for (int i = 0; i < maxFrames && completions.empty(); ++i) {
      engine::Loop::Frame(kDt);
      ai->Update();
    }
    return !completions.empty();
  }

  ArtScene* arena = nullptr;
  std::shared_ptr<GameArguments> ga;
  std::shared_ptr<BocceAIPlayer> ai;
  std::vector<BoccePlayer::TurnCompleteArguments> completions;
};

TEST_F(ComputerTest, APalinaThrowIsAWholeAngleFromMinusFiveToFourWithModestPowerWhateverTheSettings) {
  // These settings lie far outside the expected results, so a palina throw that used them would
  // fail the angle check at once.
  ai->settings.angleRange = {40, 50};
  ai->settings.distanceRange = {5, 6};
  ai->settings.maxIntensity = 1;
  const BoccePlayer::StartTurnArguments t = Turn(true);
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    // Seeding before each choice makes a failure repeatable from the printed seed alone.
    engine::Random::InitState(seed);
    const BocceAIPlayer::Choice c = ai->Choose(t);
    // A value equal to its own floor is whole. The bounds are uneven: -5 can be drawn, 5 can't.
    ASSERT_EQ(c.desiredAngle, std::floor(c.desiredAngle)) << seed;
    ASSERT_GE(c.desiredAngle, -5) << seed;
    ASSERT_LE(c.desiredAngle, 4) << seed;
    ASSERT_GE(c.desiredIntensity, 0.2f) << seed;
    ASSERT_LE(c.desiredIntensity, 0.6f) << seed;
  }
}

TEST_F(ComputerTest, ABallThrowAimsAtThePalinaWithinTheSettingsAndItsPowerIsCapped) {
  struct Case {
    Vector3 palina;
    float direct;
  };
  // The direct angle is measured from straight ahead toward x: a palina at x 6, z 6 lies at 45
  // degrees and one at x -3, z 3 at -45.
  for (const Case& c : {Case{{0, kBallRadius, 12}, 0}, Case{{6, kBallRadius, 6}, 45},
                        Case{{-3, kBallRadius, 3}, -45}, Case{{0, kBallRadius, 40}, 0}}) {
    SCOPED_TRACE(c.palina.x);
    // Without this, Turn would find the previous case's balls and leave the palina where it was.
    hub->DestroyAllBallsAndProps();
    const BoccePlayer::StartTurnArguments t = Turn(false, c.palina);
    const float distance = Vector3::Distance(c.palina, hub->InitialBallPosition());
    for (uint32_t seed = 1; seed <= 100; ++seed) {
      engine::Random::InitState(seed);
      const BocceAIPlayer::Choice choice = ai->Choose(t);
      // The random offset is at most 5 degrees to either side; the extra 0.01 absorbs float
      // rounding.
      ASSERT_NEAR(choice.desiredAngle, c.direct, 5.01f);
      ASSERT_LE(choice.desiredIntensity, 0.9f);
      // At this distance the base power is 1 and the factor is at least 0.5, so 0.5 is the floor.
      // A factor of 1.5 would give 1.5 and is cut to 0.9.
      if (distance >= LaunchBallParams::kMaxDistance) {
        ASSERT_GE(choice.desiredIntensity, 0.5f) << "a far palina: full power times the factor";
      }
    }
  }
}

TEST_F(ComputerTest, ItsDrawsComeInOrderFromTheSharedSource) {
  const BoccePlayer::StartTurnArguments t = Turn(false);
  // The draws are made by hand in the expected order, then the source is seeded again for the
  // computer. An added, removed or reordered draw shifts the later values and fails the test.
  engine::Random::InitState(7);
  const float offset = engine::Random::Range(-5.0f, 5.0f);
  const float factor = engine::Random::Range(0.5f, 1.5f);
  const float pause2 = engine::Random::Range(0.0f, 0.2f);
  const float pause4 = engine::Random::Range(0.0f, 0.3f);
  const float pause5 = engine::Random::Range(0.0f, 0.2f);

  engine::Random::InitState(7);
  const BocceAIPlayer::Choice c = ai->Choose(t);
  // Draws the three pauses, so it has to come right after Choose, with no other use of the random
  // source between them.
  const XaBocce::PlayerControlSet script = BocceAIPlayer::BuildScript(t, c);
  // The palina lies straight ahead, so the direct angle is 0 and only the offset remains.
  EXPECT_FLOAT_EQ(c.desiredAngle, offset);
  EXPECT_FLOAT_EQ(c.desiredIntensity, std::min(0.9f, LaunchBallParams::IntensityForDistance(12 - 0) * factor));
  ASSERT_EQ(script.Set.size(), 5u);
  EXPECT_EQ(script.Set[0].State, XaBocce::PlayerControlState::SelectingBall);
  // Times add up from sample to sample. With all pauses at 0 the last sample falls at 1.3 s, with
  // all at their longest at 2.0 s.
  EXPECT_FLOAT_EQ(script.Set[1].TurnTime, 0.5f + pause2);
  EXPECT_FLOAT_EQ(script.Set[2].TurnTime, script.Set[1].TurnTime + 0.1f);
  EXPECT_FLOAT_EQ(script.Set[3].TurnTime, script.Set[2].TurnTime + 0.3f + pause4);
  EXPECT_FLOAT_EQ(script.Set[4].TurnTime, script.Set[3].TurnTime + 0.4f + pause5);
  EXPECT_FLOAT_EQ(script.Set[3].Angle, c.desiredAngle);
  // The angle is reached before any power is shown; the pull follows in the last sample.
  EXPECT_EQ(script.Set[3].PowerPercent, 0);
  EXPECT_FLOAT_EQ(script.Set[4].PowerPercent, c.desiredIntensity);
  for (const XaBocce::PlayerControl& s : script.Set) {
    EXPECT_EQ(s.TurnId, "turn");
    EXPECT_EQ(s.BallType, "steady");
  }
}

TEST_F(ComputerTest, ItActsOutItsAimAndThrowsWithoutTheArenaMultiplierOrAnyOffset) {
  arena->velocityMult = 2;
  const BoccePlayer::StartTurnArguments t = Turn(false);
  engine::Random::InitState(11);
  const BocceAIPlayer::Choice c = ai->Choose(t);
  // Seeding again lets StartTurn draw the same choice that was computed above, so its outcome can
  // be compared with c.
  engine::Random::InitState(11);
  ai->StartTurn(t);
  const auto state = ai->currentState();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->isPanelOpen) << "the panel opens first";
  EXPECT_TRUE(screen->wrongClickContainer->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(t.ball->GetGameObject()->ActiveSelf());

  // The highest intensity is tracked during play, so the check doesn't depend on what the state
  // holds after the throw.
  float maxShownIntensity = 0;
  bool sawClosing = false;
  for (int i = 0; i < 60 * 10 && completions.empty(); ++i) {
    engine::Loop::Frame(kDt);
    ai->Update();
    // Closing lasts only part of the turn, so it is latched once seen.
    sawClosing = sawClosing || state->isPanelClosing;
    maxShownIntensity = std::max(maxShownIntensity, state->intensity);
  }
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_TRUE(sawClosing) << "the ball flew in from the panel";
  EXPECT_FALSE(state->isPanelOpen);
  EXPECT_FLOAT_EQ(state->mainAngle, c.desiredAngle) << "the puppet reached the chosen angle";
  EXPECT_NEAR(maxShownIntensity, c.desiredIntensity, 1e-5f);
  const BoccePlayer::TurnCompleteArguments& done = completions[0];
  EXPECT_EQ(done.ballAndLevel.ball->name, "steady");
  EXPECT_EQ(done.ballAndLevel.level, 1);
  // The sixth argument, the velocity multiplier, is 1 although the arena has 2, so using the
  // arena's value would fail the comparison.
  const LaunchBallParams expected =
      LaunchBallParams::GetLaunchBallParams(c.desiredIntensity, *catalogue->GetBall("steady")->GetBallProperties(1),
                                            *t.ball.Get(), c.desiredAngle, 0, 1, 0);
  EXPECT_TRUE(Vector3::Approximately(done.launch.velocity, expected.velocity, 1e-5f));
  EXPECT_EQ(done.launch.accuracyOffset, 0);
  EXPECT_TRUE(t.ball->GetGameObject()->ActiveSelf());
  // Nothing more happens after the throw.
  for (int i = 0; i < 30; ++i) ai->Update();
  EXPECT_EQ(completions.size(), 1u);
}

// ------------------------------------------------------------ turns without a ball

class NoBallOfferedTest : public ComputerTest {};

TEST_F(NoBallOfferedTest, TheComputerThrowsTheCatalogueDefaultBall) {
  BoccePlayer::StartTurnArguments t = Turn(false);
  t.availableBalls.clear();
  // Has to exist before StartTurn, or the error would be logged before the capture begins.
  engine::LogCapture log;
  ai->StartTurn(t);
  ASSERT_TRUE(PlayUntilComplete());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "offered no ball"));
  EXPECT_EQ(completions[0].ballAndLevel.ball, catalogue->GetDefaultBall());
  EXPECT_GT(completions[0].launch.velocity.Magnitude(), 0);
}

// The fallback depends on the kind of turn: a palina turn must not receive the default ball of the
// test above.
TEST_F(NoBallOfferedTest, APalinaTurnFallsBackToAPalina) {
  BoccePlayer::StartTurnArguments t = Turn(true);
  t.availableBalls.clear();
  engine::LogCapture log;
  ai->StartTurn(t);
  ASSERT_TRUE(PlayUntilComplete());
  ASSERT_NE(completions[0].ballAndLevel.ball, nullptr);
  EXPECT_TRUE(completions[0].ballAndLevel.ball->isPalina());
}

TEST_F(NoBallOfferedTest, TheHumanGetsTheDefaultBallInItsPanelAndCanThrowIt) {
  auto human = std::make_shared<BocceHumanPlayer>();
  ga->players[0] = human;
  BoccePlayer::StartTurnArguments t = Turn(false);
  t.availableBalls.clear();
  engine::LogCapture log;
  human->StartTurn(t);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "offered no ball"));
  // The human is outside a running match here, so Update has to be called after each frame, as for
  // the computer.
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      engine::Loop::Frame(kDt);
      human->Update();
    }
  };
  step(1);
  ASSERT_EQ(PanelButtons().size(), 1u);
  EXPECT_EQ(PanelButtons()[0]->ballAndLevel.ball, catalogue->GetDefaultBall());
  ASSERT_TRUE(Tap(PanelButtons()[0]->button.Get()));
  step(30);
  ASSERT_TRUE(AimingShown());
  const Vector2 ball = BallOnScreen();
  // The gesture is written out step by step, so the human is updated between press, move and
  // release.
  engine::Input::PointerDown(ball);
  step(1);
  engine::Input::PointerMove(ball - Vector2(0, 60));
  step(1);
  engine::Input::PointerUp(ball - Vector2(0, 60));
  step(1);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].ballAndLevel.ball, catalogue->GetDefaultBall());
}

TEST_F(NoBallOfferedTest, AnEmptyCatalogueIsReportedAndNothingBreaks) {
  BocceBallsDB empty;
  empty.FromJson(nlohmann::json{{"balls", nlohmann::json::array()}});
  // The arguments hold a plain pointer to this local catalogue, so the last line of the test must
  // put the fixture's one back before the local is destroyed.
  ga->bocceBallsDB = &empty;
  BoccePlayer::StartTurnArguments t = Turn(false);
  t.availableBalls.clear();
  engine::LogCapture log;
  ai->StartTurn(t);
  // The turn stays open: without a ball there is no completion, and 120 frames must pass without
  // one.
  EXPECT_FALSE(PlayUntilComplete(120));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the catalogue has none"));
  auto human = std::make_shared<BocceHumanPlayer>();
  // The human gets the same empty offer and must show a panel without buttons, even over several
  // frames.
  human->StartTurn(t);
  for (int i = 0; i < 10; ++i) {
    engine::Loop::Frame(kDt);
    human->Update();
  }
  EXPECT_TRUE(PanelButtons().empty());
  ga->bocceBallsDB = catalogue.get();
}

}  // namespace
}  // namespace match_test
