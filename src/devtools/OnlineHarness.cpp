/*
 * Plays and tests online matches without a human. A ConnectionTest searches the matchmaker and,
 * once a room is found, creates a BGameClient that joins it and answers the server's states with a
 * fixed ball until the match ends. RoomConnectionTest instead exercises a bare room connection by
 * sending test data and reconnecting. These components run as routines advanced from their Update,
 * so nothing moves unless the engine loop is stepped. RunBotMatch does that stepping from the
 * command line, pairing two testers and starting local servers when no matchmaker address is
 * given.
 */
#include "src/devtools/OnlineHarness.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/roomserver/RoomHost.h"
#include "servers/wshost/RoomToken.h"
#include "src/foundation/Routines.h"
#include "src/match/BPUtil.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/profile/XaUID.h"

namespace {
const char* StateName(RoomServer::ConnectionState s) {
  switch (s) {
    case RoomServer::ConnectionState::Disconnected: return "Disconnected";
    case RoomServer::ConnectionState::Connecting: return "Connecting";
    case RoomServer::ConnectionState::JoinedRoom: return "JoinedRoom";
  }
  // Reached only for a value outside the listed ones; without a default case the compiler can warn
  // when a new state is added to the enum.
  return "Unknown";
}

const char* StartReasonName(XaBocce::TurnStartReason r) {
  switch (r) {
    case XaBocce::TurnStartReason::StartGame: return "StartGame";
    case XaBocce::TurnStartReason::Timeout: return "Timeout";
    case XaBocce::TurnStartReason::ThrownBall: return "ThrownBall";
  }
  return "Unknown";
}

// Used both for the bot's throw and for the ball it adds to the reported world, so the two
// messages describe the same ball.
XaBocce::BallAndLevel TestBall() {
  XaBocce::BallAndLevel b;
  b.BallType = "test";
  b.BallLevel = 0;
  return b;
}
}  // namespace

// ---------------------------------------------------------------- the bot

BGameClient* BGameClient::Create() {
  engine::GameObject* go = engine::GameObject::Create("BGameClient");
  // The bot outlives scene changes and the tester that made it; it removes itself when its match
  // ends.
  engine::KeepAcrossSceneLoads(go);
  return go->AddComponent<BGameClient>();
}

void BGameClient::Connect(const XaServ::MsgRequestMatchComplete& match, const std::string& playerId) {
  Connect(ConnectArguments{match.ServerName, match.RoomName, match.RoomAuthToken, playerId});
}

void BGameClient::Connect(const ConnectArguments& connectArguments) {
  // Connecting again replaces the old room client: its object is destroyed first, since dropping
  // the reference would leave it running.
  if (room) engine::Destroy(room->GetGameObject());
  room = RoomServer::Create();
  // Set before the join starts, so the converter is in place when the first game message arrives.
  room->SetGameMessageConverter(std::make_shared<BocceGameMessageConverter>());
  action = ConnectToRoom(connectArguments);
}

bool BGameClient::IsPlayerStarted(const XaBocce::BocceState& state, const std::string& playerId) {
  for (const XaBocce::PlayerState& p : state.StartedPlayers)
    if (p.PlayerId == playerId) return true;
  return false;
}

XaBocce::Vector3 BGameClient::NewVector3(engine::Vector3 v) { return BPUtil::ToVec(v); }

