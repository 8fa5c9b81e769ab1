// Two clients on this machine find each other through the local matchmaker
// (over TLS), join the room server it names (over TLS) and play a whole
// match through the room server's frames: the server decides every thrower
// and the winner by the match's standings, counts repeated messages once,
// ends without a winner a match whose two simulation answers disagree, and gives the win to
// the player who stays when the other leaves.
#include <gtest/gtest.h>

#include "servers/matchmaker/Matchmaker.h"
#include "servers/roomserver/RoomHost.h"
#include "servers/wshost/RoomToken.h"
#include "src/records/match/Frames.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

using XaBocce::CommandState;

struct Client {
  std::string id;
  RoomServer* room = nullptr;
  const XaBocce::BocceState* State() const { return room->MatchState<XaBocce::BocceState>(); }
};

XaServ::MsgRequestMatch Request(const std::string& player) {
  XaServ::MsgRequestMatch r;
  r.MsgType = 3;
  r.Players = 2;
  r.Guid = player + "-guid";
  r.GameType = "bocce";
  r.RoomName = "court";
  r.PlayerId = player;
  r.UserAccessToken = "access-" + player;
  return r;
}

XaBocce::BallAndLevel KindOf(int index) {
  XaBocce::BallAndLevel kind;
  kind.BallType = index == 0 ? "palina" : "red";
  kind.BallLevel = 1;
  return kind;
}

XaBocce::Ball BallAt(int index, const std::string& owner, float x, float z, bool destroyed = false) {
  XaBocce::Ball b;
  b.Index = index;
  b.BallAndLevel = KindOf(index);
  b.Player = owner;
  b.Position = XaBocce::Vector3{x, 0, z};
  b.IsDestroyed = destroyed;
  return b;
}

class OnlineMatchTest : public OnlineTest {
 protected:
  servers::TlsIdentity identity = servers::MakeLoopbackIdentity();
  std::string key = servers::NewTokenKey();
  std::unique_ptr<servers::RoomHost> host;
  std::unique_ptr<servers::Matchmaker> matchmaker;
  Client ann{"ann"}, bob{"bob"};
  std::string roomName;

  void SetUp() override {
    OnlineTest::SetUp();
    WebSocketConnection::clientOptions.trustedCertificatePem = identity.certificatePem;
    servers::RoomHost::Options ro;
    ro.secure = true;
    ro.identity = identity;
    ro.tokenKey = key;
    ro.pingInterval = 50ms;
    host = std::make_unique<servers::RoomHost>(ro);
    ASSERT_TRUE(host->Start());
    servers::Matchmaker::Options mo;
    mo.secure = true;
    mo.identity = identity;
    mo.tokenKey = key;
    mo.roomServerName = host->HostPort();
    matchmaker = std::make_unique<servers::Matchmaker>(mo);
    ASSERT_TRUE(matchmaker->Start());
    MatchAndJoin();
  }

