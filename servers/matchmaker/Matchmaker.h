#pragma once
// The local matchmaker: a websocket service on 127.0.0.1 that pairs two
// match requests with equal RoomName and GameType and answers each with the
// room server's host:port, a fresh room name, the player's room token, its
// player index (0 for the earlier request) and both players' ids and
// profiles. Binary frames, one XaServ record each.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "servers/wshost/TlsIdentity.h"

namespace servers {

class Matchmaker {
 public:
  enum class Mode {
    Normal,
    ErrorAnswer,     // every request is answered with an Error
    Silent,          // requests are read and never answered; no pings
    NeverOpen,       // connections are never answered with a handshake
    DropOnRequest,   // the connection is dropped when a request arrives
  };

  struct Options {
    bool secure = false;
    TlsIdentity identity;
    std::string roomServerName;  // host:port of the room server named in answers
    std::string tokenKey;        // shared with the room server
    std::chrono::milliseconds pingInterval{2000};
    // An unanswered search is dropped from the waiting list after this long.
    std::chrono::milliseconds waitingExpiry{120'000};
    // Whether a request's UserAccessToken belongs to its PlayerId (the login
    // service's word). Called on the server's thread. Without it a request
    // needs both only to be present.
    std::function<bool(const std::string& playerId, const std::string& accessToken)> verifyAccess;
  };

  explicit Matchmaker(Options options);
  ~Matchmaker();
  bool Start(std::string* error = nullptr);
  std::string Address() const;

  void SetMode(Mode mode);
  // What answers name as the room server (tests give a bad one).
  void SetRoomServerName(std::string name);
  int RequestsSeen() const;
  std::size_t Waiting() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace servers
