/*
 * Runs a throwing sandbox for two sides: a target ball is thrown first, then ordinary balls, until
 * both sides have used up their throws and the round restarts. One routine at a time sits in
 * `action`: DoAim while the player aims, then the launch routine that OnAimRelease puts in its
 * place, which lets the balls settle and calls CreateNewBall, which starts DoAim again. The
 * `balls` list is the shared record, and each Player works out its own balls and distances from it
 * on demand. Show must run first, since it sets the arguments, players and target.
 */
#include "src/devtools/DragController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Components.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/World.h"
#include "src/balls/SavedCard.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/devtools/StagesList.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BPUtil.h"
#include "src/match/CameraBehaviour.h"
#include "src/match/GameMechanicsUI.h"
#include "src/match/MatchOverlays.h"
#include "src/match/StandingsWidgets.h"
#include "src/physics/BallShadow.h"
#include "src/profile/XaPlayerSettings.h"

using engine::Quaternion;
using engine::Vector3;

// ---------------------------------------------------------------- Player

DragController::Player::Player(DragController* controller, int32_t index)
    : dragController(controller), playerIndex(index) {}

// Rebuilt from the controller's list on every call into one reused vector, so a reference kept by
// a caller changes with the next call on the same player.
const std::vector<BocceBall*>& DragController::Player::thrownBalls() {
  dragController->FillBallsForPlayer(playerIndex, thrownBalls_);
  return thrownBalls_;
}

DragController::BallDistance DragController::Player::closestBallToTarget() {
  return dragController->FindBallToTarget(thrownBalls(), BallToTargetComparison::Closest);
}

DragController::BallDistance DragController::Player::furthestBallFromTarget() {
  return dragController->FindBallToTarget(thrownBalls(), BallToTargetComparison::Furthest);
}

// The limit is inclusive and removed balls are left out. UpdateBallMarkers passes the opponent's
// best distance: with a limit of 1.0, balls at 0.4 and 1.0 are kept and one at 1.2 is not.
const std::vector<BocceBall*>& DragController::Player::BallsBelowDistance(float maxDistance) {
  ballsBelowDistance_.clear();
  for (BocceBall* b : thrownBalls())
    if (!b->isRemovedFromGame && dragController->DistanceToTarget(b) <= maxDistance) ballsBelowDistance_.push_back(b);
  return ballsBelowDistance_;
}

bool DragController::Player::IsPropertiesUsed(const BallProperties* properties) {
  for (BocceBall* b : thrownBalls())
    if (b->ballProperties.get() == properties) return true;
  return false;
}

// ---------------------------------------------------------------- the game

void DragController::MakePlayers() {
  players.clear();
  players.push_back(std::make_shared<Player>(this, 0));
  players.push_back(std::make_shared<Player>(this, 1));
  BocceBallsDB* db = startGameArguments.ballsDb;
  if (!db) return;
  CardsData& cards = XaPlayerSettings::PlayerCards();
  // Player 0: the player's own selected balls at their levels.
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    if (SavedCard* slots = settings->savedCards())
      for (const auto& slot : slots->GetUsedCards(*db))
        if (slot && slot->ball) players[0]->ballProperties.push_back(slot->ball->GetBallProperties(slot->ball->levelIndex(cards)));
  // Player 1: up to six balls drawn from the whole catalogue.
  BocceBallsDB::BallList all = db->GetAllBalls();
  // Shuffling first makes the leading six a random draw. A catalogue of four balls gives four, and
  // an empty entry uses up its place among the six.
  Xa::Shuffle(all);
  for (size_t i = 0; i < all.size() && i < 6; ++i)
    if (all[i]) players[1]->ballProperties.push_back(all[i]->GetBallProperties(all[i]->levelIndex(cards)));
}

void DragController::Show(const StartGameArguments& arguments) {
  startGameArguments = arguments;
  artScene = nullptr;
  if (StagesList* stages = startGameArguments.stagesList) {
    stages->ShowStageWithPhysics(startGameArguments.stageIndex);
    artScene = stages->GetStageDef(startGameArguments.stageIndex).artScene();
  }
  DestroyAll();
  if (GameMechanicsUI* hub = gameUi()) hub->Init();
  MakePlayers();
  for (BocceBall* t : {bocceBall.Get(), targetBall.Get()}) Xa::Hide(t);
  if (uiBall_) Xa::Hide(uiBall_.Get());
  if (!targetBall) {
    engine::Log::Error("The sandbox rig " + GetGameObject()->Name() + " has no target ball template");
    return;
  }
  // The target goes through the same aim and launch as the other balls, under player 0, so
  // NextThrower gives player 0 the first ordinary throw.
  currentTargetBall = CreateNewBall(targetBall.Get(), 0, true);
}

