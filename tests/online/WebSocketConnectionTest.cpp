// The transport against real sockets: send order by priority, frame kinds,
// hand-over order, the silence time-out on the moved monotonic clock, the
// received-message cap, the send deadline, dropped messages hearing
// onSent(false), TLS, refused and bad addresses, and what of it a fast frame
// driver must wait for.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/NetActivity.h"
#include "engine/net/WebSocketClient.h"
#include "src/online/MatchServer.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

WebSocketSendMessage Text(std::string text, int priority, std::vector<std::string>* heard = nullptr) {
  WebSocketSendMessage m;
  m.strData = text;
  m.priority = priority;
  if (heard) m.onSent = [heard, text](bool ok) { heard->push_back(text + (ok ? ":ok" : ":failed")); };
  return m;
}

TEST_F(OnlineTest, QueuedMessagesGoOutHighestPriorityFirstAndInArrivalOrderWithinAPriority) {
  struct Case {
    std::vector<std::pair<std::string, int>> queued;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {{{"a", 0}, {"b", 1}, {"c", 0}}, {"b", "a", "c"}},
      {{{"a", 0}, {"b", 0}, {"c", 0}, {"d", 1}, {"e", 1}}, {"d", "e", "a", "b", "c"}},
      {{{"a", 2}, {"b", 0}, {"c", 1}, {"d", 2}}, {"a", "d", "c", "b"}},
  };
  for (const Case& c : cases) {
    RecordingServer server;
    WebSocketConnection* connection = Open(server.Address());
    // All queued within one frame, before the write pump takes any.
    for (const auto& [text, priority] : c.queued) connection->SendWrite(Text(text, priority));
    ASSERT_TRUE(StepUntil([&] { return server.FrameCount() == c.sent.size(); }));
    std::vector<std::string> got;
    for (const Frame& f : server.Frames()) got.push_back(f.payload);
    EXPECT_EQ(got, c.sent);
    connection->DestroyConnection();
  }
}

TEST_F(OnlineTest, EmptyBytesWithTextSendATextFrameAndBytesABinaryOne) {
  RecordingServer server;
  WebSocketConnection* connection = Open(server.Address());
  WebSocketSendMessage empty;
  empty.byteData.emplace();
  empty.strData = "hello";
  connection->SendWrite(std::move(empty));
  WebSocketSendMessage bytes;
  bytes.byteData.emplace(engine::Bytes{0, 255, 7});
  bytes.strData = "ignored";
  connection->SendWrite(std::move(bytes));
  ASSERT_TRUE(StepUntil([&] { return server.FrameCount() == 2; }));
  const auto frames = server.Frames();
  EXPECT_FALSE(frames[0].binary);
  EXPECT_EQ(frames[0].payload, "hello");
  EXPECT_TRUE(frames[1].binary);
  EXPECT_EQ(frames[1].payload, std::string("\0\xff\x07", 3));
}

TEST_F(OnlineTest, EverySendHearsItsResultOnTheMainThreadOneAtATime) {
  RecordingServer server;
  WebSocketConnection* connection = Open(server.Address());
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i) connection->SendWrite(Text("m" + std::to_string(i), 0, &heard));
  Step();
  // One message in flight: the first is taken, the others still wait.
  EXPECT_EQ(connection->QueuedCount(), 2u);
  ASSERT_TRUE(StepUntil([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"m0:ok", "m1:ok", "m2:ok"}));
}

