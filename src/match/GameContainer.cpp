/*
 * Drives a match by running one main action at a time: a turn, a throw's simulation or the win
 * sequence. StartTurn, StartSymulation and EndGame share a pattern: emit the match event, clear
 * the action manager, add the new action and step it at once. The rest builds balls, finds them in
 * the hub's shared list and turns that list into a world snapshot or back. Init comes first, since
 * it links the match data to this container and starts the rules.
 */
#include "src/match/GameContainer.h"

#include <set>

#include "engine/core/Log.h"
#include "src/foundation/Routines.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/IGameType.h"
#include "src/physics/BocceProp.h"

namespace {
const GameMechanicsUI::BallList& NoBalls() {
  // One shared empty list lets balls() return a reference even when there is no hub.
  static const GameMechanicsUI::BallList none;
  return none;
}
}  // namespace

GameContainer* GameContainer::Create() {
  engine::GameObject* go = engine::GameObject::Create("GameContainer");
  return go->AddComponent<GameContainer>();
}

void GameContainer::Init(std::shared_ptr<GameArguments> ga) {
  gameArguments = std::move(ga);
  if (!gameArguments) return;
  // The link is set before the rules start, because their Init and StartGame may already look for
  // the container through the match data.
  gameArguments->gameContainer = this;
  if (GameMechanicsUI* ui = hub())
    if (CameraBehaviour* cam = ui->cameraBehaviour.Get()) cam->gameOffset = gameArguments->gameOffset;
  if (IGameType* rules = gameArguments->gameType.get()) {
    rules->Init(gameArguments.get());
    rules->StartGame();
  }
}

void GameContainer::StartTurn(std::shared_ptr<StartTurnParams> turn) {
  currentTurnParams_ = turn;
  if (turn) {
    MatchEvent e;
    e.kind = MatchEvent::Kind::TurnStarted;
    e.player = turn->player ? turn->player->data.playerIndex : 0;
    e.palina = turn->isTargetBall;
    e.turnId = turn->turnId;
    events.Emit(std::move(e));
  }
  actionManager.StopClearAllActions();
  // The turn is read here, before it is moved into args below; after the move this pointer would
  // be empty.
  if (turn && dynamic_cast<BocceHumanPlayer*>(turn->player)) BocceGameScreen::PopToMatchScreen();
  auto action = std::make_shared<BocceTurnAction>();
  BocceTurnAction::InitArgs args;
  args.gameArguments = gameArguments;
  args.turn = std::move(turn);
  // The callback holds a handle instead of this, so an action that completes after the container
  // is destroyed does nothing.
  engine::Ref<GameContainer> self(this);
  args.onComplete = [self]() {
    if (GameContainer* c = self.Get()) c->currentTurnParams_.reset();
  };
  action->Init(std::move(args));
  actionManager.Add(action);
  // Takes the action's first step now instead of waiting for the next LateUpdate.
  actionManager.Update();
}

void GameContainer::StartSymulation(const BocceSymulationAction::SymulationParams& p) {
  // From the throw on no turn is current. The event below is filled from p.turn.startTurn, a
  // shared pointer of its own, so resetting the member does not take that data away.
  currentTurnParams_.reset();
  MatchEvent e;
  e.kind = MatchEvent::Kind::BallThrown;
  const StartTurnParams* turn = p.turn.startTurn.get();
  e.player = turn && turn->player ? turn->player->data.playerIndex : 0;
  e.palina = turn && turn->isTargetBall;
  if (const BocceBall* ball = p.turn.ball.Get()) e.ball = ball->ballIndex();
  if (p.turn.ballAndLevel.ball) e.ballName = p.turn.ballAndLevel.ball->name;
  e.launch = p.turn.launch;
  events.Emit(std::move(e));
  actionManager.StopClearAllActions();
  auto action = std::make_shared<BocceSymulationAction>();
  action->Init(p);
  actionManager.Add(action);
  actionManager.Update();
}