void DragController::Hide() {
  if (engine::Transform* parent = GetTransform()->Parent()) parent->GetGameObject()->SetActive(false);
}

// Clears both current references along with the list, so a later OnAimChange or LaunchBall finds
// no ball and returns. ballIndex is left alone and keeps rising from round to round.
void DragController::DestroyAll() {
  for (const engine::Ref<BocceBall>& b : balls)
    if (b) engine::Destroy(b->GetGameObject());
  balls.clear();
  currentBall = nullptr;
  currentTargetBall = nullptr;
}

BocceBall* DragController::GetBall(Entity entity) {
  for (auto& ref : balls)
    if (BocceBall* b = ref.Get(); b && b->IsConnectedToEntity(entity)) return b;
  return nullptr;
}

// Sets up the next ball to aim: copies the template, records the copy, wires the screen controls
// to it and starts DoAim. A null template returns null before any state has changed.
BocceBall* DragController::CreateNewBall(BocceBall* ballTemplate, int32_t playerIndex, bool isTarget) {
  if (!ballTemplate) return nullptr;
  Xa::Hide(image.Get());
  engine::GameObject* go =
      engine::Instantiate(*ballTemplate->GetGameObject(), ballTemplate->GetTransform()->Parent());
  BocceBall* ball = go->GetComponent<BocceBall>();
  currentBall = ball;
  // Remembered before the increment below, because the preview ball is initialised later with the
  // same index as the ball it stands for.
  const int32_t thisIndex = ballIndex;
  ball->Init({&startGameArguments, thisIndex, this, nullptr});
  ball->CreateShadow(artScene);
  ++ballIndex;
  ball->SetPlayerIndex(playerIndex, isTarget);
  // From here on an ordinary ball is in the shared list and counts among its player's thrown
  // balls, even while it is still being aimed.
  balls.emplace_back(ball);
  go->SetActive(true);
  ball->GetTransform()->SetPosition(GetTransform()->Position());
  GameScreen* screen = gameScreen();
  NavigationManager* nav = NavigationManager::instance();
  if (screen && (!nav || !nav->IsCurrentScreen<GameScreen>())) screen->Show();
  mainAngle = 0;
  addedAngle = 0;
  aimPositionOffset = {};
  if (screen) Xa::Hide(screen->rotateBallLook.Get());
  if (!isTarget) {
    // The callbacks capture a Ref and test it when called, since a screen control may outlive this
    // controller.
    engine::Ref<DragController> self(this);
    if (screen)
      if (ButtonSelectBall* button = screen->buttonSelectBall.Get())
        button->Show([self] {
          if (DragController* c = self.Get()) c->OnSelectBallClick();
        });
    const std::vector<SelectBallPanel::ButtonDesc> choices = CreateButtonDescList(playerIndex);
    if (!choices.empty()) {
      selecteBallProperties = choices.front().attachment;
      if (screen)
        if (ButtonSelectBall* button = screen->buttonSelectBall.Get()) button->SetColor(choices.front().color);
      ball->SetBallProperties(selecteBallProperties);
      ball->SetColor(choices.front().color);
    }
    OpenBallPanel(playerIndex, choices);
    if (screen)
      if (RotateBallLookControl* looks = screen->rotateBallLook.Get()) {
        looks->Show(static_cast<int32_t>(allLooks().size()), [self](int32_t index) {
          if (DragController* c = self.Get()) c->OnLookChosen(index);
        });
        ApplySelectedLook();
      }
  }
  if (BocceBall* ghost = uiBall()) ghost->Init({&startGameArguments, thisIndex, this, nullptr});
  if (screen) {
    engine::Ref<DragController> self(this);
    if (AimingControl* aiming = screen->aimingControl.Get()) {
      AimingControl::AimingArguments args;
      args.worldCamera = mainCamera;
      args.ballTransform = ball->GetTransform();
      args.onAimChange = [self](AimingControl::TouchState state) {
        if (DragController* c = self.Get()) c->OnAimChange(state);
      };
      args.onComplete = [self](AimingControl::TouchState state) {
        if (DragController* c = self.Get()) c->OnAimRelease(state);
      };
      aiming->Show(std::move(args));
      aiming->hideStretchImage = true;
    }
    if (HeightControl* height = screen->heightControl.Get()) height->Init(lastHeight);
    // lastSpin is written by GetLaunchBallParams, so the control opens at the spin last used in a
    // throw or a preview.
    if (SpinControl* spin = screen->spinControl.Get()) spin->Init(lastSpin);
    if (MoveCameraControl* drag = screen->moveCameraControl.Get())
      drag->Show(engine::Delegate<void(Vector3)>(this, &DragController::OnCameraChange));
  }
  action = DoAim();
  // Stepped once right away, so camera and pointer already match the new ball before the next
  // LateUpdate.
  Xa::UpdateEnumerator(action);
  return ball;
}

