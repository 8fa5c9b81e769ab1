/*
 * Plays a turn, a throw and the end of a match as routines that advance frame by frame. A turn
 * prepares the widgets and a new ball, lets the player aim, and hands the result to the turn's
 * onComplete; a simulation takes such a result, runs it through swing, flight, rolling, rest and
 * standings, and then reports through its own callback. The phases of a throw share one context in
 * the owner routine's frame and run strictly one after another. Screen, hub, camera and arena are
 * reached through the match arguments and may be absent, so nearly every use is guarded by a null
 * test.
 */
#include "src/match/MatchActions.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/content/ArtScene.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/match/BPUtil.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"

using engine::Vector3;

namespace {

// These lookups pass a missing match or object on as null, so the steps built on them are simply
// skipped.
GameMechanicsUI* HubOf(GameArguments* ga) { return ga ? ga->ui.Get() : nullptr; }
BocceGameScreen* ScreenOf(GameArguments* ga) { return ga ? ga->gameScreen.Get() : nullptr; }
CameraBehaviour* CameraOf(GameArguments* ga) {
  GameMechanicsUI* ui = HubOf(ga);
  return ui ? ui->cameraBehaviour.Get() : nullptr;
}
ArtScene* ArenaOf(GameArguments* ga) { return ga ? ga->artScene.Get() : nullptr; }
// No player counts as index 0, the same as the first side.
int IndexOf(const BoccePlayer* player) { return player ? player->data.playerIndex : 0; }

void HidePlayerWidgets(GameArguments* ga) {
  if (GameMechanicsUI* ui = HubOf(ga)) ui->HidePlayerWidgets();
  if (BocceGameScreen* screen = ScreenOf(ga)) screen->HidePlayerWidgets();
}

void UpdateStandings(GameArguments* ga) {
  GameMechanicsUI* ui = HubOf(ga);
  if (!ui) return;
  ui->UpdateCircleRange(ui->balls, ga);
  ui->UpdateBallMarkers(ui->balls);
  ui->UpdateFlag(ui->balls, ga);
}

BallCounter* CounterOf(GameArguments* ga, int tag) {
  BocceGameScreen* screen = ScreenOf(ga);
  AvatarBox* box = screen ? screen->GetAvatarBox(tag) : nullptr;
  return box ? box->ballCounter.Get() : nullptr;
}

// What the turn's player reported; shared with the completion callback the
// player holds, which may outlive the routine.
struct TurnCompletion {
  bool complete = false;
  BoccePlayer::TurnCompleteArguments args;
};

// Brings every ball and prop that still moves to a stop where it is: its
// own snapshot entry is applied again, which zeroes its velocities.
void FreezeMovingBodies(GameArguments* ga) {
  GameMechanicsUI* ui = HubOf(ga);
  if (!ui) return;
  // The same offset goes into the snapshot and back out of it, so the body keeps its place and
  // just loses its motion.
  const Vector3 offset = ga->gameOffset;
  for (const engine::Ref<BocceBall>& ref : ui->balls) {
    BocceBall* ball = ref.Get();
    if (!ball || ball->isNotMoving()) continue;
    // Such a ball cannot be stopped and goes on counting as moving. The rolling phase therefore
    // leaves its loop right after this call instead of testing for rest again.
    if (!ball->isEntityAssigned || !ga->bocceBallsDB) {
      engine::Log::Warning("Ball " + std::to_string(ball->ballIndex()) + " has no body to stop");
      continue;
    }
    ball->SetState(*ga->bocceBallsDB, ball->CreateBallProto(offset), offset);
  }
  for (size_t i = 0; i < ui->props.size(); ++i) {
    BocceProp* prop = ui->props[i].Get();
    if (!prop || prop->isNotMoving() || !prop->isEntityAssigned) continue;
    prop->SetState(prop->CreatePropProto(offset, static_cast<int32_t>(i)), offset);
  }
}

// Takes the event by value, so a caller can change its own copy and emit it again. Without a
// container the event is dropped.
void Emit(GameArguments* ga, MatchEvent e) {
  if (GameContainer* container = ga ? ga->gameContainer.Get() : nullptr) container->events.Emit(std::move(e));
}

// Tells once of every ball of the match that has left the game (or is gone)
// since the last look: out of play, and the palina lost.
class OutOfPlayWatch {
 public:
  void Look(GameArguments* ga) {
    GameMechanicsUI* ui = HubOf(ga);
    if (!ui) return;
    // Grows but never shrinks: a ball added since Start begins as not yet reported, and earlier
    // marks are kept.
    if (out_.size() < ui->balls.size()) out_.resize(ui->balls.size(), false);
    for (size_t i = 0; i < ui->balls.size(); ++i) {
      const BocceBall* ball = ui->balls[i].Get();
      // Marks make each loss a single event. If ball 2 was out at Start and ball 3 leaves during
      // the throw, the next Look reports 3 alone, and the one after that reports nothing.
      if (out_[i] || (ball && !ball->isRemovedFromGame)) continue;
      out_[i] = true;
      MatchEvent e;
      e.kind = MatchEvent::Kind::BallOutOfPlay;
      e.ball = static_cast<int>(i);
      // A destroyed ball can no longer tell its side, so 0 is reported for it.
      e.player = ball ? ball->playerIndex : 0;
      e.palina = i == 0;
      Emit(ga, e);
      if (i == 0) {
        // The palina gives two events, BallOutOfPlay first and PalinaLost second, so listeners for
        // either kind are served.
        e.kind = MatchEvent::Kind::PalinaLost;
        Emit(ga, e);
      }
    }
  }
  // The balls out before the throw are not news.
  void Start(GameArguments* ga) {
    GameMechanicsUI* ui = HubOf(ga);
    out_.clear();
    if (!ui) return;
    for (const engine::Ref<BocceBall>& b : ui->balls) out_.push_back(!b || b->isRemovedFromGame);
  }

