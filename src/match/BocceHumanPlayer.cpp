/*
 * Plays one touch turn at a time, driven by a single routine field that Update advances each
 * frame. That field holds either the endless aim loop, which keeps the camera and pointer in step
 * with the ball, or the short flight of a picked ball, whose completion puts the aim loop back.
 * Touch callbacks change the aim angle, the sideways offset and the selected ball, and the release
 * turns them into launch values for the turn's completion callback. StartTurn has to come first,
 * since it resets this shared state and connects the callbacks. Scene objects may be missing, so
 * most steps look them up afresh through the turn and do without those that are gone.
 */
#include "src/match/BocceHumanPlayer.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/content/ArtScene.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/match/BPUtil.h"
#include "src/match/BallPanel3D.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/GameArguments.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/ViewMath.h"
#include "src/physics/BocceBall.h"
#include "src/profile/XaPlayerSettings.h"

namespace Mathf = engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// This and the lookups below return null when the turn has no game arguments or the object is
// gone, so callers test the result instead of the whole chain.
GameMechanicsUI* HubOf(const BoccePlayer::StartTurnArguments& t) {
  return t.gameArguments ? t.gameArguments->ui.Get() : nullptr;
}
BocceGameScreen* ScreenOf(const BoccePlayer::StartTurnArguments& t) {
  return t.gameArguments ? t.gameArguments->gameScreen.Get() : nullptr;
}
CameraBehaviour* CameraOf(const BoccePlayer::StartTurnArguments& t) {
  GameMechanicsUI* ui = HubOf(t);
  return ui ? ui->cameraBehaviour.Get() : nullptr;
}
ArtScene* ArenaOf(const BoccePlayer::StartTurnArguments& t) {
  return t.gameArguments ? t.gameArguments->artScene.Get() : nullptr;
}
// A null or destroyed component is passed over, which lets callers hand in the result of a handle
// unchecked.
void SetActive(engine::Component* c, bool active) {
  if (engine::IsLive(c)) c->GetGameObject()->SetActive(active);
}

}  // namespace

// ------------------------------------------------------------ turn

std::vector<BallAndLevel> BocceHumanPlayer::OfferedBalls(const StartTurnArguments& t) {
  // The normal path: a list supplied by the caller is returned unchanged and nothing is logged.
  if (!t.availableBalls.empty()) return t.availableBalls;
  std::vector<BallAndLevel> out;
  BocceBallsDB* db = t.gameArguments ? t.gameArguments->bocceBallsDB.Get() : nullptr;
  if (db) {
    if (t.isTarget) {
      const std::vector<BallAndLevel> palinas = db->GetAvailablePalinasWithLevels();
      if (!palinas.empty()) out.push_back(palinas.front());
    } else if (BocceBallsDB::Ball* fallback = db->GetDefaultBall()) {
      out.emplace_back(fallback, fallback->levelIndex(XaPlayerSettings::PlayerCards()));
    }
  }
  // The error is logged in both fallback cases. The empty case needs its own text because
  // out.front() is not valid on an empty list.
  engine::Log::Error(out.empty() ? std::string("A turn offered no ball and the catalogue has none to offer")
                                 : "A turn offered no ball; throwing the catalogue's " + out.front().ball->name);
  return out;
}