// ---------------------------------------------------------------- aiming

void DragController::OnCameraChange(Vector3 offset) {
  // A tenth of a degree per unit of drag: an offset of 50 turns the aim by 5 degrees. The total is
  // then held within kMaxMainAngle on either side.
  mainAngle += offset.x * 0.1f;
  if (std::fabs(mainAngle) > kMaxMainAngle) mainAngle = engine::Mathf::Sign(mainAngle) * kMaxMainAngle;
}

void DragController::HideAimPreviews() {
  Xa::Hide(image.Get());
  if (GameMechanicsUI* hub = gameUi()) {
    Xa::Hide(hub->trajectoryPlot);
    Xa::Hide(hub->rubberBand3D);
  }
  // Tests the field rather than calling uiBall(), which would create the preview ball just to hide
  // it.
  if (uiBall_) Xa::Hide(uiBall_.Get());
}

ArrowImage3D* DragController::arrowImage() const {
  const engine::Image* i = image.Get();
  return i ? i->GetComponent<ArrowImage3D>() : nullptr;
}

float DragController::heightValue() {
  GameScreen* screen = gameScreen();
  const HeightControl* height = screen ? screen->heightControl.Get() : nullptr;
  return height ? height->currentValue() : 0;
}

float DragController::spinValue() {
  GameScreen* screen = gameScreen();
  const SpinControl* spin = screen ? screen->spinControl.Get() : nullptr;
  return spin ? spin->currentValue() : 0;
}

void DragController::OnAimChange(const AimingControl::TouchState& state) {
  BocceBall* ball = currentBall.Get();
  if (!ball) return;
  if (!state.isPressed || !state.currentPosition.isOK || !state.isDirectionDetermined ||
      !(state.isIntensityEnough() || state.isHorizontalDirection())) {
    HideAimPreviews();
    return;
  }
  if (state.isHorizontalDirection()) {
    // A sideways slide moves the ball along the throwing line.
    const float dx = state.currentPosition.screenPosition.x - state.previousPosition.screenPosition.x;
    const float width = float(engine::Screen::Width());
    // On a screen 1000 wide, a move of 50 since the previous touch position gives 50 / 500 = 0.1,
    // so a step of 0.2 in that direction.
    const float step = engine::Mathf::Sign(dx) * engine::Mathf::Lerp(0, 2, std::fabs(dx) / (width * 0.5f));
    if (dx != 0) aimPositionOffset = aimPositionOffset + Vector3(step, 0, 0);
    ball->GetTransform()->SetPosition(GetTransform()->Position() + aimPositionOffset);
    return;
  }
  Xa::Show(image.Get());
  BocceBall* ghostBall = uiBall();
  Xa::Show(ghostBall);
  // Measured from the start of the touch: a finger 100 to the right gives -10 degrees. Locked
  // aiming leaves turning to mainAngle alone.
  addedAngle = lockAiming ? 0 : (state.lastPosition.screenPosition.x - state.startPosition.screenPosition.x) * -0.1f;
  Vector3 ghost = state.lastPosition.gameWorldPosition;
  if (lockAiming) {
    const float pulled = (state.lastPosition.gameWorldPosition - state.startPosition.gameWorldPosition).Magnitude();
    // With locked aiming the preview ball stays on the line straight behind the ball; only the
    // length of the pull counts, not its side.
    ghost = ball->GetTransform()->Position() -
            (Quaternion::AngleAxis(mainAngle + addedAngle, Vector3::Up()) * Vector3::Forward()) * pulled;
  }
  // Lifts the preview ball along a sine of the pull: with an upSwingAngle of 0.5, intensity 0.5
  // raises it by about 0.71 and full intensity by 1.
  ghost.y += std::sin(state.intensity * float(M_PI) * upSwingAngle);
  if (ghostBall) ghostBall->GetTransform()->SetPosition(ghost);
  // The preview passes no arrow offset, so the plot shows the straight throw; LaunchBall turns the
  // real one by the quality offset.
  const LaunchBallParams params = GetLaunchBallParams(state, 0);
  if (ArrowImage3D* arrow = arrowImage())
    arrow->Show(state.intensity, params.directionOnFloor.Normalized(), ball->GetTransform()->Position(),
                selecteBallProperties.get(), mainAngle);
  GameMechanicsUI* hub = gameUi();
  if (!hub) return;
  if (RubberBand3D* band = hub->rubberBand3D.Get()) band->Show(state.intensity, ball->GetTransform()->Position(), ghost);
  if (TrajectoryPlot* plot = hub->trajectoryPlot.Get()) {
    engine::Camera* camera = mainCamera.Get();
    plot->Show({params.velocity, ball, camera ? camera->GetTransform() : nullptr, nullptr, false});
  }
}

