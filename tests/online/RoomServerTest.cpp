// The room client against a scripted server (exact frame orders) and against
// the local room server (joins, refusals, drops and rejoins, the size cap,
// the stop after a last message).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "servers/roomserver/RoomHost.h"
#include "servers/wshost/RoomToken.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

XaBocce::BocceState StateWithIndex(int index) {
  XaBocce::BocceState s;
  s.Index = index;
  return s;
}

XaServ::MsgJoinRoomResponse JoinAnswer(int players, int index, std::string error = "") {
  XaServ::MsgJoinRoomResponse a;
  a.MsgType = 5;
  a.PlayerId = "me";
  a.PlayerCount = players;
  a.Error = std::move(error);
  auto state = records::Encode(StateWithIndex(index));
  a.GameState = *state;
  XaServ::MsgRoomMapResponse map;
  XaServ::MsgRoomMapResponse::KeyValue kv;
  kv.Key = "k";
  kv.valueType = XaServ::MsgRoomMapResponse::ValueType::Int32;
  kv.Int32Value = 9;
  map.Data.push_back(kv);
  a.RoomMap = map;
  return a;
}

XaServ::MsgMatchStateChange StateChange(int index) {
  XaServ::MsgMatchStateChange c;
  c.MsgType = 12;
  c.Data = *records::Encode(StateWithIndex(index));
  return c;
}

class RoomClientTest : public OnlineTest {
 protected:
  RoomServer* room = nullptr;
  void SetUp() override {
    OnlineTest::SetUp();
    room = RoomServer::Create();
    room->SetGameMessageConverter(std::make_shared<BocceStateConverter>());
  }
  void Join(const std::string& address, std::string roomName = "room", std::string player = "me",
            std::string token = "token", bool create = true) {
    room->ConnectToRoom({address, std::move(roomName), create, std::move(player), std::move(token)});
  }
  int StateIndex() const {
    const XaBocce::BocceState* s = room->MatchState<XaBocce::BocceState>();
    return s ? s->Index : -1;
  }
};

TEST_F(RoomClientTest, AStateChangeCountsOnlyAfterTheJoinAnswer) {
  struct Case {
    bool answerFirst;
    int index;
  };
  for (const Case& c : {Case{true, 7}, Case{false, 3}}) {
    RecordingServer server;
    server.onFrame = [&server, c](const Frame& f) {
      // Both frames leave in one batch, in the order of the case.
      if (c.answerFirst) {
        server.SendRecord(f.session, JoinAnswer(2, 3));
        server.SendRecord(f.session, StateChange(7));
      } else {
        server.SendRecord(f.session, StateChange(7));
        server.SendRecord(f.session, JoinAnswer(2, 3));
      }
    };
    Join(server.Address());
    EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Connecting);
    EXPECT_EQ(room->connectedPlayers(), 0);
    ASSERT_TRUE(StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
    // However the two frames fall into frames, the outcome is the same.
    if (c.answerFirst) StepUntil([&] { return StateIndex() == 7; });
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(StateIndex(), c.index) << c.answerFirst;
    EXPECT_EQ(room->connectedPlayers(), 2);
    EXPECT_EQ(std::get<std::int32_t>(room->roomMap().at("k")), 9);
    EXPECT_EQ(room->PlayerId(), "me");
    // The join message itself.
    const Frame join = server.Frames().at(0);
    auto sent = records::Decode<XaServ::MsgJoinRoom>(engine::AsBytes(join.payload));
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent->MsgType, 1);
    EXPECT_EQ(sent->RoomName, "room");
    EXPECT_TRUE(sent->Create);
    EXPECT_EQ(sent->RoomAuthToken, "token");
    EXPECT_EQ(sent->PlayerId, "me");
    room->StopConnection();
  }
}

TEST_F(RoomClientTest, AJoinAnswerWithAnErrorIsAFailedJoinAndLaterAnswersAreIgnored) {
  {
    RecordingServer server;
    server.onFrame = [&server](const Frame& f) { server.SendRecord(f.session, JoinAnswer(1, 1, "full")); };
    engine::LogCapture log;
    Join(server.Address());
    ASSERT_TRUE(StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::Disconnected; }));
    EXPECT_EQ(room->connection(), nullptr);
    EXPECT_EQ(StateIndex(), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "full"));
  }
  {
    RecordingServer server;
    server.onFrame = [&server](const Frame& f) {
      server.SendRecord(f.session, JoinAnswer(1, 1));
      server.SendRecord(f.session, JoinAnswer(2, 5));  // an answer nobody asked for
    };
    Join(server.Address());
    ASSERT_TRUE(StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(room->connectedPlayers(), 1);
    EXPECT_EQ(StateIndex(), 1);
  }
}

