/*
 * Runs a local match as a chain of callbacks: a turn is started on the container, its completion
 * starts a simulation, and the end of that simulation either ends the match or starts the next
 * turn. Each stage stores a fresh id in the shared state before it hands work out, and the
 * matching callback compares that id before it goes on. The world state is settled and written
 * back before the standings are read, since they decide who throws next. Init has to run first,
 * because the game arguments it stores are used by the other steps.
 */
#include "src/match/BocceGameType.h"

#include "engine/core/Random.h"
#include "src/frontend/Dialog.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"

namespace {

// A uniform point inside the unit sphere (by rejection), drawn one
// coordinate at a time so the draws keep their order.
engine::Vector3 InsideUnitSphere() {
  for (;;) {
    // Separate locals fix the order of the draws; as constructor arguments they could be evaluated
    // in any order.
    const float x = engine::Random::Range(-1.0f, 1.0f);
    const float y = engine::Random::Range(-1.0f, 1.0f);
    const float z = engine::Random::Range(-1.0f, 1.0f);
    const engine::Vector3 v(x, y, z);
    // For example (0.5, 0.5, 0.5) has a squared length of 0.75 and is kept, while (0.9, 0.9, 0)
    // has 1.62 and is drawn again.
    if (v.SqrMagnitude() <= 1) return v;
  }
}

}  // namespace

void BocceGameType::Init(GameArguments* arguments) {
  ga = arguments;
  state = XaBocce::BocceState{};
}

BoccePlayer* BocceGameType::Player(int index) const { return ga->GetPlayer(index); }

BoccePlayer* BocceGameType::Other(const BoccePlayer* player) const {
  for (const auto& p : ga->players)
    if (p.get() != player) return p.get();
  return Player(0);
}

// Replaces the whole turn record, so a completion that carries the previous id fails the check in
// OnTurnComplete from here on.
std::string BocceGameType::NewTurn() {
  state.State = XaBocce::CommandState::PlayerTurn;
  state.Turn = XaBocce::TurnParams{};
  state.Turn->TurnId = XaUID::NewGuid();
  return state.Turn->TurnId;
}