// Turns the arrow's offset into a label and a sideways error for the throw. 0.05 is Perfect and
// its error is dropped to 0; -0.2 is Good and 0.3 is Poor, and both keep their value and sign. A
// hidden arrow returns the default quality, with no label to show.
DragController::ThrowQuality DragController::QualityFor(bool arrowIsActive, float currentOffset) {
  ThrowQuality q;
  if (!arrowIsActive) return q;
  q.shown = true;
  const float off = std::fabs(currentOffset);
  if (off < 0.1f) {
    q.label = QualityLabel::Perfect;
    q.offset = 0;
  } else {
    q.label = off < 0.3f ? QualityLabel::Good : QualityLabel::Poor;
    q.offset = currentOffset;
  }
  return q;
}

LaunchBallParams DragController::GetLaunchBallParams(const AimingControl::TouchState& state, float realOffset) {
  BocceBall* ball = currentBall.Get();
  // Runs from the finger back to where the touch began, as with a sling: pulling towards the
  // player throws away from them.
  Vector3 pull = state.startPosition.gameWorldPosition - state.currentPosition.gameWorldPosition;
  if (lockAiming) pull = Quaternion::AngleAxis(mainAngle, Vector3::Up()) * Vector3::Forward();
  LaunchBallParams p;
  p.directionOnFloor = pull;
  // A zero pull has no direction, so the throw falls back to straight ahead instead of normalising
  // a zero vector.
  Vector3 dir = pull.Magnitude() > 0 ? pull.Normalized() : Vector3::Forward();
  // Ten degrees per unit of offset, so a Good throw with 0.2 is turned by 2 degrees.
  dir = Quaternion::AngleAxis(realOffset * 10, Vector3::Down()) * dir;
  const BallProperties* props = selecteBallProperties.get();
  const float height = props ? props->height : heightValue();
  const float lift = engine::Mathf::Lerp(minUpDirection, maxUpDirection, height);
  // minForce and maxForce are used as distances: the speed comes from v = sqrt(2 * distance * g *
  // friction), at which sliding friction would stop a body after that distance. With distance 5, g
  // 9.81 and friction 0.5 the root is about 7.0.
  const float distance = engine::Mathf::Lerp(minForce, maxForce, state.intensity);
  float g = 9.81f;
  if (engine::physics::World* world = engine::physics::DefaultWorld()) g = world->Gravity().Magnitude();
  const float friction = ball ? ball->friction : 1;
  // A negative friction or distance would put a negative number under the
  // root and launch the ball with NaN velocities: no speed instead.
  const float radicand = std::max(0.0f, 2 * distance * g * friction);
  float speed = std::sqrt(radicand) * engine::Mathf::Lerp(1, 1.25f, height);
  const Vector3 velocityDirection = (dir + Vector3::Up() * lift).Normalized();
  // Crossing with up gives a horizontal axis at right angles to the throw, so spin acts along the
  // line of the throw and not to its side.
  const Vector3 torqueAxis = Vector3::Cross(dir, Vector3::Up());
  if (ball && ball->isTarget) speed *= 0.75f;
  // Unclamped, so powerMult may go past 1: 0 leaves the speed as it is, 1 gives 1.5 times and 2
  // gives double.
  if (props) speed *= engine::Mathf::LerpUnclamped(1, 1.5f, props->powerMult);
  const float spin = props ? props->spin : spinValue();
  lastSpin = spin;
  p.position = ball ? ball->GetTransform()->Position() : Vector3();
  p.velocity = velocityDirection * speed;
  p.torque = torqueAxis * -(spin * maxTourque);
  return p;
}