 private:
  std::vector<bool> out_;
};

}  // namespace

// The unsigned angle gets its sign from the side of the axis on which the cross product lies. From
// (1,0,0) to (0,0,-1) around up the cross product is (0,1,0), so the result is +90; swapping the
// two gives -90. Parallel or opposite vectors give no side and stay positive.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float unsignedAngle = Vector3::Angle(from, to);
  const float s = Vector3::Dot(axis, Vector3::Cross(from, to));
  return s < 0 ? -unsignedAngle : unsignedAngle;
}

// Gives the direction from the palina in which the camera orbit ends: along the line to the
// furthest ball, kept near straight back, then turned by the random yaw. The length is not
// normalised, so it differs between the clamped and unclamped cases.
Vector3 StandingsOrbitDirection(Vector3 palina, Vector3 furthest, float maxAngle, bool clampToBack,
                                int randomYawDegrees) {
  const Vector3 back(0, 0, -1);
  Vector3 d = Xa::OnFloor(furthest - palina);
  // Mirrors the line into the half with z at or below 0. A ball at (3,0,4) from the palina gives
  // (-3,0,-4), about 37 degrees from back, which a limit of 60 leaves as it is.
  if (d.z > 0) d = d * -1.0f;
  const float angle = SignedAngle(d, back, Vector3::Up());
  // An offset of (4,0,-1) is about 76 degrees from back. With a limit of 60 it becomes about
  // (0.87,0,-0.5), on the same side; with clampToBack it becomes (0,0,-1).
  if (std::abs(angle) > maxAngle) {
    if (clampToBack)
      d = back;
    else
      d = engine::Quaternion::AngleAxis((angle < 0 ? -1.0f : 1.0f) * maxAngle, Vector3(0, -1, 0)) * back;
  }
  // The yaw comes after the clamp and may exceed the limit. The callers here use limits of 60 and
  // 70 with a yaw of at most 20 either way, so the result stays within 90 degrees of back.
  return engine::Quaternion::AngleAxis(static_cast<float>(randomYawDegrees), Vector3::Up()) * d;
}

// ------------------------------------------------------------ turn

void RoutineAction::OnStart(ActionManager* actionManager) {
  // The flags are set before the routine is created and stepped. That first step can already
  // finish the action, for example when its inputs are missing, and clearing isDone_ afterwards
  // would lose the result.
  Action::OnStart(actionManager);
  isStarted_ = true;
  isDone_ = false;
  action = Run();
  Xa::UpdateEnumerator(action);
}

void RoutineAction::Update() { Xa::UpdateEnumerator(action); }

void BocceTurnAction::SetPlayerBoxCount(const StartTurnParams& turn, GameArguments* ga) {
  for (int tag = 0; tag < 2; ++tag)
    if (BallCounter* counter = CounterOf(ga, tag))
      counter->Show(turn.ballCount, tag == 0 ? turn.p1Thrown : turn.p2Thrown, tag, &turn);
}

// The turn's counts are those from before the throw, so the thrower's count is raised by one here:
// p1Thrown 2 shows as 3 when player 0 throws a ball. A palina does not use up a ball, so the count
// stays at 2.
void BocceTurnAction::SetPlayerBoxCountAfterTurn(const StartTurnParams& turn, GameArguments* ga) {
  const int throwerTag = IndexOf(turn.player) == 0 ? 0 : 1;
  for (int tag = 0; tag < 2; ++tag) {
    BallCounter* counter = CounterOf(ga, tag);
    if (!counter) continue;
    int thrown = tag == 0 ? turn.p1Thrown : turn.p2Thrown;
    if (tag == throwerTag && !turn.isTargetBall) ++thrown;
    counter->Show(turn.ballCount, thrown, tag, &turn);
  }
}

