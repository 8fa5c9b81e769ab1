#include "servers/roomserver/RoomHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "servers/wshost/RoomToken.h"
#include "servers/wshost/WsServer.h"
#include "src/match/Standings.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/Frames.h"
#include "src/records/match/XaServ.h"

namespace servers {

namespace {

using MT = XaServ::MessageType;
using XaBocce::CommandState;

std::string ToPayload(const records::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

records::ByteView View(const std::string& payload) {
  return records::ByteView(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
}

bool SameWorld(const XaBocce::WorldState& a, const XaBocce::WorldState& b, float tolerance) {
  if (a.Balls.size() != b.Balls.size() || a.Props.size() != b.Props.size()) return false;
  auto close = [&](const std::optional<XaBocce::Vector3>& p, const std::optional<XaBocce::Vector3>& q) {
    const XaBocce::Vector3 zero;
    const XaBocce::Vector3& u = p ? *p : zero;
    const XaBocce::Vector3& v = q ? *q : zero;
    return std::abs(u.x - v.x) <= tolerance && std::abs(u.y - v.y) <= tolerance && std::abs(u.z - v.z) <= tolerance;
  };
  for (std::size_t i = 0; i < a.Balls.size(); ++i) {
    const XaBocce::Ball& x = a.Balls[i];
    const XaBocce::Ball& y = b.Balls[i];
    if (x.Index != y.Index || x.Player != y.Player || x.IsDestroyed != y.IsDestroyed) return false;
    if (!x.IsDestroyed && !close(x.Position, y.Position)) return false;
  }
  for (std::size_t i = 0; i < a.Props.size(); ++i) {
    if (a.Props[i].Index != b.Props[i].Index || a.Props[i].IsDestroyed != b.Props[i].IsDestroyed) return false;
  }
  return true;
}

}  // namespace

struct RoomHost::Impl {
  struct Room {
    std::string name;
    std::array<std::string, 2> players;  // ids by player index, empty until joined
    std::array<WsServer::SessionId, 2> sessions{0, 0};
    XaBocce::BocceState state;
    std::map<std::string, XaServ::MsgRoomMapResponse::KeyValue> roomMap;
    std::map<std::string, XaBocce::WorldState> answers;  // this simulation's, by player id
    int turns = 0;
    int syms = 0;

    int IndexOf(const std::string& id) const {
      for (int i = 0; i < 2; ++i)
        if (players[static_cast<size_t>(i)] == id) return i;
      return -1;
    }
    int Connected() const { return (sessions[0] != 0) + (sessions[1] != 0); }
    XaBocce::PlayerState* Player(const std::string& id) {
      for (XaBocce::PlayerState& p : state.StartedPlayers)
        if (p.PlayerId == id) return &p;
      return nullptr;
    }
  };
  struct Seat {
    std::string room;
    int index = -1;
  };

  Options options;
  std::unique_ptr<WsServer> server;
  mutable std::mutex mutex;
  Mode mode = Mode::Normal;
  std::map<std::string, Room> rooms;
  std::map<WsServer::SessionId, Seat> seats;
  std::mt19937 random{std::random_device{}()};
  int ignored = 0;

  template <class T>
  void SendTo(WsServer::SessionId session, const T& record) {
    if (session == 0) return;
    auto bytes = records::Encode(record);
    if (bytes.ok()) server->Send(session, true, ToPayload(*bytes));
  }

  XaServ::MsgRoomMapResponse MapRecord(const Room& room) const {
    XaServ::MsgRoomMapResponse map;
    map.MsgType = static_cast<std::int32_t>(MT::MtMsgRoomMapResponse);
    for (const auto& [key, kv] : room.roomMap) map.Data.push_back(kv);
    return map;
  }

  void Publish(Room& room) {
    ++room.state.Index;
    XaServ::MsgMatchStateChange change;
    change.MsgType = static_cast<std::int32_t>(MT::MtMsgMatchStateChange);
    auto bytes = records::Encode(room.state);
    if (!bytes.ok()) return;
    change.Data = std::move(*bytes);
    for (WsServer::SessionId s : room.sessions) SendTo(s, change);
  }

  void PlayerCountChanged(Room& room, const std::string& who, int before) {
    XaServ::MsgPlayerCountChanged m;
    m.MsgType = static_cast<std::int32_t>(MT::MtMsgPlayerCountChanged);
    m.PlayerId = who;
    m.PlayerCount = room.Connected();
    m.PrevPlayerCount = before;
    for (WsServer::SessionId s : room.sessions) SendTo(s, m);
  }

  // --- joining

  void RefuseJoin(WsServer::SessionId session, const XaServ::MsgJoinRoom& join, const std::string& why) {
    XaServ::MsgJoinRoomResponse answer;
    answer.MsgType = static_cast<std::int32_t>(MT::MtMsgJoinRoomResponse);
    answer.Error = why;
    answer.PlayerId = join.PlayerId;
    SendTo(session, answer);
  }

  void Join(WsServer::SessionId session, const XaServ::MsgJoinRoom& join) {
    if (mode == Mode::ErrorAnswer) return RefuseJoin(session, join, "Room server is not available");
    const auto index = CheckRoomToken(options.tokenKey, join.RoomName, join.PlayerId, join.RoomAuthToken);
    if (join.PlayerId.empty() || !index) return RefuseJoin(session, join, "Not allowed in this room");
    auto it = rooms.find(join.RoomName);
    if (it == rooms.end()) {
      if (!join.Create) return RefuseJoin(session, join, "No such room");
      it = rooms.emplace(join.RoomName, Room{}).first;
      it->second.name = join.RoomName;
    }
    Room& room = it->second;
    const auto i = static_cast<size_t>(*index);
    const int before = room.Connected();
    if (room.sessions[i] != 0 && room.sessions[i] != session) {
      // The same player again (a reconnect that beat the old socket's end).
      seats.erase(room.sessions[i]);
      server->Drop(room.sessions[i]);
    }
    room.players[i] = join.PlayerId;
    room.sessions[i] = session;
    seats[session] = Seat{room.name, *index};
    if (XaBocce::PlayerState* p = room.Player(join.PlayerId)) p->IsDisconnected = false;

    XaServ::MsgJoinRoomResponse answer;
    answer.MsgType = static_cast<std::int32_t>(MT::MtMsgJoinRoomResponse);
    answer.PlayerId = join.PlayerId;
    answer.PlayerCount = room.Connected();
    auto state = records::Encode(room.state);
    if (state.ok()) answer.GameState = std::move(*state);
    answer.RoomMap = MapRecord(room);
    for (const std::string& id : room.players)
      if (!id.empty()) answer.ConnectedPlayers.push_back(id);
    SendTo(session, answer);
    if (room.Connected() != before) PlayerCountChanged(room, join.PlayerId, before);
  }

  void Leave(WsServer::SessionId session) {
    auto seat = seats.find(session);
    if (seat == seats.end()) return;
    auto it = rooms.find(seat->second.room);
    seats.erase(seat);
    if (it == rooms.end()) return;
    Room& room = it->second;
    for (size_t i = 0; i < 2; ++i) {
      if (room.sessions[i] != session) continue;
      const int before = room.Connected();
      room.sessions[i] = 0;
      if (XaBocce::PlayerState* p = room.Player(room.players[i])) p->IsDisconnected = true;
      PlayerCountChanged(room, room.players[i], before);
    }
  }

  // --- the match

  void StartTurn(Room& room, int index, XaBocce::TurnStartReason reason) {
    XaBocce::TurnParams turn;
    turn.Player = room.players[static_cast<size_t>(index)];
    turn.PreviousPlayer = room.state.Turn ? room.state.Turn->Player : std::string();
    turn.TurnId = room.name + "-turn-" + std::to_string(++room.turns);
    turn.TurnDurationMillisec = options.turnDurationMillisec;
    turn.StartReason = reason;
    turn.MaxTurns = options.ballsPerSide;
    std::normal_distribution<float> n(0.0f, 1.0f);
    XaBocce::Vector3 look{n(random), n(random), n(random)};
    const float len = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
    if (len > 1e-6f) {
      look.x /= len;
      look.y /= len;
      look.z /= len;
    } else {
      look = XaBocce::Vector3{0, 0, 1};
    }
    turn.BallLookRotVect = look;
    room.state.Turn = std::move(turn);
    room.state.State = CommandState::PlayerTurn;
    room.state.Symulation.reset();
    ++room.state.TurnNumber;
    if (XaBocce::PlayerState* p = room.Player(room.state.Turn->Player)) ++p->TurnsStarted;
    Publish(room);
  }

  void End(Room& room, const std::string& winner, XaBocce::WinReasonEnum reason) {
    room.state.State = CommandState::MatchComplete;
    room.state.WinnerId = winner;
    room.state.WinReason = reason;
    Publish(room);
  }

  void Cancel(Room& room) {
    room.state.State = CommandState::CancelMatchError;
    Publish(room);
  }

  bool Over(const Room& room) const {
    return room.state.State == CommandState::MatchComplete || room.state.State == CommandState::CancelMatchError;
  }

  void OnPlayerStarted(Room& room, const std::string& id, const XaBocce::PlayerStarted& started) {
    if (room.state.State != CommandState::WaitingToStart || room.Player(id)) return void(++ignored);
    XaBocce::PlayerState p;
    p.PlayerId = id;
    p.IsStarted = true;
    p.Balls = started.Balls;
    room.state.StartedPlayers.push_back(std::move(p));
    if (room.state.StartedPlayers.size() == 2 && !room.players[0].empty() && !room.players[1].empty()) {
      StartTurn(room, 0, XaBocce::TurnStartReason::StartGame);
    } else {
      Publish(room);
    }
  }

  void OnTurnResponse(Room& room, const std::string& id, const XaBocce::PlayerTurnResponse& response) {
    if (room.state.State != CommandState::PlayerTurn || !room.state.Turn || room.state.Turn->Player != id ||
        room.state.Turn->TurnId != response.TurnId)
      return void(++ignored);
    XaBocce::SymulationState sym;
    sym.SymId = room.name + "-sym-" + std::to_string(++room.syms);
    sym.turnResponse = response;
    room.state.Symulation = std::move(sym);
    room.state.State = CommandState::SymulationStart;
    room.answers.clear();
    Publish(room);
  }

  void OnSymResponse(Room& room, const std::string& id, const XaBocce::SymulationResponse& response) {
    if (room.state.State != CommandState::SymulationStart || !room.state.Symulation ||
        room.state.Symulation->SymId != response.SymId || room.answers.count(id))
      return void(++ignored);
    room.answers[id] = response.World.value_or(XaBocce::WorldState{});
    room.state.Symulation->RespondedPlayers.push_back(id);
    if (room.answers.size() < 2) return Publish(room);

    const XaBocce::WorldState& first = room.answers.begin()->second;
    const XaBocce::WorldState& second = std::next(room.answers.begin())->second;
    if (!SameWorld(first, second, options.worldTolerance)) return Cancel(room);

    XaBocce::WorldState world = first;
    // A palina that left the game takes every ball with it; the same side
    // throws a new one.
    if (!world.Balls.empty() && world.Balls[0].IsDestroyed) world.Balls.clear();
    room.state.World = world;
    const std::vector<std::string> ids(room.players.begin(), room.players.end());
    const StandingsWorld standingsWorld = StandingsWorldOf(world, ids);
    const Standings standings = ComputeStandings(standingsWorld);
    const int justThrew = std::max(0, room.IndexOf(room.state.Turn ? room.state.Turn->Player : std::string()));
    if (standings.IsAllBallsThrown(options.ballsPerSide)) {
      if (standings.hasLeader())
        return End(room, room.players[static_cast<size_t>(standings.leader)], XaBocce::WinReasonEnum::PlayerWonByPoints);
      return End(room, std::string(), XaBocce::WinReasonEnum::NotWon);
    }
    StartTurn(room, standings.NextThrower(justThrew, options.ballsPerSide), XaBocce::TurnStartReason::ThrownBall);
  }

  void OnExited(Room& room, const std::string& id) {
    if (Over(room)) return void(++ignored);
    const int index = room.IndexOf(id);
    End(room, room.players[static_cast<size_t>(1 - index)], XaBocce::WinReasonEnum::OtherPlayerDisconnect);
  }

  void OnMatchMessage(Room& room, const std::string& id, const XaServ::MsgMatchMessage& message) {
    if (!message.Data || Over(room)) return void(++ignored);
    const records::ByteView data(*message.Data);
    auto header = records::Decode<XaBocce::MessageBase>(data);
    if (!header.ok()) return void(++ignored);
    switch (header->MessageType) {
      case XaBocce::MsgType::MtPlayerStarted:
        if (auto m = records::Decode<XaBocce::PlayerStarted>(data); m.ok()) return OnPlayerStarted(room, id, *m);
        break;
      case XaBocce::MsgType::MtPlayerTurnResponse:
        if (auto m = records::Decode<XaBocce::PlayerTurnResponse>(data); m.ok()) return OnTurnResponse(room, id, *m);
        break;
      case XaBocce::MsgType::MtSymulationResponse:
        if (auto m = records::Decode<XaBocce::SymulationResponse>(data); m.ok()) return OnSymResponse(room, id, *m);
        break;
      case XaBocce::MsgType::MtPlayerExitedGame:
        return OnExited(room, id);
      default:
        break;
    }
    ++ignored;
  }

  void OnMessage(WsServer::SessionId session, bool binary, const std::string& payload) {
    if (!binary) return;
    std::lock_guard lock(mutex);
    if (mode == Mode::Silent) return;
    const records::ByteView view = View(payload);
    const auto kind = XaServ::FrameKind(view);
    if (!kind) return;
    if (*kind == static_cast<std::int32_t>(MT::MtMsgJoinRoom)) {
      if (auto join = records::Decode<XaServ::MsgJoinRoom>(view); join.ok()) Join(session, *join);
      return;
    }
    auto seat = seats.find(session);
    if (seat == seats.end()) return;  // nothing before a join
    auto it = rooms.find(seat->second.room);
    if (it == rooms.end()) return;
    Room& room = it->second;
    const std::string& id = room.players[static_cast<size_t>(seat->second.index)];
    switch (static_cast<MT>(*kind)) {
      case MT::MtMsgMatchMessage:
        if (auto m = records::Decode<XaServ::MsgMatchMessage>(view); m.ok()) OnMatchMessage(room, id, *m);
        break;
      case MT::MtMsgClientMessage:
        if (auto m = records::Decode<XaServ::MsgClientMessage>(view); m.ok()) {
          m->PlayerId = id;  // the sender as the server knows it, never as claimed
          SendTo(room.sessions[static_cast<size_t>(1 - seat->second.index)], *m);
        }
        break;
      case MT::MtMsgRoomMapResponse:
        if (auto m = records::Decode<XaServ::MsgRoomMapResponse>(view); m.ok()) {
          for (const auto& kv : m->Data) room.roomMap[kv.Key] = kv;
          const XaServ::MsgRoomMapResponse map = MapRecord(room);
          for (WsServer::SessionId s : room.sessions) SendTo(s, map);
        }
        break;
      default:
        break;
    }
  }
};

RoomHost::RoomHost(Options options) : impl_(std::make_shared<Impl>()) { impl_->options = std::move(options); }

RoomHost::~RoomHost() { impl_->server.reset(); }

bool RoomHost::Start(std::string* error) {
  WsServer::Options o;
  o.secure = impl_->options.secure;
  o.identity = impl_->options.identity;
  o.pingInterval = impl_->options.pingInterval;
  WsServer::Handlers h;
  Impl* impl = impl_.get();
  h.onMessage = [impl](WsServer::SessionId s, bool binary, std::string payload) { impl->OnMessage(s, binary, payload); };
  h.onClose = [impl](WsServer::SessionId s) {
    std::lock_guard lock(impl->mutex);
    impl->Leave(s);
  };
  impl_->server = std::make_unique<WsServer>(std::move(o), std::move(h));
  return impl_->server->Start(error);
}

std::string RoomHost::HostPort() const { return impl_->server ? impl_->server->HostPort() : std::string(); }
std::string RoomHost::Address() const { return impl_->server ? impl_->server->Address() : std::string(); }

void RoomHost::SetMode(Mode mode) {
  std::lock_guard lock(impl_->mutex);
  impl_->mode = mode;
  if (impl_->server) impl_->server->SetPinging(mode != Mode::Silent);
}

void RoomHost::DropPlayer(const std::string& roomName, const std::string& playerId) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->rooms.find(roomName);
  if (it == impl_->rooms.end()) return;
  const int index = it->second.IndexOf(playerId);
  if (index < 0) return;
  const WsServer::SessionId s = it->second.sessions[static_cast<size_t>(index)];
  if (s != 0) impl_->server->Drop(s);
}

void RoomHost::Restart() {
  std::lock_guard lock(impl_->mutex);
  std::vector<WsServer::SessionId> sessions;
  for (const auto& [session, seat] : impl_->seats) sessions.push_back(session);
  impl_->seats.clear();
  impl_->rooms.clear();
  for (WsServer::SessionId s : sessions) impl_->server->Drop(s);
}

std::optional<XaBocce::BocceState> RoomHost::MatchState(const std::string& roomName) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->rooms.find(roomName);
  if (it == impl_->rooms.end()) return std::nullopt;
  return it->second.state;
}

int RoomHost::ConnectedPlayers(const std::string& roomName) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->rooms.find(roomName);
  return it == impl_->rooms.end() ? 0 : it->second.Connected();
}

int RoomHost::IgnoredMessages() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ignored;
}

}  // namespace servers
