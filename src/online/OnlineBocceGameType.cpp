/*
 * Drives one online match on this device by reacting to the numbered states the room server sends.
 * Update steps a few routines each frame: one watches for a newer state, one keeps the connection
 * joined, and one runs the local simulation of a throw. ReactToState is the hub: it announces the
 * player, starts turns, simulates throws, answers the server and ends the match. Answers are
 * stored by turn id and simulation id before they are sent, so handling the same state again after
 * a rejoin repeats the stored answer instead of the work. Aim samples travel beside this, straight
 * between the two clients, and feed the replay of the opponent's aim.
 */
#include "src/online/OnlineBocceGameType.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MonotonicClock.h"
#include "engine/net/NetActivity.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/World.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/BPUtil.h"
#include "src/match/BocceGameScreen.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/BocceRemotePlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/GameMechanicsUI.h"
#include "src/physics/BocceBall.h"
#include "src/profile/ProtoIO.h"

// Switches the full rebuild in RestoreWorld. When false, a simulation starts from SetWorldState
// alone, without wiping the balls and the physics library's state first.
bool OnlineBocceGameType::rebuildBeforeSymulation = true;
// Measured by WatchConnection from the first frame it finds the room not joined. A rejoin clears
// the count, and so does a new WatchConnection routine, such as the one started when focus
// returns.
std::chrono::milliseconds OnlineBocceGameType::roomServerLostAfter{30'000};

namespace {

const char* CommandName(XaBocce::CommandState s) {
  switch (s) {
    case XaBocce::CommandState::WaitingToStart: return "WaitingToStart";
    case XaBocce::CommandState::PlayerTurn: return "PlayerTurn";
    case XaBocce::CommandState::SymulationStart: return "SymulationStart";
    case XaBocce::CommandState::CancelMatchError: return "CancelMatchError";
    case XaBocce::CommandState::MatchComplete: return "MatchComplete";
  }
  return "Unknown";
}

const char* WinReasonName(XaBocce::WinReasonEnum r) {
  switch (r) {
    case XaBocce::WinReasonEnum::NotWon: return "NotWon";
    case XaBocce::WinReasonEnum::PlayerWonByPoints: return "PlayerWonByPoints";
    case XaBocce::WinReasonEnum::OtherPlayerDisconnect: return "OtherPlayerDisconnect";
    case XaBocce::WinReasonEnum::OtherPlayerClientError: return "OtherPlayerClientError";
    case XaBocce::WinReasonEnum::OtherPlayerTimeout: return "OtherPlayerTimeout";
  }
  return "Unknown";
}

// Squared distance, so callers compare against a squared limit: the 1e-10 in IsEqual means points
// less than 0.00001 units apart.
float SqrDistance(const std::optional<XaBocce::Vector3>& a, const std::optional<XaBocce::Vector3>& b) {
  const engine::Vector3 d = BPUtil::ToV3(a) - BPUtil::ToV3(b);
  return d.SqrMagnitude();
}

}  // namespace

// --- the aim collector

void BoccePlayerControlCollector::Add(const XaBocce::PlayerControl& control, bool force) {
  // An unchanged aim adds nothing to the batch. Force keeps the sample anyway, which OnAimSample
  // uses to close a batch at the current time even when the aim stood still.
  if (!force && !list.empty() && IsEqual(list.back(), control)) return;
  list.push_back(control);
}

// Time covered by the current batch, counted from its first sample and not from the start of the
// turn. With a first sample at 2.0 and a current time of 2.6 it gives 0.6; an empty batch gives 0.
float BoccePlayerControlCollector::GetTotalTime(float currentTime) const {
  return list.empty() ? 0.0f : currentTime - list.front().TurnTime;
}

XaBocce::PlayerControlSet BoccePlayerControlCollector::GetControlSet() const {
  XaBocce::PlayerControlSet set;
  set.MessageType = XaBocce::MsgType::MtPlayerControlSet;
  set.Set = list;
  return set;
}

// TurnTime is left out of the comparison on purpose of the batch: two samples that differ in time
// alone count as equal, so a still aim does not fill the list.
bool BoccePlayerControlCollector::IsEqual(const XaBocce::PlayerControl& a, const XaBocce::PlayerControl& b) {
  if (a.TurnId != b.TurnId || a.State != b.State || a.BallType != b.BallType) return false;
  // While a ball is being selected, angle, position and power do not count as a change; the ball
  // type, compared above, does.
  if (a.State == XaBocce::PlayerControlState::SelectingBall) return true;
  return a.Angle == b.Angle && SqrDistance(a.Position, b.Position) < 1e-10f &&
         a.IsHorizontalMove == b.IsHorizontalMove && a.PowerPercent == b.PowerPercent;
}

// --- the converter

std::any BocceGameMessageConverter::ConvertFromData(const std::optional<engine::Bytes>& bytes) {
  if (!bytes) return {};
  std::optional<XaBocce::BocceState> state;
  if (!ProtoIO::LoadFromByteStream<XaBocce::BocceState>(*bytes, state) || !state) return {};
  return std::move(*state);
}

// Reads the bytes twice: first as the common base to learn the message type, then whole as that
// type. Other types and failed reads end in a default ClientData, so the caller has to test which
// alternative it got.
BocceGameMessageConverter::ClientData BocceGameMessageConverter::DeserializeBocceData(
    const std::optional<engine::Bytes>& bytes) {
  if (!bytes) return {};
  std::optional<XaBocce::MessageBase> base;
  if (!ProtoIO::LoadFromByteStream<XaBocce::MessageBase>(*bytes, base) || !base) return {};
  if (base->MessageType == XaBocce::MsgType::MtPlayerControlSet) {
    std::optional<XaBocce::PlayerControlSet> set;
    if (ProtoIO::LoadFromByteStream<XaBocce::PlayerControlSet>(*bytes, set) && set) return std::move(*set);
  } else if (base->MessageType == XaBocce::MsgType::MtPlayerControl) {
    std::optional<XaBocce::PlayerControl> control;
    if (ProtoIO::LoadFromByteStream<XaBocce::PlayerControl>(*bytes, control) && control) return std::move(*control);
  }
  return {};
}

// --- the rules

OnlineBocceGameType::~OnlineBocceGameType() {
  if (RoomServer* room = subscribedRoom_.Get())
    room->onClientMessage.Remove(RoomServer::OnClientMessage(this, &OnlineBocceGameType::OnClientMessage));
}

// Has to run before StartGame, which reads ga without a check.
void OnlineBocceGameType::Init(GameArguments* arguments) { ga = arguments; }

RoomServer* OnlineBocceGameType::Room() const { return ga ? ga->roomServer : nullptr; }

// Missing arguments or a missing container count as done, so callers that test this first can use
// ga and its container afterwards.
bool OnlineBocceGameType::IsDone() const {
  GameContainer* c = ga ? ga->gameContainer.Get() : nullptr;
  return !c || c->isGameDone();
}

// Points at the room's own copy of the state. Code that needs the state beyond the current step
// works on the copy ReactToState makes.
const XaBocce::BocceState* OnlineBocceGameType::CurrentState() const {
  RoomServer* room = Room();
  return room ? room->MatchState<XaBocce::BocceState>() : nullptr;
}

BoccePlayer* OnlineBocceGameType::Player(int index) const { return ga->GetPlayer(index); }

// Needs the room and the players in place. The converter is set before the state is read, the
// message handler before the first reaction, and the connection watch starts even when no state
// has arrived yet.
void OnlineBocceGameType::StartGame() {
  RoomServer* room = Room();
  if (!room) {
    engine::Log::Error("An online match without a room");
    return;
  }
  room->SetGameMessageConverter(converter);
  // The local player first, the opponent second (the match's views and
  // counts go by index).
  for (size_t i = 0; i < ga->players.size(); ++i)
    if (ga->players[i]) ga->players[i]->data.playerIndex = static_cast<int32_t>(i);
  // An id that is already set is kept; only an empty one is filled in.
  if (!ga->players.empty() && ga->players[0] && ga->players[0]->data.playerId.empty())
    ga->players[0]->data.playerId = playerId;
  const XaBocce::BocceState* state = CurrentState();
  const RoomServer::OnClientMessage handler(this, &OnlineBocceGameType::OnClientMessage);
  // Removing before adding keeps a single subscription if StartGame runs again; a double one would
  // handle each aim message twice.
  room->onClientMessage.Remove(handler);
  room->onClientMessage.Add(handler);
  subscribedRoom_ = room;
  if (BocceGameScreen* screen = ga->gameScreen.Get())
    if (ConnectingContainer* overlay = screen->connecting.Get())
      overlay->onLeave = [this] { LeaveMatch(); };
  connectAction = WatchConnection(room);
  ReactToState(state);
}

// Nothing is stepped once the match is done, so a routine left in its slot simply stops advancing.
// The wait for the network is decided after the routines have run, so that messages they queued in
// this frame are counted as pending work.
void OnlineBocceGameType::Update() {
  if (IsDone()) return;
  Xa::UpdateEnumerator(debugAction);
  Xa::UpdateEnumerator(connectAction);
  Xa::UpdateEnumerator(action);
  Xa::UpdateEnumerator(symAction);
  // A driver stepping frames faster than the clock may then wait for the
  // network instead of spinning frames.
  if (OnlyAwaitsTheRoomServer()) engine::NetActivity::AwaitThisFrame();
}

// True when no local work is left and the next step has to come from the server. A wrong true
// would make a fast driver wait while this device still owes an answer, so doubtful cases return
// false.
bool OnlineBocceGameType::OnlyAwaitsTheRoomServer() const {
  if (IsDone() || currentSym.isSymulating) return false;
  // A message still queued is this side's work: the connection sends it in
  // the coming frames.
  if (const RoomServer* room = Room(); room && room->connection() && room->connection()->QueuedCount() > 0)
    return false;
  const XaBocce::BocceState* state = CurrentState();
  if (!state) return false;
  switch (state->State) {
    case XaBocce::CommandState::WaitingToStart:
      // The wait begins once the server's state lists this player, not when PlayerStarted was
      // sent.
      return IsPlayerStarted(*state, playerId);
    case XaBocce::CommandState::PlayerTurn: {
      if (!state->Turn) return false;
      // In the opponent's turn there is nothing to send. In the local turn both the throw and the
      // world it led to must be stored, because the simulation that follows is answered from that
      // world.
      if (state->Turn->Player != playerId) return true;
      const auto it = turns.find(state->Turn->TurnId);
      return it != turns.end() && it->second.turnResponse && it->second.worldSym;
    }
    case XaBocce::CommandState::SymulationStart:
      // Either the server already lists this player's answer, or the answer is stored here and has
      // been handed to ReactToState for sending.
      return state->Symulation &&
             (IsMyPlayerResponendWithSym(*state) || GetCompleteSymResponse(state->Symulation->SymId) != nullptr);
    default:
      return false;
  }
}

// Losing focus drops the connection and the watch together; a watch left running would see the
// room not joined and reconnect at once. On return a new watch does the rejoin and then reacts to
// the current state.
void OnlineBocceGameType::OnFocusChange(bool focus) {
  if (IsDone()) return;
  RoomServer* room = Room();
  if (!room) return;
  if (!focus) {
    room->StopConnection();
    connectAction = nullptr;
  } else {
    connectAction = WatchConnection(room);
  }
}

void OnlineBocceGameType::OnButtonCallback_PlayerWantsToExit() {
  if (IsDone()) return;
  Dialog::ShowArgs args;
  args.header = "Exit Game";
  args.main = "Exit game and lose progress?";
  args.okText = "Exit";
  args.showType = Dialog::ShowType::TapToClose;
  // The dialog can outlive the match, so the callback checks that the game type still exists
  // before it uses this. The dialog is popped for either answer.
  std::weak_ptr<IGameType> weak = ga->gameType;
  args.onComplete = [this, weak](bool exit) {
    if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
    if (!exit || !weak.lock()) return;
    LeaveMatch();
  };
  Dialog::Show(std::move(args));
}

// Leaving counts as a loss: index 1, the opponent, is the winner. The watch is cleared along with
// the connection, since it would otherwise rejoin the match just left.
void OnlineBocceGameType::LeaveMatch() {
  if (IsDone()) return;
  XaBocce::PlayerExitedGame exited;
  exited.MessageType = XaBocce::MsgType::MtPlayerExitedGame;
  if (RoomServer* room = Room()) room->SendAndStopConnection(exited);
  connectAction = nullptr;
  if (BocceGameScreen* screen = ga->gameScreen.Get())
    if (ConnectingContainer* overlay = screen->connecting.Get()) overlay->HideAll();
  EndGameState end;
  end.hasWinner = true;
  end.winnerIndex = 1;
  end.winReason = XaBocce::WinReasonEnum::NotWon;
  end.localPlayerLeft = true;
  end.onGameEnded = ga->onGameEnded;
  ga->gameContainer->EndGame(end);
}

const XaBocce::PlayerState* OnlineBocceGameType::GetPlayerState(const XaBocce::BocceState& state,
                                                                const std::string& id) {
  for (const XaBocce::PlayerState& p : state.StartedPlayers)
    if (p.PlayerId == id) return &p;
  return nullptr;
}

bool OnlineBocceGameType::IsPlayerStarted(const XaBocce::BocceState& state, const std::string& id) {
  return GetPlayerState(state, id) != nullptr;
}

bool OnlineBocceGameType::IsMyPlayerResponendWithSym(const XaBocce::BocceState& state) const {
  if (!state.Symulation) return false;
  const auto& r = state.Symulation->RespondedPlayers;
  return std::find(r.begin(), r.end(), playerId) != r.end();
}

// The balls a player may still throw, in the order the server lists them. Balls missing from the
// local database and balls the view marks as used are skipped. Without the player's state, the
// database or the UI the list is empty.
std::vector<BallAndLevel> OnlineBocceGameType::AvailableBalls(const XaBocce::BocceState& state,
                                                              const std::string& id) const {
  std::vector<BallAndLevel> out;
  const XaBocce::PlayerState* p = GetPlayerState(state, id);
  BocceBallsDB* db = ga->bocceBallsDB.Get();
  GameMechanicsUI* ui = ga->ui.Get();
  if (!p || !db || !ui) return out;
  const int index = id == playerId ? 0 : 1;
  ui->playerSet.Init(&ui->balls);
  GameMechanicsUI::Player& view = ui->playerSet.GetPlayer(index);
  for (const XaBocce::BallAndLevel& b : p->Balls) {
    BocceBallsDB::Ball* ball = db->GetBall(b.BallType);
    if (!ball || view.IsBallUsed(ball)) continue;
    out.emplace_back(ball, b.BallLevel);
  }
  return out;
}

// TurnsStarted includes the turn in progress, whose ball has not been thrown. With 3 turns
// started, the player whose turn it is has thrown 2 and a player who is waiting has thrown 3. The
// floor of 0 covers a current turn not yet counted.
int OnlineBocceGameType::ThrownBalls(const XaBocce::BocceState& state, const std::string& id) const {
  const XaBocce::PlayerState* p = GetPlayerState(state, id);
  if (!p) return 0;
  const bool current = state.Turn && state.Turn->Player == id;
  return std::max(0, p->TurnsStarted - (current ? 1 : 0));
}

// Stored before sending, and stored even without a room: when the same turn state is handled
// again, ReactToState finds the stored answer and sends it instead of starting the turn anew.
void OnlineBocceGameType::SendTurnResponse(const XaBocce::PlayerTurnResponse& response) {
  GetOrCreateTurn(response.TurnId).turnResponse = response;
  if (RoomServer* room = Room()) room->SendGameMessage(&response);
}

void OnlineBocceGameType::SendSymResponse(const XaBocce::SymulationResponse& response) {
  SetSymResponse(response);
  if (RoomServer* room = Room()) room->SendGameMessage(&response);
}

// Null means this simulation has no stored answer yet. The pointer refers to the stored entry, not
// to a copy.
const XaBocce::SymulationResponse* OnlineBocceGameType::GetCompleteSymResponse(const std::string& symId) const {
  auto it = sentSymResponses.find(symId);
  return it == sentSymResponses.end() ? nullptr : &it->second;
}

const XaBocce::WorldState* OnlineBocceGameType::GetCompleteTurnSymResponse(const std::string& turnId) const {
  auto it = turns.find(turnId);
  return it != turns.end() && it->second.worldSym ? &*it->second.worldSym : nullptr;
}

void OnlineBocceGameType::SetCompleteTurnSymResponse(const std::string& turnId, const XaBocce::WorldState& world) {
  GetOrCreateTurn(turnId).worldSym = world;
}

// The id set on the second player wins. Until it is known, the first started player who is not the
// local one is taken; an empty result means no opponent yet.
std::string OnlineBocceGameType::OpponentId() const {
  if (ga && ga->players.size() > 1 && ga->players[1] && !ga->players[1]->data.playerId.empty())
    return ga->players[1]->data.playerId;
  if (const XaBocce::BocceState* state = CurrentState())
    for (const XaBocce::PlayerState& p : state->StartedPlayers)
      if (p.PlayerId != playerId) return p.PlayerId;
  return {};
}

// Waits for a state with a higher index and hands it on once. If state 7 was handled and 9 is
// current at the next frame, 9 is handled and 8 is skipped. Without a start state the limit is -1,
// so index 0 is accepted.
engine::Routine OnlineBocceGameType::WatchStateChange(std::shared_ptr<const XaBocce::BocceState> startState) {
  int32_t accepted = startState ? startState->Index : -1;
  for (;;) {
    co_yield engine::NextFrame{};
    const XaBocce::BocceState* state = CurrentState();
    if (state && state->Index > accepted) {
      accepted = state->Index;
      ReactToState(state);  // replaces this routine; it is kept alive for this step
      co_return;
    }
  }
}

// Handles the current state again although its index is not new. This happens after a rejoin and
// after a finished simulation, so each branch of ReactToState has to cope with being repeated.
void OnlineBocceGameType::ReactToCurrentState() { ReactToState(CurrentState()); }

// Works on a private copy of the state, because the turn and simulation callbacks created here run
// frames later, when the room may already hold a newer one.
void OnlineBocceGameType::ReactToState(const XaBocce::BocceState* statePtr) {
  std::shared_ptr<const XaBocce::BocceState> state =
      statePtr ? std::make_shared<const XaBocce::BocceState>(*statePtr) : nullptr;
  // The watcher is replaced before anything else, so later states are still noticed when a branch
  // below returns early or there is no state at all.
  action = WatchStateChange(state);
  if (!state) return;
  engine::Log::Info(playerId + " State " + std::to_string(state->Index) + " state " + CommandName(state->State));
  RoomServer* room = Room();
  GameContainer* container = ga->gameContainer.Get();
  switch (state->State) {
    case XaBocce::CommandState::WaitingToStart: {
      // If the server does not list this player yet, a repeated reaction sends PlayerStarted
      // again; once listed, nothing more is sent.
      if (IsPlayerStarted(*state, playerId) || !room) return;
      XaBocce::PlayerStarted started;
      started.MessageType = XaBocce::MsgType::MtPlayerStarted;
      for (const BallIdAndLevel& b : ga->balls) started.Balls.push_back(b.ToProto());
      room->SendGameMessage(&started);
      return;
    }
    case XaBocce::CommandState::PlayerTurn: {
      if (!state->Turn || !container) return;
      PlayerTurn& turn = GetOrCreateTurn(state->Turn->TurnId);
      // This turn was already thrown here, and the server still shows it as open, so the stored
      // throw is sent again. Starting the turn would let the player throw twice.
      if (turn.turnResponse) {
        if (room) room->SendGameMessage(&*turn.turnResponse);
        return;
      }
      // The same turn is still running, for example after a rejoin in the middle of it. Starting
      // it again would put the world back and restart the aim.
      if (const auto& running = container->currentTurnParams(); running && running->turnId == state->Turn->TurnId)
        return;
      turn.isStarted = true;
      if (GameMechanicsUI* ui = ga->ui.Get()) ui->HidePlayerWidgets();
      if (BocceGameScreen* screen = ga->gameScreen.Get()) screen->HidePlayerWidgets();
      RestoreWorld(state->World ? &*state->World : nullptr, false);
      std::shared_ptr<StartTurnParams> params = CreateStartTurnParams(*state);
      // Samples left from the previous turn would otherwise go out in this turn's first batch.
      controlCollector.Clear();
      params->onComplete = [this, state](const BoccePlayer::TurnCompleteArguments& complete) {
        OnTurnComplete(complete, *state);
      };
      params->onPlayerUpdate = [this, state](BoccePlayer* player) { OnAfterPlayerUpdate(*state, player); };
      const bool mine = state->Turn->Player == playerId;
      if (state->Turn->StartReason == XaBocce::TurnStartReason::Timeout)
        params->endTurnReason = "Timeout";
      else if (mine)
        params->endTurnReason = state->Turn->StartReason == XaBocce::TurnStartReason::StartGame ? "Throw Palina" : "Your Turn";
      else
        params->endTurnReason =
            state->Turn->StartReason == XaBocce::TurnStartReason::StartGame ? "Opponent Throw Palina" : "Opponent Turn";
      container->StartTurn(params);
      return;
    }
    case XaBocce::CommandState::SymulationStart: {
      if (!state->Symulation) return;
      const std::string turnId = state->Turn ? state->Turn->TurnId : std::string();
      const std::string& symId = state->Symulation->SymId;
      // No second simulation while one for this turn or id is under way, and no second answer once
      // the server lists this player's. The thrower usually meets this state while still
      // simulating the throw; OnSymComplete then reacts again and the answer is found below.
      if (currentSym.isAlreadySymulatingTurn(turnId) || currentSym.isAlreadySymulating(symId) ||
          IsMyPlayerResponendWithSym(*state))
        return;
      if (const XaBocce::SymulationResponse* sent = GetCompleteSymResponse(symId)) {
        if (room) room->SendGameMessage(sent);
        return;
      }
      // The thrower simulates right after the throw, before the server has given the simulation an
      // id. That result is stored by turn id, and here it is wrapped in an answer with the id now
      // known.
      if (auto it = turns.find(turnId); it != turns.end() && it->second.worldSym) {
        XaBocce::SymulationResponse response;
        response.MessageType = XaBocce::MsgType::MtSymulationResponse;
        response.SymId = symId;
        response.World = it->second.worldSym;
        SendSymResponse(response);
        return;
      }
      if (!state->Symulation->turnResponse) return;
      engine::Log::Info("Start Sym Local " + playerId);
      StartSymLocal(*state->Symulation->turnResponse, *state);
      return;
    }
    case XaBocce::CommandState::MatchComplete: {
      EndGameState end;
      // An empty WinnerId means no winner. Otherwise the index is local: with WinnerId A, the
      // device playing as A gets 0 and the other device gets 1.
      end.hasWinner = !state->WinnerId.empty();
      end.winnerIndex = state->WinnerId == playerId ? 0 : 1;
      // Disputed answers the server could not tell apart: nobody won, and
      // nobody gets the fee back (a match without a winner would count as
      // cancelled), so the match is lost here as on the other device.
      if (!end.hasWinner && state->WinReason == XaBocce::WinReasonEnum::OtherPlayerClientError) {
        end.hasWinner = true;
        end.winnerIndex = 1;
      }
      end.winReason = state->WinReason;
      end.onGameEnded = ga->onGameEnded;
      DoEndGame(end);
      engine::Log::Info(std::string("Match Complete ") + WinReasonName(state->WinReason));
      return;
    }
    case XaBocce::CommandState::CancelMatchError:
      DoEndGameNow(state->State);
      return;
  }
}

// Builds the turn from the server's state alone, for real turns and for simulated throws alike.
// Index 0 is the local player, so p1Thrown counts the local player's balls whoever is throwing.
std::shared_ptr<StartTurnParams> OnlineBocceGameType::CreateStartTurnParams(const XaBocce::BocceState& state) {
  auto p = std::make_shared<StartTurnParams>();
  const std::string thrower = state.Turn ? state.Turn->Player : std::string();
  p->player = thrower == playerId ? Player(0) : Player(1);
  // The first throw, with no balls in the world yet, is the target ball.
  p->isTargetBall = !state.World || state.World->Balls.empty();
  if (state.Turn) {
    p->turnId = state.Turn->TurnId;
    p->ballLookRotationDirection = BPUtil::ToV3(state.Turn->BallLookRotVect);
    p->ballCount = state.Turn->MaxTurns;
    p->turnDuration = engine::TimeSpan::FromMilliseconds(state.Turn->TurnDurationMillisec);
  }
  p->availableBalls = AvailableBalls(state, thrower);
  p->p1Thrown = ThrownBalls(state, playerId);
  p->p2Thrown = ThrownBalls(state, OpponentId());
  p->turnHasDuration = true;
  return p;
}

void OnlineBocceGameType::OnTurnComplete(const BoccePlayer::TurnCompleteArguments& complete,
                                         const XaBocce::BocceState& state) {
  // A completion belonging to another turn is dropped, so a late callback cannot answer for the
  // wrong turn.
  if (!state.Turn || !complete.startTurn || state.Turn->TurnId != complete.startTurn->turnId) {
    engine::Log::Info(playerId + " Wrong turn id");
    return;
  }
  XaBocce::PlayerTurnResponse r;
  r.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
  // Positions travel relative to the game's origin, and DoStartSymLocal adds the local offset
  // back. With an offset of 10 along x, a launch at x 12 is sent as 2.
  r.BallPosition = BPUtil::ToVec(complete.launch.position - ga->gameOffset);
  r.Velocity = BPUtil::ToVec(complete.launch.velocity);
  r.Torque = BPUtil::ToVec(complete.launch.torque);
  r.TurnId = state.Turn->TurnId;
  r.BallAndLevel = complete.ballAndLevel.ToProto();
  r.Angle = complete.launch.angle;
  r.Intensity = complete.launch.intensity;
  r.AccuracyOffset = complete.launch.accuracyOffset;
  // The remaining aim samples go out before the throw, so that the opponent's replay can include
  // the end of the aim. The local simulation then starts from the same response that was sent, not
  // from the raw launch.
  SendControlIfPossible();
  SendTurnResponse(r);
  StartSymLocal(r, state);
}

void OnlineBocceGameType::StartSymLocal(const XaBocce::PlayerTurnResponse& turnResponse,
                                        const XaBocce::BocceState& state) {
  symAction = DoStartSymLocal(turnResponse, std::make_shared<const XaBocce::BocceState>(state));
  // The first step runs at once, so currentSym already names this simulation when the caller goes
  // on, instead of one frame later.
  Xa::UpdateEnumerator(symAction);
}

// Puts the balls where the snapshot has them. Turn starts pass rebuild as false; simulations pass
// true, because their results are sent to the server and should not depend on what this device did
// before.
void OnlineBocceGameType::RestoreWorld(const XaBocce::WorldState* world, bool rebuild) {
  GameContainer* container = ga->gameContainer.Get();
  if (!container) return;
  if (rebuild && rebuildBeforeSymulation) {
    // Every ball made again in index order and a fresh library world: the
    // simulation then starts from the snapshot alone, not from this
    // device's history.
    container->SetWorldState(nullptr);
    if (engine::physics::World* w = ga->PhysicsWorld()) w->Physics().ResetLibraryState();
  }
  container->SetWorldState(world);
}

// Takes the response by value and the state by shared pointer, since the routine can wait over
// several frames after its caller has returned.
engine::Routine OnlineBocceGameType::DoStartSymLocal(XaBocce::PlayerTurnResponse turnResponse,
                                                     std::shared_ptr<const XaBocce::BocceState> state) {
  currentSym.symId = state->Symulation ? state->Symulation->SymId : std::string();
  currentSym.turnId = turnResponse.TurnId;
  currentSym.isSymulating = true;
  const std::string thrower = state->Turn ? state->Turn->Player : std::string();
  // For an opponent's throw, the replay of the received aim is finished first; the ball appears
  // after it. Without a remote player's turn state or any received samples the simulation starts
  // directly.
  if (thrower != playerId) {
    auto* remote = dynamic_cast<BocceRemotePlayer*>(Player(1));
    if (remote && remote->currentState() && lastControlSet_) {
      engine::Routine finish = BocceRemotePlayer::MoveThroughControlSet(remote->currentState(), lastControlSet_);
      co_await std::move(finish);
    }
  }
  // Looked up after the wait above, during which the match may have changed.
  GameContainer* container = ga->gameContainer.Get();
  BocceBallsDB* db = ga->bocceBallsDB.Get();
  if (!container || !db) co_return;
  RestoreWorld(state->World ? &*state->World : nullptr, true);

  std::shared_ptr<StartTurnParams> turn = CreateStartTurnParams(*state);
  const std::string ballType = turnResponse.BallAndLevel ? turnResponse.BallAndLevel->BallType : std::string();
  const int level = turnResponse.BallAndLevel ? turnResponse.BallAndLevel->BallLevel : 0;
  // An unknown ball type falls back to the default ball; if there is none either, the ball is
  // created under the type name that was received.
  BocceBallsDB::Ball* def = db->GetBallOrDefault(ballType);
  BoccePlayer::TurnCompleteArguments complete;
  BocceBall* ball = container->CreateBall(turn->isTargetBall, def ? def->name : ballType, level, turn->player);
  if (!ball) {
    // Without a ball no completion will come to clear the flag, and while it is set
    // OnlyAwaitsTheRoomServer cannot return true.
    currentSym.isSymulating = false;
    co_return;
  }
  ball->SetPlayerId(thrower);
  ball->GetTransform()->SetRotation(Xa::LookRotation(turn->ballLookRotationDirection));
  complete.ball = ball;
  complete.launch.recordPosition = BPUtil::ToV3(turnResponse.BallPosition);
  complete.launch.position = *complete.launch.recordPosition + ga->gameOffset;
  complete.launch.velocity = BPUtil::ToV3(turnResponse.Velocity);
  complete.launch.torque = BPUtil::ToV3(turnResponse.Torque);
  complete.launch.angle = turnResponse.Angle;
  complete.launch.intensity = turnResponse.Intensity;
  complete.launch.accuracyOffset = turnResponse.AccuracyOffset;
  complete.launch.directionOnFloor = engine::Vector3();
  complete.launch.powerTime = 0;
  complete.ballAndLevel = BallAndLevel(def, level);
  complete.startTurn = turn;

  BocceSymulationAction::SymulationParams p;
  p.turn = complete;
  p.gameArguments = container->gameArguments;
  p.turnId = currentSym.turnId;
  p.symId = currentSym.symId;
  p.showClosestBallOnly = false;
  p.stopTargetBallFromBeingDestroyed = false;
  p.onComplete = [this, state](BocceSymulationAction* sym) { OnSymComplete(sym, *state); };
  container->StartSymulation(p);
}

// A completion whose ids differ from currentSym belongs to an earlier simulation and is ignored.
// The flag is cleared and the world stored before ReactToCurrentState, which looks for exactly
// these to send the answer.
void OnlineBocceGameType::OnSymComplete(BocceSymulationAction* sym, const XaBocce::BocceState& state) {
  (void)state;
  if (!sym || sym->symId() != currentSym.symId || sym->turnId() != currentSym.turnId) return;
  GameContainer* container = ga->gameContainer.Get();
  if (!container) return;
  XaBocce::WorldState world = container->CreateWorldState();
  currentSym.isSymulating = false;
  GetOrCreateTurn(currentSym.turnId).worldSym = world;
  // The id is empty when the thrower simulated straight after the throw. The world is then kept by
  // turn id only, until the server names the simulation.
  if (!sym->symId().empty()) {
    XaBocce::SymulationResponse response;
    response.MessageType = XaBocce::MsgType::MtSymulationResponse;
    response.SymId = sym->symId();
    response.World = world;
    SetSymResponse(response);
  }
  ReactToCurrentState();
}

void OnlineBocceGameType::OnAfterPlayerUpdate(const XaBocce::BocceState& state, BoccePlayer* player) {
  (void)state;
  auto* human = dynamic_cast<BocceHumanPlayer*>(player);
  if (!human || !human->isInTurn()) return;
  OnAimSample(human->GetPlayerControl());
}

// Groups samples into batches of a little over half a second. With a first sample at 2.0, one at
// 2.6 closes the batch and is sent with it, then is added again as the first sample of the next
// batch, so the two batches join without a gap.
void OnlineBocceGameType::OnAimSample(const XaBocce::PlayerControl& control) {
  const float total = controlCollector.GetTotalTime(control.TurnTime);
  controlCollector.Add(control, total > 0.5f);
  if (total > 0.5f) {
    SendControlIfPossible();
    controlCollector.Add(control, false);
  }
}

void OnlineBocceGameType::SendControlIfPossible() {
  XaBocce::PlayerControlSet set = controlCollector.GetControlSet();
  if (set.Set.empty()) return;
  // The batch is emptied whether or not there is a room; samples are not held back for a later
  // connection.
  controlCollector.Clear();
  if (RoomServer* room = Room()) room->SendProtoMsgToClient(set);
}

void OnlineBocceGameType::OnClientMessage(const XaServ::MsgClientMessage& message) {
  // Only the opponent's aim, and only for the turn the opponent is in.
  const std::string opponent = OpponentId();
  if (opponent.empty() || message.PlayerId != opponent) return;
  const XaBocce::BocceState* state = CurrentState();
  if (!state || !state->Turn || state->Turn->Player != opponent) return;
  auto data = BocceGameMessageConverter::DeserializeBocceData(message.Data);
  auto* set = std::get_if<XaBocce::PlayerControlSet>(&data);
  if (!set) return;
  const std::string& turnId = state->Turn->TurnId;
  // A sample's TurnTime paces the replay: one past the turn's duration (or
  // not a number) would hold the opponent's simulation back for good.
  const float duration = static_cast<float>(state->Turn->TurnDurationMillisec) / 1000.0f;
  std::erase_if(set->Set, [&turnId, duration](const XaBocce::PlayerControl& c) {
    return c.TurnId != turnId || !std::isfinite(c.TurnTime) || c.TurnTime < 0 || c.TurnTime > duration;
  });
  if (set->Set.empty()) return;
  // The newest set replaces the earlier one instead of being appended. A replay already under way
  // was given its own shared pointer and keeps its set.
  lastControlSet_ = std::make_shared<const XaBocce::PlayerControlSet>(std::move(*set));
}

// Keeps the room joined for the length of the match and shows the matching overlay. It runs in
// connectAction, so whoever ends the match clears that slot before the connection is stopped for
// good.
engine::Routine OnlineBocceGameType::WatchConnection(RoomServer* roomServer) {
  engine::Ref<RoomServer> room(roomServer);
  auto overlay = [this]() -> ConnectingContainer* {
    BocceGameScreen* screen = ga ? ga->gameScreen.Get() : nullptr;
    return screen ? screen->connecting.Get() : nullptr;
  };
  // Since when the room is not joined: past roomServerLostAfter the match
  // is cancelled (fees back) instead of reconnecting for ever.
  std::optional<engine::MonotonicClock::time_point> lostSince;
  for (;;) {
    RoomServer* r = room.Get();
    if (!r) co_return;
    if (r->connectionState() != RoomServer::ConnectionState::JoinedRoom) {
      const auto now = engine::MonotonicClock::Now();
      if (!lostSince) lostSince = now;
      // Tested before each attempt, not during one, so an attempt that is still connecting is
      // allowed to finish. With the preset limit, an attempt starting 29 seconds after the loss
      // still runs, and the next test cancels the match.
      if (now - *lostSince >= roomServerLostAfter) {
        engine::Log::Warning("The room server was lost; the match is cancelled");
        CancelMatch("The room server was lost, the match is cancelled");
        co_return;
      }
      if (ConnectingContainer* o = overlay()) o->ShowReconneciting();
      r->StopConnection();
      r->Reconnect();
      while (room.Get() && room->connectionState() == RoomServer::ConnectionState::Connecting)
        co_yield engine::NextFrame{};
      if (room.Get() && room->connectionState() == RoomServer::ConnectionState::JoinedRoom) {
        lostSince.reset();
        // The state may have moved on, or an answer may have been lost, while disconnected, so the
        // current state is handled again.
        ReactToCurrentState();
        if (ConnectingContainer* o = overlay()) o->HideAll();
      } else if (room.Get() && room->joinRefused()) {
        // The room server answers but no longer holds this match (it was
        // restarted, or the room is gone): no rejoin can succeed, so the
        // match is cancelled rather than retried for ever.
        engine::Log::Warning("The room server refused the rejoin; the match is cancelled");
        CancelMatch("The match was lost by the server, it is cancelled");
        co_return;
      } else {
        // Pause between failed attempts, so that they are not repeated every frame.
        co_await engine::WaitSeconds(1.0f);
      }
      continue;
    }
    if (r->connectedPlayers() < 2) {
      if (ConnectingContainer* o = overlay()) o->ShowWaitingForOpponent();
    } else if (ConnectingContainer* o = overlay()) {
      o->HideAll();
    }
    co_yield engine::NextFrame{};
  }
}

void OnlineBocceGameType::DoEndGame(const EndGameState& init) {
  // Cleared before the connection stops, or the watch would take the stop for an outage and
  // reconnect.
  connectAction = nullptr;
  if (GameContainer* c = ga->gameContainer.Get()) c->EndGame(init);
  if (RoomServer* room = Room()) room->StopConnection();
}

// Stops play and the connection without settling anything. A match that is already done returns
// false, and the callers then do nothing, so a cancel does not settle a match that has ended.
bool OnlineBocceGameType::StopMatch() {
  GameContainer* container = ga->gameContainer.Get();
  if (!container || container->isGameDone()) return false;
  container->MarkGameDone();
  connectAction = nullptr;
  if (RoomServer* room = Room()) room->StopConnection();
  if (BocceGameScreen* screen = ga->gameScreen.Get())
    if (ConnectingContainer* overlay = screen->connecting.Get()) overlay->HideAll();
  return true;
}

void OnlineBocceGameType::DoEndGameNow(XaBocce::CommandState commandState) {
  if (commandState == XaBocce::CommandState::CancelMatchError) {
    CancelMatch("Player left, match is cancelled");
    return;
  }
  if (!StopMatch()) return;
  if (BocceGameScreen* screen = ga->gameScreen.Get()) screen->EndGameNow(false, EndGameState{});
}

void OnlineBocceGameType::CancelMatch(const std::string& why) {
  if (!StopMatch()) return;
  // The room gives back the fee, the trophies and the play count.
  std::shared_ptr<GameArguments> match = ga->gameContainer->gameArguments;
  // Settled before the dialog opens, so the refund does not depend on the player closing it.
  if (match && match->onMatchEnd) {
    MatchEndArguments end;
    end.endType = MatchEndArguments::EndType::Cancel;
    end.gameArguments = match.get();
    match->onMatchEnd(end);
  }
  Dialog::ShowArgs args;
  args.header = "Match Cancelled";
  args.main = why;
  args.okText = "Ok";
  args.showType = Dialog::ShowType::TapToClose;
  // The dialog callback holds the match weakly and not this object, so it still works when the
  // game type is gone and does nothing to the screen when the match is.
  std::weak_ptr<GameArguments> weak = match;
  args.onComplete = [weak](bool) {
    if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
    std::shared_ptr<GameArguments> m = weak.lock();
    if (BocceGameScreen* screen = m ? m->gameScreen.Get() : nullptr) screen->EndGameNow(false, EndGameState{});
  };
  Dialog::Show(std::move(args));
}

// Simulates outages: waits a random time, then holds the connection down for another random time,
// both in seconds.
engine::Routine OnlineBocceGameType::DestroyConnectionEvery(float from, float to, float delayFrom, float delayTo) {
  for (;;) {
    co_await engine::WaitSeconds(engine::Random::Range(from, to));
    float outage = engine::Random::Range(delayFrom, delayTo);
    while (outage > 0) {
      // Repeated every frame of the outage, because WatchConnection keeps trying to rejoin and a
      // single stop would soon be undone.
      if (RoomServer* room = Room()) room->StopConnection();
      co_yield engine::NextFrame{};
      outage -= engine::Time::DeltaTime();
    }
  }
}
