#pragma once
// The one transport of online play: a websocket to one address, owned by one
// client (the matchmaking search or the room client). The socket's events
// arrive on its own thread; the connection collects received frames there
// and hands them to its owner on the main thread once per frame. It sends
// queued messages one at a time, highest priority first, from the main
// thread. A connection object serves one connect attempt; to try again the
// owner destroys it and creates another.
//
// Its limits, so a silent, stuck or hostile peer holds nothing for ever:
//  - the silence time-out counts on a monotonic clock, not the wall clock;
//  - a send that has not completed after `sendDeadline` fails with
//    onSent(false), so a stuck write cannot hold the queue for ever;
//  - every message still queued (or in flight) when the connection goes
//    hears onSent(false);
//  - a received message is capped (clientOptions.maxMessageBytes, 256 KB):
//    a longer one closes the connection.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonotonicClock.h"
#include "engine/crypto/Bytes.h"
#include "engine/net/WebSocketClient.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/online/WebSocketMessages.h"
#include "src/profile/ProtoIO.h"

class WebSocketConnection : public engine::Component {
 public:
  enum class State { Closed, Connected, Connecting, Closing };

  // Settings of every connection made afterwards: the received-message cap
  // and the certificates trusted for wss:// besides the system's.
  static inline engine::WebSocketOptions clientOptions{};
  // A send not completed by then fails.
  static inline std::chrono::milliseconds sendDeadline{10'000};

  // A new object "webSocket", kept across scene loads, with a fresh
  // connection (Closed, both pumps running).
  static WebSocketConnection* Create();
  void Init();

  void Connect(const std::string& address);
  void Close();
  void DestroyConnection();

  void SendWrite(WebSocketSendMessage message);
  template <class T>
  void SendProto(const T& record) {
    WebSocketSendMessage m;
    m.byteData = ProtoIO::SerializeToByteArray<T>(&record);
    SendWrite(std::move(m));
  }
  // Clears `list`, then moves every handed-over message into it in order.
  void FillAndClearMessages(std::vector<WebSocketRecMessage>& list);

  State state() const { return shared_->state.load(); }
  void set_state(State s) { shared_->state.store(s); }
  bool readyToReceive() const { return state() == State::Connected; }
  // Connected and more than seven whole seconds without any frame.
  bool isInTimeout() const;
  // Messages queued and not yet taken by the write pump.
  std::size_t QueuedCount() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  // What the socket's thread touches: guarded by the three locks and the
  // atomic state, and kept alive by the socket's handlers even while the
  // component goes.
  struct Shared {
    std::atomic<State> state{State::Closed};
    std::mutex messageLock;
    std::vector<WebSocketRecMessage> waitingMessages;
    std::vector<engine::MonotonicClock::time_point> waitingTimes;
    std::vector<WebSocketRecMessage> messages;
    std::mutex writeLock;
    std::vector<WebSocketSendMessage> writeMessages;
    mutable std::mutex msgTimeLock;
    engine::MonotonicClock::time_point lastMsgTime{};
  };
  struct Completion {
    std::atomic<bool> isSuccess{false};
    std::atomic<bool> complete{false};
  };

  engine::Routine ReadPump();
  engine::Routine WritePump();
  void FailAllQueued();
  void MarkMessageTime();

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::unique_ptr<engine::WebSocketClient> webSocket;
  std::optional<WebSocketSendMessage> inFlight_;
  engine::RoutineField readPump;
  engine::RoutineField writePump;
  bool closed_ = false;
};
