#pragma once
// The matchmaking search: connect to the matchmaker, send one match request,
// wait for the answer naming the room; up to four attempts.
//
// Fix over the plain protocol: the answer's ServerName becomes part of an
// address, so an answer naming anything but a plain host[:port] is no room.
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/online/WebSocketConnection.h"
#include "src/records/match/XaServ.h"

class FindMatch : public engine::Component {
 public:
  static FindMatch* Create();

  void Find(XaServ::MsgRequestMatch request, std::string address);
  void StopFind();

  bool isComplete() const { return isComplete_; }
  bool isRoomFound() const { return isRoomFound_; }
  bool isRunning() const { return isRunning_; }
  const XaServ::MsgRequestMatchComplete& roomCreated() const { return roomCreated_; }
  // The room server's address for the last answer (over TLS when the
  // matchmaker was reached over TLS); none when the answer names no valid
  // host[:port].
  std::optional<std::string> RoomAddress() const;
  // Attempts made by the running or last search.
  int attempts() const { return attempts_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine ConnectAndSend(XaServ::MsgRequestMatch request, std::string address);
  void DestroyConnectionObject();

  engine::RoutineField action;
  engine::Ref<WebSocketConnection> connection;
  XaServ::MsgRequestMatchComplete roomCreated_;
  std::string address_;
  bool isComplete_ = false;
  bool isRoomFound_ = false;
  bool isRunning_ = false;
  int attempts_ = 0;
};