// The arguments are taken by value because the routine lives on across frames, long after the
// caller's object is gone. The outer loop joins the room, the inner one plays in it, and leaving
// the inner loop means joining again.
engine::Routine BGameClient::ConnectToRoom(ConnectArguments connectArguments) {
  myPlayerId_ = connectArguments.playerId;
  const std::optional<std::string> address = RoomServer::AddressFor(connectArguments.serverAddress, connectArguments.secure);
  // A malformed address would fail the same way each time, so the routine ends here instead of
  // retrying.
  if (!address) {
    engine::Log::Error("BGameClient: not a room server address: " + connectArguments.serverAddress);
    co_return;
  }
  // Below every index from 0 up, so the first state seen is acted on.
  int32_t acceptedIndex = -1;
  for (;;) {
    // Join (again).
    for (;;) {
      // The room client can be destroyed while the routine is suspended, so it is looked up again
      // after each wait and the routine ends when it is gone.
      RoomServer* r = room.Get();
      if (!r) co_return;
      ++connectAttempts_;
      r->ConnectToRoom({*address, connectArguments.roomName, true, connectArguments.playerId, connectArguments.authToken});
      while (room && room->connectionState() == RoomServer::ConnectionState::Connecting) co_yield engine::NextFrame{};
      if (!room) co_return;
      engine::Log::Info(std::string("Connection State ") + StateName(room->connectionState()));
      if (room->connectionState() == RoomServer::ConnectionState::JoinedRoom) {
        // After a rejoin the current state must be handled again: if the connection dropped at
        // state 7 before the answer went out, keeping 7 would make the bot ignore that state and
        // stall the match.
        acceptedIndex = -1;
        break;
      }
      co_await BackOff();
    }
    // Play. A join without a match state is given the pause a failed join
    // gets for the state to come, then tried again after that pause, so a
    // room that never sends one is not joined every frame; only a state
    // seen resets the pause.
    double stateDue = engine::Time::TimeSinceStart() + retrySeconds_;
    for (;;) {
      RoomServer* r = room.Get();
      if (!r) co_return;
      // The connection was lost during play: pause, then leave this loop so that the outer one
      // joins again.
      if (r->connectionState() != RoomServer::ConnectionState::JoinedRoom) {
        co_await BackOff();
        break;
      }
      const XaBocce::BocceState* state = r->MatchState<XaBocce::BocceState>();
      if (!state) {
        if (engine::Time::TimeSinceStart() >= stateDue) {
          co_await BackOff();
          break;
        }
        co_yield engine::NextFrame{};
        continue;
      }
      retrySeconds_ = kFirstRetrySeconds;
      // Each state is acted on once per join although it is looked at every frame: indexes 3, 3, 4
      // lead to one action for 3 and one for 4.
      if (state->Index > acceptedIndex) {
        acceptedIndex = state->Index;
        engine::Log::Info("Changed state " + std::to_string(acceptedIndex));
        switch (state->State) {
          case XaBocce::CommandState::WaitingToStart:
            // After a rejoin the server may already count this player as started, and then no
            // second start is sent.
            if (!IsPlayerStarted(*state, myPlayerId_)) {
              engine::Log::Info("SEND START " + myPlayerId_);
              XaBocce::PlayerStarted started;
              started.MessageType = XaBocce::MsgType::MtPlayerStarted;
              r->SendGameMessage(&started);
            }
            break;
          case XaBocce::CommandState::PlayerTurn:
            // The answer runs as a second routine, so its delay does not stop this one from
            // following the room. Assigning it replaces an answer still waiting.
            if (state->Turn && state->Turn->Player == myPlayerId_) writeAction = SendTurnComplete(*state, myPlayerId_);
            break;
          case XaBocce::CommandState::SymulationStart: {
            // Both bots answer each simulation, not just the thrower, but only while not yet
            // listed as having responded. A state without simulation data counts as not answered.
            const bool responded =
                state->Symulation && std::find(state->Symulation->RespondedPlayers.begin(),
                                               state->Symulation->RespondedPlayers.end(),
                                               myPlayerId_) != state->Symulation->RespondedPlayers.end();
            if (!responded) writeAction = SendSymComplete(*state, myPlayerId_);
            break;
          }
          case XaBocce::CommandState::CancelMatchError:
          case XaBocce::CommandState::MatchComplete:
            engine::Log::Info("Match complete");
            matchEnded_ = true;
            // The bot is done with the room: it and its room client go.
            writeAction = nullptr;
            if (room) engine::Destroy(room->GetGameObject());
            // Cleared so that OnDestroy finds no room and does not destroy it a second time.
            room = nullptr;
            engine::Destroy(GetGameObject());
            co_return;
        }
      }
      co_yield engine::NextFrame{};
    }
  }
}

// Waits the current pause, then doubles it for the next time up to the maximum: first pause,
// twice, four times and so on.
engine::Routine BGameClient::BackOff() {
  co_await engine::WaitSeconds(retrySeconds_);
  retrySeconds_ = std::min(kMaxRetrySeconds, retrySeconds_ * 2);
}