engine::Routine BocceTurnAction::ActionPlayTurn(BocceTurnAction* self, InitArgs args) {
  (void)self;
  // The raw pointer stays valid across the waits because args was passed by value and lives in the
  // routine's frame, holding the match.
  GameArguments* ga = args.gameArguments.get();
  std::shared_ptr<StartTurnParams> turn = args.turn;
  // A turn refused here ends without calling either completion callback.
  if (!ga || !turn || !turn->player) {
    engine::Log::Error("A turn without a match or a player");
    co_return;
  }
  BoccePlayer* player = turn->player;
  GameMechanicsUI* ui = HubOf(ga);
  BocceGameScreen* screen = ScreenOf(ga);
  CameraBehaviour* cam = CameraOf(ga);
  const int index = IndexOf(player);

  if (screen) {
    Xa::Hide(screen->wrongClickContainer);
    screen->ShowWinParticle(false);
  }
  if (cam) {
    cam->ShowNormalCamera();
    if (BocceBall* uiBall = ui ? ui->uiBall() : nullptr) cam->SetNormalCameraLayer(uiBall->GetTransform());
  }
  // Held by handle: the routine waits across frames.
  const engine::Ref<AvatarBox> box0(screen ? screen->GetAvatarBox(index) : nullptr);
  const engine::Ref<AvatarBox> box1(screen ? screen->GetAvatarBox((index + 1) % 2) : nullptr);
  // Elapsed time on the universal clock: no local-time conversion each
  // frame, and no jump when the device's time zone or summer time changes.
  const engine::DateTime startTime = engine::DateTime::UtcNow();
  if (box0) {
    if (turn->turnHasDuration)
      box0->SetFill(0);
    else
      box0->HideFill();
  }
  if (box1) box1->HideFill();
  if (box1) box1->SetAlpha(0.5f);
  if (box0) box0->SetAlpha(1.0f);
  SetPlayerBoxCount(*turn, ga);
  if (!turn->isTargetBall)
    if (BallCounter* counter = box0 ? box0->ballCounter.Get() : nullptr) counter->MoveOut();
  // Ends the turn of every player, not just the one about to throw, so nobody keeps aiming beside
  // the new turn.
  for (const auto& p : ga->players)
    if (p) p->EndTurn();
  if (cam) cam->StopFollowing();
  HidePlayerWidgets(ga);
  UpdateStandings(ga);

  BoccePlayer::StartTurnArguments arguments;
  if (ga->bocceBallsDB) arguments.availablePalinas = ga->bocceBallsDB->GetAvailablePalinasWithLevels();
  // A palina turn offers the palinas of the database and ignores the turn's own ball list.
  arguments.availableBalls = turn->isTargetBall ? arguments.availablePalinas : turn->availableBalls;
  // Creating the ball also adds it to the hub's list. It is not thrown yet, so it does not affect
  // the standings drawn below.
  if (ui) arguments.ball = ui->CreateNewBall(ui->bocceBall.Get(), ga);
  auto completion = std::make_shared<TurnCompletion>();
  arguments.onComplete = [completion](const BoccePlayer::TurnCompleteArguments& done) {
    completion->args = done;
    completion->complete = true;
  };
  arguments.ballIndex = 0;
  arguments.gameArguments = ga;
  arguments.isTarget = turn->isTargetBall;
  arguments.ballLookRotation = Xa::LookRotation(turn->ballLookRotationDirection);
  arguments.startTurn = turn;

  // Init hides the range circle, markers and flag drawn a moment ago, which is why the standings
  // are updated once more after it.
  if (ui) ui->Init();
  UpdateStandings(ga);
  if (BocceBall* ball = arguments.ball.Get()) ball->SetPlayer(index, player->data.playerId, turn->isTargetBall);

  const float messageDuration = 1.0f;
  if (turn->isLastBall()) {
    if (FocusContainer* focus = ui ? ui->focusContainer.Get() : nullptr) focus->FadeIn(1.0f, BPUtil::GetColor(index));
    if (box1) box1->SetAlpha(0.25f);
  } else if (ui) {
    Xa::Hide(ui->focusContainer);
  }
  engine::Ref<GameScreenMessage> message;
  if (screen) {
    screen->HideMessages();
    screen->HideBallDescriptionContainers();
    message = screen->MessageForPlayer(index);
  }
  std::string text = "Your Turn";
  // The last-ball text wins over the reason the previous turn ended. With ballCount 4 it appears
  // from a thrownCount of 3 on; otherwise the reason is shown if there is one, else "Your Turn".
  if (turn->thrownCount() + 1 >= turn->ballCount)
    text = "Last Ball";
  else if (Xa::HasText(std::string_view(turn->endTurnReason)))
    text = turn->endTurnReason;
  if (message) message->ShowWithDuration(text, messageDuration);

  engine::Routine move;
  if (cam) {
    cam->StopFollowing();
    move = cam->MoveCameraTo(cam->savedPosition(), cam->savedRotation(), 1.2f, Easing::Cubic::InOut);
  }
  float time = 0;
  // The camera moves while the message is up. Whatever is left of the move afterwards is stepped
  // out by the loop below, so the player starts aiming with the camera in place.
  while (time <= messageDuration) {
    time += engine::Time::DeltaTime();
    if (!move.IsEmpty()) move.Step();
    co_yield engine::NextFrame{};
  }
  while (!move.IsEmpty() && move.Step()) co_yield engine::NextFrame{};

  if (GameScreenMessage* shown = message.Get()) shown->Hide();
  player->StartTurn(arguments);
  for (;;) {
    // The clock was started before the message, so message and camera move count against the
    // duration. The bar only displays time: filling it does not end this loop, only the player's
    // completion does.
    if (turn->turnHasDuration && box0) {
      const double elapsedMs =
          static_cast<double>((engine::DateTime::UtcNow() - startTime).ticks) / engine::TimeSpan::TicksPerMillisecond;
      const double durationMs = static_cast<double>(turn->turnDuration.ticks) / engine::TimeSpan::TicksPerMillisecond;
      // A duration of zero or less shows a full bar and avoids the division.
      box0->SetFill(durationMs > 0 ? engine::Mathf::Clamp01(static_cast<float>(elapsedMs / durationMs)) : 1.0f);
    }
    player->Update();
    // Tested right after the player's update, so a throw reported during it ends the turn in the
    // same frame and onPlayerUpdate is not called again.
    if (completion->complete) break;
    if (turn->onPlayerUpdate) turn->onPlayerUpdate(player);
    co_yield engine::NextFrame{};
  }

  player->EndTurn();
  if (box0) box0->HideFill();
  if (box1) box1->HideFill();
  if (GameMechanicsUI* hub = HubOf(ga)) hub->HideFlag();
  HidePlayerWidgets(ga);
  // The action's own callback runs first, so the action's side is settled before the turn's
  // receiver gets the result and possibly starts something new.
  if (args.onComplete) args.onComplete();
  BoccePlayer::TurnCompleteArguments done = completion->args;
  // Set here whatever the player filled in, since the simulation reads the thrower and the counts
  // from startTurn.
  done.startTurn = turn;
  if (turn->onComplete) {
    // A local copy keeps the function alive while it runs, even if the receiver replaces or clears
    // turn->onComplete.
    const auto callback = turn->onComplete;
    callback(done);
  }
}