TEST_F(OnlineTest, MessagesReachTheOwnerInArrivalOrder) {
  RecordingServer server;
  WebSocketConnection* connection = Open(server.Address());
  const auto session = server.FirstSession();
  for (int i = 0; i < 5; ++i) server.server().Send(session, i % 2 == 0, "frame" + std::to_string(i));
  std::vector<WebSocketRecMessage> all;
  std::vector<WebSocketRecMessage> batch;
  ASSERT_TRUE(StepUntil([&] {
    connection->FillAndClearMessages(batch);
    for (auto& m : batch) all.push_back(std::move(m));
    return all.size() == 5;
  }));
  for (int i = 0; i < 5; ++i) {
    const std::string want = "frame" + std::to_string(i);
    if (i % 2 == 0) {
      ASSERT_TRUE(all[i].byteData);
      EXPECT_FALSE(all[i].strData);
      EXPECT_EQ(std::string(all[i].byteData->begin(), all[i].byteData->end()), want);
    } else {
      ASSERT_TRUE(all[i].strData);
      EXPECT_FALSE(all[i].byteData);
      EXPECT_EQ(*all[i].strData, want);
    }
    EXPECT_EQ(all[i].type, WebSocketMessageType::Message);
  }
  // The list handed over is emptied by the drain.
  connection->FillAndClearMessages(batch);
  EXPECT_TRUE(batch.empty());
}

TEST_F(OnlineTest, PingsKeepAConnectionAliveAndSilenceTimesItOut) {
  servers::WsServer::Options options;
  options.pingInterval = 20ms;
  RecordingServer server(options);
  WebSocketConnection* connection = Open(server.Address());
  // Twelve seconds pass on the connection's clock, a ping arriving after
  // every one of them: never in time-out, and no message handed over.
  for (int i = 0; i < 12; ++i) {
    engine::MonotonicClock::Advance(1s);
    std::this_thread::sleep_for(60ms);
    Step();
    EXPECT_FALSE(connection->isInTimeout()) << i;
  }
  std::vector<WebSocketRecMessage> batch;
  connection->FillAndClearMessages(batch);
  EXPECT_TRUE(batch.empty());

  server.server().SetPinging(false);
  std::this_thread::sleep_for(60ms);  // a ping already under way lands first
  Step();
  struct Silence {
    std::chrono::milliseconds more;
    bool timedOut;
  };
  for (const Silence& s : {Silence{7900ms, false}, Silence{100ms, true}, Silence{62s, true}}) {
    engine::MonotonicClock::Advance(s.more);
    EXPECT_EQ(connection->isInTimeout(), s.timedOut) << s.more.count();
  }
  EXPECT_TRUE(connection->readyToReceive());
}

TEST_F(OnlineTest, NotInTimeOutWhileConnectingOrClosed) {
  RecordingServer server;
  server.server().SetHandshaking(false);
  WebSocketConnection* connecting = WebSocketConnection::Create();
  connecting->Connect(server.Address());
  Step();
  engine::MonotonicClock::Advance(70s);
  EXPECT_EQ(connecting->state(), WebSocketConnection::State::Connecting);
  EXPECT_FALSE(connecting->isInTimeout());
  EXPECT_FALSE(connecting->readyToReceive());

  WebSocketConnection* closed = WebSocketConnection::Create();
  EXPECT_EQ(closed->state(), WebSocketConnection::State::Closed);
  EXPECT_FALSE(closed->isInTimeout());
  EXPECT_FALSE(closed->readyToReceive());
}

TEST_F(OnlineTest, ARefusedPortOrABadAddressEndsClosed) {
  for (const std::string& address :
       {"ws://127.0.0.1:" + std::to_string(RefusedPort()) + "/", std::string("ws://10.1.2.3:80/"),
        std::string("http://127.0.0.1/"), std::string("ws://user@127.0.0.1:1/")}) {
    WebSocketConnection* c = WebSocketConnection::Create();
    c->Connect(address);
    EXPECT_TRUE(StepUntil([&] { return c->state() == WebSocketConnection::State::Closed; })) << address;
    c->DestroyConnection();
  }
}