// Takes a copy of the state, since the room's own state may be replaced during the wait. The throw
// is a ball at the origin with no velocity and no torque.
engine::Routine BGameClient::SendTurnComplete(XaBocce::BocceState state, std::string myPlayerId) {
  co_await engine::WaitSeconds(turnAnswerSeconds);
  const XaBocce::TurnStartReason reason = state.Turn ? state.Turn->StartReason : XaBocce::TurnStartReason::StartGame;
  engine::Log::Info("MY TURN " + myPlayerId + " Start reason " + StartReasonName(reason));
  XaBocce::PlayerTurnResponse response;
  response.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
  response.BallAndLevel = TestBall();
  response.BallPosition = NewVector3({});
  response.Velocity = NewVector3({});
  response.Torque = NewVector3({});
  // Echoes the id of the turn being answered, so the reply is tied to that turn even if the match
  // has moved on during the delay.
  response.TurnId = state.Turn ? state.Turn->TurnId : std::string();
  // The room may have gone during the wait; then the answer is dropped.
  if (room) room->SendGameMessage(&response);
}

// Reports the known balls plus one new ball at the origin, without simulating anything.
engine::Routine BGameClient::SendSymComplete(XaBocce::BocceState state, std::string myPlayerId) {
  (void)myPlayerId;
  co_await engine::WaitSeconds(symAnswerSeconds);
  XaBocce::SymulationResponse response;
  response.MessageType = XaBocce::MsgType::MtSymulationResponse;
  response.SymId = state.Symulation ? state.Symulation->SymId : std::string();
  XaBocce::WorldState world;
  if (state.World) world.Balls = state.World->Balls;
  XaBocce::Ball added;
  added.BallAndLevel = TestBall();
  // The index is read before the ball is added: with two balls on the field (0 and 1) the new one
  // gets 2, and with no world yet it gets 0.
  added.Index = int32_t(world.Balls.size());
  // The ball belongs to the player whose turn it is, not to the reporting bot, so two bots
  // answering the same state describe the same world.
  added.Player = state.Turn ? state.Turn->Player : std::string();
  added.Position = NewVector3({});
  world.Balls.push_back(std::move(added));
  response.World = std::move(world);
  if (room) room->SendGameMessage(&response);
}

// The main routine goes first, so an answer it starts gets its first step in the same frame.
void BGameClient::Update() {
  Xa::UpdateEnumerator(action);
  Xa::UpdateEnumerator(writeAction);
}

void BGameClient::OnDestroy() {
  // The room client has an object of its own, which would not disappear with the bot's.
  if (room) engine::Destroy(room->GetGameObject());
  room = nullptr;
}

// ---------------------------------------------------------------- matchmaking test

engine::Routine ConnectionTest::DoFindMatch() {
  XaServ::MsgRequestMatch request;
  request.MsgType = 3;
  request.Guid = XaUID::NewGuid();
  request.RoomName = "Room 0";
  request.Players = 2;
  request.Rank = 0;
  request.RatingChangeName = "default";
  request.GameType = "bocce";
  // Each run makes up a new player, so two testers in one process meet as different players. The
  // bot must join with this same id, which is why it is passed on to Connect below.
  request.PlayerId = XaUID::NewGuid();
  request.UserAccessToken = accessToken;
  if (!findMatch) findMatch = FindMatch::Create();
  findMatch->Find(request, matchmakerAddress);
  for (;;) {
    while (findMatch && !findMatch->isComplete()) co_yield engine::NextFrame{};
    if (!findMatch) co_return;
    // The search is stopped before its result is read, whether or not it found a room.
    findMatch->StopFind();
    if (findMatch->isRoomFound()) {
      const XaServ::MsgRequestMatchComplete& room = findMatch->roomCreated();
      engine::Log::Info(GetGameObject()->Name() + " " + room.RoomName + " " + room.ServerName + " " +
                        std::to_string(room.PlayerIndex));
      // From here the bot plays on its own; this routine is finished and does not search again.
      bot = BGameClient::Create();
      bot->Connect(room, request.PlayerId);
      co_return;
    }
    engine::Log::Info(GetGameObject()->Name() + " NO ROOM FOUND");
    // No room: wait five seconds and send the same request again, with the same ids.
    co_await engine::WaitSeconds(5);
    if (!findMatch) co_return;
    findMatch->Find(request, matchmakerAddress);
  }
}