void DragController::OnAimRelease(const AimingControl::TouchState& state) {
  if ((state.isDirectionDetermined && state.isHorizontalDirection()) || !state.isIntensityEnough()) {
    // No throw: the same ball can be aimed again.
    HideAimPreviews();
    if (GameScreen* screen = gameScreen())
      if (AimingControl* aiming = screen->aimingControl.Get()) aiming->Reshow();
    return;
  }
  // Assigning to `action` replaces DoAim, so the aim no longer sets the camera during the throw.
  // The routine takes the touch state by value because it runs on after this call returns.
  action = LaunchAndWaitTillAllBallsStopAndCreateNewBall(state, currentBall, recreateDuration);
}

void DragController::LaunchBall(const AimingControl::TouchState& state) {
  BocceBall* ball = currentBall.Get();
  if (!ball) return;
  GameScreen* screen = gameScreen();
  if (screen) screen->HideInteractControls();
  Xa::Hide(image.Get());
  if (GameMechanicsUI* hub = gameUi()) {
    Xa::Hide(hub->trajectoryPlot);
    Xa::Hide(hub->rubberBand3D);
    Xa::Hide(hub->trajectoryPointer);
  }
  ball->SetPlayerIndex(ball->playerIndex, ball->isTarget);
  ball->ballProperties = selecteBallProperties;
  const ArrowImage3D* arrow = arrowImage();
  lastQuality = QualityFor(arrow && arrow->isActive(), arrow ? arrow->currentOffset() : 0);
  if (lastQuality.shown && screen)
    if (ThrowAnimation* label = screen->throwAnimation.Get()) label->Show(lastQuality.label, 0.2f);
  const LaunchBallParams p = GetLaunchBallParams(state, lastQuality.offset);
  if (uiBall_) Xa::Hide(uiBall_.Get());
  ball->Launch(p.velocity, p.torque, selecteBallProperties);
}

// Never ends by itself: it stops when another routine takes its place in `action`. The references
// are fetched anew in each pass because ball, camera or screen objects can change or vanish
// between frames.
engine::Routine DragController::DoAim() {
  for (;;) {
    BocceBall* ball = currentBall.Get();
    engine::Camera* camera = mainCamera.Get();
    CameraBehaviour* director = camera ? camera->GetComponent<CameraBehaviour>() : nullptr;
    if (ball && director) {
      // The camera keeps its saved offset from the throwing point, turned
      // about the ball by the aim angle.
      const Quaternion r = Quaternion::AngleAxis(mainAngle + addedAngle, Vector3::Up());
      // With the throwing point at the origin, a saved camera at (0, 2, -5), no angle and the ball
      // at (1, 0, 0), the camera lands at (1, 2, -5).
      camera->GetTransform()->SetPosition(ball->GetTransform()->Position() -
                                          r * (GetTransform()->Position() - director->savedPosition()));
      camera->GetTransform()->SetRotation(r * director->savedRotation());
    }
    GameMechanicsUI* hub = gameUi();
    TrajectoryPointer* pointer = hub ? hub->trajectoryPointer.Get() : nullptr;
    if (ball && pointer) pointer->Show(ball->GetTransform()->Position(), -mainAngle);
    if (ball && selecteBallProperties) {
      if (pointer) pointer->SetSize(selecteBallProperties->aimLength);
      if (BocceBall* ghost = uiBall()) {
        ghost->SetColor(selecteBallProperties->color);
        ghost->SetLook(ball->selectedBallLook, ball->playerIndex);
      }
    }
    co_yield engine::NextFrame{};
  }
}

void DragController::FreezeMovingBalls() {
  for (const engine::Ref<BocceBall>& ref : balls) {
    BocceBall* b = ref.Get();
    // Balls without an entity or a world have no velocity component to clear, so they are passed
    // over.
    if (!b || b->isNotMoving() || !b->isEntityAssigned || !b->physicsWorld()) continue;
    auto& v = b->physicsWorld()->Entities().GetComponent<engine::physics::PhysicsVelocity>(b->entity);
    v.linear = {};
    v.angular = {};
  }
}