// ------------------------------------------------------------ simulation

bool BocceSymulationAction::SymulationParams::IsAllBallsThrown() const {
  const StartTurnParams* t = turn.startTurn.get();
  if (!t) return false;
  const bool first = IndexOf(t->player) == 0;
  // Adds the throw being simulated to the thrower's count. With ballCount 4, p1Thrown 3 and
  // p2Thrown 4, player 0's throw makes it 4 and 4, so the result is true.
  const int p1 = t->p1Thrown + (first ? 1 : 0);
  const int p2 = t->p2Thrown + (first ? 0 : 1);
  return p1 >= t->ballCount && p2 >= t->ballCount;
}

// Clears the state of an earlier run, so the same action object can be used for another throw.
void BocceSymulationAction::Init(const SymulationParams& p) {
  symParams = p;
  isStarted_ = false;
  isDone_ = false;
  stoppedAtSettleCap_ = false;
}


// Every exit of the simulation routine goes through here, including the error exits, so the owner
// gets its callback even when nothing was thrown. isDone_ is set first, so the callback sees a
// finished action.
void BocceSymulationAction::Finish() {
  isDone_ = true;
  if (symParams.onComplete) {
    const auto callback = symParams.onComplete;
    callback(this);
  }
}

// The throw, phase by phase: swing, flight, rolling, rest, standings. The
// owner routine runs them in this order; each phase is a routine of its own
// over the throw's context, and every scene object is held by handle and
// looked up again after each wait.
namespace {

struct ThrowContext {
  GameArguments* ga = nullptr;  // owned by the action's parameters
  BoccePlayer::TurnCompleteArguments turn;
  engine::Ref<BocceBall> ball;
  LaunchBallParams launch;
  int index = 0;
  bool protectPalina = false;
  bool isPalina = false;
  bool allBallsThrown = false;
  bool stoppedAtSettleCap = false;  // set by the rolling phase
  std::shared_ptr<BallProperties> properties;
  engine::Ref<ArrowImage3D> arrow;
  OutOfPlayWatch outOfPlay;
  engine::Routine follow;