  void MatchAndJoin() {
    FindMatch* findAnn = FindMatch::Create();
    FindMatch* findBob = FindMatch::Create();
    findAnn->Find(Request("ann"), matchmaker->Address());
    ASSERT_TRUE(StepUntil([&] { return matchmaker->Waiting() == 1; }));
    findBob->Find(Request("bob"), matchmaker->Address());
    ASSERT_TRUE(StepUntil([&] { return findAnn->isComplete() && findBob->isComplete(); }));
    ASSERT_TRUE(findAnn->isRoomFound() && findBob->isRoomFound());
    const auto address = findAnn->RoomAddress();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->substr(0, 6), "wss://");  // asked over TLS, the room too
    roomName = findAnn->roomCreated().RoomName;
    for (auto [client, find, create] :
         {std::tuple{&ann, findAnn, true}, std::tuple{&bob, findBob, false}}) {
      client->room = RoomServer::Create();
      client->room->SetGameMessageConverter(std::make_shared<BocceStateConverter>());
      client->room->ConnectToRoom(
          {*address, find->roomCreated().RoomName, create, client->id, find->roomCreated().RoomAuthToken});
      ASSERT_TRUE(StepUntil(
          [&] { return client->room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
      find->StopFind();
    }
    ASSERT_TRUE(StepUntil([&] { return ann.room->connectedPlayers() == 2 && bob.room->connectedPlayers() == 2; }));
  }

  // Steps until both clients hold the room server's latest state.
  void Sync() {
    ASSERT_TRUE(StepUntil([&] {
      auto s = host->MatchState(roomName);
      return s && ann.State() && bob.State() && ann.State()->Index == s->Index && bob.State()->Index == s->Index;
    }));
  }

  template <class T>
  void Send(Client& c, T message) {
    c.room->SendGameMessage(&message);
  }

  void Start() {
    for (Client* c : {&ann, &bob}) {
      XaBocce::PlayerStarted started;
      started.Balls.assign(3, KindOf(1));
      Send(*c, started);
      Send(*c, started);  // a second announce counts once
    }
    ASSERT_TRUE(StepUntil([&] { return ann.State() && ann.State()->State == CommandState::PlayerTurn; }));
    Sync();
  }

  // The thrower of the current turn throws; both simulate to `world`
  // (`bobsWorld` for the second device when given).
  void Throw(const XaBocce::WorldState& world, const XaBocce::WorldState* bobsWorld = nullptr) {
    const XaBocce::BocceState state = *ann.State();
    ASSERT_EQ(state.State, CommandState::PlayerTurn);
    Client& thrower = state.Turn->Player == "ann" ? ann : bob;
    XaBocce::PlayerTurnResponse response;
    response.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
    response.TurnId = state.Turn->TurnId;
    response.Velocity = XaBocce::Vector3{0, 1, 4};
    response.BallAndLevel = KindOf(state.World ? static_cast<int>(state.World->Balls.size()) : 0);
    Send(thrower, response);
    Send(thrower, response);  // resent after a reconnect: once
    ASSERT_TRUE(StepUntil([&] { return bob.State() && bob.State()->State == CommandState::SymulationStart; }));
    Sync();
    const XaBocce::BocceState sym = *bob.State();
    ASSERT_TRUE(sym.Symulation && sym.Symulation->turnResponse);
    EXPECT_EQ(sym.Symulation->turnResponse->TurnId, state.Turn->TurnId);
    for (Client* c : {&ann, &bob}) {
      XaBocce::SymulationResponse answer;
      answer.MessageType = XaBocce::MsgType::MtSymulationResponse;
      answer.SymId = sym.Symulation->SymId;
      answer.World = (c == &bob && bobsWorld) ? *bobsWorld : world;
      Send(*c, answer);
      Send(*c, answer);
    }
    ASSERT_TRUE(StepUntil([&] {
      auto s = host->MatchState(roomName);
      return s && s->State != CommandState::SymulationStart;
    }));
    Sync();
  }

  std::string Thrower() const { return ann.State()->Turn->Player; }
};

TEST_F(OnlineMatchTest, TheRoomServerDecidesThrowersAndTheWinnerByTheStandings) {
  Start();
  const XaBocce::BocceState first = *ann.State();
  EXPECT_EQ(first.StartedPlayers.size(), 2u);
  EXPECT_EQ(first.Turn->Player, "ann");
  EXPECT_EQ(first.Turn->StartReason, XaBocce::TurnStartReason::StartGame);
  EXPECT_EQ(first.Turn->MaxTurns, 3);
  EXPECT_FALSE(first.World);

  // Each throw: the ball thrown (the palina first) and who must throw next.
  struct Step {
    std::string thrower;
    float x, z;
    const char* next;
  };
  const std::vector<Step> script = {
      {"ann", 0, 10, "ann"},     // the palina alone: the same side again
      {"ann", 0, 9, "bob"},      // ann holds the closest ball
      {"bob", 0, 10.5f, "ann"},  // bob closer (0.5)
      {"ann", 0.2f, 10, "bob"},  // ann closer (0.2)
      {"bob", 0, 9.9f, "ann"},   // bob closer (0.1)
      {"ann", 3, 10, "bob"},     // bob still closest, ann has thrown all three: bob
      {"bob", 0, 7, ""},         // every ball thrown: bob wins
  };
  XaBocce::WorldState world;
  int index = first.Index;
  for (const Step& s : script) {
    ASSERT_EQ(Thrower(), s.thrower) << "ball " << world.Balls.size();
    world.Balls.push_back(BallAt(static_cast<int>(world.Balls.size()), s.thrower, s.x, s.z));
    Throw(world);
    const XaBocce::BocceState now = *ann.State();
    EXPECT_GT(now.Index, index);
    index = now.Index;
    if (*s.next) {
      EXPECT_EQ(now.State, CommandState::PlayerTurn);
      EXPECT_EQ(now.Turn->Player, s.next) << "after ball " << world.Balls.size() - 1;
      EXPECT_EQ(now.Turn->StartReason, XaBocce::TurnStartReason::ThrownBall);
      EXPECT_EQ(now.World->Balls.size(), world.Balls.size());
    }
  }
  const XaBocce::BocceState end = *bob.State();
  EXPECT_EQ(end.State, CommandState::MatchComplete);
  EXPECT_EQ(end.WinnerId, "bob");
  EXPECT_EQ(end.WinReason, XaBocce::WinReasonEnum::PlayerWonByPoints);
  // Each started player's turns, counted by the server.
  for (const XaBocce::PlayerState& p : end.StartedPlayers) EXPECT_EQ(p.TurnsStarted, p.PlayerId == "ann" ? 4 : 3);
  // The repeats: a second PlayerStarted each, a second turn response and a
  // second simulation answer each per throw (the last repeats may still be
  // on their way).
  const int repeats = 2 + 7 * 3;
  StepUntil([&] { return host->IgnoredMessages() >= repeats; });
  for (int i = 0; i < 5; ++i) online_test::Step();
  EXPECT_EQ(host->IgnoredMessages(), repeats);
}

TEST_F(OnlineMatchTest, APalinaThatLeavesTheGameClearsTheWorldAndTheSameSideThrowsAgain) {
  Start();
  XaBocce::WorldState world;
  world.Balls.push_back(BallAt(0, "ann", 0, 10));
  Throw(world);
  world.Balls.push_back(BallAt(1, "ann", 0, 9));
  Throw(world);
  ASSERT_EQ(Thrower(), "bob");
  // Bob's throw knocks the palina out.
  world.Balls[0].IsDestroyed = true;
  world.Balls.push_back(BallAt(2, "bob", 0, 10));
  Throw(world);
  const XaBocce::BocceState now = *ann.State();
  EXPECT_EQ(now.Turn->Player, "bob");
  ASSERT_TRUE(now.World);
  EXPECT_TRUE(now.World->Balls.empty());
}

// Neither answer breaks what the server can check: nobody wins, and
// neither gets the fee back.
TEST_F(OnlineMatchTest, SimulationAnswersThatDisagreeEndTheMatchWithoutAWinner) {
  Start();
  XaBocce::WorldState world;
  world.Balls.push_back(BallAt(0, "ann", 0, 10));
  XaBocce::WorldState other = world;
  other.Balls[0].Position->z = 10.5f;
  Throw(world, &other);
  for (const Client* c : {&ann, &bob}) {
    EXPECT_EQ(c->State()->State, CommandState::MatchComplete);
    EXPECT_EQ(c->State()->WinnerId, "");
    EXPECT_EQ(c->State()->WinReason, XaBocce::WinReasonEnum::OtherPlayerClientError);
  }
}

TEST_F(OnlineMatchTest, APlayerWhoLeavesLosesAndADroppedPlayerRejoinsTheRunningMatch) {
  Start();
  XaBocce::WorldState world;
  world.Balls.push_back(BallAt(0, "ann", 0, 10));
  Throw(world);
  const int before = ann.State()->Index;

  // Bob's connection drops mid-match; ann sees one player; bob rejoins the
  // same room without creating it and gets the running match.
  host->DropPlayer(roomName, "bob");
  ASSERT_TRUE(StepUntil([&] { return bob.room->connectionState() == RoomServer::ConnectionState::Disconnected; }));
  ASSERT_TRUE(StepUntil([&] { return ann.room->connectedPlayers() == 1; }));
  bob.room->Reconnect();
  ASSERT_TRUE(StepUntil([&] { return bob.room->connectionState() == RoomServer::ConnectionState::JoinedRoom; }));
  EXPECT_EQ(bob.State()->Index, before);
  EXPECT_EQ(bob.State()->Turn->Player, "ann");
  ASSERT_TRUE(StepUntil([&] { return ann.room->connectedPlayers() == 2; }));

  XaBocce::PlayerExitedGame exit;
  exit.MessageType = XaBocce::MsgType::MtPlayerExitedGame;
  ann.room->SendAndStopConnection(exit);
  ASSERT_TRUE(StepUntil([&] { return bob.State()->State == CommandState::MatchComplete; }));
  EXPECT_EQ(bob.State()->WinnerId, "bob");
  EXPECT_EQ(bob.State()->WinReason, XaBocce::WinReasonEnum::OtherPlayerDisconnect);
}

}  // namespace
}  // namespace online_test