engine::Routine DragController::LaunchAndWaitTillAllBallsStopAndCreateNewBall(AimingControl::TouchState touchState,
                                                                              engine::Ref<BocceBall> ball,
                                                                              float seconds) {
  LaunchBall(touchState);
  // A ball that never starts (no physics world) must not hang the sandbox.
  float waited = 0;
  // Also ends if the ball is destroyed meanwhile, as the reference then turns empty.
  while (ball && !ball->isStarted) {
    if (waited > kMaxStartSeconds) {
      engine::Log::Warning("The sandbox ball did not start within " + std::to_string(int(kMaxStartSeconds)) +
                           " s; going on");
      break;
    }
    waited += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
  }
  engine::Camera* camera = mainCamera.Get();
  CameraBehaviour* director = camera ? camera->GetComponent<CameraBehaviour>() : nullptr;
  Vector3 savedPosition = camera ? camera->GetTransform()->Position() : Vector3();
  Quaternion savedRotation = camera ? camera->GetTransform()->Rotation() : Quaternion();
  if (director && ball && currentTargetBall) {
    director->FollowBall({ball->GetTransform(), currentTargetBall->GetTransform()});
    savedPosition = director->savedPosition();
    savedRotation = director->savedRotation();
  }
  waited = 0;
  while (!isAllBallsNotMoving()) {
    if (waited > kMaxSettleSeconds) {
      engine::Log::Warning("Sandbox balls still moving after " + std::to_string(int(kMaxSettleSeconds)) +
                           " s; stopping them where they are");
      FreezeMovingBalls();
      break;
    }
    waited += engine::Time::DeltaTime();
    // Refreshed every frame while balls move, since one ball can knock others and change who
    // leads.
    UpdateCircleRange();
    UpdateBallMarkers();
    co_yield engine::NextFrame{};
  }
  for (const engine::Ref<BocceBall>& b : balls)
    if (b) b->SetPlayerIndex(b->playerIndex, b->isTarget);
  co_await engine::WaitSeconds(seconds);
  if (director) {
    // Following has to stop before the camera is moved back, or two movements would compete for
    // the same transform.
    director->StopFollowing();
    camera->GetTransform()->SetRotation(savedRotation);
    engine::Routine back = director->MoveCameraTo(savedPosition, savedRotation, 0.5f, nullptr);
    while (back.Step()) co_yield engine::NextFrame{};
  }
  const int32_t next = NextThrower();
  if (next < 0) {
    Show(startGameArguments);
    co_return;
  }
  for (const engine::Ref<BocceBall>& b : balls)
    if (b) b->DestroyShards();
  // Kept last: it puts a new DoAim into `action`, the field this routine itself runs from.
  CreateNewBall(bocceBall.Get(), next, false);
}

int32_t DragController::NextThrower() {
  if (players.size() < 2) MakePlayers();
  const BallDistance c0 = players[0]->closestBallToTarget();
  const BallDistance c1 = players[1]->closestBallToTarget();
  int32_t chosen;
  // Neither side has a ball in play: the owner of the last ball goes again. Right after the target
  // throw that last ball is the target, owned by player 0.
  if (!c0.isFound() && !c1.isFound()) {
    const BocceBall* last = balls.empty() ? nullptr : balls.back().Get();
    chosen = last ? last->playerIndex : 0;
  } else if (c0.isFound() && c1.isFound()) {
    chosen = c0.distance < c1.distance ? 1 : 0;
  } else {
    chosen = c0.isFound() ? 1 : 0;
  }
  // Counts include balls removed from the game, because FillBallsForPlayer does not filter them,
  // so a removed ball is still a used throw.
  const size_t thrown0 = players[0]->thrownBalls().size();
  const size_t thrown1 = players[1]->thrownBalls().size();
  if (thrown0 >= size_t(kBallsPerPlayer) && thrown1 >= size_t(kBallsPerPlayer)) return -1;
  // The other side must have throws left here, because the case with both used up returned above.
  if (players[size_t(chosen)]->thrownBalls().size() >= size_t(kBallsPerPlayer)) chosen = (chosen + 1) % 2;
  return chosen;
}

void DragController::LateUpdate() { Xa::UpdateEnumerator(action); }

// ---------------------------------------------------------------- standings

DragController::BallDistance DragController::FindBallToTarget(const std::vector<BocceBall*>& list,
                                                              BallToTargetComparison comparison) const {
  BallDistance best;
  const BocceBall* target = currentTargetBall.Get();
  if (!target) return best;
  for (BocceBall* b : list) {
    // The target and removed balls are skipped here, so callers may pass the full list, as
    // UpdateBallMarkers does.
    if (!b || b == target || b->isRemovedFromGame) continue;
    const float d = DistanceToTarget(b);
    const bool better = comparison == BallToTargetComparison::Closest ? d < best.distance : d > best.distance;
    // The first usable ball is taken whatever the default distance in `best`; after that the
    // comparison is strict, so on equal distances the earlier ball stays.
    if (!best.isFound() || better) best = {b, d};
  }
  return best;
}

