// The remote player's puppet replay of relayed aim batches: the open panel
// before the first batch, pacing by the samples' turn times, batches taken
// once, samples of other turns, a batch arriving while another plays, the
// replay finished from outside, samples that share a time, and a match
// that is not online.
#include <algorithm>
#include <memory>

#include "src/match/BocceRemotePlayer.h"
#include "src/match/OnlineControlFeed.h"
#include "src/match/StartTurnParams.h"
#include "tests/match/TouchFixture.h"

namespace match_test {
namespace {

using ControlSet = std::shared_ptr<const XaBocce::PlayerControlSet>;

// Being both a game type and a control feed is what makes a match online for the remote player.
// The last test uses a plain game type instead, and no replay starts.
class FakeOnlineRules : public IGameType, public OnlineControlFeed {
 public:
  // Null until a test assigns it; assigning a new object is how a batch arrives.
  ControlSet set;
  void Init(GameArguments*) override {}
  void StartGame() override {}
  void Update() override {}
  void OnFocusChange(bool) override {}
  void OnButtonCallback_PlayerWantsToExit() override {}
  ControlSet lastControlSet() const override { return set; }
};

// Position and ball type are fixed, so a test varies only time, angle, power, state and turn. The
// default turn id matches the one StartTurn gives.
XaBocce::PlayerControl Sample(float time, float angle, float power = 0,
                              XaBocce::PlayerControlState state = XaBocce::PlayerControlState::Aiming,
                              std::string turnId = "T") {
  XaBocce::PlayerControl c;
  c.MessageType = XaBocce::MsgType::MtPlayerControl;
  c.TurnId = std::move(turnId);
  c.State = state;
  c.BallType = "classic";
  c.Position = BPUtil::ToVec({0, kBallRadius, 0});
  c.Angle = angle;
  c.PowerPercent = power;
  c.TurnTime = time;
  return c;
}

ControlSet Batch(std::vector<XaBocce::PlayerControl> samples) {
  auto set = std::make_shared<XaBocce::PlayerControlSet>();
  set->MessageType = XaBocce::MsgType::MtPlayerControlSet;
  set->Set = std::move(samples);
  return set;
}

class ReplayTest : public TouchFixture {
 protected:
  void SetUp() override {
    TouchFixture::SetUp();
    rules = std::make_shared<FakeOnlineRules>();
    ga = std::make_shared<GameArguments>();
    ga->bocceBallsDB = catalogue.get();
    ga->ui = hub;
    ga->artScene = BuildFlatArena();
    ga->gameScreen = screen;
    ga->gameType = rules;
    remote = std::make_shared<BocceRemotePlayer>();
    // Must equal the remote player's place in the players list below.
    remote->data.playerIndex = 1;
    ga->players = {std::make_shared<BoccePlayer>(), remote};
  }

  void StartTurn() {
    BoccePlayer::StartTurnArguments t;
    t.ball = hub->CreateNewBall(hub->bocceBall.Get(), ga.get());
    t.gameArguments = ga.get();
    t.availableBalls = {{catalogue->GetBall("classic"), 0}, {catalogue->GetBall("steady"), 0}};
    t.startTurn = std::make_shared<StartTurnParams>();
    t.startTurn->turnId = "T";
    // Kept as a plain pointer for the checks, since the arguments themselves go out of scope here.
    ball = t.ball.Get();
    remote->StartTurn(t);
    // The shared state is what the replay writes to. Holding it here lets a test read it, and even
    // play on it, after EndTurn.
    state = remote->currentState();
  }

  // One frame with the remote player stepped, as the turn action does.
  void Step() {
    engine::Loop::Frame(kDt);
    remote->Update();
  }
  // The condition is tested before each step, so one that already holds costs no frame, and once
  // more after the last step.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 10) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Exact comparison works because lastAccepted holds the sample's own time, not the running
  // clock, which may have passed it.
  bool Accepted(float turnTime) const { return state->lastAccepted && state->lastAccepted->TurnTime == turnTime; }