void BocceHumanPlayer::StartTurn(StartTurnArguments t) {
  turn = std::move(t);
  turn.isTurnStarted = true;
  turn.isTurnComplete = false;
  // OfferedBalls reads this same list and returns a new one by value, so assigning the result back
  // is fine. From here on the panel and the first selection use the completed list.
  turn.availableBalls = OfferedBalls(turn);
  blPanelState = {};
  mainAngle = 0;
  turnTime = 0;
  aimPositionOffset = Vector3();

  // Selecting also activates the scene ball; OpenPanel at the end of this method hides it again
  // until a pick has landed.
  if (!turn.availableBalls.empty()) SetSelectedBall(turn.availableBalls.front());
  GameMechanicsUI* ui = HubOf(turn);
  BocceGameScreen* screen = ScreenOf(turn);
  CameraBehaviour* cam = CameraOf(turn);
  ArtScene* arena = ArenaOf(turn);
  BocceBall* ball = turn.ball.Get();
  if (ball) {
    ball->CreateShadow(arena);
    ball->HideOutline();
  }
  BocceBall* uiBall = ui ? ui->uiBall() : nullptr;
  if (uiBall) {
    uiBall->Init({});
    uiBall->CreateShadow(arena);
    uiBall->SetLook(selectedBallAndLevel);
  }
  if (ball && ui) {
    const Quaternion look = ball->RotationForPosition(ball->GetTransform()->Position(), ui->InitialBallPosition());
    // The scene ball and the UI ball get the same offset and look rotation, because they take each
    // other's place on screen during a pull.
    for (BocceBall* b : {ball, uiBall}) {
      if (!b) continue;
      b->SetLookLocalRotationOffset(turn.ballLookRotation);
      b->SetLookLocalRotation(look);
    }
  }
  if (screen) {
    if (AimingControl* aiming = screen->aimingControl.Get()) {
      AimingControl::AimingArguments args;
      args.worldCamera = cam ? cam->Camera() : nullptr;
      args.ballTransform = ball ? ball->GetTransform() : nullptr;
      args.onAimChange = engine::Delegate<void(AimingControl::TouchState)>(this, &BocceHumanPlayer::OnAimChange);
      args.onComplete = engine::Delegate<void(AimingControl::TouchState)>(this, &BocceHumanPlayer::OnAimRelease);
      // The game arguments need no check here: a screen was found, and ScreenOf returns null
      // without them.
      args.uiCamera = turn.gameArguments->uiCamera;
      aiming->Show(std::move(args));
    }
    if (MoveCameraControl* drag = screen->moveCameraControl.Get())
      drag->Show(engine::Delegate<void(Vector3)>(this, &BocceHumanPlayer::OnCameraChange));
    if (AimingControl* aiming = screen->aimingControl.Get()) aiming->hideStretchImage = true;
  }
  action = DoAim(this);
  // Steps the aim loop once right away, so the camera is placed for the reset angle without
  // waiting for the next Update. It runs before OpenPanel because ShowAim draws the pointer only
  // while the panel is closed, and OpenPanel then hides the widgets.
  Xa::UpdateEnumerator(action);
  OpenPanel();
}

void BocceHumanPlayer::Update() {
  // Time since StartTurn, panel and flight included; GetPlayerControl reports it.
  turnTime += engine::Time::DeltaTime();
  // Steps whichever routine is in the field. During the flight that is not the aim loop, so
  // ShowAim does not run from here until the ball has landed.
  Xa::UpdateEnumerator(action);
}

// The player is a plain object that owns this routine (its action field),
// so it outlives every wait; the scene objects are read again each frame.
engine::Routine BocceHumanPlayer::DoAim(BocceHumanPlayer* self) {
  // Has no exit of its own; it stops when another routine is put into the action field.
  for (;;) {
    self->ShowAim();
    co_yield engine::NextFrame{};
  }
}

// Stores the choice even when there is no scene ball, since the launch values and the snapshot
// take their properties from the stored ball.
void BocceHumanPlayer::SetSelectedBall(const BallAndLevel& bl) {
  selectedBallAndLevel = bl;
  if (BocceBall* ball = turn.ball.Get()) {
    ball->GetGameObject()->SetActive(true);
    ball->SetLook(bl);
  }
}

// ------------------------------------------------------------ ball panel

void BocceHumanPlayer::OpenPanel() {
  // Also called in the middle of a turn, through the callback that OnFlyInComplete gives to
  // ShowOpen. The aim angle and the sideways offset are left alone, so reopening the panel does
  // not lose the player's aim.
  blPanelState.open = true;
  blPanelState.closing = false;
  GameMechanicsUI* ui = HubOf(turn);
  BocceGameScreen* screen = ScreenOf(turn);
  if (screen) {
    screen->HideBallDescriptionContainers();
    screen->HidePlayerWidgets();
  }
  if (ui) ui->HidePlayerWidgets();
  // Both balls are hidden while the panel is open. The flight shows the UI ball again, and
  // OnFlyInComplete shows the scene ball.
  if (BocceBall* ball = turn.ball.Get()) ball->GetGameObject()->SetActive(false);
  if (ui && ui->uiBall()) ui->uiBall()->GetGameObject()->SetActive(false);

  BallPanel3D* panel = ui ? ui->ballPanel3D.Get() : nullptr;
  if (!panel) return;
  BallPanel3D::InitParameters init;
  for (const BallAndLevel& bl : turn.availableBalls) init.buttons.emplace_back(bl);
  init.onClick = engine::Delegate<void(BallPanel3DBall*)>(this, &BocceHumanPlayer::OnBallSelected);
  init.panelUI = screen ? screen->selectBallPanelUI : nullptr;
  init.uiCamera = screen ? screen->uiCamera() : nullptr;
  init.plyrInt = data.playerIndex;
  init.screen = screen;
  // The panel is mirrored for the player with index 1 only.
  init.flip = data.playerIndex == 1;
  init.turn = turn;
  panel->Init(std::move(init));
}