  GameMechanicsUI* ui() const { return HubOf(ga); }
  BocceGameScreen* screen() const { return ScreenOf(ga); }
  CameraBehaviour* cam() const { return CameraOf(ga); }
  ArtScene* arena() const { return ArenaOf(ga); }
  // Uses ga without a test, unlike the lookups above: the owner routine checks the match before
  // the first phase starts.
  GameContainer* container() const { return ga->gameContainer.Get(); }
};

// Every ball's and prop's post-physics work of a frame, then the
// out-of-play areas.
void BallsAfterPhysics(ThrowContext* t) {
  GameMechanicsUI* ui = t->ui();
  if (!ui) return;
  ArtScene* arena = t->arena();
  for (size_t i = 0; i < ui->balls.size(); ++i) {
    BocceBall* b = ui->balls[i].Get();
    if (!b) continue;
    b->ManualLateUpdate();
    b->CheckIfInPalinaDestroyArea(arena, t->ga->gameOffset);
  }
  for (size_t i = 0; i < ui->props.size(); ++i)
    if (BocceProp* p = ui->props[i].Get()) p->ManualLateUpdate();
}

// Swing: the ball swings back from the pull to the start of the launch.
// Ends early, with the ball gone, when the ball is destroyed meanwhile.
engine::Routine SwingPhase(ThrowContext* t) {
  const LaunchBallParams& launch = t->launch;
  HidePlayerWidgets(t->ga);
  if (BocceGameScreen* screen = t->screen())
    if (BallDescriptionContainer* description = screen->BallDescriptionForPlayer(t->index))
      description->Show(t->turn.ballAndLevel);
  if (GameMechanicsUI* ui = t->ui()) {
    if (FocusContainer* focus = ui->focusContainer.Get()) focus->FadeOut(0.5f);
    ui->HideFlag();
  }
  if (BocceGameScreen* screen = t->screen()) Xa::Hide(screen->wrongClickContainer);
  // The counter already includes this throw while the ball is still swinging.
  BocceTurnAction::SetPlayerBoxCountAfterTurn(*t->turn.startTurn, t->ga);
  if (GameMechanicsUI* ui = t->ui()) t->arrow = ui->arrow;
  if (ArrowImage3D* arrow = t->arrow.Get()) {
    arrow->ShowStill(launch.intensity, launch.directionOnFloor.Normalized(), launch.position, t->properties.get(),
                     launch.angle, launch.accuracyOffset);
    Xa::Show(arrow);
  }
  GameMechanicsUI* hub = t->ui();
  const Vector3 p0 = hub ? hub->InitialBallPosition() : launch.position;
  BocceHumanPlayer::SetBallPosition(t->ball.Get(), launch.position, launch.angle, launch.intensity, p0);
  float time = 0;
  // The time needed to cover the pull distance at launch speed, at most 0.2 s. A pull of 1 at
  // speed 10 takes 0.1 s; at speed 2 it would take 0.5 s and is cut to 0.2. The lower bound on the
  // speed prevents a division by zero.
  const float inDuration = std::min(
      0.2f, BocceHumanPlayer::DistanceForIntensity(launch.intensity) / std::max(launch.velocity.Magnitude(), 0.001f));
  while (time <= inDuration) {
    time += engine::Time::DeltaTime();
    const float k = engine::Mathf::InverseLerp(0, inDuration, time);
    // The pull shrinks from the launch intensity towards 0, which brings the ball back to the
    // start of the launch.
    BocceHumanPlayer::SetBallPosition(t->ball.Get(), launch.position, launch.angle,
                                      engine::Mathf::Lerp(launch.intensity, 0, k), p0);
    co_yield engine::NextFrame{};
    if (!t->ball) co_return;
  }
}

// Flight: the ball is launched and flies until its launch has started.
engine::Routine FlightPhase(ThrowContext* t) {
  BocceBall* ball = t->ball.Get();
  ArtScene* arena = t->arena();
  if (arena) arena->ClearBeforeGame();
  GameMechanicsUI* ui = t->ui();
  if (ui)
    for (const engine::Ref<BocceBall>& b : ui->balls)
      if (b) b->ClearActiveState(arena);
  ball->SetScale(1.0f);
  // The swing has been placing the ball until now; setting the launch position again makes the
  // flight independent of where the last swing frame left it.
  ball->GetTransform()->SetPosition(t->launch.position);
  ball->Launch(t->launch.velocity, t->launch.torque, t->properties, t->launch.recordPosition,
               t->ga ? t->ga->gameOffset : engine::Vector3());
  if (ui)
    for (const engine::Ref<BocceBall>& b : ui->balls)
      if (b) b->SetTrailAlpha(0);
  // Comes after the loop, which also cleared this ball's trail because the ball is in the hub's
  // list.
  ball->SetTrailAlpha(1);
  // The watch starts before the first wait. Losses during the flight are not looked for until the
  // rolling phase, but they count as new there.
  t->outOfPlay.Start(t->ga);
  while (t->ball && !t->ball->isThrown()) co_yield engine::NextFrame{};
}

// Rolling: the camera follows the throw until every ball rests (or the
// settle time runs out and what still moves is stopped where it is).
engine::Routine RollingPhase(ThrowContext* t) {
  if (GameMechanicsUI* ui = t->ui()) {
    if (ui->ballMarkers) ui->ballMarkers->Hide();
    Xa::Hide(ui->rangeCircle);
    // While this is set, the phase does the balls' late work itself through BallsAfterPhysics.
    // RestPhase clears it again, so a new way out of the rolling phase must still lead there.
    for (const engine::Ref<BocceBall>& b : ui->balls)
      if (b) b->skipLateUpdate = true;
  }
  GameContainer* container = t->container();
  CameraBehaviour* cam = t->cam();
  if (cam && container && container->currentTargetBall())
    t->follow = cam->MoveCameraNew({t->ball->GetTransform(), container->currentTargetBall()->GetTransform()});
  const float trailDuration = 2.0f;
  const float arrowFadeOut = 0.25f;
  float time = 0;
  bool arrowHidden = false;
  for (;;) {
    container = t->container();
    // Balls alone decide the end: props may still be moving when the loop stops, unless the settle
    // limit was reached and they were frozen. A container that is gone also ends the loop.
    if (!container || container->isAllBallsNotMoving()) break;
    // Tested after the rest test, so a throw that has come to rest by the limit is not reported as
    // stopped.
    if (time > BocceSymulationAction::kMaxSettleSeconds) {
      engine::Log::Warning("Balls still moving after " +
                           std::to_string(static_cast<int>(BocceSymulationAction::kMaxSettleSeconds)) +
                           " s; stopping them where they are");
      FreezeMovingBodies(t->ga);
      t->stoppedAtSettleCap = true;
      break;
    }
    time += engine::Time::DeltaTime();
    if (BocceBall* ball = t->ball.Get())
      ball->SetTrailAlpha(engine::Mathf::Lerp(1, 0, engine::Mathf::InverseLerp(0, trailDuration, time)));
    const float arrowN = engine::Mathf::InverseLerp(0, arrowFadeOut, time);
    // The arrow fades over the first quarter second, with alpha 0.6 at 0.1 s, and is then hidden
    // once; the flag keeps later frames from touching it.
    if (ArrowImage3D* arrow = t->arrow.Get(); arrow && !arrowHidden) {
      arrow->SetAlpha(engine::Mathf::Lerp(1, 0, arrowN));
      if (arrowN >= 1) {
        Xa::Hide(arrow);
        arrowHidden = true;
      }
    }
    // Poses and out-of-play areas are brought up to date first, so the events and the camera step
    // that follow work with this frame's state.
    BallsAfterPhysics(t);
    t->outOfPlay.Look(t->ga);
    if (!t->follow.IsEmpty()) t->follow.Step();
    // The zone colours follow just a palina that can be lost; a protected one is not checked
    // against the zone in RestPhase either.
    if (t->isPalina && !t->protectPalina)
      if (ArtScene* arena = t->arena(); arena && t->ball)
        arena->palinaBounds.SetColorBasedOnBounds(t->ball->GetTransform()->Position(), arena->GetTransform()->Position().x);
    co_yield engine::NextFrame{};
  }
  // The rest is found at the start of a frame's step, before that frame's
  // contacts were read: read them once more, so a ball that came to rest in
  // an out-of-play area is out before the standings are taken.
  BallsAfterPhysics(t);
  t->outOfPlay.Look(t->ga);
  // Emitted after the look, so the losses found up to now come before it. RestPhase looks once
  // more after its bounds check and may still report the palina afterwards. A ball destroyed
  // meanwhile is reported as -1.
  MatchEvent rest;
  rest.kind = MatchEvent::Kind::BallAtRest;
  rest.ball = t->ball ? t->ball->ballIndex() : -1;
  rest.player = t->index;
  rest.palina = t->isPalina;
  rest.stoppedAtSettleCap = t->stoppedAtSettleCap;
  Emit(t->ga, rest);
}

// Rest: the balls take their own poses again; a thrown palina is checked
// against its zone.
void RestPhase(ThrowContext* t) {
  if (BocceGameScreen* screen = t->screen()) screen->HideBallDescriptionContainers();
  if (GameMechanicsUI* ui = t->ui())
    for (const engine::Ref<BocceBall>& b : ui->balls)
      if (b) b->skipLateUpdate = false;
  // Uses the ball without a test; the owner routine has just checked it and no frame passes in
  // between.
  if (t->isPalina && !t->protectPalina) t->ball->CheckIfPalinaInBounds(t->arena(), t->ga->gameOffset);
  t->outOfPlay.Look(t->ga);
}

// Standings: after a ball, the leader's range, flag and an orbit around the
// palina (not after the last throw of the match); after a palina still in
// play, its distance line.
engine::Routine StandingsPhase(ThrowContext* t) {
  GameMechanicsUI* ui = t->ui();
  if (!ui) co_return;
  GameArguments* ga = t->ga;
  if (!t->isPalina) {
    engine::Routine flagRoutine;
    if (Flag3D* flag = ui->flag.Get()) {
      ui->UpdateFlag(ui->balls, ga);
      // UpdateFlag gives the flag its place and player but also shows it, so it is hidden again at
      // once and left for DoShowFlag to bring in.
      ui->HideFlag();
      flagRoutine = flag->DoShowFlag();
    }
    const GameMechanicsUI::CircleRangeMeasure measure = ui->GetRangeMeasure(ui->balls, ga);
    // After the match's last throw this part is left out; the win action has its own circle, flag
    // and orbit.
    if (measure.isActive() && !t->allBallsThrown) {
      CameraBehaviour* cam = t->cam();
      engine::Routine circleRoutine;
      ui->UpdateCircleRange(ui->balls, ga);
      ui->UpdateBallMarkers(ui->balls);
      // The same pattern as with the flag: the updates set up circle and markers, hiding them lets
      // AnimateIn reveal them. If the measure is inactive, none of this runs.
      Xa::Hide(ui->rangeCircle);
      if (ui->ballMarkers) ui->ballMarkers->Hide();
      if (RangeCircle* circle = ui->rangeCircle.Get()) circleRoutine = circle->AnimateIn(0.2f, ui->ballMarkers.Get());
      t->ball->ShowOutline(cam ? cam->Camera() : nullptr, BPUtil::GetColor(t->index));
      const Vector3 a = measure.targetBall->GetTransform()->Position();
      const Vector3 b = measure.furthestBall->GetTransform()->Position();
      const int yaw = engine::Random::Range(-20, 20);
      const Vector3 d = StandingsOrbitDirection(a, b, 60, false, yaw);
      // Two units beyond the furthest scoring ball, but no further from the palina than the
      // throwing point. With that point 12 away, a ball at 3 gives 5 and a ball at 11 gives 12.
      const float radius = std::min(Xa::FloorDistance(a, b) + 2, Xa::FloorDistance(ui->InitialBallPosition(), a));
      // Circle, flag and camera advance together in one runner, and the phase ends when the runner
      // has nothing left to step.
      EnumeratorsList runner;
      if (!circleRoutine.IsEmpty()) runner.Add(std::move(circleRoutine), 0.6f);
      if (!flagRoutine.IsEmpty()) runner.Add(std::move(flagRoutine), 0.6f);
      if (cam) runner.Add(cam->MoveAroundPole(a, radius, 5, d, 2, 0.6f), 0);
      while (runner.Update()) co_yield engine::NextFrame{};
    }
  } else if (!t->ball->isRemovedFromGame) {
    if (DistanceLineAnimation* line = ui->distanceLineAnimation.Get()) {
      ArtScene* arena = t->arena();
      const Vector3 at = t->ball->GetTransform()->Position();
      DistanceLineAnimation::ShowArgs lineArgs;
      lineArgs.start = arena ? arena->GetPositionOnFloor(t->launch.position, 0.01f) : t->launch.position;
      lineArgs.end = arena ? arena->GetPositionOnFloor(at, 0.01f) : at;
      lineArgs.artScene = arena;
      lineArgs.camBeh = t->cam();
      engine::Routine lineRoutine = line->ShowEnumerator(lineArgs);
      while (lineRoutine.Step()) co_yield engine::NextFrame{};
      if (GameMechanicsUI* hub = t->ui()) Xa::Hide(hub->distanceLineAnimation);
    }
  }
}

}  // namespace