// The address and token should be set before the object is activated, because enabling it starts
// the search.
void ConnectionTest::OnEnable() { action = DoFindMatch(); }

// Ends the search and its routine but keeps the search object for the next enable. A bot already
// created is not touched.
void ConnectionTest::OnDisable() {
  if (findMatch) findMatch->StopFind();
  action = nullptr;
}

void ConnectionTest::Update() { Xa::UpdateEnumerator(action); }

// ---------------------------------------------------------------- room test

void RoomConnectionTest::Init() {
  // An existing client is stopped and reused, so enabling the component again does not pile up
  // connections.
  if (roomServer)
    roomServer->StopConnection();
  else
    roomServer = RoomServer::Create();
  roomServer->SetGameMessageConverter(std::make_shared<BocceGameMessageConverter>());
  const RoomServer::OnClientMessage handler(this, &RoomConnectionTest::OnClientMessage);
  // Removing the handler before adding it keeps it subscribed exactly once, however often Init
  // runs on the same client.
  roomServer->onClientMessage -= handler;
  roomServer->onClientMessage += handler;
  action = ConnectToRoom();
}

engine::Routine RoomConnectionTest::ConnectToRoom() {
  bool first = true;
  for (;;) {
    if (!roomServer) co_return;
    ++connectAttempts_;
    // Only the first attempt passes the full arguments; later ones go through Reconnect on the
    // same client.
    if (first)
      roomServer->ConnectToRoom({roomServerAddress, "Room0", true, "", ""});
    else
      roomServer->Reconnect();
    first = false;
    while (roomServer && roomServer->connectionState() == RoomServer::ConnectionState::Connecting)
      co_yield engine::NextFrame{};
    if (!roomServer) co_return;
    if (roomServer->connectionState() != RoomServer::ConnectionState::JoinedRoom) {
      // A server that is down is tried again after pauses doubling as the
      // bot's, not every frame.
      co_await engine::WaitSeconds(retrySeconds_);
      retrySeconds_ = std::min(BGameClient::kMaxRetrySeconds, retrySeconds_ * 2);
      continue;
    }
    // A successful join resets the pause, so the next failure starts again from the short one.
    retrySeconds_ = BGameClient::kFirstRetrySeconds;
    // Two sends a second apart, each followed by a log of the player count and the room's map.
    // Then the outer loop reconnects, so a working server sees a reconnect about every two
    // seconds.
    for (int i = 0; i < 2; ++i) {
      roomServer->SendData(engine::Bytes(kTestDataBytes, 0));
      ++sends;
      co_await engine::WaitSeconds(1);
      if (!roomServer) co_return;
      engine::Log::Info(GetGameObject()->Name() + " players" + std::to_string(roomServer->connectedPlayers()) + " ");
      PrintDict(roomServer->roomMap());
    }
  }
}

void RoomConnectionTest::OnClientMessage(const XaServ::MsgClientMessage& message) {
  engine::Log::Info(GetGameObject()->Name() + " from player " + message.PlayerId + ", size " +
                    std::to_string(message.Data ? message.Data->size() : 0));
}

// Builds one log line from all entries; a map holding a number 3 under "round" ends in
// ['round']=3.
void RoomConnectionTest::PrintDict(const RoomMapType& map) {
  std::string text = "DICT " + GetGameObject()->Name();
  for (const auto& [key, value] : map) {
    std::string v;
    std::visit(
        [&v](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // The branches are chosen at compile time because std::to_string has no overload for
          // strings or byte arrays. Bytes appear by size only, an unset value as empty text.
          if constexpr (std::is_same_v<T, std::monostate>)
            v = "";
          else if constexpr (std::is_same_v<T, std::string>)
            v = x;
          else if constexpr (std::is_same_v<T, engine::Bytes>)
            v = std::to_string(x.size()) + " bytes";
          else
            v = std::to_string(x);
        },
        value);
    text += "['" + key + "']=" + v;
  }
  engine::Log::Info(text);
}