float DragController::DistanceToTarget(const BocceBall* ball) const {
  const BocceBall* target = currentTargetBall.Get();
  // Zero here means there is nothing to measure, not a ball touching the target; FindBallToTarget
  // checks for a target before it relies on the value.
  if (!ball || !target) return 0;
  return Vector3::Distance(ball->GetTransform()->Position(), target->GetTransform()->Position());
}

void DragController::FillBallsForPlayer(int32_t playerIndex, std::vector<BocceBall*>& list) const {
  list.clear();
  for (const engine::Ref<BocceBall>& ref : balls)
    if (BocceBall* b = ref.Get(); b && b != currentTargetBall.Get() && !b->isTarget && b->playerIndex == playerIndex)
      list.push_back(b);
}

bool DragController::isAllBallsNotMoving() const {
  for (const engine::Ref<BocceBall>& b : balls)
    if (b && !b->isNotMoving()) return false;
  return true;
}

void DragController::UpdateBallMarkers() {
  markedBalls.clear();
  if (players.size() < 2) return;
  std::vector<BocceBall*> all;
  for (const engine::Ref<BocceBall>& b : balls)
    if (b) all.push_back(b.Get());
  const BallDistance closest = FindBallToTarget(all, BallToTargetComparison::Closest);
  GameMechanicsUI* ui = gameUi();
  BallMarkers* markers = ui ? ui->ballMarkers.Get() : nullptr;
  if (!closest.isFound()) {
    if (markers) markers->Hide();
    return;
  }
  Player& owner = *players[size_t(closest.ball->playerIndex == 1 ? 1 : 0)];
  const BallDistance other = OtherPlayer(owner)->closestBallToTarget();
  if (other.isFound()) {
    // Marks the leader's balls that are at least as near as the opponent's best: with the leader
    // at 0.4, 0.9 and 1.5 and the opponent at 1.0, the first two are marked.
    markedBalls = owner.BallsBelowDistance(other.distance);
  } else {
    markedBalls = owner.thrownBalls();
  }
  if (markers) markers->Show(currentTargetBall.Get(), markedBalls, nullptr);
}

void DragController::UpdateCircleRange() {
  circleLeader = -1;
  circleReach = nullptr;
  if (players.size() < 2) return;
  const BallDistance c0 = players[0]->closestBallToTarget();
  const BallDistance c1 = players[1]->closestBallToTarget();
  if (c0.isFound() && c1.isFound()) {
    // A tie shows player 1 leading.
    circleLeader = c0.distance < c1.distance ? 0 : 1;
    // The circle reaches to the trailing side's best ball, so balls in play inside it belong to
    // the leader. With 0.5 against 0.9, player 0 leads and the circle runs to player 1's ball.
    circleReach = circleLeader == 0 ? c1.ball : c0.ball;
  } else if (c0.isFound() || c1.isFound()) {
    circleLeader = c0.isFound() ? 0 : 1;
    // With only one side in play, its own furthest ball sets the reach, so the circle takes in all
    // its balls still in the game.
    circleReach = players[size_t(circleLeader)]->furthestBallFromTarget().ball;
  }
  GameMechanicsUI* ui = gameUi();
  RangeCircle* circle = ui ? ui->rangeCircle.Get() : nullptr;
  if (!circle) return;
  if (circleLeader < 0 || !currentTargetBall)
    circle->Hide();
  else
    circle->Show(currentTargetBall->GetTransform(), circleReach, circleLeader, false);
}

// ---------------------------------------------------------------- choices

std::vector<SelectBallPanel::ButtonDesc> DragController::CreateButtonDescList(int32_t playerIndex) {
  std::vector<SelectBallPanel::ButtonDesc> list;
  if (playerIndex < 0 || size_t(playerIndex) >= players.size()) return list;
  Player& player = *players[size_t(playerIndex)];
  for (const std::shared_ptr<BallProperties>& p : player.ballProperties)
    if (p && !player.IsPropertiesUsed(p.get())) list.emplace_back(p);
  // When every entry is already used, the first is offered again, so a player with fewer
  // properties than throws still has a choice.
  if (list.empty() && !player.ballProperties.empty() && player.ballProperties.front())
    list.emplace_back(player.ballProperties.front());
  return list;
}

