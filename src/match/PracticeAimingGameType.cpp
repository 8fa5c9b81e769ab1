/*
 * Runs a solo practice match that alternates between a player's turn and the simulation of the
 * throw. StartGameTurn opens the first turn, OnTurnComplete hands the throw to the container for
 * simulation, and OnSymComplete opens the next turn or ends the match. Beside that loop, a
 * coroutine stepped from Update watches the same player's controls and shows hand hints in three
 * phases. The two sides meet only through the world's balls and the player's turn, so neither
 * waits for the other. Ids kept in `state` tie each callback to the step that is current.
 */
#include "src/match/PracticeAimingGameType.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/Dialog.h"
#include "src/match/BPUtil.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"

namespace {

// Rejection sampling: draws points in the cube from -1 to 1 until one lies within the unit sphere,
// which keeps the spread uniform. About half the draws pass (the sphere fills pi/6 of the cube),
// so the loop ends quickly. The result is not normalized.
engine::Vector3 InsideUnitSphere() {
  for (;;) {
    const float x = engine::Random::Range(-1.0f, 1.0f);
    const float y = engine::Random::Range(-1.0f, 1.0f);
    const float z = engine::Random::Range(-1.0f, 1.0f);
    const engine::Vector3 v(x, y, z);
    if (v.SqrMagnitude() <= 1) return v;
  }
}

using TurnDone = engine::Delegate<void(const BoccePlayer::TurnCompleteArguments&)>;

}  // namespace

void PracticeAimingGameType::Init(GameArguments* arguments) {
  ga = arguments;
  state = XaBocce::BocceState{};
}

// Saves at once, so the mark does not depend on the match being finished. Without a loaded save it
// logs an error and changes nothing.
void PracticeAimingGameType::MarkTutorialShown() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  if (!settings || !settings->Model()) {
    engine::Log::Error("No player save to mark the tutorial as shown");
    return;
  }
  settings->Model()->shownTutorial = true;
  settings->Save();
}

// The first turn waits for the introduction dialog to complete. If there is no dialog to show, it
// starts directly, since nothing would ever call onComplete.
void PracticeAimingGameType::StartGame() {
  ga->useClosestBall = true;
  NavigationManager* nav = NavigationManager::instance();
  if (!nav || !nav->GetObject<Dialog>()) {
    engine::Log::Warning("No dialog for the tutorial's introduction; starting at once");
    StartGameTurn();
    return;
  }
  Dialog::ShowArgs args;
  args.header = "Tutorial";
  args.main = "Let's learn how to play bocce";
  args.okText = "OK";
  args.showType = Dialog::ShowType::OnlyOk;
  engine::Ref<GameContainer> container = ga->gameContainer;
  // The answer is ignored because OK is the only choice. The dialog is popped before the turn
  // starts, and the container is held by handle since it may be gone by the time the player
  // answers.
  args.onComplete = [this, container](bool) {
    if (NavigationManager* n = NavigationManager::instance()) n->Pop(true);
    if (container) StartGameTurn();
  };
  Dialog::Show(std::move(args));
}

// Advances the hint routine; its NextFrame waits count on this being called each frame.
void PracticeAimingGameType::Update() { Xa::UpdateEnumerator(tutorialAction); }

// Replaces the whole turn record under a fresh id, so a completion that still carries an earlier
// id no longer matches in OnTurnComplete.
std::string PracticeAimingGameType::NewTurn() {
  state.State = XaBocce::CommandState::PlayerTurn;
  state.Turn = XaBocce::TurnParams{};
  state.Turn->TurnId = XaUID::NewGuid();
  return state.Turn->TurnId;
}

BoccePlayer* PracticeAimingGameType::Player(int index) const { return ga->GetPlayer(index); }

// The player indices must be set before AvailableBalls, which uses them to find the player's view.
// This turn throws the target ball.
void PracticeAimingGameType::StartGameTurn() {
  for (size_t i = 0; i < ga->players.size(); ++i) {
    ga->players[i]->data.playerId = XaUID::NewGuid();
    ga->players[i]->data.playerIndex = static_cast<int32_t>(i);
  }
  auto turn = std::make_shared<StartTurnParams>();
  turn->turnId = NewTurn();
  turn->player = Player(0);
  turn->isTargetBall = true;
  turn->availableBalls = AvailableBalls(0);
  turn->ballCount = ga->turnCount;
  if (BocceGameScreen* screen = ga->gameScreen.Get())
    for (int tag = 0; tag < 2; ++tag)
      if (AvatarBox* box = screen->GetAvatarBox(tag)) box->HideFill();
  turn->onComplete = TurnDone(this, &PracticeAimingGameType::OnTurnComplete);
  ga->gameContainer->StartTurn(turn);
  // Reset before the routine is created, because the routine works on this same object by
  // reference.
  progress = TutorialProgress{};
  tutorialAction = TutorialAction(this);
}

