/*
 * Plays a turn in two halves: Choose and BuildScript settle the outcome and a timed list of aim
 * samples, then a coroutine acts the list out and throws. StartTurn prepares the shared puppet
 * state, stores the coroutine in action and steps it once; Update steps it from then on. The throw
 * is computed from the Choice, not from the animated pose, so the acting can't alter it.
 */
#include "src/match/BocceAIPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/match/BPUtil.h"
#include "src/match/GameArguments.h"
#include "src/match/StartTurnParams.h"
#include "src/match/GameMechanicsUI.h"
#include "src/physics/BocceBall.h"
#include "src/physics/LaunchBallParams.h"

using engine::Vector3;

// The unsigned angle gets its side from the cross product's y. For d = (1, 0, 1) y is 1 and the
// result 45; for d = (-1, 0, 1) y is -1 and the result -45.
float BocceAIPlayer::DirectAngle(Vector3 from, Vector3 to) {
  const Vector3 d = to - from;
  const float angle = Vector3::Angle(Vector3::Forward(), d);
  return Vector3::Cross(Vector3::Forward(), d).y < 0 ? -angle : angle;
}

BocceAIPlayer::Choice BocceAIPlayer::Choose(const StartTurnArguments& turn) const {
  Choice c;
  if (turn.isTarget) {
    c.desiredAngle = static_cast<float>(engine::Random::Range(-5, 5));
    c.desiredIntensity = engine::Random::Range(0.2f, 0.6f);
  } else {
    GameMechanicsUI* ui = turn.gameArguments ? turn.gameArguments->ui.Get() : nullptr;
    const Vector3 s = ui ? ui->InitialBallPosition() : Vector3();
    // Starting p at s makes the distance 0 when no palina is found, so the power then comes from a
    // zero distance and the angle from the random offset alone.
    Vector3 p = s;
    BocceBall* palina = ui && !ui->balls.empty() ? ui->balls.front().Get() : nullptr;
    if (palina)
      p = palina->GetTransform()->Position();
    else
      engine::Log::Warning("The computer aims with no palina in play");
    const float direct = palina ? DirectAngle(s, p) : 0;
    c.desiredAngle = direct + engine::Random::Range(settings.angleRange.min, settings.angleRange.max);
    c.desiredIntensity = LaunchBallParams::IntensityForDistance(Vector3::Distance(p, s)) *
                         engine::Random::Range(settings.distanceRange.min, settings.distanceRange.max);
  }
  // Caps both branches from above only. With the default limit, a distance power of 0.7 and a
  // factor of 1.5 give 1.05, which becomes 0.9.
  c.desiredIntensity = std::min(c.desiredIntensity, settings.maxIntensity);
  return c;
}

XaBocce::PlayerControlSet BocceAIPlayer::BuildScript(const StartTurnArguments& turn, const Choice& choice) {
  GameMechanicsUI* ui = turn.gameArguments ? turn.gameArguments->ui.Get() : nullptr;
  const Vector3 s = ui ? ui->InitialBallPosition() : Vector3();
  const Vector3 offset = turn.gameArguments ? turn.gameArguments->gameOffset : Vector3();
  // One sample is changed step by step and copied into the set, so each entry keeps what earlier
  // steps set. Pause draws of 0.1, 0.2 and 0.1 give the aiming entries the times 0.6, 0.7, 1.2 and
  // 1.7.
  XaBocce::PlayerControl sample;
  sample.TurnId = turn.startTurn ? turn.startTurn->turnId : std::string();
  if (!turn.availableBalls.empty() && turn.availableBalls.front().ball)
    sample.BallType = turn.availableBalls.front().ball->name;
  // Stored relative to gameOffset, the point the match screen moves the arena and the UI to.
  sample.Position = BPUtil::ToVec(s - offset);

  XaBocce::PlayerControlSet set;
  sample.State = XaBocce::PlayerControlState::SelectingBall;
  set.Set.push_back(sample);
  sample.State = XaBocce::PlayerControlState::Aiming;
  sample.TurnTime = 0.5f + engine::Random::Range(0.0f, 0.2f);
  set.Set.push_back(sample);
  sample.TurnTime += 0.1f;
  set.Set.push_back(sample);
  sample.Angle = choice.desiredAngle;
  sample.TurnTime += 0.3f + engine::Random::Range(0.0f, 0.3f);
  set.Set.push_back(sample);
  sample.PowerPercent = choice.desiredIntensity;
  sample.TurnTime += 0.4f + engine::Random::Range(0.0f, 0.2f);
  set.Set.push_back(sample);
  return set;
}

void BocceAIPlayer::StartTurn(StartTurnArguments turn) {
  auto state = std::make_shared<CurrentState>();
  state->player = this;
  state->turn = turn;
  currentState_ = state;
  PuppetReplay::PrepareTurn(*state);
  action = DoTurn(state, state->turn);
  Xa::UpdateEnumerator(action);
}

void BocceAIPlayer::Update() {
  BoccePlayer::Update();
  Xa::UpdateEnumerator(action);
}

engine::Routine BocceAIPlayer::DoTurn(std::shared_ptr<CurrentState> state, StartTurnArguments turn) {
  return DoTurnRoutine(this, std::move(state), std::move(turn));
}

// State and turn are taken by value so that the coroutine's frame owns them across the wait; self
// is used only before the co_await.
engine::Routine BocceAIPlayer::DoTurnRoutine(BocceAIPlayer* self, std::shared_ptr<CurrentState> state,
                                             StartTurnArguments turn) {
  state->turn = turn;
  state->isPanelOpen = false;
  state->isPanelClosing = false;
  const Choice choice = self->Choose(turn);
  PuppetReplay::OpenPanel(*state);
  auto script = std::make_shared<XaBocce::PlayerControlSet>(BuildScript(turn, choice));
  {
    // The inner routine as a named local: g++ 12 mishandles temporaries
    // with destructors inside a co_await expression.
    engine::Routine play = PuppetReplay::MoveThroughControlSet(state, script);
    co_await std::move(play);
  }

  // Looked up after the acting, since the ball may have gone while the script played.
  BocceBall* ball = turn.ball.Get();
  if (!ball || !state->ballProperties) {
    engine::Log::Error("The computer has no ball to throw");
    co_return;
  }
  const LaunchBallParams launch = LaunchBallParams::GetLaunchBallParams(
      choice.desiredIntensity, *state->ballProperties, *ball, choice.desiredAngle, 0, 1, 0);
  ball->GetGameObject()->SetActive(true);
  TurnCompleteArguments done;
  done.ball = turn.ball;
  done.launch = launch;
  done.ballAndLevel = state->ballAndLevel;
  if (turn.onComplete) {
    const auto callback = turn.onComplete;
    callback(done);
  }
}