DragController::Player* DragController::OtherPlayer(const Player& player) {
  // UpdateBallMarkers uses the result without a null check, so it tests for two players at its
  // start.
  if (players.size() < 2) return nullptr;
  return players[size_t((player.playerIndex + 1) % 2)].get();
}

void DragController::OpenBallPanel(int32_t playerIndex, std::vector<SelectBallPanel::ButtonDesc> choices) {
  GameScreen* screen = gameScreen();
  SelectBallPanel* panel = screen ? screen->selectBallPanel.Get() : nullptr;
  if (!panel) return;
  engine::Ref<DragController> self(this);
  SelectBallPanel::InitParameters parameters;
  parameters.backgroundColor = BPUtil::GetColor(playerIndex);
  parameters.buttons = std::move(choices);
  parameters.onClick = [self](SelectBallPanel::ButtonDesc desc) {
    if (DragController* c = self.Get()) c->OnBallSelected(desc);
  };
  panel->Init(std::move(parameters));
}

void DragController::OnSelectBallClick() {
  if (BocceBall* ball = currentBall.Get()) OpenBallPanel(ball->playerIndex, CreateButtonDescList(ball->playerIndex));
}

void DragController::OnBallSelected(const SelectBallPanel::ButtonDesc& buttonDesc) {
  // A button without properties keeps the earlier selection, though its colour is still applied
  // below.
  if (buttonDesc.attachment) selecteBallProperties = buttonDesc.attachment;
  GameScreen* screen = gameScreen();
  if (screen)
    if (ButtonSelectBall* button = screen->buttonSelectBall.Get()) button->SetColor(buttonDesc.color);
  if (BocceBall* ball = currentBall.Get()) {
    ball->SetBallProperties(selecteBallProperties);
    ball->SetColor(buttonDesc.color);
  }
  if (screen) Xa::Hide(screen->selectBallPanel.Get());
  if (!allLooks().empty()) ApplySelectedLook();
}

void DragController::ApplySelectedLook() {
  GameScreen* screen = gameScreen();
  const RotateBallLookControl* looks = screen ? screen->rotateBallLook.Get() : nullptr;
  const std::vector<const BallLook*>& list = allLooks();
  if (!looks || list.empty()) return;
  OnLookChosen(Xa::WrappedIndex(looks->currentIndex, list));
}

void DragController::OnLookChosen(int32_t lookIndex) {
  const std::vector<const BallLook*>& list = allLooks();
  BocceBall* ball = currentBall.Get();
  if (!ball || lookIndex < 0 || size_t(lookIndex) >= list.size()) return;
  ball->SetLook(list[size_t(lookIndex)], ball->playerIndex);
}

// Collects the looks of all the databases into one reused vector. The looks are not owned here,
// and each call rewrites the vector, so a returned reference is only good until the next call.
const std::vector<const BallLook*>& DragController::allLooks() {
  allLooks_.clear();
  for (const engine::Ref<BallLookDBBehaviour>& db : ballLookDBs)
    if (const BallLookDBBehaviour* d = db.Get()) d->FillBallLooks(allLooks_);
  return allLooks_;
}

const BallLook* DragController::RandomBallLook() {
  const std::vector<const BallLook*>& list = allLooks();
  // Needed before the draw, as an empty list has no valid index. The line below relies on Range
  // leaving out its upper bound, since the size itself is not an index.
  if (list.empty()) return nullptr;
  return list[size_t(engine::Random::Range(0, static_cast<int>(list.size())))];
}

GameMechanicsUI* DragController::gameUi() {
  if (!gameUi_)
    if (NavigationManager* nav = NavigationManager::instance()) gameUi_ = nav->GetObject<GameMechanicsUI>();
  return gameUi_.Get();
}

GameMechanicsUI* DragController::ui() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<GameMechanicsUI>() : nullptr;
}

GameScreen* DragController::gameScreen() {
  NavigationManager* nav = NavigationManager::instance();
  return nav ? nav->GetObject<GameScreen>() : nullptr;
}

BocceBall* DragController::uiBall() {
  // Created on first use and kept. It never enters `balls`, so it is not counted in the standings
  // and DestroyAll leaves it for the next round.
  if (!uiBall_ && bocceBall) {
    engine::GameObject* go = engine::Instantiate(*bocceBall->GetGameObject(), bocceBall->GetTransform()->Parent());
    uiBall_ = go->GetComponent<BocceBall>();
  }
  return uiBall_.Get();
}