void BocceHumanPlayer::OnBallSelected(BallPanel3DBall* button) {
  // A panel left from a finished turn takes no picks.
  if (!isInTurn() || !engine::IsLive(button)) return;
  BocceGameScreen* screen = ScreenOf(turn);
  if (screen) Xa::Hide(screen->selectBallPanelUI);
  // The panel still counts as open during the flight, but with closing set GetPlayerControl
  // already reports aiming instead of selecting.
  blPanelState.closing = true;
  const BallAndLevel picked = button->ballAndLevel();
  selectedBallAndLevel = picked;
  // Replaces the aim loop in the field. The picked ball is captured by value, because the panel
  // button may be gone by the time the flight ends.
  action = MoveUIBallToPosition(button, turn, [this, picked] { OnFlyInComplete(picked); });
  // The first step runs up to the first wait, so the panel ball is swapped for the UI ball in the
  // same call as the tap.
  Xa::UpdateEnumerator(action);
}

void BocceHumanPlayer::OnFlyInComplete(BallAndLevel picked) {
  // Cleared first, because ShowAim draws no pointer while the panel counts as open, and the
  // OnAimChange call below can reach ShowAim.
  blPanelState.open = false;
  blPanelState.closing = false;
  GameMechanicsUI* ui = HubOf(turn);
  BocceGameScreen* screen = ScreenOf(turn);
  if (ui)
    if (BallPanel3D* panel = ui->ballPanel3D.Get()) panel->Hide();
  if (screen)
    if (SelectBallPanelUI* panelUI = screen->selectBallPanelUI.Get())
      panelUI->ShowOpen(engine::Delegate<void()>(this, &BocceHumanPlayer::OpenPanel));
  if (ui && ui->uiBall()) ui->uiBall()->SetLook(picked);
  selectedBallAndLevel = picked;
  if (screen) {
    if (AimingControl* aiming = screen->aimingControl.Get()) {
      aiming->Reshow();
      // Replays the control's current state, so the widgets and the ball's visibility match it at
      // once. With no finger down this hides the aiming widgets and shows the scene ball.
      OnAimChange(aiming->state);
    }
    if (MoveCameraControl* drag = screen->moveCameraControl.Get())
      drag->Show(engine::Delegate<void(Vector3)>(this, &BocceHumanPlayer::OnCameraChange));
  }
  SetSelectedBall(picked);
  // Puts the aim loop back in place of the flight, so the camera and the pointer follow the ball
  // again.
  action = DoAim(this);
  if (screen)
    if (BallDescriptionContainer* description = screen->BallDescriptionForPlayer(data.playerIndex))
      description->Show(picked);
}

