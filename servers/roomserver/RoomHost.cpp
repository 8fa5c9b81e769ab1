/*
 * Seats two players per room, runs their match from the start announcements to a decided result,
 * and frees the room afterwards. Two flows drive it: frames from the websocket server enter
 * through OnMessage, and a clock thread in RunClock handles whatever was not answered in time.
 * Both work on the same rooms and seats under one mutex. A match alternates between a turn and a
 * simulation: StartTurn announces the thrower, OnTurnResponse turns the throw into a simulation
 * request, and OnSymResponse compares both answers and passes the agreed world to Advance. Advance
 * then starts another turn or ends the match.
 */
#include "servers/roomserver/RoomHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "servers/roomserver/Referee.h"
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
using Clock = std::chrono::steady_clock;

std::string ToPayload(const records::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The view borrows the payload's bytes, so the string must outlive it.
records::ByteView View(const std::string& payload) {
  return records::ByteView(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
}

// Sums the encoded size of each entry without the enclosing record's own framing. An entry that
// fails to encode adds 0.
std::size_t MapBytes(const std::map<std::string, XaServ::MsgRoomMapResponse::KeyValue>& map) {
  std::size_t bytes = 0;
  for (const auto& [key, kv] : map) {
    auto encoded = records::Encode(kv);
    bytes += encoded.ok() ? encoded->size() : 0;
  }
  return bytes;
}

}  // namespace

// The methods here expect the mutex to be held by their caller, except OnMessage and RunClock,
// which lock it themselves. The onClose handler locks it before calling Leave.
struct RoomHost::Impl {
  struct Room {
    std::string name;
    // Ids stay after a player leaves, so the winner can still be named and a returning player
    // finds the same seat.
    std::array<std::string, 2> players;  // ids by player index, empty until joined
    // A session of 0 means nobody is connected on that seat.
    std::array<WsServer::SessionId, 2> sessions{0, 0};
    XaBocce::BocceState state;
    std::map<std::string, XaServ::MsgRoomMapResponse::KeyValue> roomMap;
    std::size_t roomMapBytes = 0;
    std::map<std::string, XaBocce::WorldState> answers;  // this simulation's, by player id
    // These two counters only grow, which keeps turn and simulation ids distinct within the room:
    // the first turn of room "r" is "r-turn-1", the next "r-turn-2".
    int turns = 0;
    int syms = 0;
    // When the current phase runs out: the start window, the turn, the
    // simulation, or, once decided, the room's life.
    Clock::time_point deadline;
    // Set when a seated player leaves and cleared on rejoining. Empty also for a seat nobody has
    // taken yet, so a player who has not joined does not count as away.
    std::array<std::optional<Clock::time_point>, 2> goneSince;
    // Kept per player, so the opponent's turns in between do not break a streak. An accepted throw
    // resets it.
    std::array<int, 2> timeoutsInARow{0, 0};

    int IndexOf(const std::string& id) const {
      for (int i = 0; i < 2; ++i)
        if (players[static_cast<size_t>(i)] == id) return i;
      return -1;
    }
    int Connected() const { return (sessions[0] != 0) + (sessions[1] != 0); }
    // Finds a player by id because StartedPlayers is in order of announcement, not by seat.
    // Returns null until that player has announced itself. The pointer goes stale when
    // StartedPlayers grows.
    XaBocce::PlayerState* Player(const std::string& id) {
      for (XaBocce::PlayerState& p : state.StartedPlayers)
        if (p.PlayerId == id) return &p;
      return nullptr;
    }
    // The world at rest before the current throw; an empty one stands in until the first world is
    // stored. The reference points into the state, so copy it before changing or replacing
    // state.World.
    const XaBocce::WorldState& World() const {
      static const XaBocce::WorldState empty;
      return state.World ? *state.World : empty;
    }
  };
  struct Seat {
    std::string room;
    int index = -1;
  };

  Options options;
  std::unique_ptr<WsServer> server;
  // Guards everything below and is held during calls into the server. It is not recursive, so the
  // code relies on Send, Drop and Close not running onMessage or onClose on the calling thread
  // before they return.
  mutable std::mutex mutex;
  std::condition_variable deadlineChanged;
  std::thread clock;  // runs out turns, simulations, absences and rooms
  bool stopping = false;
  Mode mode = Mode::Normal;
  std::map<std::string, Room> rooms;
  // The reverse of Room::sessions. Both sides have to change together: a stale seat would let an
  // old socket act for a player.
  std::map<WsServer::SessionId, Seat> seats;
  std::mt19937 random{std::random_device{}()};
  int ignored = 0;

  template <class T>
  void SendTo(WsServer::SessionId session, const T& record) {
    if (session == 0) return;
    auto bytes = records::Encode(record);
    // A record that does not encode is not sent, and the caller is not told.
    if (bytes.ok()) server->Send(session, true, ToPayload(*bytes));
  }

  XaServ::MsgRoomMapResponse MapRecord(const Room& room) const {
    XaServ::MsgRoomMapResponse map;
    map.MsgType = static_cast<std::int32_t>(MT::MtMsgRoomMapResponse);
    for (const auto& [key, kv] : room.roomMap) map.Data.push_back(kv);
    return map;
  }

  // Call this after all fields of a change are set, because both clients receive the whole state
  // as it stands here. Index rises before encoding, so it moves on even when encoding fails and
  // nothing is sent.
  void Publish(Room& room) {
    ++room.state.Index;
    XaServ::MsgMatchStateChange change;
    change.MsgType = static_cast<std::int32_t>(MT::MtMsgMatchStateChange);
    auto bytes = records::Encode(room.state);
    if (!bytes.ok()) return;
    change.Data = std::move(*bytes);
    for (WsServer::SessionId s : room.sessions) SendTo(s, change);
  }

  // The caller has to take `before` ahead of changing the sessions, since the current count is
  // read here.
  void PlayerCountChanged(Room& room, const std::string& who, int before) {
    XaServ::MsgPlayerCountChanged m;
    m.MsgType = static_cast<std::int32_t>(MT::MtMsgPlayerCountChanged);
    m.PlayerId = who;
    m.PlayerCount = room.Connected();
    m.PrevPlayerCount = before;
    for (WsServer::SessionId s : room.sessions) SendTo(s, m);
  }

  // Wakes the clock thread, which may be sleeping towards a later deadline.
  void SetDeadline(Room& room, std::chrono::milliseconds after) {
    room.deadline = Clock::now() + after;
    deadlineChanged.notify_all();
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
    // The token check also yields the seat, 0 or 1, so a client cannot pick its own index.
    const auto index = CheckRoomToken(options.tokenKey, join.RoomName, join.PlayerId, join.RoomAuthToken);
    if (join.PlayerId.empty() || !index) return RefuseJoin(session, join, "Not allowed in this room");
    auto it = rooms.find(join.RoomName);
    if (it == rooms.end()) {
      if (!join.Create) return RefuseJoin(session, join, "No such room");
      it = rooms.emplace(join.RoomName, Room{}).first;
      it->second.name = join.RoomName;
      // A new Room's deadline is the clock's epoch, which the clock thread would take as already
      // run out, so the start window is set before the mutex is released.
      SetDeadline(it->second, options.startWindow);
    }
    // One room per session: a join elsewhere (or in another seat) leaves
    // the old seat first, as a drop would.
    if (auto seat = seats.find(session);
        seat != seats.end() && (seat->second.room != join.RoomName || seat->second.index != *index))
      Leave(session);
    // Leave removes a seat but no room, so the iterator is still valid. The count below is taken
    // after it, so a move between seats of one room has already been announced as a departure.
    Room& room = it->second;
    const auto i = static_cast<size_t>(*index);
    const int before = room.Connected();
    if (room.sessions[i] != 0 && room.sessions[i] != session) {
      // The same player again (a reconnect that beat the old socket's end).
      seats.erase(room.sessions[i]);
      // The old seat is already erased, so when this socket's end is reported Leave finds nothing
      // and does not mark the returned player as gone.
      server->Drop(room.sessions[i]);
    }
    room.players[i] = join.PlayerId;
    room.sessions[i] = session;
    room.goneSince[i].reset();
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
    // Replacing a player's old socket leaves the count as it was, for example 2 before and 2
    // after, and the other side then hears nothing.
    if (room.Connected() != before) PlayerCountChanged(room, join.PlayerId, before);
  }

  // Frees the seat but keeps the room, the player's id and the match state for a rejoin. A session
  // without a seat is a no-op, which covers sockets that were replaced, freed or never joined.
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
      // The reconnect window is measured from here.
      room.goneSince[i] = Clock::now();
      deadlineChanged.notify_all();
      if (XaBocce::PlayerState* p = room.Player(room.players[i])) p->IsDisconnected = true;
      PlayerCountChanged(room, room.players[i], before);
    }
  }

  // --- the match

  void StartTurn(Room& room, int index, XaBocce::TurnStartReason reason) {
    XaBocce::TurnParams turn;
    turn.Player = room.players[static_cast<size_t>(index)];
    // Read before the old turn is overwritten below; empty on the first turn.
    turn.PreviousPlayer = room.state.Turn ? room.state.Turn->Player : std::string();
    turn.TurnId = room.name + "-turn-" + std::to_string(++room.turns);
    turn.TurnDurationMillisec = options.turnDurationMillisec;
    turn.StartReason = reason;
    turn.MaxTurns = options.ballsPerSide;
    // Three independent normal values, scaled to length 1, give a direction spread evenly over the
    // sphere. Uniform components would favour the corners of a cube.
    std::normal_distribution<float> n(0.0f, 1.0f);
    XaBocce::Vector3 look{n(random), n(random), n(random)};
    const float len = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
    // A vector this short has no reliable direction and could divide by zero, so a fixed unit
    // vector is used instead.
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
    // With the simulation gone, a late answer to it is ignored by OnSymResponse.
    room.state.Symulation.reset();
    ++room.state.TurnNumber;
    if (XaBocce::PlayerState* p = room.Player(room.state.Turn->Player)) ++p->TurnsStarted;
    // Clients are told the plain duration, while the server waits longer: by default 30 s
    // announced plus 5 s of grace, so 35 s.
    SetDeadline(room, std::chrono::milliseconds(options.turnDurationMillisec) + options.turnGrace);
    Publish(room);
  }

  // An empty winner means nobody won. The deadline changes its meaning here, from the phase's
  // limit to the room's remaining life.
  void End(Room& room, const std::string& winner, XaBocce::WinReasonEnum reason) {
    room.state.State = CommandState::MatchComplete;
    room.state.WinnerId = winner;
    room.state.WinReason = reason;
    SetDeadline(room, options.finishedRoomLinger);
    Publish(room);
  }

  // Unlike End, this leaves the winner and the win reason as they were.
  void Cancel(Room& room) {
    room.state.State = CommandState::CancelMatchError;
    SetDeadline(room, options.finishedRoomLinger);
    Publish(room);
  }

  bool Over(const Room& room) const {
    return room.state.State == CommandState::MatchComplete || room.state.State == CommandState::CancelMatchError;
  }

  const std::string& Other(const Room& room, int index) const { return room.players[static_cast<size_t>(1 - index)]; }

  // The world after a throw (or a lost turn) of player `justThrew`: the
  // next turn, or the end once every ball is thrown.
  void Advance(Room& room, XaBocce::WorldState world, int justThrew, XaBocce::TurnStartReason reason) {
    // A palina that left the game takes every ball with it; the same side
    // throws a new one.
    if (!world.Balls.empty() && world.Balls[0].IsDestroyed) world.Balls.clear();
    // Stored before the next turn or the end is published, so that same frame already carries the
    // new world.
    room.state.World = world;
    // The ids go in by seat, which is why the leader and the next thrower that come back can be
    // used as player indices.
    const std::vector<std::string> ids(room.players.begin(), room.players.end());
    const Standings standings = ComputeStandings(StandingsWorldOf(world, ids));
    if (standings.IsAllBallsThrown(options.ballsPerSide)) {
      if (standings.hasLeader())
        return End(room, room.players[static_cast<size_t>(standings.leader)], XaBocce::WinReasonEnum::PlayerWonByPoints);
      return End(room, std::string(), XaBocce::WinReasonEnum::NotWon);
    }
    StartTurn(room, standings.NextThrower(justThrew, options.ballsPerSide), reason);
  }

  void OnPlayerStarted(Room& room, const std::string& id, const XaBocce::PlayerStarted& started) {
    // The check for an existing player makes a repeated announcement harmless and guarantees that
    // two entries are two different players.
    if (room.state.State != CommandState::WaitingToStart || room.Player(id) || !referee::IsFairStart(started))
      return void(++ignored);
    XaBocce::PlayerState p;
    p.PlayerId = id;
    p.IsStarted = true;
    p.Balls = started.Balls;
    room.state.StartedPlayers.push_back(std::move(p));
    // The second announcement starts the match, and seat 0 opens whichever player announced first.
    // StartTurn publishes, so this path needs no Publish of its own.
    if (room.state.StartedPlayers.size() == 2 && !room.players[0].empty() && !room.players[1].empty()) {
      StartTurn(room, 0, XaBocce::TurnStartReason::StartGame);
    } else {
      Publish(room);
    }
  }

  bool MayThrow(Room& room, const std::string& id, const XaBocce::PlayerTurnResponse& response) {
    // Has to come first: it also requires a named ball, and the last line of this method
    // dereferences that ball.
    if (!referee::IsPhysicalLaunch(response)) return false;
    // The palina is the court's, not a ball the player brought.
    if (room.World().Balls.empty() || !options.checkThrownBalls) return true;
    const XaBocce::PlayerState* p = room.Player(id);
    return p && referee::MayThrow(p->Balls, room.World(), id, *response.BallAndLevel);
  }

  void OnTurnResponse(Room& room, const std::string& id, const XaBocce::PlayerTurnResponse& response) {
    // Matching the turn id as well as the player rejects a late or repeated throw for an earlier
    // turn, even when the same player is to throw again.
    if (room.state.State != CommandState::PlayerTurn || !room.state.Turn || room.state.Turn->Player != id ||
        room.state.Turn->TurnId != response.TurnId || !MayThrow(room, id, response))
      return void(++ignored);
    room.timeoutsInARow[static_cast<size_t>(room.IndexOf(id))] = 0;
    XaBocce::SymulationState sym;
    sym.SymId = room.name + "-sym-" + std::to_string(++room.syms);
    // The throw is kept as launched: both clients simulate from this record, and their answers are
    // later judged against it.
    sym.turnResponse = response;
    room.state.Symulation = std::move(sym);
    room.state.State = CommandState::SymulationStart;
    // Answers are keyed by player only, so any left from the previous simulation would be taken as
    // answers to this one.
    room.answers.clear();
    SetDeadline(room, options.symulationDeadline);
    Publish(room);
  }

  void OnSymResponse(Room& room, const std::string& id, const XaBocce::SymulationResponse& response) {
    if (room.state.State != CommandState::SymulationStart || !room.state.Symulation ||
        room.state.Symulation->SymId != response.SymId || room.answers.count(id))
      return void(++ignored);
    // An answer without a world still counts as given, so its sender does not owe one at the
    // deadline. It becomes an empty world, which cannot follow from a throw because one new ball
    // is required.
    room.answers[id] = response.World.value_or(XaBocce::WorldState{});
    room.state.Symulation->RespondedPlayers.push_back(id);
    // The first answer just shows the clients who has responded; judging waits for the second.
    if (room.answers.size() < 2) return Publish(room);

    const std::string thrower = room.state.Turn ? room.state.Turn->Player : std::string();
    const XaBocce::PlayerTurnResponse& launched = *room.state.Symulation->turnResponse;
    // The map is ordered by player id, so "first" means neither seat 0 nor the earlier answer.
    const auto& [firstId, first] = *room.answers.begin();
    const auto& [secondId, second] = *std::next(room.answers.begin());
    // room.World() is still the world before the throw here, because Advance has not yet replaced
    // it.
    const bool firstFollows = referee::FollowsFromThrow(room.World(), first, thrower, launched);
    const bool secondFollows = referee::FollowsFromThrow(room.World(), second, thrower, launched);
    if (referee::SameWorld(first, second)) {
      // Both equally wrong: nothing to decide the match by.
      if (!firstFollows) return Cancel(room);
      return Advance(room, first, std::max(0, room.IndexOf(thrower)), XaBocce::TurnStartReason::ThrownBall);
    }
    // When one answer follows from the throw and the other does not, the player whose answer
    // follows wins.
    if (firstFollows != secondFollows)
      return End(room, firstFollows ? firstId : secondId, XaBocce::WinReasonEnum::OtherPlayerClientError);
    // The server cannot tell which answer departs: neither side may gain
    // from the disagreement, so neither wins and nobody's fee comes back.
    End(room, std::string(), XaBocce::WinReasonEnum::OtherPlayerClientError);
  }

  void OnExited(Room& room, const std::string& id) {
    if (Over(room)) return void(++ignored);
    End(room, Other(room, room.IndexOf(id)), XaBocce::WinReasonEnum::OtherPlayerDisconnect);
  }

  // --- deadlines

  void TurnTimedOut(Room& room) {
    // Copied, because StartTurn replaces the turn this id lives in.
    const std::string thrower = room.state.Turn->Player;
    const int index = std::max(0, room.IndexOf(thrower));
    // With the default of 3, the first and second timeouts in a row cost a turn each and the third
    // costs the match.
    if (++room.timeoutsInARow[static_cast<size_t>(index)] >= options.timeoutsToLose)
      return End(room, Other(room, index), XaBocce::WinReasonEnum::OtherPlayerTimeout);
    XaBocce::WorldState world = room.World();
    // Without a palina on the court there is no ball to write off, so the other side simply gets
    // the palina turn.
    if (world.Balls.empty()) return StartTurn(room, 1 - index, XaBocce::TurnStartReason::Timeout);
    XaBocce::Ball lost;
    // The index equals the position in the list: with the palina and two balls present, the lost
    // ball gets index 3.
    lost.Index = static_cast<std::int32_t>(world.Balls.size());
    lost.Player = thrower;
    lost.IsDestroyed = true;
    // Records which ball was forfeited, so it counts as used and cannot be thrown later. It stays
    // unset when no unthrown ball is found.
    if (const XaBocce::PlayerState* p = room.Player(thrower))
      lost.BallAndLevel = referee::UnthrownBall(p->Balls, world, thrower);
    world.Balls.push_back(std::move(lost));
    Advance(room, std::move(world), index, XaBocce::TurnStartReason::Timeout);
  }

  void SymulationTimedOut(Room& room) {
    std::vector<int> owing;
    // Collects the seats that have not answered. The second answer would already have ended this
    // phase, so one or two seats remain and front() exists. If seat 1 owes its answer, seat 0
    // wins.
    for (int i = 0; i < 2; ++i)
      if (!room.answers.count(room.players[static_cast<size_t>(i)])) owing.push_back(i);
    if (owing.size() == 2) return Cancel(room);
    End(room, Other(room, owing.front()), XaBocce::WinReasonEnum::OtherPlayerTimeout);
  }

  // Decides what the clock decides for one room; false when the room is to
  // be freed.
  bool Decide(Room& room, Clock::time_point now) {
    // A decided room is kept until its linger time is over; this is the one path that returns
    // false.
    if (Over(room)) return now < room.deadline;
    // Before the match starts an absence decides nothing; the start window alone limits the wait.
    if (room.state.State != CommandState::WaitingToStart) {
      // With a 30 s window, if one player leaves at 0 s and the other at 20 s, the match is
      // cancelled at 30 s, although the second still had 20 s to return.
      std::array<bool, 2> gone{};
      for (size_t i = 0; i < 2; ++i)
        gone[i] = room.goneSince[i] && now - *room.goneSince[i] >= options.reconnectWindow;
      // Both away when the first window runs out: nobody is there to win,
      // so the second leaver does not win by the first one's absence.
      if ((gone[0] || gone[1]) && room.goneSince[0] && room.goneSince[1]) return Cancel(room), true;
      // End returns nothing; the comma then yields true, so the room stays for its linger time.
      if (gone[0] || gone[1])
        return End(room, room.players[gone[0] ? 1 : 0], XaBocce::WinReasonEnum::OtherPlayerDisconnect), true;
    }
    // Absences are checked above even while the phase still has time left.
    if (now < room.deadline) return true;
    switch (room.state.State) {
      case CommandState::WaitingToStart: Cancel(room); break;
      case CommandState::PlayerTurn: TurnTimedOut(room); break;
      case CommandState::SymulationStart: SymulationTimedOut(room); break;
      default: break;
    }
    return true;
  }

  // Sleeps at most one second, or less when some room has an earlier deadline.
  Clock::time_point NextDeadline() const {
    Clock::time_point next = Clock::now() + std::chrono::seconds(1);
    for (const auto& [name, room] : rooms) {
      next = std::min(next, room.deadline);
      // Skips the same rooms whose absences Decide does not act on. Otherwise an expired absence
      // would stay in the past, wait_until would return at once and the clock would spin.
      if (Over(room) || room.state.State == CommandState::WaitingToStart) continue;
      for (const auto& gone : room.goneSince)
        if (gone) next = std::min(next, *gone + options.reconnectWindow);
    }
    return next;
  }

  void FreeRoom(std::map<std::string, Room>::iterator it) {
    for (WsServer::SessionId s : it->second.sessions) {
      if (s == 0) continue;
      // Erased before closing, so the close report finds no seat and Leave does nothing for a room
      // that is gone.
      seats.erase(s);
      server->Close(s);
    }
    rooms.erase(it);
  }

  void RunClock() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      const Clock::time_point now = Clock::now();
      for (auto it = rooms.begin(); it != rooms.end();) {
        // Steps on before deciding, because FreeRoom erases `here` and invalidates that iterator.
        auto here = it++;
        if (!Decide(here->second, now)) FreeRoom(here);
      }
      // Releases the mutex while waiting, which lets messages in. An early or spurious wake-up is
      // harmless, since each pass checks the deadlines again.
      deadlineChanged.wait_until(lock, NextDeadline());
    }
  }

  // --- messages

  void OnMatchMessage(Room& room, const std::string& id, const XaServ::MsgMatchMessage& message) {
    if (!message.Data || Over(room)) return void(++ignored);
    const records::ByteView data(*message.Data);
    // Decodes just the common header first to learn the type, then the same bytes again as the
    // full record.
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
    // Reached by unknown types and by bodies that fail to decode. The handlers return directly and
    // count their own refusals, so a message is counted once.
    ++ignored;
  }

  void OnRoomMap(Room& room, const XaServ::MsgRoomMapResponse& change) {
    // Merges into a copy, so a change over either limit is refused whole and the stored map stays
    // as it was. With 63 entries and a limit of 64, a change bringing two new keys adds neither.
    auto map = room.roomMap;
    // An existing key is overwritten, and for a key repeated within one change the last value
    // wins. Entries are not removed here.
    for (const auto& kv : change.Data) map[kv.Key] = kv;
    const std::size_t bytes = MapBytes(map);
    if (map.size() > options.roomMapMaxEntries || bytes > options.roomMapMaxBytes) return void(++ignored);
    room.roomMap = std::move(map);
    room.roomMapBytes = bytes;
    const XaServ::MsgRoomMapResponse record = MapRecord(room);
    // Sends the full merged map, not just the change, and the sender gets it too.
    for (WsServer::SessionId s : room.sessions) SendTo(s, record);
  }

  void OnMessage(WsServer::SessionId session, bool binary, const std::string& payload) {
    if (!binary) return;
    std::lock_guard lock(mutex);
    // Checked before joins are handled, so a silent server leaves those unanswered as well.
    if (mode == Mode::Silent) return;
    const records::ByteView view = View(payload);
    const auto kind = XaServ::FrameKind(view);
    if (!kind) return;
    // A join is the one message accepted without a seat, so it is handled before the seat lookup.
    if (*kind == static_cast<std::int32_t>(MT::MtMsgJoinRoom)) {
      if (auto join = records::Decode<XaServ::MsgJoinRoom>(view); join.ok()) Join(session, *join);
      return;
    }
    auto seat = seats.find(session);
    if (seat == seats.end()) return;  // nothing before a join
    auto it = rooms.find(seat->second.room);
    if (it == rooms.end()) return;
    // Clients send at most this much after joining; more would grow the
    // state and the relays past what the other client can read.
    if (payload.size() > XaServ::kMaxSendBytes) return void(++ignored);
    Room& room = it->second;
    const std::string& id = room.players[static_cast<size_t>(seat->second.index)];
    switch (static_cast<MT>(*kind)) {
      case MT::MtMsgMatchMessage:
        if (auto m = records::Decode<XaServ::MsgMatchMessage>(view); m.ok()) OnMatchMessage(room, id, *m);
        break;
      case MT::MtMsgClientMessage:
        if (auto m = records::Decode<XaServ::MsgClientMessage>(view); m.ok()) {
          m->PlayerId = id;  // the sender as the server knows it, never as claimed
          // If the other player is away, its session is 0 and SendTo drops the message; nothing is
          // queued.
          SendTo(room.sessions[static_cast<size_t>(1 - seat->second.index)], *m);
        }
        break;
      case MT::MtMsgRoomMapResponse:
        if (auto m = records::Decode<XaServ::MsgRoomMapResponse>(view); m.ok()) OnRoomMap(room, *m);
        break;
      default:
        break;
    }
  }
};