// Lists the match's balls that the player has not used yet, in the order of `ga->balls`. The main
// config's catalogue takes precedence over the one in the arguments; with no catalogue or no UI
// the list is empty.
std::vector<BallAndLevel> PracticeAimingGameType::AvailableBalls(int playerIndex) {
  std::vector<BallAndLevel> out;
  GameMechanicsUI* ui = ga->ui.Get();
  BocceBallsDB* db = ga->mainConfig && ga->mainConfig->balls ? ga->mainConfig->balls.Get() : ga->bocceBallsDB.Get();
  if (!ui || !db) return out;
  // Rebuilds the per-player views from the balls now in the world, so that IsBallUsed below
  // answers for the current state.
  ui->playerSet.Init(&ui->balls);
  GameMechanicsUI::Player& view = ui->playerSet.GetPlayer(Player(playerIndex)->data.playerIndex);
  for (const BallIdAndLevel& entry : ga->balls) {
    BocceBallsDB::Ball* ball = db->GetBall(entry.blId);
    if (!ball) {
      engine::Log::Error("The tutorial's ball " + entry.blId + " is not in the catalogue");
      continue;
    }
    if (!view.IsBallUsed(ball)) out.emplace_back(ball, entry.blLevel);
  }
  return out;
}

// Reached both after the last throw and when the player skips, so the tutorial is marked as shown
// in either case, even if the container is gone. Player 0 is reported as winner on points whatever
// the throws were.
void PracticeAimingGameType::EndGame() {
  MarkTutorialShown();
  GameContainer* container = ga ? ga->gameContainer.Get() : nullptr;
  if (!container) return;
  EndGameState end;
  end.hasWinner = true;
  end.winnerIndex = 0;
  end.winReason = XaBocce::WinReasonEnum::PlayerWonByPoints;
  container->EndGame(end);
}

void PracticeAimingGameType::OnTurnComplete(const BoccePlayer::TurnCompleteArguments& complete) {
  // Drops a completion that does not belong to the current turn, so one throw cannot start two
  // simulations once a new turn has begun.
  if (!state.Turn || !complete.startTurn || state.Turn->TurnId != complete.startTurn->turnId) return;
  state.State = XaBocce::CommandState::SymulationStart;
  state.Symulation = XaBocce::SymulationState{};
  state.Symulation->SymId = XaUID::NewGuid();
  BocceSymulationAction::SymulationParams p;
  p.turn = complete;
  p.gameArguments = ga->gameContainer ? ga->gameContainer->gameArguments : nullptr;
  p.symId = state.Symulation->SymId;
  p.onComplete = engine::Delegate<void(BocceSymulationAction*)>(this, &PracticeAimingGameType::OnSymComplete);
  p.showClosestBallOnly = true;
  p.stopTargetBallFromBeingDestroyed = true;
  ga->gameContainer->StartSymulation(p);
}

// Takes the settled world, then prepares the next turn from it. A result whose id is not the
// current simulation's is ignored.
void PracticeAimingGameType::OnSymComplete(BocceSymulationAction* symAction) {
  if (!symAction || !state.Symulation || state.Symulation->SymId != symAction->symId()) return;
  GameContainer* container = ga->gameContainer.Get();
  GameMechanicsUI* ui = ga->ui.Get();
  if (!container || !ui) return;

  XaBocce::WorldState world = container->CreateWorldState();
  // The first ball is the target ball. If it was destroyed, the world is emptied, which makes
  // isTargetBall true below and has the player throw the target again.
  if (!world.Balls.empty() && world.Balls[0].IsDestroyed) world.Balls.clear();
  container->SetWorldState(&world);

  state.State = XaBocce::CommandState::PlayerTurn;
  auto turn = std::make_shared<StartTurnParams>();
  turn->turnId = NewTurn();
  ++state.TurnNumber;
  GameMechanicsUI::PlayerSet& views = ui->playerSet;
  views.Init(&ui->balls);
  turn->player = Player(0);
  turn->isTargetBall = world.Balls.empty();
  turn->availableBalls = AvailableBalls(Player(0)->data.playerIndex);
  turn->ballLookRotationDirection = InsideUnitSphere();
  turn->ballCount = kBalls;
  views.Init(&ui->balls);
  turn->p1Thrown = ui->GetStandings().sides[0].thrown;
  turn->p2Thrown = 0;
  // The match ends when the thrown count reaches kBalls. The count is read after the views are
  // rebuilt, so it includes the throw just simulated.
  if (turn->p1Thrown > kBalls - 1) {
    EndGame();
    return;
  }
  turn->onComplete = TurnDone(this, &PracticeAimingGameType::OnTurnComplete);
  container->StartTurn(turn);
}