TEST_F(RoomClientTest, MatchStateOfAnotherTypeIsNone) {
  RecordingServer server;
  server.onFrame = [&server](const Frame& f) { server.SendRecord(f.session, JoinAnswer(1, 4)); };
  Join(server.Address());
  ASSERT_TRUE(StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
  EXPECT_NE(room->MatchState<XaBocce::BocceState>(), nullptr);
  EXPECT_EQ(room->MatchState<XaBocce::WorldState>(), nullptr);
  EXPECT_EQ(room->MatchState<std::string>(), nullptr);
}

TEST_F(RoomClientTest, ASilentServerOrARefusedPortLeavesTheRoomDisconnected) {
  RecordingServer silent;
  silent.server().SetPinging(false);
  Join(silent.Address());
  // No answer within 6 s of frame time.
  ASSERT_TRUE(StepUntil([&] { return silent.FrameCount() == 1; }));
  for (int i = 0; i < 10; ++i) {
    Step(0.5f);
    EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Connecting) << i;
  }
  for (int i = 0; i < 4 && room->connectionState() != RoomServer::ConnectionState::Disconnected; ++i) Step(0.5f);
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
  EXPECT_EQ(room->connection(), nullptr);

  Join("ws://127.0.0.1:" + std::to_string(RefusedPort()) + "/");
  EXPECT_TRUE(StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::Disconnected; }));
}

// Against the local room server.
class RoomHostTest : public RoomClientTest {
 protected:
  std::string key = servers::NewTokenKey();
  std::unique_ptr<servers::RoomHost> host;
  void SetUp() override {
    RoomClientTest::SetUp();
    servers::RoomHost::Options o;
    o.tokenKey = key;
    o.pingInterval = 20ms;
    host = std::make_unique<servers::RoomHost>(o);
    ASSERT_TRUE(host->Start());
  }
  void JoinHost(const std::string& roomName, const std::string& player, int index, bool create = true) {
    Join(host->Address(), roomName, player, servers::MakeRoomToken(key, roomName, player, index), create);
  }
  bool Joined() {
    return StepUntil([&] { return room->connectionState() != RoomServer::ConnectionState::Connecting; }) &&
           room->connectionState() == RoomServer::ConnectionState::JoinedRoom;
  }
};

TEST_F(RoomHostTest, JoinsOnlyWithATokenForThatRoomAndPlayer) {
  struct Case {
    const char* name;
    std::string roomName, player, tokenRoom, tokenPlayer;
    bool create;
    bool joined;
  };
  const std::vector<Case> cases = {
      {"right token", "r1", "ann", "r1", "ann", true, true},
      {"token of another player", "r2", "bob", "r2", "ann", true, false},
      {"token of another room", "r3", "ann", "r1", "ann", true, false},
      {"no such room, not created", "r4", "ann", "r4", "ann", false, false},
  };
  for (const Case& c : cases) {
    Join(host->Address(), c.roomName, c.player, servers::MakeRoomToken(key, c.tokenRoom, c.tokenPlayer, 0), c.create);
    EXPECT_EQ(Joined(), c.joined) << c.name;
    room->StopConnection();
  }
  host->SetMode(servers::RoomHost::Mode::ErrorAnswer);
  JoinHost("r5", "ann", 0);
  EXPECT_FALSE(Joined());
}

TEST_F(RoomHostTest, ADroppedClientRejoinsTheSameRoomWithoutCreatingIt) {
  JoinHost("drop", "ann", 0);
  ASSERT_TRUE(Joined());
  EXPECT_EQ(room->connectedPlayers(), 1);
  const int indexBefore = StateIndex();
  host->DropPlayer("drop", "ann");
  ASSERT_TRUE(StepUntil([&] { return room->connectionState() == RoomServer::ConnectionState::Disconnected; }));
  EXPECT_EQ(room->connection(), nullptr);
  room->Reconnect();
  EXPECT_FALSE(room->connectArguments().createIfNotExists);
  ASSERT_TRUE(Joined());
  EXPECT_EQ(StateIndex(), indexBefore);
  EXPECT_EQ(host->ConnectedPlayers("drop"), 1);
}

TEST_F(RoomHostTest, ASilentJoinedRoomIsLeftAfterEightSeconds) {
  JoinHost("quiet", "ann", 0);
  ASSERT_TRUE(Joined());
  host->SetMode(servers::RoomHost::Mode::Silent);
  std::this_thread::sleep_for(60ms);
  Step();
  engine::MonotonicClock::Advance(8s);
  Step();
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
}