engine::Routine BocceHumanPlayer::MoveUIBallToPosition(engine::Ref<BallPanel3DBall> button, StartTurnArguments t,
                                                       engine::Delegate<void()> onComplete) {
  // A coroutine keeps its parameters in its frame, so the turn is taken by value and the button by
  // handle; a reference could dangle after the first wait. As a static method it touches no player
  // state and reports back only through onComplete.
  GameMechanicsUI* ui = HubOf(t);
  CameraBehaviour* cam = CameraOf(t);
  BocceBall* ball = t.ball.Get();
  BocceBall* uiBall = ui ? ui->uiBall() : nullptr;
  BallPanel3D* panel = button ? button->ia.panel : nullptr;
  // Without these objects there is nothing to animate, but the completion still has to run: for
  // the human player it is what clears the panel state and brings the aim loop back.
  if (!ball || !uiBall || !button) {
    if (onComplete) onComplete();
    co_return;
  }
  const BallAndLevel picked = button->ballAndLevel();
  // The hub is not null here, since the UI ball tested above can only come from it.
  const Vector3 initial = ui->InitialBallPosition();

  // The panel ball hands over to the UI ball where it is seen.
  engine::GameObject* look = button->ballLook.Get();
  // Pose and rotation are taken from the panel ball's visible part, or from the button itself for
  // the position when there is none.
  const Quaternion panelRotation = look ? look->GetTransform()->Rotation() : Quaternion::Identity();
  const Vector3 panelBallPosition = look ? look->GetTransform()->Position() : button->GetTransform()->Position();
  if (look) look->SetActive(false);

  ball->SetLook(picked);
  ball->SetLookLocalRotationOffset(t.ballLookRotation);
  const Quaternion r = ball->RotationForPosition(ball->GetTransform()->Position(), initial);
  ball->SetLookLocalRotation(r);
  // The UI ball flies with an identity offset, so the turn's offset is folded into the rotation it
  // has to reach.
  const Quaternion endLook = t.ballLookRotation * r;

  uiBall->Init({});
  uiBall->SetLook(picked);
  uiBall->SetLookLocalRotationOffset(Quaternion::Identity());
  uiBall->SetLookLocalRotation(Quaternion::Identity());

  engine::Camera* matchCamera = cam ? cam->Camera() : nullptr;
  engine::Camera* panelCamera = panel ? panel->panelCamera.Get() : nullptr;
  const Vector3 endPosition = ball->GetTransform()->Position();
  const Vector3 endScale = ball->GetTransform()->LocalScale();
  const Quaternion endRotation = ball->GetTransform()->Rotation();
  // Without both cameras the start equals the end: the ball then turns in place instead of flying.
  Vector3 startPosition = endPosition;
  Vector3 startScale = endScale;
  if (matchCamera && panelCamera) {
    const float d = Vector3::Distance(panelBallPosition, panelCamera->GetTransform()->Position());
    Vector3 s = panelCamera->WorldToScreenPoint(panelBallPosition);
    s.z = 0;
    // The panel ball is seen by another camera. Its screen point is sent back through the match
    // camera and followed for the same distance d, so the UI ball starts at the spot on screen
    // where the panel ball was.
    const ViewMath::Ray ray = ViewMath::ScreenPointToRay(*matchCamera, s);
    startPosition = ray.origin + ray.direction * d;
    const float panelHeight = ViewMath::FrustrumHeightAtPoint(*panelCamera, panelBallPosition);
    // Keeps the apparent size across the two cameras. If the panel camera sees a height of 2 at
    // its ball and the match camera 4 at the start point, k is 2 and the doubled ball fills the
    // same share of the view. A height of 0 would divide by zero, so k falls back to 1.
    const float k = panelHeight > 0 ? ViewMath::FrustrumHeightAtPoint(*matchCamera, startPosition) / panelHeight : 1;
    startScale = button->compositeBallScale() * k;
  }
  uiBall->GetTransform()->SetPosition(startPosition);
  uiBall->GetTransform()->SetLocalScale(startScale);
  uiBall->GetGameObject()->SetActive(true);
  if (cam) {
    // For the flight the UI ball is put on the top camera's layer; the end of the routine moves it
    // back to the normal one.
    cam->ShowTopCamera();
    cam->SetTopCameraLayer(uiBall->GetTransform());
  }
  // Across the waits the scene objects are held by handle and read again
  // each frame: a snapshot or a torn-down match may destroy any of them.
  const engine::Ref<BocceBall> ballRef(ball), uiBallRef(uiBall);
  const engine::Ref<BallPanel3D> panelRef(panel);
  const engine::Ref<CameraBehaviour> camRef(cam);
  // Leaves one frame with the ball at its start. The clock below begins with the next frame's
  // delta.
  co_yield engine::NextFrame{};

  float elapsed = 0;
  for (;;) {
    elapsed += engine::Time::DeltaTime();
    const float n = Mathf::InverseLerp(0, kFlyInSeconds, elapsed);
    if (BocceBall* flying = uiBallRef.Get()) {
      engine::Transform* u = flying->GetTransform();
      // Height follows the cube of n and lags behind the other axes: after 0.15 s n is 0.5, so x
      // and z are halfway while y has covered only 0.125 of its way.
      u->SetPosition({Mathf::Lerp(startPosition.x, endPosition.x, n), Mathf::Lerp(startPosition.y, endPosition.y, n * n * n),
                      Mathf::Lerp(startPosition.z, endPosition.z, n)});
      u->SetLocalScale(Vector3::Lerp(startScale, endScale, n));
      u->SetRotation(Quaternion::Lerp(panelRotation, endRotation, n));
      flying->SetLookLocalRotation(Quaternion::Lerp(Quaternion::Identity(), endLook, n));
    }
    // The factor 6 makes the shadow reach zero at n = 1/6, which is 0.05 s into the flight.
    if (BallPanel3DBall* b = button.Get()) b->SetShadowAlpha(Mathf::Lerp(1, 0, 6 * n));
    if (BallPanel3D* p = panelRef.Get()) p->MovePanelOut(n);
    // Tested after the placement, so the frame that passes the limit still moves the ball before
    // the loop ends.
    if (elapsed > kFlyInSeconds) break;
    co_yield engine::NextFrame{};
  }
  if (CameraBehaviour* c = camRef.Get()) {
    c->ShowNormalCamera();
    if (BocceBall* flying = uiBallRef.Get()) c->SetNormalCameraLayer(flying->GetTransform());
  }
  if (BallPanel3D* p = panelRef.Get()) p->Hide();
  // The flight ran with an identity offset. The scene ball's offset is given to the UI ball now,
  // because later pulls set only its look rotation.
  if (uiBallRef && ballRef) uiBallRef->SetLookLocalRotationOffset(ballRef->localRotOffset);
  // Runs last, with the cameras back to normal and the panel hidden, since the callback starts the
  // next stage.
  if (onComplete) onComplete();
}