void GameContainer::EndGame(const EndGameState& endGame) {
  // Set before the event goes out, so the game already counts as done while listeners run.
  isGameDone_ = true;
  MatchEvent e;
  e.kind = MatchEvent::Kind::MatchEnded;
  e.hasWinner = endGame.hasWinner;
  e.player = endGame.winnerIndex;
  e.winReason = endGame.winReason;
  events.Emit(std::move(e));
  BocceGameScreen::PopToMatchScreen();
  if (gameArguments)
    for (const auto& p : gameArguments->players)
      if (p) p->EndTurn();
  auto action = std::make_shared<BocceWinAction>();
  actionManager.StopClearAllActions();
  BocceWinAction::InitArgs args;
  args.gameArguments = gameArguments;
  args.winReason = endGame.winReason;
  // The callback keeps only a weak pointer, so it does not itself hold the match data alive; if
  // the data or the screen is gone by then, the end state is not passed on.
  std::weak_ptr<GameArguments> weak = gameArguments;
  args.onComplete = [weak, endGame]() {
    std::shared_ptr<GameArguments> ga = weak.lock();
    if (BocceGameScreen* screen = ga ? ga->gameScreen.Get() : nullptr) screen->EndGame(endGame);
  };
  action->Init(std::move(args));
  actionManager.Add(action);
  actionManager.Update();
}

BocceBall* GameContainer::CreateBall(bool isTarget, const std::string& ballId, int level, BoccePlayer* player) {
  GameMechanicsUI* ui = hub();
  if (!ui) return nullptr;
  BocceBall* ball = ui->CreateNewBall(ui->bocceBall.Get(), gameArguments.get());
  if (!ball) return nullptr;
  if (player) ball->SetPlayer(player->data.playerIndex, player->data.playerId, isTarget);
  // Without a ball database the definition is null, and the look and properties are then set from
  // an entry that carries only the level.
  BocceBallsDB::Ball* definition = gameArguments->bocceBallsDB ? gameArguments->bocceBallsDB->GetBallOrDefault(ballId) : nullptr;
  const BallAndLevel bl(definition, level);
  ball->SetLook(bl);
  ball->SetBallProperties(bl.ballProperties());
  ball->CreateShadow(gameArguments->artScene.Get());
  return ball;
}

const GameMechanicsUI::BallList& GameContainer::balls() const {
  GameMechanicsUI* ui = hub();
  return ui ? ui->balls : NoBalls();
}

BocceBall* GameContainer::currentTargetBall() const {
  const auto& list = balls();
  // The target ball is taken to be the list's first entry. EmitStandings reads the palina's
  // position from the front as well, so reordering the list would break both.
  return list.empty() ? nullptr : list.front().Get();
}

BocceBall* GameContainer::GetBall(int ballIndex) const {
  for (const engine::Ref<BocceBall>& b : balls())
    if (b && b->ballIndex() == ballIndex) return b.Get();
  return nullptr;
}

BocceBall* GameContainer::GetBall(Entity entity) {
  for (const engine::Ref<BocceBall>& b : balls())
    if (b && b->IsConnectedToEntity(entity)) return b.Get();
  return nullptr;
}

bool GameContainer::isAllBallsNotMoving() const {
  // An empty list counts as at rest, while an entry whose ball is gone counts as still moving.
  for (const engine::Ref<BocceBall>& b : balls())
    if (!b || !b->isNotMoving()) return false;
  return true;
}

XaBocce::WorldState GameContainer::CreateWorldState() const {
  XaBocce::WorldState world;
  GameMechanicsUI* ui = hub();
  if (!ui) return world;
  // SetWorldState passes this same offset when it applies a snapshot, so a change to how one
  // direction uses it must be matched in the other.
  const engine::Vector3 offset = gameArguments->gameOffset;
  for (const engine::Ref<BocceBall>& b : ui->balls)
    if (b) world.Balls.push_back(b->CreateBallProto(offset));
  for (size_t i = 0; i < ui->props.size(); ++i)
    if (BocceProp* p = ui->props[i].Get()) world.Props.push_back(p->CreatePropProto(offset, static_cast<int32_t>(i)));
  return world;
}