TEST_F(RoomHostTest, MatchMessagesUpTo64000EncodedBytesAreSent) {
  JoinHost("cap", "ann", 0);
  ASSERT_TRUE(Joined());
  // A PlayerStarted whose envelope encodes to exactly the limit.
  XaBocce::PlayerStarted started;
  started.MessageType = XaBocce::MsgType::MtPlayerStarted;
  auto envelopeSize = [&] {
    XaServ::MsgMatchMessage m;
    m.MsgType = 13;
    m.Data = *records::Encode(started);
    return records::Encode(m)->size();
  };
  started.RequestId = std::string(63980, 'r');
  while (envelopeSize() < XaServ::kMaxSendBytes) started.RequestId.push_back('r');
  ASSERT_EQ(envelopeSize(), XaServ::kMaxSendBytes);

  engine::LogCapture log;
  XaBocce::PlayerStarted tooBig = started;
  tooBig.RequestId.push_back('r');
  room->SendGameMessage(&tooBig);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CANT SEND MESSAGE OF THIS SIZE"));
  EXPECT_EQ(room->connection()->QueuedCount(), 0u);
  room->SendGameMessage(&started);
  EXPECT_EQ(room->connection()->QueuedCount(), 1u);
  // The room server takes it as this player's start.
  ASSERT_TRUE(StepUntil([&] {
    auto s = host->MatchState("cap");
    return s && s->StartedPlayers.size() == 1;
  }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);

  room->StopConnection();
  room->SendGameMessage(&started);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CANT SEND MESSAGE NO CONNECTED"));
}

TEST_F(RoomHostTest, SendAndStopConnectionStopsAfterOneSecondOfRealTimeEvenWhenTimeStands) {
  JoinHost("leave", "ann", 0);
  ASSERT_TRUE(Joined());
  WebSocketConnection* connection = room->connection();
  engine::Time::SetTimeScale(0);
  XaBocce::PlayerExitedGame exit;
  exit.MessageType = XaBocce::MsgType::MtPlayerExitedGame;
  room->SendAndStopConnection(exit);
  EXPECT_EQ(room->connectionState(), RoomServer::ConnectionState::Disconnected);
  EXPECT_EQ(room->connectedPlayers(), 0);
  for (int i = 0; i < 3; ++i) {
    Step(0.25f);
    EXPECT_EQ(room->connection(), connection) << i;
  }
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(room->connection(), nullptr);
  engine::Time::SetTimeScale(1);
  // The message went out before the stop: the room saw the player leave.
  ASSERT_TRUE(StepUntil([&] {
    auto s = host->MatchState("leave");
    return s && s->State == XaBocce::CommandState::MatchComplete;
  }));
  EXPECT_EQ(host->MatchState("leave")->WinReason, XaBocce::WinReasonEnum::OtherPlayerDisconnect);

  // Not joined: only stops.
  room->SendAndStopConnection(exit);
  EXPECT_EQ(room->connection(), nullptr);
}

TEST_F(RoomHostTest, RelaysClientMessagesWithTheSendersIdAndSharesTheRoomMap) {
  JoinHost("relay", "ann", 0);
  ASSERT_TRUE(Joined());
  RoomServer* other = RoomServer::Create();
  other->ConnectToRoom({host->Address(), "relay", false, "bob", servers::MakeRoomToken(key, "relay", "bob", 1)});
  ASSERT_TRUE(StepUntil([&] { return other->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
  ASSERT_TRUE(StepUntil([&] { return room->connectedPlayers() == 2; }));

  std::vector<XaServ::MsgClientMessage> got;
  other->onClientMessage.Add([&got](const XaServ::MsgClientMessage& m) { got.push_back(m); });
  XaBocce::PlayerControlSet set;
  set.MessageType = XaBocce::MsgType::MtPlayerControlSet;
  set.Set.emplace_back();
  room->SendProtoMsgToClient(set);
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0].PlayerId, "ann");
  auto relayed = records::Decode<XaBocce::PlayerControlSet>(*got[0].Data);
  ASSERT_TRUE(relayed.ok());
  EXPECT_EQ(relayed->Set.size(), 1u);

  RoomMapType map;
  map["score"] = std::int32_t{3};
  map["skipped"] = 1.5;
  room->SendMap(map);
  ASSERT_TRUE(StepUntil([&] { return other->roomMap().count("score") == 1; }));
  EXPECT_EQ(std::get<std::int32_t>(other->roomMap().at("score")), 3);
  EXPECT_EQ(other->roomMap().count("skipped"), 0u);
  other->StopConnection();
  ASSERT_TRUE(StepUntil([&] { return room->connectedPlayers() == 1; }));
}

TEST(RoomAddressTest, OnlyAPlainHostAndPortBecomesAnAddress) {
  struct Case {
    const char* name;
    bool secure;
    std::optional<std::string> address;
  };
  for (const Case& c : std::vector<Case>{
           {"127.0.0.1:4000", false, "ws://127.0.0.1:4000/"},
           {"localhost:1", false, "ws://localhost:1/"},
           {"127.0.0.1:4000", true, "wss://127.0.0.1:4000/"},
           {"rooms.example.com:443", false, "wss://rooms.example.com:443/"},
           {"[::1]:5", false, "ws://[::1]:5/"},
           {"host/evil", false, std::nullopt},
           {"user@host", false, std::nullopt},
           {"host name", false, std::nullopt},
           {"host\n", false, std::nullopt},
           {"host:99999", false, std::nullopt},
           {"", false, std::nullopt},
           {"ws://host", false, std::nullopt},
       }) {
    EXPECT_EQ(RoomServer::AddressFor(c.name, c.secure), c.address) << c.name;
  }
}

}  // namespace
}  // namespace online_test
