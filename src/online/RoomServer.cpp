/*
 * Joins one room over a WebSocket and keeps its shared state current, one step a frame.
 * ConnectToRoom starts a fresh State and the join routine, which opens the socket, sends the join
 * and awaits the answer; ReadPump then takes over the same State. Both hand arriving messages to
 * CheckConnectionForMessages, which updates that State or raises onClientMessage. A drop ends in
 * Disconnected, and trying again is left to the caller, through Reconnect.
 */
#include "src/online/RoomServer.h"

#include <cctype>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/NetActivity.h"
#include "src/foundation/Routines.h"

namespace {

// The second wait covers both writing the join and awaiting its answer, so an attempt gives up
// after about 7 + 6 = 13 s.
constexpr float kConnectWait = 7.0f;
constexpr float kJoinWait = 6.0f;

}  // namespace

RoomServer* RoomServer::Create() {
  engine::GameObject* go = engine::GameObject::Create("RoomServer");
  engine::KeepAcrossSceneLoads(go);
  return go->AddComponent<RoomServer>();
}

std::optional<std::string> RoomServer::AddressFor(const std::string& serverName, bool secure) {
  if (serverName.empty() || serverName.size() > 255) return std::nullopt;
  for (char c : serverName) {
    const auto u = static_cast<unsigned char>(c);
    // A host name, an IPv4 literal or a bracketed IPv6 literal, and a port:
    // nothing that could change the address's path, user or scheme.
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_'))
      return std::nullopt;
  }
  // The loop judged single characters only; whether they form a host and port is left to
  // ParseWebSocketAddress.
  const std::string url = std::string(secure ? "wss://" : "ws://") + serverName + "/";
  if (!engine::ParseWebSocketAddress(url)) {
    if (secure) return std::nullopt;
    // A plain address that is not loopback goes over TLS instead.
    const std::string tls = "wss://" + serverName + "/";
    if (!engine::ParseWebSocketAddress(tls)) return std::nullopt;
    return tls;
  }
  return url;
}

// Takes its arguments by value because Reconnect passes connectArguments_ itself. The old State is
// marked Disconnected before it is replaced, and the new one starts without the former map, match
// state or joinRefused.
void RoomServer::ConnectToRoom(RoomConnectArguments args) {
  connectArguments_ = std::move(args);
  StopConnection();
  state = std::make_shared<State>();
  state->connection = ConnectionState::Connecting;
  action = DoConnectToRoom(state);
  readPump = nullptr;
}

// Returns to the same room as the same player but will not create it, so a room that is gone shows
// as a failed join, not as a new empty match. Needs an earlier ConnectToRoom to have filled the
// arguments.
void RoomServer::Reconnect() {
  connectArguments_.createIfNotExists = false;
  ConnectToRoom(connectArguments_);
}

void RoomServer::DestroyConnectionObject() {
  if (WebSocketConnection* c = connection_.Get()) c->DestroyConnection();
  connection_.Reset();
}

// Only the connection field of the State changes: the map, the player id and the last match state
// stay readable after a drop. ReadPump and WaitAndStop call this from inside routines it clears,
// so both end right after it.
void RoomServer::StopConnection() {
  DestroyConnectionObject();
  if (state) state->connection = ConnectionState::Disconnected;
  action = nullptr;
  readPump = nullptr;
}

// Without a connection the bytes are dropped silently, where SendProto would log an error. The
// check is for a live socket, not for a joined room.
void RoomServer::SendData(const engine::Bytes& bytes) {
  if (!IsConnectionAlive()) return;
  XaServ::MsgClientMessage m;
  m.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgClientMessage);
  m.Data = bytes;
  SendProto(&m, 0);
}

// Leaves the local roomMap alone; it takes entries only from the server's messages.
void RoomServer::SendMap(const RoomMapType& map) {
  if (!IsConnectionAlive()) return;
  const XaServ::MsgRoomMapResponse record = MatchServer::RoomMap(map);
  SendProto(&record, 1);
}

// Without a converter the state becomes empty and MatchState returns null. Set the converter
// before joining, since the join answer's state is converted once, on arrival.
void RoomServer::UpdateMatchState(State& s, const std::optional<engine::Bytes>& bytes) {
  s.matchState = gameMessageConverter_ ? gameMessageConverter_->ConvertFromData(bytes) : std::any{};
}

void RoomServer::CheckConnectionForMessages(WebSocketConnection* c, State& s) {
  if (c == nullptr) return;
  c->FillAndClearMessages(messages);
  using MT = XaServ::MessageType;
  for (const WebSocketRecMessage& m : messages) {
    MT kind;
    if (!MatchServer::MessageType(m, kind)) continue;
    if (kind == MT::MtMsgJoinRoomResponse) {
      // Only the answer to our own join, and only while joining, joins.
      if (s.connection != ConnectionState::Connecting) continue;
      auto answer = m.ProtoMessage<XaServ::MsgJoinRoomResponse>();
      if (!answer) continue;
      // A refusal leaves the State Connecting; the join routine sees joinRefused and does the
      // clean-up.
      if (!answer->Error.empty()) {
        engine::Log::Error("Join refused: " + answer->Error);
        s.joinRefused = true;
        continue;
      }
      s.connection = ConnectionState::JoinedRoom;
      s.PlayerId = answer->PlayerId;
      s.connectedPlayersCount = answer->PlayerCount;
      s.roomMap.clear();
      UpdateMatchState(s, answer->GameState);
      MatchServer::FillDictionary(s.roomMap, answer->RoomMap ? &*answer->RoomMap : nullptr);
      continue;
    }
    // Tested for each message, not once a batch: a state change right behind the join answer is
    // applied in the same call, and once a client-message handler stops the connection the rest of
    // the batch is skipped.
    if (s.connection != ConnectionState::JoinedRoom) continue;
    switch (kind) {
      case MT::MtMsgRoomMapResponse:
        if (auto map = m.ProtoMessage<XaServ::MsgRoomMapResponse>()) MatchServer::FillDictionary(s.roomMap, &*map);
        break;
      case MT::MtMsgPlayerCountChanged:
        if (auto count = m.ProtoMessage<XaServ::MsgPlayerCountChanged>()) s.connectedPlayersCount = count->PlayerCount;
        break;
      case MT::MtMsgClientMessage:
        if (auto message = m.ProtoMessage<XaServ::MsgClientMessage>()) onClientMessage.Invoke(*message);
        break;
      case MT::MtMsgMatchStateChange:
        if (auto change = m.ProtoMessage<XaServ::MsgMatchStateChange>()) UpdateMatchState(s, change->Data);
        break;
      default:
        break;
    }
  }
}