// A driver that steps frames faster than the clock waits for the network
// only while it owes the game an answer: from the connect to the open or the
// failure, from a send to its completion.
TEST_F(OnlineTest, TheNetworkIsAwaitedWhileAConnectOrASendIsUnderwayAndNotOtherwise) {
  const int before = engine::NetActivity::AwaitingCount();
  RecordingServer server;
  for (const std::string& address : {server.Address(), "ws://127.0.0.1:" + std::to_string(RefusedPort()) + "/"}) {
    WebSocketConnection* c = WebSocketConnection::Create();
    c->Connect(address);
    EXPECT_EQ(engine::NetActivity::AwaitingCount(), before + 1) << address;
    EXPECT_TRUE(StepUntil([&] { return engine::NetActivity::AwaitingCount() == before; })) << address;
    EXPECT_NE(c->state(), WebSocketConnection::State::Connecting) << address;
    c->DestroyConnection();
  }
  WebSocketConnection* connection = Open(server.Address());
  ASSERT_TRUE(StepUntil([&] { return engine::NetActivity::AwaitingCount() == before; }));
  const std::uint64_t serial = engine::NetActivity::Serial();
  std::vector<std::string> heard;
  connection->SendWrite(Text("m", 0, &heard));
  Step();  // the write pump hands it to the socket
  ASSERT_TRUE(StepUntil([&] { return !heard.empty() && engine::NetActivity::AwaitingCount() == before; }));
  EXPECT_EQ(heard, std::vector<std::string>{"m:ok"});
  EXPECT_GT(engine::NetActivity::Serial(), serial);  // the completion woke any waiting driver
  // Nothing awaited: the driver's wait returns at once, whatever the limit.
  engine::NetActivity::WaitForAnswer(engine::NetActivity::Serial(), std::chrono::hours(1));
  connection->DestroyConnection();
}

TEST_F(OnlineTest, PlainAddressesOnlyToLoopbackHosts) {
  struct Case {
    const char* url;
    bool accepted;
  };
  for (const Case& c : {Case{"ws://127.0.0.1:8080/", true}, Case{"ws://localhost/", true}, Case{"ws://[::1]:9/x", true},
                        Case{"ws://192.168.1.4:8080/", false}, Case{"ws://example.com/", false},
                        Case{"wss://example.com/", true}, Case{"wss://10.0.0.1:443/room", true},
                        Case{"wss://a@b/", false}, Case{"wss://host:99999/", false}, Case{"wss://host:/", false},
                        Case{"wss://ho st/", false}, Case{"ws:/127.0.0.1/", false}}) {
    EXPECT_EQ(engine::ParseWebSocketAddress(c.url).has_value(), c.accepted) << c.url;
  }
}

TEST_F(OnlineTest, AReceivedMessageOverTheCapClosesTheConnection) {
  RecordingServer server;
  WebSocketConnection* connection = Open(server.Address());
  const auto session = server.FirstSession();
  server.server().Send(session, true, std::string(200 * 1024, 'x'));
  std::vector<WebSocketRecMessage> batch;
  ASSERT_TRUE(StepUntil([&] {
    connection->FillAndClearMessages(batch);
    return !batch.empty();
  }));
  EXPECT_EQ(batch[0].byteData->size(), 200u * 1024u);
  server.server().Send(session, true, std::string(257 * 1024, 'y'));
  EXPECT_TRUE(StepUntil([&] { return connection->state() == WebSocketConnection::State::Closed; }));
  connection->FillAndClearMessages(batch);
  EXPECT_TRUE(batch.empty());
}

TEST_F(OnlineTest, ASendThatNeverCompletesFailsAfterItsDeadline) {
  RecordingServer server;
  server.server().SetReading(false);  // a peer that never reads
  WebSocketConnection* connection = Open(server.Address());
  std::vector<std::string> heard;
  // Far more than the socket buffers hold.
  connection->SendWrite(Text(std::string(16 * 1024 * 1024, 'z'), 0, &heard));
  connection->SendWrite(Text("after", 0, &heard));
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(heard.empty());
  engine::MonotonicClock::Advance(10s);
  ASSERT_TRUE(StepUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard[0].substr(heard[0].size() - 7), ":failed");
  connection->DestroyConnection();
  // The one behind it never went out either.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard.back(), "after:failed");
}