int GameContainer::TotalBallCount() const {
  // One target ball plus turnCount balls for each side, with at least two sides: 2 players and 3
  // turns make 7, so valid indices are 0 to 6.
  const int sides = gameArguments ? std::max(2, static_cast<int>(gameArguments->players.size())) : 2;
  const int perSide = gameArguments ? std::max(0, gameArguments->turnCount) : 3;
  return 1 + sides * perSide;
}

bool GameContainer::SetWorldState(const XaBocce::WorldState* world) {
  GameMechanicsUI* ui = hub();
  if (!ui) return false;
  // The whole list is checked before a ball is touched, so a refused snapshot leaves the match as
  // it was. Indices 0, 3, 3 are refused at the second 3.
  if (world) {
    // The indices come from outside (a peer's snapshot): each must name a
    // ball the match can hold, once.
    const int total = TotalBallCount();
    std::set<int32_t> seen;
    for (const XaBocce::Ball& record : world->Balls) {
      if (record.Index < 0 || record.Index >= total || !seen.insert(record.Index).second) {
        engine::Log::Error("World snapshot refused: ball index " + std::to_string(record.Index) +
                           (record.Index < 0 || record.Index >= total ? " is outside the match's " +
                                                                            std::to_string(total) + " balls"
                                                                      : " appears twice"));
        return false;
      }
    }
  }
  const size_t n = world ? world->Balls.size() : 0;
  // Surplus balls go from the end of the list: with 5 balls and a snapshot of 3, the last two are
  // removed. A null world gives n = 0 and clears them all. The entry is popped first, so the list
  // does not hold a ball that is being destroyed.
  while (ui->balls.size() > n) {
    engine::Ref<BocceBall> last = ui->balls.back();
    ui->balls.pop_back();
    if (last) engine::DestroyImmediate(last->GetGameObject());
  }
  if (!world) {
    EmitStandings();
    return true;
  }
  BocceBallsDB* db = gameArguments->bocceBallsDB.Get();
  const engine::Vector3 offset = gameArguments->gameOffset;
  for (const XaBocce::Ball& record : world->Balls) {
    BocceBall* ball = GetBall(record.Index);
    if (!ball) {
      ball = ui->CreateNewBall(ui->bocceBall.Get(), gameArguments.get());
      if (!ball) continue;
      BocceBallsDB::Ball* def = db ? db->GetDefaultBall() : nullptr;
      // A ball that was not here yet starts with the default ball's level 0 properties, then goes
      // through the same SetState as one already present.
      ball->InitWithBall(record, def ? def->GetBallProperties(0) : nullptr, this);
    }
    if (db) ball->SetState(*db, record, offset);
  }
  // Props are paired by position up to the shorter of the two lists; extra entries on either side
  // are ignored.
  const size_t props = std::min(world->Props.size(), ui->props.size());
  for (size_t i = 0; i < props; ++i)
    if (BocceProp* p = ui->props[i].Get()) p->SetState(world->Props[i], offset);
  EmitStandings();
  return true;
}

void GameContainer::EmitStandings() {
  GameMechanicsUI* ui = hub();
  if (!ui) return;
  MatchEvent e;
  e.kind = MatchEvent::Kind::StandingsChanged;
  const StandingsWorld world = GameMechanicsUI::WorldOf(ui->balls);
  e.standings = ComputeStandings(world);
  // With no balls the standings are still sent, and palinaPosition keeps its initial value.
  if (!world.empty()) e.palinaPosition = world.front().position;
  events.Emit(std::move(e));
}

void GameContainer::Update() { Xa::UpdateEnumerator(action); }

void GameContainer::LateUpdate() {
  // Actions step before the rules, so the rules' Update sees what this frame's actions did.
  actionManager.Update();
  if (gameArguments && gameArguments->gameType) gameArguments->gameType->Update();
}

void GameContainer::OnApplicationFocus(bool focus) {
  if (gameArguments && gameArguments->gameType) gameArguments->gameType->OnFocusChange(focus);
}
