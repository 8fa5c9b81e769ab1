#pragma once
// The local room server: a websocket service on 127.0.0.1 that holds each
// room's match state and decides the match as the local rules do (the
// standings of src/match): the first player throws the palina, after each
// throw the side without the closest ball throws next, and when both sides
// have thrown every ball the owner of the closest ball wins.
//
// The protocol, one XaServ record per binary frame:
//  - join: the room token (from the matchmaker) must fit the room and the
//    player id; a room is made only when the join asks for it; the answer
//    carries the player count, the match state and the room map; a session
//    sits in one room: joining another leaves the first;
//  - match messages: PlayerStarted (both players -> the first turn),
//    PlayerTurnResponse of the thrower for the current turn with physical
//    launch values and a ball it brought and has not thrown (-> a
//    simulation request), SymulationResponse of each player for the current
//    simulation, PlayerExitedGame (-> the other player wins); repeats and
//    refused messages change nothing;
//  - client messages are relayed to the other player; room map changes
//    are merged (within a bound of entries and bytes) and sent to everyone;
//  - every state change raises the state's Index and goes to every player.
// The referee's rules (see Referee.h for the checks):
//  - two simulation answers that agree to the bit and follow from the throw
//    give the next world; when they disagree, the player whose answer does
//    not follow from the throw as launched loses (OtherPlayerClientError);
//    when the server cannot tell them apart, the match ends without a
//    winner and with that reason, which both clients count as lost: a
//    disagreement never gives the fee back;
//  - a turn not thrown within its duration and a grace is lost: its ball
//    counts as thrown and out of the game (a palina turn passes the palina
//    to the other side) and the next turn starts with the reason Timeout; a
//    player whose turns run out timeoutsToLose times in a row loses;
//  - a simulation answer missing at its deadline loses the match for the
//    player who owes it (both missing: the match is cancelled);
//  - a player gone longer than the reconnect window loses (both gone: the
//    match is cancelled); a match not started within the start window is
//    cancelled;
//  - a decided room stays for finishedRoomLinger, for late rejoins, and is
//    then freed.
// Pings every pingInterval (2 s by default).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "servers/wshost/TlsIdentity.h"
#include "src/records/match/XaBocce.h"

namespace servers {

class RoomHost {
 public:
  enum class Mode {
    Normal,
    ErrorAnswer,  // every join is answered with an Error
    Silent,       // nothing is answered; no pings
  };

  struct Options {
    bool secure = false;
    TlsIdentity identity;
    std::string tokenKey;  // shared with the matchmaker
    std::chrono::milliseconds pingInterval{2000};
    int ballsPerSide = 3;
    std::int32_t turnDurationMillisec = 30'000;  // announced with every turn
    std::chrono::milliseconds turnGrace{5000};      // for the network and the turn's opening
    std::chrono::milliseconds symulationDeadline{30'000};
    std::chrono::milliseconds reconnectWindow{30'000};
    std::chrono::milliseconds startWindow{60'000};
    std::chrono::milliseconds finishedRoomLinger{30'000};
    int timeoutsToLose = 3;
    std::size_t roomMapMaxEntries = 64;
    std::size_t roomMapMaxBytes = 32 * 1024;  // well under the clients' 256 KB frame cap
    // Off only for the developer bots, which announce no balls.
    bool checkThrownBalls = true;
  };

  explicit RoomHost(Options options);
  ~RoomHost();
  bool Start(std::string* error = nullptr);
  // "127.0.0.1:PORT", as the matchmaker names it.
  std::string HostPort() const;
  std::string Address() const;

  void SetMode(Mode mode);
  // Drops a player's connection without a close frame.
  void DropPlayer(const std::string& roomName, const std::string& playerId);
  // As a restart of the server on the same address: every room is
  // forgotten and every connection dropped without a close frame.
  void Restart();
  // A copy of a room's match state; none for an unknown room.
  std::optional<XaBocce::BocceState> MatchState(const std::string& roomName) const;
  int ConnectedPlayers(const std::string& roomName) const;
  // Match messages that changed nothing (repeats, wrong turn or simulation,
  // refused values).
  int IgnoredMessages() const;
  // What the server holds: rooms, seated sessions, room map bytes.
  std::size_t RoomCount() const;
  std::size_t SeatCount() const;
  std::size_t RoomMapBytes(const std::string& roomName) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace servers