void BocceGameType::StartGame() {
  for (size_t i = 0; i < ga->players.size(); ++i) {
    ga->players[i]->data.playerId = XaUID::NewGuid();
    // The index equals the place in the list. OnSymComplete depends on that: it gives this index
    // to the standings and uses the answer to look up the next player.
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
  turn->onComplete = engine::Delegate<void(const BoccePlayer::TurnCompleteArguments&)>(this, &BocceGameType::OnTurnComplete);
  ga->gameContainer->StartTurn(turn);
}

std::vector<BallAndLevel> BocceGameType::AvailableBalls(int playerIndex) {
  std::vector<BallAndLevel> out;
  GameMechanicsUI* ui = ga->ui.Get();
  BocceBallsDB* db = ga->bocceBallsDB.Get();
  if (!ui || !db) return out;
  // The per-side view is initialised again from the current balls before IsBallUsed is asked about
  // them.
  ui->playerSet.Init(&ui->balls);
  GameMechanicsUI::Player& view = ui->playerSet.GetPlayer(Player(playerIndex)->data.playerIndex);
  CardsData& cards = XaPlayerSettings::PlayerCards();
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    if (SavedCard* slots = settings->savedCards())
      for (const auto& slot : slots->GetUsedCards(*db)) {
        // An empty slot gives a null ball and is skipped. Both sides draw on the same saved slots
        // and only the used check differs: with A, B and C saved and only A thrown, by side 1,
        // side 1 is offered B and C while side 0 still gets all three.
        BocceBallsDB::Ball* ball = slot ? slot->ball : nullptr;
        if (ball && !view.IsBallUsed(ball)) out.emplace_back(ball, ball->levelIndex(cards));
      }
  if (out.empty())
    if (BocceBallsDB::Ball* fallback = db->GetDefaultBall()) out.emplace_back(fallback, fallback->levelIndex(cards));
  return out;
}

void BocceGameType::OnTurnComplete(const BoccePlayer::TurnCompleteArguments& complete) {
  if (!state.Turn || !complete.startTurn || state.Turn->TurnId != complete.startTurn->turnId) return;
  state.State = XaBocce::CommandState::SymulationStart;
  state.Symulation = XaBocce::SymulationState{};
  // Set before the simulation starts, because OnSymComplete accepts only a result that carries
  // this id.
  state.Symulation->SymId = XaUID::NewGuid();
  BocceSymulationAction::SymulationParams p;
  p.turn = complete;
  p.gameArguments = ga->gameContainer ? ga->gameContainer->gameArguments : nullptr;
  p.turnId.clear();
  p.symId = state.Symulation->SymId;
  p.onComplete = engine::Delegate<void(BocceSymulationAction*)>(this, &BocceGameType::OnSymComplete);
  p.showClosestBallOnly = false;
  p.stopTargetBallFromBeingDestroyed = false;
  ga->gameContainer->StartSymulation(p);
}

void BocceGameType::OnSymComplete(BocceSymulationAction* symAction) {
  if (!symAction || !state.Symulation || state.Symulation->SymId != symAction->symId()) return;
  GameContainer* container = ga->gameContainer.Get();
  GameMechanicsUI* ui = ga->ui.Get();
  if (!container || !ui) return;

  XaBocce::WorldState world = container->CreateWorldState();
  // The first ball is taken as the palina. Emptying the list here is also what makes the next turn
  // a palina turn further down.
  if (!world.Balls.empty() && world.Balls[0].IsDestroyed) world.Balls.clear();
  // Has to come before GetStandings, so that the standings are asked for after the removed balls
  // are gone.
  container->SetWorldState(&world);

  const Standings standings = ui->GetStandings();
  const BoccePlayer::TurnCompleteArguments thrown = symAction->turn();
  const int justThrew = thrown.startTurn && thrown.startTurn->player ? thrown.startTurn->player->data.playerIndex : 0;
  const int nextIndex = standings.NextThrower(justThrew, kBallsPerSide);
  // A single-player list makes every side that one player.
  BoccePlayer* next = nextIndex < static_cast<int>(ga->players.size()) ? Player(nextIndex) : Player(0);

  if (standings.IsAllBallsThrown(kBallsPerSide)) {
    EndGameState end;
    end.hasWinner = standings.hasLeader();
    // Without a leader the 0 is only a filler; hasWinner is false then and the index names nobody.
    end.winnerIndex = standings.hasLeader() ? standings.leader : 0;
    end.winReason = XaBocce::WinReasonEnum::PlayerWonByPoints;
    container->EndGame(end);
    return;
  }

  ui->playerSet.Init(&ui->balls);
  auto turn = std::make_shared<StartTurnParams>();
  turn->turnId = NewTurn();
  // Counts the turns started here; the opening turn from StartGame leaves the number at its
  // initial value.
  ++state.TurnNumber;
  turn->player = next;
  turn->isTargetBall = world.Balls.empty();
  turn->availableBalls = AvailableBalls(next->data.playerIndex);
  turn->ballLookRotationDirection = InsideUnitSphere();
  turn->ballCount = kBallsPerSide;
  turn->p1Thrown = standings.sides[0].thrown;
  turn->p2Thrown = standings.sides[1].thrown;
  if (dynamic_cast<BocceAIPlayer*>(next)) turn->endTurnReason = "Computer Turn";
  turn->onComplete = engine::Delegate<void(const BoccePlayer::TurnCompleteArguments&)>(this, &BocceGameType::OnTurnComplete);
  container->StartTurn(turn);
}

void BocceGameType::OnButtonCallback_PlayerWantsToExit() {
  GameContainer* container = ga ? ga->gameContainer.Get() : nullptr;
  if (!container || container->isGameDone()) return;
  Dialog::ShowArgs args;
  args.header = "Exit Game";
  args.main = "Exit game and lose progress?";
  args.okText = "Exit";
  args.showType = Dialog::ShowType::TapToClose;
  // The dialog can stay open longer than the container lives, so the callback holds a handle and
  // reads it again when the answer comes.
  engine::Ref<GameContainer> ref(container);
  args.onComplete = [ref](bool success) {
    // Runs for either answer, ahead of the success check, so declining pops the navigation too.
    if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
    GameContainer* c = ref.Get();
    if (!success || !c) return;
    EndGameState end;
    end.hasWinner = true;
    // Leaving gives the win to index 1, whatever the standings are and whoever's turn it is.
    end.winnerIndex = 1;
    end.winReason = XaBocce::WinReasonEnum::PlayerWonByPoints;
    c->EndGame(end);
  };
  Dialog::Show(std::move(args));
}