// ------------------------------------------------------------ aiming

void BocceHumanPlayer::ShowAim() {
  GameMechanicsUI* ui = HubOf(turn);
  CameraBehaviour* cam = CameraOf(turn);
  BocceBall* ball = turn.ball.Get();
  if (!ui || !ball) return;
  const Quaternion q = Quaternion::AngleAxis(mainAngle, Vector3::Up());
  const Vector3 ballPosition = ball->GetTransform()->Position();
  // Moves the camera around the ball at its saved distance. With angle 0, an initial ball position
  // of (0, 0, 0) and a saved camera at (0, 2, -5), a ball at (1, 0, 0) puts the camera at (1, 2,
  // -5). At the initial position with angle 0 it is exactly the saved pose.
  if (cam)
    cam->GetTransform()->SetPositionAndRotation(ballPosition - q * (ui->InitialBallPosition() - cam->savedPosition()),
                                                q * cam->savedRotation());
  // The camera is placed even with the panel open; only the pointer is left out.
  if (blPanelState.open) return;
  if (TrajectoryPointer* pointer = ui->trajectoryPointer.Get()) {
    pointer->Show(ballPosition, -mainAngle);
    if (std::shared_ptr<BallProperties> p = selecteBallProperties()) pointer->SetSize(p->aimLength);
    pointer->SetColor(BPUtil::GetColor(data.playerIndex));
  }
}

void BocceHumanPlayer::OnCameraChange(Vector3 offset) {
  // A drag of 400 units turns the aim by 10 degrees, and 1200 units go from the centre to the
  // limit. The camera and pointer pick up the new angle the next time ShowAim runs.
  mainAngle += kAnglePerDrag * offset.x;
  // The limit is applied to the size and the sign is put back afterwards: -37 becomes 30 and then
  // -30.
  mainAngle = std::copysign(std::min(std::fabs(mainAngle), kMaxAngle), mainAngle);
}