void RoomConnectionTest::OnEnable() { Init(); }

void RoomConnectionTest::OnDisable() {
  // The client is stopped but kept, and the next Init picks it up again.
  if (roomServer) roomServer->StopConnection();
  action = nullptr;
}

void RoomConnectionTest::Update() { Xa::UpdateEnumerator(action); }

// ---------------------------------------------------------------- command line

namespace devtools {

// Returns 0 when both bots have finished their match and 1 when a local server cannot start or the
// frame limit is reached. A negative answerSeconds leaves the bots' own delays unchanged.
int RunBotMatch(const std::string& matchmakerAddress, const std::function<void(const std::string&)>& out,
                int maxFrames, float answerSeconds) {
  std::unique_ptr<servers::RoomHost> host;
  std::unique_ptr<servers::Matchmaker> matchmaker;
  std::string address = matchmakerAddress;
  if (address.empty()) {
    // Both servers get the same key, because the room server has to accept the tokens the
    // matchmaker hands out.
    const std::string key = servers::NewTokenKey();
    servers::RoomHost::Options ro;
    ro.tokenKey = key;
    ro.checkThrownBalls = false;  // the bots announce no balls
    host = std::make_unique<servers::RoomHost>(ro);
    std::string error;
    // The room server starts first since the matchmaker is told its host and port. It is also
    // declared first, so on return the matchmaker is destroyed before it.
    if (!host->Start(&error)) {
      out("cannot start the local room server: " + error);
      return 1;
    }
    servers::Matchmaker::Options mo;
    mo.tokenKey = key;
    mo.roomServerName = host->HostPort();
    matchmaker = std::make_unique<servers::Matchmaker>(mo);
    if (!matchmaker->Start(&error)) {
      out("cannot start the local matchmaker: " + error);
      return 1;
    }
    address = matchmaker->Address();
    out("local matchmaker: " + address + " (room server " + host->HostPort() + ")");
  } else {
    out("matchmaker: " + address);
  }
  ConnectionTest* testers[2] = {};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* go = engine::GameObject::Create(i == 0 ? "ConnectionTestA" : "ConnectionTestB");
    // Kept inactive while the fields are filled in: activation runs OnEnable, which starts the
    // search with them.
    go->SetActive(false);
    testers[i] = go->AddComponent<ConnectionTest>();
    testers[i]->matchmakerAddress = address;
    testers[i]->accessToken = "dev-bot";
    go->SetActive(true);
  }
  engine::Ref<BGameClient> bots[2];
  bool ended[2] = {false, false};
  int frame = 0;
  for (; frame < maxFrames; ++frame) {
    // Each pass advances the engine by a fixed sixtieth of a second but sleeps only about a
    // millisecond, which gives server threads time to run. The limit therefore counts frames, not
    // real seconds.
    engine::Loop::Frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 2; ++i) {
      // Picks up each bot once, when its tester has created it, and sets the answer delays before
      // the next frame runs.
      if (!bots[i] && testers[i]->bot) {
        bots[i] = testers[i]->bot;
        if (answerSeconds >= 0) bots[i]->turnAnswerSeconds = bots[i]->symAnswerSeconds = answerSeconds;
        out(std::string("bot ") + char('A' + i) + " joins room " + testers[i]->findMatch->roomCreated().RoomName);
      }
      // The bot goes away when its match ends.
      if (bots[i].IsDestroyed()) ended[i] = true;
    }
    if (ended[0] && ended[1]) break;
  }
  for (ConnectionTest* t : testers) engine::Destroy(t->GetGameObject());
  // One more frame after the Destroy calls lets the engine finish removing the testers while the
  // local servers are still alive.
  engine::Loop::Frame(1.0f / 60.0f);
  if (!(ended[0] && ended[1])) {
    out("the test match did not end within " + std::to_string(maxFrames) + " frames");
    return 1;
  }
  // The counter starts at 0, so a match ending in the pass with frame 99 took 100 frames.
  out("the test match ended after " + std::to_string(frame + 1) + " frames");
  return 0;
}

}  // namespace devtools