void PracticeAimingGameType::OnButtonCallback_PlayerWantsToExit() {
  GameContainer* container = ga ? ga->gameContainer.Get() : nullptr;
  if (!container || container->isGameDone()) return;
  Dialog::ShowArgs args;
  args.header = "Exit Game";
  args.main = "Exit game skip tutorial?";
  args.okText = "Skip Tutorial";
  args.showType = Dialog::ShowType::TapToClose;
  engine::Ref<GameContainer> ref(container);
  // The dialog closes on either answer, but only a confirmed skip ends the match. isGameDone is
  // asked again because the match may have ended while the dialog was open.
  args.onComplete = [this, ref](bool success) {
    if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
    if (success && ref && !ref->isGameDone()) EndGame();
  };
  Dialog::Show(std::move(args));
}

// Shows one hint at a time and moves on when the player has done what it teaches. Every waiting
// path yields a frame, including those outside the player's turn; a plain `continue` there would
// spin forever.
engine::Routine PracticeAimingGameType::TutorialAction(PracticeAimingGameType* self) {
  auto* player = dynamic_cast<BocceHumanPlayer*>(self->ga->players.empty() ? nullptr : self->Player(0));
  // Held by handle: the routine waits across frames.
  const engine::Ref<GameMechanicsUI> ui = self->ga->ui;
  const engine::Ref<BocceGameScreen> screen = self->ga->gameScreen;
  // Without a human first player or the UI there are no hints, but the match itself runs on.
  if (!player || !ui) co_return;
  TutorialProgress& p = self->progress;
  auto hideHand = [screen] {
    if (screen) Xa::Hide(screen->tutorialHand);
  };
  using State = XaBocce::PlayerControlState;

  // Phase 1: pull back to throw, while the palina is aimed.
  p.phase = 1;
  for (;;) {
    if (!player->isInTurn()) {
      co_yield engine::NextFrame{};
      continue;
    }
    // Leaves the phase in the first turn that finds two or more balls in the world. The hand is
    // hidden while a finger is down, so it does not cover the player's own gesture.
    if (!(ui && ui->balls.size() < 2)) break;
    const XaBocce::PlayerControl c = player->GetPlayerControl();
    if (c.State != State::Aiming || c.IsFingerDown)
      hideHand();
    else
      player->ShowPullTutorialHand();
    co_yield engine::NextFrame{};
  }

  // Phase 2: turn the aim.
  p.phase = 2;
  std::optional<XaBocce::PlayerControl> lastControl;
  for (;;) {
    if (!player->isInTurn()) {
      co_yield engine::NextFrame{};
      continue;
    }
    if (!ui) co_return;
    // Needs both a third ball and enough turning. A player who turns early loses the hint but
    // stays in this phase until that ball is there.
    if (ui->balls.size() >= 3 && p.isAiminigChanged) break;
    const XaBocce::PlayerControl c = player->GetPlayerControl();
    if (c.State != State::Aiming) {
      hideHand();
    } else {
      if (c.IsFingerDown || p.isAiminigChanged)
        hideHand();
      else
        player->ShowAimTutorialHand(150);
      // Sums movement in both directions rather than the net turn: angles 10, 12, 9.5 add 2 and
      // 2.5, and 4.5 passes the limit of 4.
      if (lastControl) p.aimChange += std::fabs(lastControl->Angle - c.Angle);
      if (p.aimChange > 4) p.isAiminigChanged = true;
    }
    lastControl = c;
    co_yield engine::NextFrame{};
  }

  // Phase 3: slide the start point sideways.
  p.phase = 3;
  // Cleared so that the first position sample of this phase has nothing to be compared with and
  // adds no distance.
  lastControl.reset();
  for (;;) {
    if (!player->isInTurn()) {
      co_yield engine::NextFrame{};
      continue;
    }
    // Tested on the pass after the limit is crossed. The tutorial is marked as shown here, before
    // the match is over, so leaving later does not lose it.
    if (p.isPositionChanged) {
      MarkTutorialShown();
      p.phase = 4;
      co_return;
    }
    const XaBocce::PlayerControl c = player->GetPlayerControl();
    if (c.State != State::Aiming) {
      hideHand();
    } else {
      if (c.IsFingerDown)
        hideHand();
      else
        player->ShowAimTutorialHand(0);
      if (lastControl)
        p.positionChange += engine::Vector3::Distance(BPUtil::ToV3(lastControl->Position), BPUtil::ToV3(c.Position));
      // Distance is summed like the angle: steps of 0.2, 0.2 and 0.15 give 0.55, which is enough,
      // even if the player slides back to the start.
      if (p.positionChange > 0.5f) p.isPositionChanged = true;
    }
    lastControl = c;
    co_yield engine::NextFrame{};
  }
}