void BocceHumanPlayer::OnAimChange(AimingControl::TouchState state) {
  GameMechanicsUI* ui = HubOf(turn);
  BocceBall* ball = turn.ball.Get();
  if (!ui || !ball) return;
  // A slide needs no intensity, but a pull must reach the least one. Anything else clears the
  // widgets and shows the scene ball, which an earlier pull may have hidden.
  if (!(state.isPressed && state.currentPosition.isOK && state.isDirectionDetermined &&
        (state.isIntensityEnough() || state.isHorizontalDirection()))) {
    ui->HideAimingWidgets();
    ball->GetGameObject()->SetActive(true);
    return;
  }
  const Vector3 initial = ui->InitialBallPosition();
  if (state.isHorizontalDirection()) {
    const float dx = state.currentPosition.screenPosition.x - state.previousPosition.screenPosition.x;
    const float halfWidth = static_cast<float>(engine::Screen::Width()) * 0.5f;
    // The step depends on how much of half the screen the finger crossed since the last event, up
    // to 2 units. On a screen 1000 wide, dx = 50 gives 50/500 = 0.1 and a step of 0.2; dx = -50
    // gives -0.2.
    const float step = (dx > 0 ? 1.0f : (dx < 0 ? -1.0f : 0.0f)) *
                       Mathf::Lerp(0, 2, Mathf::InverseLerp(0, halfWidth, std::fabs(dx)));
    aimPositionOffset.x += step;
    // The running total is clamped, not the step, so sliding on past the edge stores up nothing
    // that must be undone on the way back. Without an arena there is no limit.
    if (ArtScene* arena = ArenaOf(turn)) aimPositionOffset.x = arena->MoveBallRange().Clamp(aimPositionOffset.x);
    const Vector3 base = ui->ballPosition ? ui->ballPosition->Position() : initial;
    // Placed from the fixed base plus the total offset, not from the ball's last position, so
    // moves do not add up twice.
    ball->GetTransform()->SetPosition(base + aimPositionOffset);
    ball->SetLookLocalRotation(ball->RotationForPosition(ball->GetTransform()->Position(), initial));
    ball->ManualLateUpdate();
    // Called directly so that the camera and pointer follow the slide in this call, not only at
    // the next Update.
    ShowAim();
    return;
  }

  BocceBall* uiBall = ui->uiBall();
  Xa::Show(ui->arrow);
  if (uiBall) uiBall->GetGameObject()->SetActive(true);
  // The UI ball swings back in place of the scene ball, which is hidden but not moved; its
  // position stays the origin for the arrow, the band and the launch.
  ball->GetGameObject()->SetActive(false);
  const Vector3 ballPosition = ball->GetTransform()->Position();
  SetBallPosition(uiBall, ballPosition, mainAngle, state.intensity, initial);
  // The preview uses no offset and no swing. OnAimRelease passes the arrow's own values instead,
  // so the real throw can differ from the plotted line.
  const LaunchBallParams launch = GetLaunchBallParams(state, 0, 0);
  const std::shared_ptr<BallProperties> properties = selecteBallProperties();
  if (ArrowImage3D* arrow = ui->arrow.Get())
    arrow->Show(state.intensity, launch.directionOnFloor.Normalized(), ballPosition, properties.get(), mainAngle);
  // Without a UI ball the band starts and ends at the scene ball.
  if (RubberBand3D* band = ui->rubberBand3D.Get())
    band->Show(state.intensity, ballPosition, uiBall ? uiBall->GetTransform()->Position() : ballPosition);
  if (TrajectoryPlot* plot = ui->trajectoryPlot.Get()) {
    TrajectoryPlot::TrajectoryArguments args;
    args.velocity = launch.velocity;
    args.ball = ball;
    CameraBehaviour* cam = CameraOf(turn);
    args.cameraTransform = cam ? cam->GetTransform() : nullptr;
    args.gameArguments = turn.gameArguments;
    args.isThrow = properties && properties->ballType == BocceBallsDB::BallType::Throw;
    plot->Show(args);
    if (engine::GameObject* line = plot->lineRenderer.Get()) line->SetActive(true);
  }
}

LaunchBallParams BocceHumanPlayer::GetLaunchBallParams(const AimingControl::TouchState& state, float realOffset,
                                                       float swingN) {
  const std::shared_ptr<BallProperties> properties = selecteBallProperties();
  BocceBall* ball = turn.ball.Get();
  // Callers get default launch values when the ball or its properties are missing.
  if (!properties || !ball) return {};
  ArtScene* arena = ArenaOf(turn);
  return LaunchBallParams::GetLaunchBallParams(state.intensity, *properties, *ball, mainAngle, realOffset,
                                               arena ? arena->velocityMult : 1, swingN);
}