engine::Routine BocceSymulationAction::ActionSymulation(BocceSymulationAction* self) {
  // The phases hold a pointer to this context. It lives in this routine's frame, so each phase
  // must be awaited to its end before the routine returns.
  ThrowContext t;
  t.turn = self->symParams.turn;
  t.ga = self->symParams.gameArguments.get();
  t.ball = t.turn.ball;
  if (!t.ga || !t.ball || !t.turn.startTurn) {
    engine::Log::Error("A throw without a match, a ball or a turn");
    self->Finish();
    co_return;
  }
  t.launch = t.turn.launch;
  t.index = IndexOf(t.turn.startTurn->player);
  t.protectPalina = self->symParams.stopTargetBallFromBeingDestroyed;
  t.isPalina = t.turn.startTurn->isTargetBall;
  // Worked out from the counts before the throw, with this throw added, so it must not be combined
  // with counts that already include it.
  t.allBallsThrown = self->symParams.IsAllBallsThrown();
  t.properties = t.turn.ballAndLevel.ballProperties();

  auto swing = SwingPhase(&t);
  co_await std::move(swing);
  // The ball can be destroyed during any wait, and the next phase uses it without a test at its
  // start. The same check therefore follows the swing, the flight and the rolling.
  if (!t.ball) {
    self->Finish();
    co_return;
  }
  auto flight = FlightPhase(&t);
  co_await std::move(flight);
  if (!t.ball) {
    self->Finish();
    co_return;
  }
  auto rolling = RollingPhase(&t);
  co_await std::move(rolling);
  // Copied before the ball check, so the owner can read it in its callback even if the ball is
  // gone.
  self->stoppedAtSettleCap_ = t.stoppedAtSettleCap;
  if (!t.ball) {
    self->Finish();
    co_return;
  }
  RestPhase(&t);
  auto standings = StandingsPhase(&t);
  co_await std::move(standings);

  // Finish.
  if (t.isPalina) {
    // Undoes the colours the rolling phase gave the zone while the palina moved.
    if (ArtScene* arena = t.arena()) arena->palinaBounds.SetNormalColor();
  } else if (BocceBall* ball = t.ball.Get()) {
    CameraBehaviour* cam = t.cam();
    ball->ShowOutline(cam ? cam->Camera() : nullptr, BPUtil::GetColor(t.index));
  }
  self->Finish();
}