  std::shared_ptr<FakeOnlineRules> rules;
  std::shared_ptr<GameArguments> ga;
  std::shared_ptr<BocceRemotePlayer> remote;
  std::shared_ptr<BocceRemotePlayer::CurrentState> state;
  BocceBall* ball = nullptr;
};

TEST_F(ReplayTest, BeforeTheFirstBatchThePuppetOnlyShowsTheOpenPanel) {
  StartTurn();
  const Vector3 start = ball->GetTransform()->Position();
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_TRUE(state->isPanelOpen);
  EXPECT_TRUE(hub->ballPanel3D->GetGameObject()->ActiveSelf());
  EXPECT_EQ(hub->ballPanel3D->balls.size(), 2u);
  EXPECT_FALSE(ball->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(screen->wrongClickContainer->GetGameObject()->ActiveSelf());
  EXPECT_EQ(ball->GetTransform()->Position(), start);
  EXPECT_FALSE(state->lastAccepted.has_value());
  // Waiting does not advance the replay clock, so a late first batch still starts from its
  // beginning.
  EXPECT_EQ(state->time, 0);
}

TEST_F(ReplayTest, ABatchPlaysAtTheOpponentsPaceAndTheSameObjectIsNotPlayedAgain) {
  StartTurn();
  const ControlSet batch = Batch({Sample(0, 0, 0, XaBocce::PlayerControlState::SelectingBall), Sample(0.5f, 0),
                                  Sample(1.0f, 10), Sample(1.5f, 10, 0.5f)});
  rules->set = batch;
  Step();
  EXPECT_TRUE(state->isPanelOpen) << "the first sample is the opponent choosing";
  // Starts at 1 because the step above already played one frame of the batch.
  int frames = 1;
  while (!Accepted(1.5f) && frames < 600) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(Accepted(1.5f));
  EXPECT_FALSE(state->isPanelOpen) << "the ball was taken from the panel";
  EXPECT_FLOAT_EQ(state->mainAngle, 10);
  EXPECT_FLOAT_EQ(state->intensity, 0.5f);
  // 1.5 s of samples plus the 0.3 s fly-in, while the clock stood still.
  EXPECT_NEAR(frames * kDt, 1.8f, 0.15f);
  EXPECT_TRUE(hub->arrow->GetGameObject()->ActiveSelf()) << "the pull is drawn";
  EXPECT_FALSE(ball->GetGameObject()->ActiveSelf());

  // A marker value that no sample has: any further replay of this batch would overwrite it.
  state->mainAngle = -7;
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_FLOAT_EQ(state->mainAngle, -7) << "the accepted batch is not played again";

  // A newer batch continues from where the state stands.
  rules->set = Batch({Sample(1.5f, 10, 0.5f), Sample(2.0f, 20, 0.5f)});
  ASSERT_TRUE(StepUntil([&] { return Accepted(2.0f); }));
  EXPECT_FLOAT_EQ(state->mainAngle, 20);
}

TEST_F(ReplayTest, SamplesOfAnotherTurnAreNeverPlayed) {
  StartTurn();
  // The foreign sample's 50 sits between samples of 5, so even moving part of the way toward it
  // would push the highest angle above 5.
  rules->set = Batch({Sample(0, 0), Sample(0.3f, 5), Sample(0.6f, 50, 0, XaBocce::PlayerControlState::Aiming, "old"),
                      Sample(0.9f, 5)});
  float maxAngle = 0;
  ASSERT_TRUE(StepUntil([&] {
    maxAngle = std::max(maxAngle, state->mainAngle);
    return Accepted(0.9f);
  }));
  EXPECT_FLOAT_EQ(maxAngle, 5);
}

TEST_F(ReplayTest, ABatchArrivingWhileAnotherPlaysIsTakenInTheFrameTheFirstEnds) {
  StartTurn();
  rules->set = Batch({Sample(0, 0), Sample(1.0f, 10), Sample(2.0f, 20)});
  // Puts the arrival in the middle of the first batch, which must still play on to its end at 2.0.
  ASSERT_TRUE(StepUntil([&] { return state->time > 0.5f; }));
  // The opponent's next batch starts with the last sample again (tagged).
  XaBocce::PlayerControl again = Sample(2.0f, 20);
  // Both batches hold a sample at 2.0 with the same angle; this value tells which of them was
  // accepted last.
  again.VerticalDistance = 0.25f;
  rules->set = Batch({again, Sample(2.5f, 25)});
  bool crossed = false;
  for (int i = 0; i < 600 && !crossed; ++i) {
    Step();
    // The first frame that shows 2.0 must already show the tag. Had the second batch been taken a
    // frame later, the untagged sample would be seen here.
    if (state->lastAccepted && state->lastAccepted->TurnTime == 2.0f) {
      crossed = true;
      EXPECT_EQ(state->lastAccepted->VerticalDistance, 0.25f)
          << "the second batch began in the frame the first one ended";
    }
  }
  ASSERT_TRUE(crossed);
  ASSERT_TRUE(StepUntil([&] { return Accepted(2.5f); }));
  EXPECT_FLOAT_EQ(state->mainAngle, 25);
}

TEST_F(ReplayTest, FinishingAHalfPlayedBatchFromOutsideSkipsWhatWasPassedAndNeverMovesBack) {
  StartTurn();
  const ControlSet batch = Batch({Sample(0, 0), Sample(0.5f, 5), Sample(1.0f, 10), Sample(1.5f, 15),
                                  Sample(2.0f, 20), Sample(2.5f, 25), Sample(3.0f, 30)});
  rules->set = batch;
  // At ten degrees a second the puppet is now near 17 degrees, with the samples up to 1.5 behind
  // it.
  ASSERT_TRUE(StepUntil([&] { return state->time > 1.7f; }));
  // Ends the player's own replay first, so that only the routine below moves the shared state.
  remote->EndTurn();  // the opponent's throw arrived
  const float angleThen = state->mainAngle;

  // As the online rules do: play the newest batch on the puppet's state to
  // its end before the throw is simulated.
  engine::Routine finish = BocceRemotePlayer::MoveThroughControlSet(state, rules->set);
  float last = angleThen;
  bool backwards = false;
  int steps = 0;
  // Step returns false once the routine has finished; the frame count stops a routine that never
  // ends.
  while (finish.Step() && steps < 600) {
    backwards = backwards || state->mainAngle < last - 1e-4f;
    last = state->mainAngle;
    engine::Loop::Frame(kDt);
    ++steps;
  }
  EXPECT_FALSE(backwards);
  EXPECT_FLOAT_EQ(state->mainAngle, 30);
  EXPECT_TRUE(Accepted(3.0f));
  EXPECT_NEAR(steps * kDt, 3.0f - 1.7f, 0.1f) << "only the rest of the batch is played";
}

TEST_F(ReplayTest, TheLaterOfTwoSamplesWithOneTimeOnlyRunsItsEndActions) {
  StartTurn();
  rules->set = Batch({Sample(0, 0), Sample(0.5f, 10), Sample(0.5f, 20), Sample(1.0f, 30)});
  // Both samples have the time 0.5, so the later one is recognised by its angle of 20. It takes no
  // time, so it is accepted without moving the puppet there.
  ASSERT_TRUE(StepUntil([&] { return state->lastAccepted && state->lastAccepted->Angle == 20; }));
  // The next interpolation starts from the earlier sample's angle.
  EXPECT_NEAR(state->mainAngle, 10 + 20 * (state->time - 0.5f) / 0.5f, 1e-3f);
  // The way from 10 to 30 takes 0.5 s, so at 0.52 the angle is 10.8. Starting from 20 would
  // already break this bound.
  EXPECT_LT(state->mainAngle, 12);
  ASSERT_TRUE(StepUntil([&] { return Accepted(1.0f); }));
  EXPECT_FLOAT_EQ(state->mainAngle, 30);
}

TEST_F(ReplayTest, TheLastSampleIsPlayedEvenWhenTheClockHasPassedIt) {
  StartTurn();
  rules->set = Batch({Sample(0, 0), Sample(2.0f, 20)});
  ASSERT_TRUE(StepUntil([&] { return Accepted(2.0f); }));
  // The clock is at 2.0 or later here, so both samples of the next batch lie behind it. The last
  // is still accepted, within one step.
  const float clock = state->time;
  rules->set = Batch({Sample(0.5f, 40), Sample(1.0f, 45)});
  Step();
  EXPECT_TRUE(Accepted(1.0f)) << "behind the clock, yet the last sample of the batch";
  EXPECT_GE(state->time, clock) << "the clock never runs back";
}

TEST_F(ReplayTest, InAMatchThatIsNotOnlineTheBallWaitsAtTheStartAndNothingMoves) {
  // Replaced before StartTurn, which decides whether a replay routine is started.
  ga->gameType = std::make_shared<BocceGameType>();
  StartTurn();
  EXPECT_FALSE(remote->action.HasRoutine());
  EXPECT_FALSE(state->isPanelOpen);
  EXPECT_TRUE(ball->GetGameObject()->ActiveSelf());
  EXPECT_EQ(ball->ball, catalogue->GetBall("classic")) << "the first offered ball";
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(Vector3::Approximately(ball->GetTransform()->Position(), hub->InitialBallPosition(), 1e-6f));
}

}  // namespace
}  // namespace match_test
