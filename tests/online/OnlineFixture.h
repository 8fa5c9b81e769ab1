#pragma once
// Online play against real sockets on 127.0.0.1: frames are driven by hand
// (a fixed step, with a short real pause so the sockets' threads can move),
// the monotonic clock is moved on by hand instead of waiting, and the local
// servers start on free ports. A recording server keeps every frame a client
// sends and can send scripted frames back.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/MonotonicClock.h"
#include "engine/core/Time.h"
#include "servers/wshost/TlsIdentity.h"
#include "servers/wshost/WsServer.h"
#include "src/online/FindMatch.h"
#include "src/online/RoomServer.h"
#include "src/online/WebSocketConnection.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "src/records/match/XaBocce.h"
#include "tests/common/FramePump.h"

namespace online_test {

using namespace std::chrono_literals;

// One frame of `dt` game seconds, then a millisecond of real time.
inline void Step(float dt = 1.0f / 60.0f) {
  engine::Loop::Frame(dt);
  std::this_thread::sleep_for(1ms);
}

// Steps frames until `done` holds or five seconds of real time have passed.
// The default step is short, so that the clients' own waits (counted in
// frame time) do not run out before a loaded machine's sockets move.
inline bool StepUntil(const std::function<bool()>& done, float dt = 1.0f / 240.0f) {
  return test_common::FramesUntil(done,
                                  {.dt = dt, .realTimeLimit = 5s, .between = test_common::Between::RealTime(1ms)});
}

struct Frame {
  servers::WsServer::SessionId session = 0;
  bool binary = false;
  std::string payload;
};

// A websocket server that records what it receives and lets the test answer.
class RecordingServer {
 public:
  explicit RecordingServer(servers::WsServer::Options options = {}) {
    servers::WsServer::Handlers h;
    h.onOpen = [this](servers::WsServer::SessionId s) {
      std::lock_guard lock(mutex_);
      sessions_.push_back(s);
      opened_.notify_all();
    };
    h.onMessage = [this](servers::WsServer::SessionId s, bool binary, std::string payload) {
      std::function<void(const Frame&)> reply;
      {
        std::lock_guard lock(mutex_);
        frames_.push_back(Frame{s, binary, payload});
        reply = onFrame;
      }
      if (reply) reply(Frame{s, binary, payload});
    };
    server_ = std::make_unique<servers::WsServer>(std::move(options), std::move(h));
    EXPECT_TRUE(server_->Start());
  }

  servers::WsServer& server() { return *server_; }
  std::string Address() const { return server_->Address(); }
  std::vector<Frame> Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  std::size_t FrameCount() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
  }
  // The first session, once the server has seen it open: a client can
  // read the handshake's answer before the server's thread records its
  // side, so this waits (up to five seconds; 0 when none opened).
  servers::WsServer::SessionId FirstSession() const {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, std::chrono::seconds(5), [&] { return !sessions_.empty(); });
    return sessions_.empty() ? 0 : sessions_.front();
  }
  template <class T>
  void SendRecord(servers::WsServer::SessionId s, const T& record) {
    auto bytes = records::Encode(record);
    ASSERT_TRUE(bytes.ok());
    server_->Send(s, true, std::string(bytes->begin(), bytes->end()));
  }

  // Called on the server's thread for every received frame.
  std::function<void(const Frame&)> onFrame;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable opened_;
  std::vector<Frame> frames_;
  std::vector<servers::WsServer::SessionId> sessions_;
  std::unique_ptr<servers::WsServer> server_;
};

// The room client's converter for tests: the match state as a BocceState.
class BocceStateConverter : public GameMessageConverter {
 public:
  std::any ConvertFromData(const std::optional<engine::Bytes>& bytes) override {
    if (!bytes) return {};
    auto state = records::Decode<XaBocce::BocceState>(*bytes);
    if (!state.ok()) return {};
    return std::move(*state);
  }
};

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::MonotonicClock::ResetOffset();
    WebSocketConnection::clientOptions = engine::WebSocketOptions{};
    WebSocketConnection::sendDeadline = 10s;
  }
  void TearDown() override {
    engine::Loop::Reset();
    engine::MonotonicClock::ResetOffset();
    WebSocketConnection::clientOptions = engine::WebSocketOptions{};
  }

  // A connection opened to `address` (fails the test when it does not open).
  WebSocketConnection* Open(const std::string& address) {
    WebSocketConnection* c = WebSocketConnection::Create();
    c->Connect(address);
    EXPECT_TRUE(StepUntil([&] { return c->state() != WebSocketConnection::State::Connecting; }));
    EXPECT_EQ(c->state(), WebSocketConnection::State::Connected);
    return c;
  }
};

// A port nothing listens on: bound, then released.
std::uint16_t RefusedPort();

}  // namespace online_test
