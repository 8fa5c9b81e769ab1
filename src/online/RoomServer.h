#pragma once
// The client of one joined room: the join, the room's shared key-value map,
// the count of connected players and the latest match state (decoded by a
// pluggable converter), and the match and client messages this device sends.
// Everything runs on the main thread, stepped once per frame.
//
// A join answer counts only while joining (a late or repeated one changes
// nothing), and one carrying an Error is a failed join, not a join.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/online/MatchServer.h"
#include "src/online/WebSocketConnection.h"
#include "src/profile/ProtoIO.h"
#include "src/records/match/Frames.h"
#include "src/records/match/XaServ.h"

// Turns a room's match-state bytes into the game's state object (empty for
// none).
class GameMessageConverter {
 public:
  virtual ~GameMessageConverter() = default;
  virtual std::any ConvertFromData(const std::optional<engine::Bytes>& bytes) = 0;
};

class RoomServer : public engine::Component {
 public:
  enum class ConnectionState { Disconnected, Connecting, JoinedRoom };

  struct RoomConnectArguments {
    std::string address;  // the room server's ws:// or wss:// address
    std::string roomName;
    bool createIfNotExists = false;
    std::string playerId;
    std::string authToken;
  };

  struct State {
    RoomMapType roomMap;
    std::int32_t connectedPlayersCount = 0;
    std::string PlayerId;
    ConnectionState connection = ConnectionState::Disconnected;
    std::any matchState;
    bool joinRefused = false;  // the server answered the join with an error
  };

  using OnClientMessage = engine::Delegate<void(const XaServ::MsgClientMessage&)>;
  engine::Event<void(const XaServ::MsgClientMessage&)> onClientMessage;

  std::shared_ptr<GameMessageConverter> gameMessageConverter_;

  static RoomServer* Create();

  // The address of a room server named by the matchmaker: "ws://{0}/" for a
  // loopback host unless `secure`, else "wss://{0}/". None unless the name
  // is a plain host[:port] text (no path, user part, blanks or controls).
  static std::optional<std::string> AddressFor(const std::string& serverName, bool secure);

  void SetGameMessageConverter(std::shared_ptr<GameMessageConverter> converter) {
    gameMessageConverter_ = std::move(converter);
  }
  void ConnectToRoom(RoomConnectArguments args);
  void Reconnect();
  void StopConnection();

  template <class T>
  void SendAndStopConnection(const T& record) {
    if (connectionState() != ConnectionState::JoinedRoom) {
      StopConnection();
      return;
    }
    state->connection = ConnectionState::Disconnected;
    SendGameMessage(&record);
    action = WaitAndStop(1.0f);
    readPump = nullptr;
  }

  template <class T>
  const T* MatchState() const {
    if (!state) return nullptr;
    return std::any_cast<T>(&state->matchState);
  }

  template <class T>
  void SendGameMessage(const T* record) {
    if (record == nullptr) return;
    XaServ::MsgMatchMessage m;
    m.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgMatchMessage);
    m.Data = ProtoIO::SerializeToByteArray<T>(record);
    SendProto(&m, 0);
  }

  template <class T>
  void SendProto(const T* record, int priority) {
    if (!IsConnectionAlive()) {
      engine::Log::Error(XaServ::kNotConnected);
      return;
    }
    if (record == nullptr) return;
    auto bytes = ProtoIO::SerializeToByteArray<T>(record);
    if (!bytes) return;
    if (bytes->size() > XaServ::kMaxSendBytes) {
      engine::Log::Error(XaServ::kTooLargeToSend);
      return;
    }
    WebSocketSendMessage m;
    m.priority = priority;
    m.byteData = std::move(*bytes);
    connection_.Get()->SendWrite(std::move(m));
  }

  void SendData(const engine::Bytes& bytes);
  template <class T>
  void SendProtoMsgToClient(const T& record) {
    if (!IsConnectionAlive()) return;
    auto bytes = ProtoIO::SerializeToByteArray<T>(&record);
    if (bytes) SendData(*bytes);
  }
  void SendMap(const RoomMapType& map);

  void UpdateMatchState(State& s, const std::optional<engine::Bytes>& bytes);
  void CheckConnectionForMessages(WebSocketConnection* connection, State& s);

  std::int32_t connectedPlayers() const;
  const RoomMapType& roomMap() const;
  ConnectionState connectionState() const {
    return state ? state->connection : ConnectionState::Disconnected;
  }
  const std::string& PlayerId() const;
  // The server answered the last join with an error (not a lost connection).
  bool joinRefused() const { return state && state->joinRefused; }
  const RoomConnectArguments& connectArguments() const { return connectArguments_; }
  WebSocketConnection* connection() const { return connection_.Get(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsConnectionAlive() const { return connection_.IsLive(); }
  engine::Routine DoConnectToRoom(std::shared_ptr<State> s);
  engine::Routine ReadPump(std::shared_ptr<State> s);
  engine::Routine WaitAndStop(float duration);
  void DestroyConnectionObject();

  engine::Ref<WebSocketConnection> connection_;
  engine::RoutineField action;
  engine::RoutineField readPump;
  std::shared_ptr<State> state = std::make_shared<State>();
  RoomConnectArguments connectArguments_;
  std::vector<WebSocketRecMessage> messages;
};
