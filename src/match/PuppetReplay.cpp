/*
 * Replays recorded aim samples by moving one shared PuppetState through them and redrawing the
 * scene from it. PrepareTurn comes first, since it fills the offered balls and the start position
 * that later steps read. MoveThroughControlSet then picks the samples to play and awaits
 * MoveFromToState for each, which advances the clock and the aim values and hands them to
 * ShowState. A sample in the SelectingBall state opens the ball panel; one in another state closes
 * it before the aim is drawn again.
 */
#include "src/match/PuppetReplay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/content/ArtScene.h"
#include "src/foundation/Xa.h"
#include "src/match/BPUtil.h"
#include "src/match/BallPanel3D.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameArguments.h"
#include "src/match/StartTurnParams.h"
#include "src/match/GameMechanicsUI.h"
#include "src/physics/BocceBall.h"
#include "src/physics/LaunchBallParams.h"

namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace PuppetReplay {
namespace {

// The parts of the match are reached through the turn's arguments, and a missing link gives null,
// so callers test each part and draw what is there.
GameArguments* Match(const PuppetState& s) { return s.turn.gameArguments; }
GameMechanicsUI* Hub(const PuppetState& s) { return Match(s) ? Match(s)->ui.Get() : nullptr; }
BocceGameScreen* Screen(const PuppetState& s) { return Match(s) ? Match(s)->gameScreen.Get() : nullptr; }
CameraBehaviour* Cam(const PuppetState& s) {
  GameMechanicsUI* ui = Hub(s);
  return ui ? ui->cameraBehaviour.Get() : nullptr;
}
int OwnerIndex(const PuppetState& s) { return s.player ? s.player->data.playerIndex : 0; }
void SetActive(engine::Component* c, bool active) {
  if (engine::IsLive(c)) c->GetGameObject()->SetActive(active);
}
Vector3 InitialPosition(const PuppetState& s) {
  GameMechanicsUI* ui = Hub(s);
  return ui ? ui->InitialBallPosition() : Vector3();
}

}  // namespace

// The clock, lastAccepted and the aim values are not reset here, so a state that has already
// played a turn would go on from its old sample.
void PrepareTurn(PuppetState& state) {
  GameMechanicsUI* ui = Hub(state);
  BocceGameScreen* screen = Screen(state);
  BocceBall* uiBall = ui ? ui->uiBall() : nullptr;
  if (uiBall) {
    uiBall->Init({});
    uiBall->GetGameObject()->SetActive(false);
  }
  BocceBall* ball = state.turn.ball.Get();
  if (ball) {
    ball->SetLookLocalRotationOffset(state.turn.ballLookRotation);
    ball->SetLookLocalRotation(ball->RotationForPosition(ball->GetTransform()->Position(), InitialPosition(state)));
  }
  if (screen)
    if (WrongClickContainer* catcher = screen->wrongClickContainer.Get()) catcher->Show();
  state.turn.availableBalls = BocceHumanPlayer::OfferedBalls(state.turn);
  if (!state.turn.availableBalls.empty()) {
    const BallAndLevel first = state.turn.availableBalls.front();
    SetSelectedBall(state, first);
    if (uiBall) uiBall->SetLook(first);
  }
  if (ball) {
    ball->CreateShadow(Match(state) ? Match(state)->artScene.Get() : nullptr);
    ball->HideOutline();
    // MoveFromToState interpolates from this position, because the first sample of a turn does not
    // set one.
    state.position = ball->GetTransform()->Position();
  }
}

// ------------------------------------------------------------ samples

engine::Routine MoveThroughControlSet(StatePtr state, SetPtr controlSet) {
  if (!state || !controlSet) co_return;
  // The turn is copied up front, so the batch stays filtered by the turn it started with, even if
  // the state's turn changes during a wait.
  const BoccePlayer::StartTurnArguments turn = state->turn;
  const std::string turnId = turn.startTurn ? turn.startTurn->turnId : std::string();
  const std::vector<XaBocce::PlayerControl>& samples = controlSet->Set;
  for (size_t i = 0; i < samples.size(); ++i) {
    const XaBocce::PlayerControl& sample = samples[i];
    if (sample.TurnId != turnId) continue;
    // With the clock at 2.0 and samples at 1.0, 1.5 and 2.5, the first is dropped because 1.5 is
    // behind the clock, and the second is kept because 2.5 is not.
    if (i + 1 < samples.size() && samples[i + 1].TurnTime < state->time) continue;
    // Inner routines are named locals: g++ 12 mishandles temporaries with
    // destructors inside a co_await expression.
    engine::Routine step = MoveFromToState(state->lastAccepted, sample, state);
    co_await std::move(step);
    // Stored only once the step has finished, so a run stopped midway leaves the previous sample
    // as the start for the next run.
    state->lastAccepted = sample;
  }
}

engine::Routine MoveFromToState(std::optional<XaBocce::PlayerControl> from, XaBocce::PlayerControl to,
                                StatePtr state) {
  if (!state) co_return;
  PuppetState& s = *state;
  // Without an earlier sample there is nothing to interpolate, so the aim values are set at once
  // and the clock jumps to the sample's time.
  if (!from) {
    s.mainAngle = to.Angle;
    s.intensity = to.PowerPercent;
    s.intensityDistance = to.VerticalDistance;
    SetSelectedBall(s, to.BallType);
    if (to.State == XaBocce::PlayerControlState::SelectingBall) {
      OpenPanel(s);
      s.time = to.TurnTime;
      co_return;
    }
    engine::Routine close = ClosePanel(state, to.BallType);
    co_await std::move(close);
    ShowState(s, to.IsHorizontalMove);
    s.time = to.TurnTime;
    co_return;
  }

  // The start values come from the state and not from the earlier sample, so an interrupted step
  // continues from the values last drawn.
  const Vector3 startPosition = s.position;
  const float startAngle = s.mainAngle;
  const float startIntensity = s.intensity;
  const float startDistance = s.intensityDistance;
  const Vector2 startFinger = s.fingerPosition;
  const Vector3 offset = Match(s) ? Match(s)->gameOffset : Vector3();
  const Vector3 endPosition = offset + BPUtil::ToV3(to.Position);
  const Vector2 endFinger = BPUtil::ToV2(to.FingerPosViewport);
  SetSelectedBall(s, from->BallType);
  // The clock is never set back. If it is already past the target's TurnTime, the loop is skipped
  // and only the steps after it apply.
  s.time = std::max(s.time, from->TurnTime);
  // The test comes before the clock advances, so the last pass can overshoot: with a target of
  // 2.0, a clock of 1.98 and a frame of 0.03 it draws at 2.01, and the next step starts from
  // there.
  while (s.time <= to.TurnTime) {
    s.time += engine::Time::DeltaTime();
    const float n = Mathf::InverseLerp(from->TurnTime, to.TurnTime, s.time);
    s.intensity = Mathf::Lerp(startIntensity, to.PowerPercent, n);
    s.mainAngle = Mathf::Lerp(startAngle, to.Angle, n);
    s.intensityDistance = Mathf::Lerp(startDistance, to.VerticalDistance, n);
    s.position = Vector3::Lerp(startPosition, endPosition, n);
    s.fingerPosition = Vector2::Lerp(startFinger, endFinger, n);
    // Between two samples the finger counts as down only if both have it down; after the loop the
    // target's own value applies.
    s.isFingerDown = from->IsFingerDown && to.IsFingerDown;
    ShowState(s, from->IsHorizontalMove || to.IsHorizontalMove);
    co_yield engine::NextFrame{};
  }
  s.isFingerDown = to.IsFingerDown;
  if (to.State == XaBocce::PlayerControlState::SelectingBall) {
    OpenPanel(s);
    co_return;
  }
  SetSelectedBall(s, to.BallType);
  engine::Routine close = ClosePanel(state, to.BallType);
  co_await std::move(close);
  ShowState(s, to.IsHorizontalMove);
}

// ------------------------------------------------------------ drawing

void ShowState(PuppetState& s, bool isMovingPosition) {
  BocceBall* ball = s.turn.ball.Get();
  if (!ball) return;
  GameArguments* ga = Match(s);
  GameMechanicsUI* ui = Hub(s);
  CameraBehaviour* cam = Cam(s);
  BocceGameScreen* screen = Screen(s);
  const Vector3 initial = InitialPosition(s);

  ball->GetTransform()->SetPosition(s.position);
  ball->SetLookLocalRotation(ball->RotationForPosition(s.position, initial));
  const Quaternion r = Quaternion::AngleAxis(s.mainAngle, Vector3::Up());
  // The camera keeps its saved offset from the ball and turns with the aim. With the initial ball
  // position at (0, 0, 0) and the saved camera at (0, 2, -5), angle 0 puts it at the ball plus (0,
  // 2, -5), and half a turn at the ball plus (0, 2, 5).
  if (cam)
    cam->GetTransform()->SetPositionAndRotation(s.position - r * (initial - cam->savedPosition()),
                                                r * cam->savedRotation());
  if (screen)
    if (InputShow* finger = screen->inputShow.Get())
      finger->ShowViewportPos(s.fingerPosition, ga ? ga->uiCamera.Get() : nullptr, cam ? cam->Camera() : nullptr,
                              s.isFingerDown);
  if (!ui) return;
  BocceBall* uiBall = ui->uiBall();
  // isPanelOpen stays set until the closing flight ends, so the ball in play is kept hidden here
  // during that flight too.
  if (s.isPanelOpen) {
    ball->GetGameObject()->SetActive(false);
    ui->HideAimingWidgets();
    Xa::Hide(ui->trajectoryPointer);
    return;
  }
  ball->GetGameObject()->SetActive(true);
  if (isMovingPosition) {
    Xa::Hide(ui->trajectoryPointer);
    ui->HideAimingWidgets();
    return;
  }
  if (TrajectoryPointer* pointer = ui->trajectoryPointer.Get()) {
    // The pointer takes the negated angle, while the camera and the arrow use mainAngle with its
    // own sign.
    pointer->Show(ball->GetTransform()->Position(), -s.mainAngle);
    if (s.ballProperties) pointer->SetSize(s.ballProperties->aimLength);
    pointer->SetColor(BPUtil::GetColor(OwnerIndex(s)));
  }
  // An intensity exactly at the threshold still counts as no pull, so only the pointer is left
  // showing the aim.
  if (s.intensity <= AimingControl::TouchState::minEnoughIntensity) {
    if (uiBall) uiBall->GetGameObject()->SetActive(false);
    ui->HideAimingWidgets();
    return;
  }
  const Vector3 ballPosition = ball->GetTransform()->Position();
  BocceHumanPlayer::SetBallPosition(uiBall, ballPosition, s.mainAngle, s.intensity, initial);
  if (uiBall) uiBall->GetGameObject()->SetActive(true);
  if (ArrowImage3D* arrow = ui->arrow.Get()) {
    arrow->Show(s.intensity, r * Vector3::Forward(), ballPosition, s.ballProperties.get(), s.mainAngle);
    arrow->GetGameObject()->SetActive(true);
  }
  if (s.ballProperties)
    if (TrajectoryPlot* plot = ui->trajectoryPlot.Get()) {
      const LaunchBallParams launch =
          LaunchBallParams::GetLaunchBallParams(s.intensity, *s.ballProperties, *ball, s.mainAngle, 0, 1, 0);
      TrajectoryPlot::TrajectoryArguments args;
      args.velocity = launch.velocity;
      args.ball = ball;
      args.cameraTransform = cam ? cam->GetTransform() : nullptr;
      args.gameArguments = ga;
      args.isThrow = s.ballProperties->ballType == BocceBallsDB::BallType::Throw;
      plot->Show(args);
      plot->GetGameObject()->SetActive(true);
    }
  // While pulled, the UI ball stands in for the ball in play, which is activated again near the
  // start of the next draw.
  ball->GetGameObject()->SetActive(false);
  if (RubberBand3D* band = ui->rubberBand3D.Get())
    band->Show(s.intensity, ballPosition, uiBall ? uiBall->GetTransform()->Position() : ballPosition);
}

// ------------------------------------------------------------ ball choice

void SetSelectedBall(PuppetState& s, const BallAndLevel& bl) {
  // An entry without a ball is ignored and the previous choice stays, which covers a failed lookup
  // by id.
  if (!bl.ball) return;
  s.ballAndLevel = bl;
  s.ballProperties = bl.ball->GetBallProperties(bl.level);
  if (BocceBall* ball = s.turn.ball.Get()) {
    ball->GetGameObject()->SetActive(true);
    ball->SetLook(bl);
  }
  if (GameMechanicsUI* ui = Hub(s))
    if (BocceBall* uiBall = ui->uiBall()) uiBall->SetLook(bl);
}

void SetSelectedBall(PuppetState& s, const std::string& ballId) {
  // Only the name is compared, so the same ball at another level does not count as a change.
  if (s.ball() && s.ball()->name == ballId) return;
  SetSelectedBall(s, GetBallAndLevel(s, ballId));
}

BallAndLevel GetBallAndLevel(PuppetState& s, const std::string& ballId) {
  for (const BallAndLevel& bl : s.turn.availableBalls)
    if (bl.ball && bl.ball->name == ballId) return bl;
  engine::Log::Error("SHOLUD NOT NEED TO GET BALL AND LEVEL LIKE THIS");
  // A ball that was not offered is taken at level 0, and without a catalogue the result has no
  // ball.
  BocceBallsDB* db = Match(s) ? Match(s)->bocceBallsDB.Get() : nullptr;
  return BallAndLevel(db ? db->GetBall(ballId) : nullptr, 0);
}

// ------------------------------------------------------------ panel

void OpenPanel(PuppetState& s) {
  // Successive SelectingBall samples each call this, and the guard keeps an open panel from being
  // built again.
  if (s.isPanelOpen) return;
  GameMechanicsUI* ui = Hub(s);
  BocceGameScreen* screen = Screen(s);
  if (screen) {
    screen->HideBallDescriptionContainers();
    screen->HidePlayerWidgets();
  }
  if (ui) ui->HidePlayerWidgets();
  if (BocceBall* ball = s.turn.ball.Get()) ball->GetGameObject()->SetActive(false);
  if (BallPanel3D* panel = ui ? ui->ballPanel3D.Get() : nullptr) {
    BallPanel3D::InitParameters init;
    init.backgroundColor = engine::Color(0, 0, 0, 0);
    for (const BallAndLevel& bl : s.turn.availableBalls) init.buttons.emplace_back(bl);
    init.panelUI = screen ? screen->selectBallPanelUI : nullptr;
    init.uiCamera = screen ? screen->uiCamera() : nullptr;
    init.plyrInt = OwnerIndex(s);
    init.screen = screen;
    init.flip = true;
    init.turn = s.turn;
    panel->Init(std::move(init));
  }
  s.isPanelOpen = true;
  s.isPanelClosing = false;
}

engine::Routine ClosePanel(StatePtr state, std::string blId) {
  if (!state || !state->isPanelOpen || state->isPanelClosing) co_return;
  GameMechanicsUI* ui = Hub(*state);
  BallPanel3D* panel = ui ? ui->ballPanel3D.Get() : nullptr;
  BallPanel3DBall* panelBall = panel ? panel->GetBall(blId) : nullptr;
  // A ball that is not on the panel has nothing to fly in, so the panel closes at once.
  if (!panelBall) {
    SaveClosePanel(*state);
    co_return;
  }
  // Set before the wait, so a second call during the flight returns early instead of starting
  // another one.
  state->isPanelClosing = true;
  if (BocceBall* ball = state->turn.ball.Get()) ball->GetGameObject()->SetActive(false);
  // The callback holds the state by shared pointer, so the state is still alive when the flight
  // ends.
  engine::Delegate<void()> done = [state] {
    if (BocceBall* ball = state->turn.ball.Get()) ball->GetGameObject()->SetActive(true);
    SaveClosePanel(*state);
  };
  engine::Routine flyIn = BocceHumanPlayer::MoveUIBallToPosition(panelBall, state->turn, std::move(done));
  co_await std::move(flyIn);
}

void SaveClosePanel(PuppetState& s) {
  s.isPanelClosing = false;
  GameMechanicsUI* ui = Hub(s);
  BocceGameScreen* screen = Screen(s);
  if (screen) SetActive(screen->selectBallPanelUI.Get(), false);
  if (ui)
    if (BallPanel3D* panel = ui->ballPanel3D.Get()) panel->Hide();
  s.isPanelOpen = false;
  // This shows the current choice, so the ball must be selected before the panel closes, as
  // MoveFromToState does.
  if (screen)
    if (BallDescriptionContainer* description = screen->BallDescriptionForPlayer(OwnerIndex(s)))
      description->Show(s.ballAndLevel);
}

}  // namespace PuppetReplay