engine::Routine RoomServer::DoConnectToRoom(std::shared_ptr<State> s) {
  // The join's answer is awaited (its wait counts frame time).
  engine::NetActivity::Awaiting awaiting;
  // One attempt in all: a failure leaves the room Disconnected.
  auto fail = [this, s] {
    readPump = nullptr;
    s->connection = ConnectionState::Disconnected;
    DestroyConnectionObject();
  };
  s->connection = ConnectionState::Connecting;
  DestroyConnectionObject();
  WebSocketConnection* created = WebSocketConnection::Create();
  connection_ = created;
  created->Connect(connectArguments_.address);

  float waited = 0;
  while (connection_.IsLive() && connection_.Get()->state() == WebSocketConnection::State::Connecting &&
         waited <= kConnectWait) {
    co_yield engine::NextFrame{};
    waited += engine::Time::DeltaTime();
  }
  // Catches a refused, destroyed or still unopened socket alike.
  if (!connection_.IsLive() || connection_.Get()->state() != WebSocketConnection::State::Connected) {
    fail();
    co_return;
  }

  // Shared with the callback, which may run after this routine is gone. No value means the write
  // is pending, false that it failed.
  auto sent = std::make_shared<std::optional<bool>>();
  XaServ::MsgJoinRoom join;
  join.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgJoinRoom);
  join.RoomName = connectArguments_.roomName;
  join.Create = connectArguments_.createIfNotExists;
  join.RoomAuthToken = connectArguments_.authToken;
  join.PlayerId = connectArguments_.playerId;
  WebSocketSendMessage message;
  message.SetBytesFromProto(&join);
  message.onSent = [sent](bool ok) { *sent = ok; };
  connection_.Get()->SendWrite(std::move(message));
  // The join's wait starts with its send: a write that never completes must
  // not hold the room Connecting for ever.
  float timer = 0;
  while (!sent->has_value()) {
    if (timer >= kJoinWait || !connection_.IsLive()) {
      fail();
      co_return;
    }
    // The answer can arrive before the write is reported done. It is taken here, and the loop
    // below then finds the room joined on its first pass.
    CheckConnectionForMessages(connection_.Get(), *s);
    co_yield engine::NextFrame{};
    timer += engine::Time::DeltaTime();
  }
  if (!**sent) {
    fail();
    co_return;
  }

  // The timer runs on from the write: 2 s spent sending leave about 4 s for the answer.
  while (timer < kJoinWait) {
    timer += engine::Time::DeltaTime();
    CheckConnectionForMessages(connection_.Get(), *s);
    if (s->connection == ConnectionState::JoinedRoom) {
      readPump = ReadPump(s);
      co_return;
    }
    if (s->joinRefused || !connection_.IsLive()) break;
    co_yield engine::NextFrame{};
  }
  fail();
}

// Runs while the socket is connected and not timed out. Otherwise a joined room is stopped,
// without reading what is still queued on that socket.
engine::Routine RoomServer::ReadPump(std::shared_ptr<State> s) {
  for (;;) {
    WebSocketConnection* c = connection_.Get();
    if (c && c->state() == WebSocketConnection::State::Connected && !c->isInTimeout()) {
      CheckConnectionForMessages(c, *s);
    } else if (s->connection == ConnectionState::JoinedRoom) {
      StopConnection();
      co_return;
    }
    co_yield engine::NextFrame{};
  }
}

// Runs as the action after SendAndStopConnection, so a new ConnectToRoom replaces it and the
// pending stop cannot close the new socket.
engine::Routine RoomServer::WaitAndStop(float duration) {
  // Real time: a paused game (time scale 0) still lets the last message go.
  auto wait = engine::WaitSecondsUnscaled(duration);
  co_await std::move(wait);
  StopConnection();
}

std::int32_t RoomServer::connectedPlayers() const {
  return connectionState() == ConnectionState::JoinedRoom ? state->connectedPlayersCount : 0;
}

// Refers into the current State, which ConnectToRoom replaces; don't keep the reference across a
// reconnect.
const RoomMapType& RoomServer::roomMap() const { return state->roomMap; }

const std::string& RoomServer::PlayerId() const { return state->PlayerId; }

void RoomServer::Update() {
  // The action goes first, so a pump started by a finished join already runs in the same frame.
  Xa::UpdateEnumerator(action);
  Xa::UpdateEnumerator(readPump);
}

void RoomServer::OnDestroy() { DestroyConnectionObject(); }
