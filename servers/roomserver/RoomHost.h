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
//    carries the player count, the match state and the room map;
//  - match messages: PlayerStarted (both players → the first turn),
//    PlayerTurnResponse of the thrower for the current turn (→ a simulation
//    request), SymulationResponse of each player for the current simulation
//    (both in and agreeing → the next turn or the end; disagreeing → the
//    match is cancelled), PlayerExitedGame (→ the other player wins);
//    repeats of any of them count once;
//  - client messages are relayed to the other player; room map changes
//    are merged and sent to everyone;
//  - every state change raises the state's Index and goes to every player.
// Pings every pingInterval (2 s by default).
#include <chrono>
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
    std::int32_t turnDurationMillisec = 30'000;
    float worldTolerance = 0.01f;  // metres two simulation answers may differ by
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
  // Match messages that changed nothing (repeats, wrong turn or simulation).
  int IgnoredMessages() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace servers