RoomHost::RoomHost(Options options) : impl_(std::make_shared<Impl>()) { impl_->options = std::move(options); }

RoomHost::~RoomHost() {
  {
    std::lock_guard lock(impl_->mutex);
    // Set under the mutex, so the clock thread cannot miss the wake-up between checking the flag
    // and starting to wait.
    impl_->stopping = true;
    impl_->deadlineChanged.notify_all();
  }
  // Joined outside the lock, because the clock thread needs the mutex to leave its wait. The
  // server goes afterwards, since that thread may still be sending through it.
  if (impl_->clock.joinable()) impl_->clock.join();
  impl_->server.reset();
}

bool RoomHost::Start(std::string* error) {
  WsServer::Options o;
  o.secure = impl_->options.secure;
  o.identity = impl_->options.identity;
  o.pingInterval = impl_->options.pingInterval;
  WsServer::Handlers h;
  // The handlers and the clock thread hold a plain pointer, so the destructor stops both before
  // impl_ is released.
  Impl* impl = impl_.get();
  h.onMessage = [impl](WsServer::SessionId s, bool binary, std::string payload) { impl->OnMessage(s, binary, payload); };
  h.onClose = [impl](WsServer::SessionId s) {
    std::lock_guard lock(impl->mutex);
    impl->Leave(s);
  };
  // Stored before it is started, because a handler may need to send through it as soon as
  // connections arrive.
  impl_->server = std::make_unique<WsServer>(std::move(o), std::move(h));
  if (!impl_->server->Start(error)) return false;
  // Started once the server is up; after a failed start there is no thread, hence the joinable
  // check in the destructor.
  impl_->clock = std::thread([impl] { impl->RunClock(); });
  return true;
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
  // The seat is not touched here. Leave frees it when the session's end is reported, and the
  // reconnect window starts then.
  if (s != 0) impl_->server->Drop(s);
}

void RoomHost::Restart() {
  std::lock_guard lock(impl_->mutex);
  std::vector<WsServer::SessionId> sessions;
  // The ids are copied out first, since clearing the seats would lose them. With rooms and seats
  // gone before the drops, Leave finds nothing and no departure is announced.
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

std::size_t RoomHost::RoomCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->rooms.size();
}

std::size_t RoomHost::SeatCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seats.size();
}

std::size_t RoomHost::RoomMapBytes(const std::string& roomName) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->rooms.find(roomName);
  // The size measured when the last change was accepted; 0 for an unknown room or an untouched
  // map.
  return it == impl_->rooms.end() ? 0 : it->second.roomMapBytes;
}

}  // namespace servers