void BocceHumanPlayer::OnAimRelease(AimingControl::TouchState touchState) {
  GameMechanicsUI* ui = HubOf(turn);
  BocceGameScreen* screen = ScreenOf(turn);
  if (!isInTurn()) return;
  // A slide throws nothing, however far it went, and its offset stays in place for the next
  // gesture.
  if ((touchState.isDirectionDetermined && touchState.isHorizontalDirection()) || !touchState.isIntensityEnough()) {
    if (ui) ui->HideAimingWidgets();
    if (screen) SetActive(screen->aimingControl.Get(), true);
    return;
  }
  const std::shared_ptr<BallProperties> properties = selecteBallProperties();
  ArrowImage3D* arrow = ui ? ui->arrow.Get() : nullptr;
  const float realOffset = arrow ? arrow->GetRealOffset(properties.get()) : 0;
  const LaunchBallParams launch = GetLaunchBallParams(touchState, realOffset, arrow ? arrow->swingN() : 0);
  // The pull hid the scene ball; it is needed again for the throw.
  if (BocceBall* ball = turn.ball.Get()) ball->GetGameObject()->SetActive(true);
  // Set before the callback runs, so another release for this turn is turned away by isInTurn.
  turn.isTurnComplete = true;
  TurnCompleteArguments done;
  done.ball = turn.ball;
  done.launch = launch;
  done.ballAndLevel = selectedBallAndLevel;
  if (turn.onComplete) {
    // Called through a copy, because the callback may lead to another StartTurn, which overwrites
    // the turn together with its delegate.
    const auto callback = turn.onComplete;
    callback(done);
  }
}

// ------------------------------------------------------------ snapshot and hands

XaBocce::PlayerControl BocceHumanPlayer::GetPlayerControl() {
  XaBocce::PlayerControl c;
  c.MessageType = XaBocce::MsgType::MtPlayerControl;
  c.TurnTime = turnTime;
  if (turn.startTurn) c.TurnId = turn.startTurn->turnId;
  c.Angle = mainAngle;
  if (std::shared_ptr<BallProperties> p = selecteBallProperties()) c.BallType = p->name;
  // Reports selecting only while the panel waits for a pick; the flight already counts as aiming.
  c.State = blPanelState.open && !blPanelState.closing ? XaBocce::PlayerControlState::SelectingBall
                                                       : XaBocce::PlayerControlState::Aiming;
  const Vector3 offset = turn.gameArguments ? turn.gameArguments->gameOffset : Vector3();
  // Sent relative to the game's offset: a ball at (12, 0, 3) with an offset of (10, 0, 0) goes out
  // as (2, 0, 3).
  if (BocceBall* ball = turn.ball.Get()) c.Position = BPUtil::ToVec(ball->GetTransform()->Position() - offset);
  BocceGameScreen* screen = ScreenOf(turn);
  AimingControl::TouchState aim;
  if (screen && screen->aimingControl) aim = screen->aimingControl->state;
  const MoveCameraControl* drag = screen ? screen->moveCameraControl.Get() : nullptr;
  // Passed on as the raw intensity, without a factor of 100. If there is no aiming control, the
  // default touch state supplies the values here.
  c.PowerPercent = aim.intensity;
  c.IsHorizontalMove = aim.isHorizontalDirection();
  c.VerticalDistance = Vector3::Distance(aim.lastPosition.gameWorldPosition, aim.startPosition.gameWorldPosition);
  const bool aimFingerDown = aim.isPressed && aim.lastPosition.isOK;
  c.IsFingerDown = (drag && drag->state.isPressed) || aimFingerDown;
  // The aiming finger wins over the camera drag when both are down. With neither down, the drag's
  // last stored point is used.
  const Vector3 screenPoint = aimFingerDown ? aim.lastPosition.screenPosition
                                            : (drag ? drag->state.screenPosition : Vector3());
  CameraBehaviour* cam = CameraOf(turn);
  if (engine::Camera* camera = cam ? cam->Camera() : nullptr) {
    const Vector3 v = ViewMath::ScreenToViewportPoint(*camera, screenPoint);
    c.FingerPosViewport = XaBocce::Vector2{v.x, v.y};
  }
  return c;
}

