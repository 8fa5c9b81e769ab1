#pragma once
// The online test harness: a headless bot that joins a room and answers
// every match state that concerns it with fixed test messages (so a room
// server can run a whole match against bots), a matchmaking test that finds
// a room and hands it to a bot, and a room test that joins a room server
// directly and sends test data to the other client.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/online/FindMatch.h"
#include "src/online/RoomServer.h"
#include "src/records/match/XaBocce.h"
#include "src/records/match/XaServ.h"

class BGameClient : public engine::Cloneable<BGameClient> {
 public:
  struct ConnectArguments {
    std::string serverAddress;  // host:port of the room server
    std::string roomName;
    std::string authToken;
    std::string playerId;
    bool secure = false;  // wss:// instead of ws://
  };

  // A failed join, a lost room and a join that brings no match state within
  // the pause are tried again after a pause that doubles from
  // kFirstRetrySeconds up to kMaxRetrySeconds (game time), so a room server
  // that is down is not hammered every frame; a match state resets it.
  static constexpr float kFirstRetrySeconds = 0.5f;
  static constexpr float kMaxRetrySeconds = 30;

  engine::Ref<RoomServer> room;
  engine::RoutineField action;
  engine::RoutineField writeAction;
  // How long the bot "thinks" before answering a turn and a simulation.
  float turnAnswerSeconds = 7;
  float symAnswerSeconds = 4;

  // On a scene object "BGameClient" kept across scene loads.
  static BGameClient* Create();
  void Connect(const XaServ::MsgRequestMatchComplete& match, const std::string& playerId);
  void Connect(const ConnectArguments& connectArguments);

  static bool IsPlayerStarted(const XaBocce::BocceState& state, const std::string& playerId);
  static XaBocce::Vector3 NewVector3(engine::Vector3 v);
  engine::Routine SendTurnComplete(XaBocce::BocceState state, std::string myPlayerId);
  engine::Routine SendSymComplete(XaBocce::BocceState state, std::string myPlayerId);

  // The pause before the next join attempt, and how many joins were tried.
  float retrySeconds() const { return retrySeconds_; }
  int connectAttempts() const { return connectAttempts_; }
  bool matchEnded() const { return matchEnded_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine ConnectToRoom(ConnectArguments connectArguments);
  // Waits the current pause, then doubles it.
  engine::Routine BackOff();

  std::string myPlayerId_;
  float retrySeconds_ = kFirstRetrySeconds;
  int connectAttempts_ = 0;
  bool matchEnded_ = false;
};

class ConnectionTest : public engine::Cloneable<ConnectionTest> {
 public:
  // Settings of the test setup: the matchmaker to ask and the access token
  // the request carries.
  std::string matchmakerAddress;
  std::string accessToken;

  engine::RoutineField action;
  engine::Ref<FindMatch> findMatch;
  // The bot made for the room found, once there is one.
  engine::Ref<BGameClient> bot;

  engine::Routine DoFindMatch();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

class RoomConnectionTest : public engine::Cloneable<RoomConnectionTest> {
 public:
  static constexpr size_t kTestDataBytes = 30720;

  // Setting of the test setup: the room server's websocket address.
  std::string roomServerAddress;

  engine::Ref<RoomServer> roomServer;
  engine::RoutineField action;
  int sends = 0;  // test data sent so far

  // A pass that does not join waits as the bot's failed join does.
  float retrySeconds() const { return retrySeconds_; }
  int connectAttempts() const { return connectAttempts_; }

  void Init();
  void OnClientMessage(const XaServ::MsgClientMessage& message);
  void PrintDict(const RoomMapType& map);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine ConnectToRoom();

  float retrySeconds_ = BGameClient::kFirstRetrySeconds;
  int connectAttempts_ = 0;
};

namespace devtools {

// A whole test match from the command line: two matchmaking tests ask the
// matchmaker at `matchmakerAddress` (a local matchmaker and room server are
// started on 127.0.0.1 when it is empty) and their bots play the room's
// match, the frames running as fast as the sockets allow. Progress lines go
// to `out`. 0 when both bots saw the match end within `maxFrames`, else 1.
// A non-negative `answerSeconds` replaces the bots' answer delays.
int RunBotMatch(const std::string& matchmakerAddress, const std::function<void(const std::string&)>& out,
                int maxFrames = 60 * 60 * 10, float answerSeconds = -1);

}  // namespace devtools