// ------------------------------------------------------------ win

void BocceWinAction::Init(InitArgs args) {
  initArgs = std::move(args);
  isStarted_ = false;
  isDone_ = false;
}


void BocceWinAction::Finish() {
  isDone_ = true;
  if (initArgs.onComplete) {
    // Copied first, so the callback may replace or clear initArgs.onComplete while it runs.
    const auto callback = initArgs.onComplete;
    callback();
  }
}

engine::Routine BocceWinAction::ActionSymulation(BocceWinAction* self) {
  GameArguments* ga = self->initArgs.gameArguments.get();
  GameMechanicsUI* ui = HubOf(ga);
  BocceGameScreen* screen = ScreenOf(ga);
  CameraBehaviour* cam = CameraOf(ga);
  if (ui) {
    ui->HidePlayerWidgets();
    if (FocusContainer* focus = ui->focusContainer.Get()) focus->FadeOut(0.1f);
  }
  if (screen) screen->HidePlayerWidgets();
  if (ui) {
    // Prepares the flag with the final leader and hides it again; only the first case below brings
    // it in.
    ui->UpdateFlag(ui->balls, ga);
    ui->HideFlag();
  }
  // Whatever the reason, control reaches Finish below. A win by points or timeout plays the full
  // presentation, a disconnect just the particles, and any other reason ends at once.
  switch (self->initArgs.winReason) {
    case XaBocce::WinReasonEnum::PlayerWonByPoints:
    case XaBocce::WinReasonEnum::OtherPlayerTimeout: {
      if (!ui) break;
      engine::Routine flagRoutine;
      if (Flag3D* flag = ui->flag.Get()) flagRoutine = flag->DoShowFlag();
      if (screen) screen->ShowWinParticle(true);
      const GameMechanicsUI::CircleRangeMeasure measure = ui->GetRangeMeasure(ui->balls, ga);
      ui->UpdateCircleRange(ui->balls, ga);
      ui->UpdateBallMarkers(ui->balls);
      // Without a measurable leader there is no orbit and flagRoutine is never stepped, so just
      // the particles remain.
      if (measure.isActive()) {
        engine::Routine circleRoutine;
        Xa::Hide(ui->rangeCircle);
        if (ui->ballMarkers) ui->ballMarkers->Hide();
        if (RangeCircle* circle = ui->rangeCircle.Get()) circleRoutine = circle->AnimateIn(0.2f, ui->ballMarkers.Get());
        const Vector3 a = measure.targetBall->GetTransform()->Position();
        const Vector3 b = measure.furthestBall->GetTransform()->Position();
        const int yaw = engine::Random::Range(-20, 20);
        const Vector3 d = StandingsOrbitDirection(a, b, 70, true, yaw);
        // Leaves four units around the furthest ball instead of two, with the same cap at the
        // throwing point: a ball at 3 gives 7 when that point is 12 away.
        const float radius = std::min(Xa::FloorDistance(a, b) + 4, Xa::FloorDistance(ui->InitialBallPosition(), a));
        EnumeratorsList runner;
        if (!circleRoutine.IsEmpty()) runner.Add(std::move(circleRoutine), 0.6f);
        if (!flagRoutine.IsEmpty()) runner.Add(std::move(flagRoutine), 1.6f);
        if (cam) runner.Add(cam->MoveAroundPole(a, radius, 4, d, 4, 0.6f), 0);
        while (runner.Update()) co_yield engine::NextFrame{};
      }
      // The hub is looked up again because frames have passed. The update redraws the markers from
      // the current balls, or hides them if there is no leader.
      if (GameMechanicsUI* hub = HubOf(ga)) hub->UpdateBallMarkers(hub->balls);
      break;
    }
    case XaBocce::WinReasonEnum::OtherPlayerDisconnect:
      if (screen) screen->ShowWinParticle(true);
      engine::Log::Info("Other player disconnect");
      break;
    default:
      break;
  }
  self->Finish();
}