namespace {

// The hand's waypoints start where the ball is drawn, in the hand's space.
Vector3 HandStart(BocceGameScreen* screen) {
  // The hand is used unchecked here and in ShowHand, so callers must test that it exists first.
  TutorialHandContainer* hand = screen->tutorialHand.Get();
  AimingControl* aiming = screen->aimingControl.Get();
  const Vector3 world = aiming ? aiming->worldUIPosition() : Vector3();
  return hand->GetTransform()->InverseTransformPoint(world);
}

void ShowHand(BocceGameScreen* screen, std::vector<TutorialHandContainer::Point> points) {
  TutorialHandContainer::ShowArgs args;
  args.points = std::move(points);
  args.scaleInDuration = 0.5f;
  args.delayAtStart = 0.3f;
  args.waitTillRepeat = 1;
  screen->tutorialHand->Show(std::move(args));
}

}  // namespace

void BocceHumanPlayer::ShowPullTutorialHand() {
  BocceGameScreen* screen = ScreenOf(turn);
  // A hand that is already active is left running, so repeated calls do not restart its movement.
  if (!screen || !screen->tutorialHand || screen->tutorialHand->GetGameObject()->ActiveSelf()) return;
  const Vector3 p = HandStart(screen);
  ShowHand(screen, {{p, 0.75f, Easing::Quadratic::Out}, {p + Vector3(0, -100, 0), 1.5f, Easing::Quadratic::InOut}});
}

void BocceHumanPlayer::ShowAimTutorialHand(float offset) {
  BocceGameScreen* screen = ScreenOf(turn);
  if (!screen || !screen->tutorialHand || screen->tutorialHand->GetGameObject()->ActiveSelf()) return;
  // The offset lowers the whole sweep, which then reaches 100 units to each side and ends on its
  // first waypoint.
  const Vector3 p0 = HandStart(screen) + Vector3(0, -offset, 0);
  ShowHand(screen, {{p0, 0.5f, Easing::Quadratic::Out},
                    {p0 + Vector3(-100, 0, 0), 1.0f, Easing::Quadratic::InOut},
                    {p0 + Vector3(100, 0, 0), 0.5f, Easing::Quadratic::InOut},
                    {p0, 0.5f, Easing::Quadratic::InOut}});
}

// ------------------------------------------------------------ swing

void BocceHumanPlayer::SetBallPosition(BocceBall* ball, Vector3 position, float angle, float intensity,
                                       Vector3 initialPos) {
  // OnAimChange passes the UI ball without testing it, so a missing one ends here.
  if (!engine::IsLive(ball)) return;
  const Quaternion turn = Quaternion::AngleAxis(angle, Vector3::Up());
  const Vector3 r = turn * Vector3::Right();
  const Vector3 f = turn * Vector3::Forward();
  // The swing's centre leans 5 degrees, and the angle below starts from the same 5 degrees. The
  // two must match, or the ball would jump away from its position at intensity 0.
  const Vector3 pivot = Quaternion::AngleAxis(5, r) * Vector3::Up() * rotDistance;
  // At intensity 0.5 the angle is 25 degrees, which puts the ball about 0.090 above and 0.335
  // behind its position.
  const float a = (upSwingAngleMax * intensity + 5) * engine::Mathf::Deg2Rad;
  ball->GetTransform()->SetPosition(position + pivot - Vector3::Up() * (rotDistance * std::cos(a)) -
                                    f * (rotDistance * std::sin(a)));
  // Computed from the resting position, not the swung one, so pulling further does not change the
  // look rotation; the tilt of the swing goes on the transform below.
  ball->SetLookLocalRotation(ball->RotationForPosition(position, initialPos));
  ball->GetTransform()->SetLocalRotation(Quaternion::AngleAxis(upSwingAngleMax * intensity, r));
  ball->SetScale(engine::Mathf::Lerp(1, 1.5f, intensity), 1.7f);
}

float BocceHumanPlayer::DistanceForIntensity(float intensity) {
  // Full intensity gives about 0.698 and half gives 0.349. The 5 degree lean of the swing adds no
  // length.
  return intensity * upSwingAngleMax / 360.0f * 2 * engine::Mathf::PI * rotDistance;
}