TEST_F(OnlineTest, MessagesDroppedWithTheConnectionHearOnSentFalse) {
  RecordingServer server;
  server.server().SetHandshaking(false);
  WebSocketConnection* connection = WebSocketConnection::Create();
  connection->Connect(server.Address());
  std::vector<std::string> heard;
  for (int i = 0; i < 4; ++i) connection->SendWrite(Text("q" + std::to_string(i), i % 2, &heard));
  Step();
  connection->DestroyConnection();
  ASSERT_EQ(heard.size(), 4u);
  for (const std::string& h : heard) EXPECT_EQ(h.substr(h.size() - 7), ":failed") << h;
  // A send to a connection already gone fails at once.
  std::vector<std::string> late;
  connection->SendWrite(Text("late", 0, &late));
  EXPECT_EQ(late, (std::vector<std::string>{"late:failed"}));
}

TEST_F(OnlineTest, SecureConnectionsCheckTheServersCertificate) {
  servers::WsServer::Options options;
  options.secure = true;
  options.identity = servers::MakeLoopbackIdentity();
  RecordingServer server(options);
  ASSERT_EQ(server.Address().substr(0, 6), "wss://");

  // Not trusted: refused.
  WebSocketConnection* untrusted = WebSocketConnection::Create();
  untrusted->Connect(server.Address());
  EXPECT_TRUE(StepUntil([&] { return untrusted->state() == WebSocketConnection::State::Closed; }));

  // Another certificate for the same address: refused too.
  WebSocketConnection::clientOptions.trustedCertificatePem = servers::MakeLoopbackIdentity().certificatePem;
  WebSocketConnection* wrong = WebSocketConnection::Create();
  wrong->Connect(server.Address());
  EXPECT_TRUE(StepUntil([&] { return wrong->state() == WebSocketConnection::State::Closed; }));

  WebSocketConnection::clientOptions.trustedCertificatePem = options.identity.certificatePem;
  WebSocketConnection* trusted = Open(server.Address());
  trusted->SendWrite(Text("over tls", 0));
  ASSERT_TRUE(StepUntil([&] { return server.FrameCount() == 1; }));
  EXPECT_EQ(server.Frames()[0].payload, "over tls");
}

TEST_F(OnlineTest, ClosingAtTheSameTimeAsThePeerEndsEveryTime) {
  // The peer answers a message and closes at once, while the client closes
  // too: its answer and its close frame then often reach the client in one
  // read while the client's own close frame is being written. Every close
  // must still end, and in the closing handshake rather than by the
  // client's give-up on a peer that never answers.
  RecordingServer server;
  server.onFrame = [&](const Frame& f) {
    server.server().Send(f.session, f.binary, f.payload);
    server.server().Close(f.session);
  };
  for (int i = 0; i < 200; ++i) {
    WebSocketConnection* connection = Open(server.Address());
    connection->SendWrite(Text("answer and close", 0));
    engine::Loop::Frame(1.0f / 60.0f);  // the message is handed to the socket
    connection->Close();
    ASSERT_TRUE(StepUntil([&] { return connection->state() == WebSocketConnection::State::Closed; })) << i;
    engine::Loop::Reset();
  }
}

TEST_F(OnlineTest, CloseLogsAndEndsClosed) {
  RecordingServer server;
  WebSocketConnection* connection = Open(server.Address());
  engine::LogCapture log;
  connection->Close();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Close"));
  EXPECT_TRUE(StepUntil([&] { return connection->state() == WebSocketConnection::State::Closed; }));
  // Without a client it only logs.
  WebSocketConnection* idle = WebSocketConnection::Create();
  idle->Close();
  EXPECT_EQ(idle->state(), WebSocketConnection::State::Closed);
}

}  // namespace
}  // namespace online_test
