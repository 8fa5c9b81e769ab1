#pragma once
// A room-server client that speaks the frames itself over a plain socket,
// so a test can send what the game never would (any value, any order) and
// can stop reading. Blocking calls with a limit; one thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/XaBocce.h"
#include "src/records/match/XaServ.h"

namespace online_test {

class HostilePeer {
 public:
  // Connects to 127.0.0.1:port and opens a websocket; a small receive
  // buffer when `smallReceiveBuffer` (a peer that stops reading fills it soon).
  explicit HostilePeer(std::uint16_t port, bool smallReceiveBuffer = false);
  ~HostilePeer();
  HostilePeer(const HostilePeer&) = delete;
  HostilePeer& operator=(const HostilePeer&) = delete;

  bool open() const { return fd_ >= 0 && !closed_; }
  void SendPayload(const std::string& payload);
  template <class T>
  void Send(const T& record) {
    auto bytes = records::Encode(record);
    if (bytes.ok()) SendPayload(std::string(bytes->begin(), bytes->end()));
  }
  // A match message (PlayerStarted, PlayerTurnResponse, ...) wrapped for the server.
  template <class T>
  void SendMatch(const T& message) {
    XaServ::MsgMatchMessage m;
    m.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgMatchMessage);
    m.Data = *records::Encode(message);
    Send(m);
  }
  void Join(const std::string& room, const std::string& player, const std::string& token, bool create);

  // Reads frames until `done` holds or `limit` passes; pings are answered.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Reads until a match state satisfies `done`.
  bool AwaitState(const std::function<bool(const XaBocce::BocceState&)>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Reads until the server closes the connection.
  bool AwaitClose(std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Disconnect();

  std::optional<XaServ::MsgJoinRoomResponse> joinAnswer;
  std::optional<XaBocce::BocceState> state;  // the latest
  std::optional<XaServ::MsgRoomMapResponse> roomMap;
  int clientMessages = 0;

 private:
  bool ReadSome(std::chrono::milliseconds wait);
  void OnMessage(const std::string& payload);
  void SendFrame(int opcode, const std::string& payload);

  int fd_ = -1;
  bool closed_ = false;
  std::string in_;
  std::string message_;  // a message whose continuation frames are still to come
};

}  // namespace online_test
