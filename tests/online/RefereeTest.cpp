// The room server as the referee, against hostile peers that speak the
// frames themselves: each case plays (or fails to play) a match and the
// server decides it as the rules say, changes nothing on refused input,
// and holds nothing once the room is decided.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "servers/matchmaker/Matchmaker.h"
#include "servers/roomserver/RoomHost.h"
#include "servers/wshost/RoomToken.h"
#include "tests/online/HostilePeer.h"

namespace online_test {
namespace {

using namespace std::chrono_literals;
using XaBocce::CommandState;
using XaBocce::WinReasonEnum;

XaBocce::BallAndLevel Kind(const std::string& type, int level) {
  XaBocce::BallAndLevel b;
  b.BallType = type;
  b.BallLevel = level;
  return b;
}

const XaBocce::BallAndLevel kPalina = Kind("palina", 0);
const XaBocce::BallAndLevel kRed = Kind("red", 1);

XaBocce::Ball BallAt(int index, const std::string& owner, float x, float z, const XaBocce::BallAndLevel& kind) {
  XaBocce::Ball b;
  b.Index = index;
  b.Player = owner;
  b.Position = XaBocce::Vector3{x, 0, z};
  b.BallAndLevel = kind;
  return b;
}

// Polls a condition of the server (no frames to wait on) for up to 10 s.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class RefereeTest : public ::testing::Test {
 protected:
  std::string key = servers::NewTokenKey();
  std::unique_ptr<servers::RoomHost> host;
  std::unique_ptr<HostilePeer> ann, bob;
  const std::string room = "court-1";
  // The honest worlds of a one-ball match: ann's palina, ann's ball, bob's ball.
  const std::vector<XaBocce::Ball> script = {BallAt(0, "ann", 0, 10, kPalina), BallAt(1, "ann", 0, 9, kRed),
                                             BallAt(2, "bob", 0, 12, kRed)};

  static servers::RoomHost::Options Defaults() {
    servers::RoomHost::Options o;
    o.pingInterval = 200ms;
    o.ballsPerSide = 1;
    o.turnGrace = 0ms;
    o.finishedRoomLinger = 300ms;
    return o;
  }

  void StartHost(servers::RoomHost::Options o) {
    o.tokenKey = key;
    host = std::make_unique<servers::RoomHost>(o);
    ASSERT_TRUE(host->Start());
  }

  std::unique_ptr<HostilePeer> Seat(const std::string& player, int index, bool smallBuffer = false,
                                    const std::string& roomName = "court-1") {
    auto peer = std::make_unique<HostilePeer>(static_cast<std::uint16_t>(std::stoi(host->HostPort().substr(10))),
                                              smallBuffer);
    peer->Join(roomName, player, servers::MakeRoomToken(key, roomName, player, index), true);
    EXPECT_TRUE(peer->ReadUntil([&] { return peer->joinAnswer.has_value(); })) << player;
    EXPECT_TRUE(peer->joinAnswer && peer->joinAnswer->Error.empty()) << player;
    return peer;
  }

  // Both seated and started with one red ball each: ann's palina turn.
  void StartMatch(servers::RoomHost::Options o = Defaults(), bool bobReadsLittle = false) {
    StartHost(o);
    ann = Seat("ann", 0);
    bob = Seat("bob", 1, bobReadsLittle);
    for (HostilePeer* p : {ann.get(), bob.get()}) {
      XaBocce::PlayerStarted started;
      started.MessageType = XaBocce::MsgType::MtPlayerStarted;
      started.Balls = {kRed};
      p->SendMatch(started);
    }
    ASSERT_TRUE(ann->AwaitState([](const auto& s) { return s.State == CommandState::PlayerTurn; }));
  }

  HostilePeer& Peer(const std::string& id) { return id == "ann" ? *ann : *bob; }

  // Reads on `peer` until the server's turn is `thrower`'s (false when the
  // match ends first).
  bool AwaitTurnOf(HostilePeer& peer, const std::string& thrower) {
    return peer.AwaitState([&](const XaBocce::BocceState& s) {
      return (s.State == CommandState::PlayerTurn && s.Turn && s.Turn->Player == thrower) ||
             s.State == CommandState::MatchComplete || s.State == CommandState::CancelMatchError;
    }) && peer.state->State == CommandState::PlayerTurn;
  }

  static XaBocce::PlayerTurnResponse Launch(const std::string& turnId, const XaBocce::BallAndLevel& ball) {
    XaBocce::PlayerTurnResponse r;
    r.MessageType = XaBocce::MsgType::MtPlayerTurnResponse;
    r.TurnId = turnId;
    r.BallAndLevel = ball;
    r.BallPosition = XaBocce::Vector3{0, 0.1f, 0};
    r.Velocity = XaBocce::Vector3{0, 1, 6};
    r.Intensity = 0.5f;
    return r;
  }

  static XaBocce::SymulationResponse Answer(const std::string& symId, const XaBocce::WorldState& world) {
    XaBocce::SymulationResponse r;
    r.MessageType = XaBocce::MsgType::MtSymulationResponse;
    r.SymId = symId;
    r.World = world;
    return r;
  }

  // Throw `n` of the script (0: the palina) by its owner; ann answers
  // `world` and bob `bobsWorld` (the honest world when none).
  void Throw(std::size_t n, std::optional<XaBocce::WorldState> bobsWorld = std::nullopt) {
    const XaBocce::Ball& ball = script[n];
    HostilePeer& thrower = Peer(ball.Player);
    ASSERT_TRUE(AwaitTurnOf(thrower, ball.Player)) << "throw " << n;
    thrower.SendMatch(Launch(thrower.state->Turn->TurnId, *ball.BallAndLevel));
    ASSERT_TRUE(thrower.AwaitState([](const auto& s) { return s.State == CommandState::SymulationStart; }));
    const std::string symId = thrower.state->Symulation->SymId;
    XaBocce::WorldState world;
    world.Balls.assign(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(n) + 1);
    ann->SendMatch(Answer(symId, world));
    bob->SendMatch(Answer(symId, bobsWorld.value_or(world)));
    ASSERT_TRUE(thrower.AwaitState([](const auto& s) { return s.State != CommandState::SymulationStart; }));
  }

  void PlayHonestly(std::size_t from = 0) {
    for (std::size_t n = from; n < script.size(); ++n) Throw(n);
  }

  // The decision as a peer still in the room sees it, and then that the
  // server holds nothing of the room.
  void ExpectDecided(const char* name, CommandState state, const std::string& winner, WinReasonEnum reason) {
    std::optional<XaBocce::BocceState> decided;
    auto over = [](const XaBocce::BocceState& s) {
      return s.State == CommandState::MatchComplete || s.State == CommandState::CancelMatchError;
    };
    if (HostilePeer* watcher = ann && ann->open() ? ann.get() : bob && bob->open() ? bob.get() : nullptr) {
      ASSERT_TRUE(watcher->AwaitState(over)) << name;
      decided = watcher->state;
    } else {
      // Nobody left to tell: the server's own record, before it is freed.
      Eventually([&] {
        auto s = host->MatchState(room);
        if (s && over(*s)) decided = s;
        return decided.has_value() || !s;
      });
    }
    ASSERT_TRUE(decided) << name;
    EXPECT_EQ(decided->State, state) << name;
    EXPECT_EQ(decided->WinnerId, winner) << name;
    EXPECT_EQ(decided->WinReason, reason) << name;
    EXPECT_TRUE(Eventually([&] { return host->RoomCount() == 0 && host->SeatCount() == 0; }))
        << name << ": rooms " << host->RoomCount() << ", seats " << host->SeatCount();
  }
};

TEST_F(RefereeTest, HostilePeersNeverDecideTheMatchOutsideTheRules) {
  struct Case {
    const char* name;
    std::function<void(servers::RoomHost::Options&)> options;
    std::function<void()> play;
    CommandState state;
    std::string winner;
    WinReasonEnum reason;
    bool bobReadsLittle = false;  // a small receive buffer, for the peer that stops reading
  };
  const std::vector<Case> cases = {
      {"an honest match", nullptr, [&] { PlayHonestly(); }, CommandState::MatchComplete, "ann",
       WinReasonEnum::PlayerWonByPoints},
      {"a thrower who never throws: the palina passes, three lost turns lose",
       [](auto& o) { o.turnDurationMillisec = 100; },
       [&] {
         ASSERT_TRUE(AwaitTurnOf(*ann, "bob"));
         EXPECT_EQ(ann->state->Turn->StartReason, XaBocce::TurnStartReason::Timeout);
       },
       CommandState::MatchComplete, "bob", WinReasonEnum::OtherPlayerTimeout},
      {"a lost turn counts its ball as thrown and out",
       [](auto& o) { o.turnDurationMillisec = 1500; },
       [&] {
         Throw(0);
         Throw(1);
         // Bob never throws: his only ball is lost, every ball is thrown, ann leads.
         ASSERT_TRUE(ann->AwaitState([](const auto& s) { return s.State == CommandState::MatchComplete; }));
         ASSERT_EQ(ann->state->World->Balls.size(), 3u);
         EXPECT_TRUE(ann->state->World->Balls[2].IsDestroyed);
         EXPECT_EQ(ann->state->World->Balls[2].Player, "bob");
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::PlayerWonByPoints},
      {"a player who vanishes loses after the reconnect window",
       [](auto& o) { o.reconnectWindow = 200ms; },
       [&] {
         Throw(0);
         bob->Disconnect();
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::OtherPlayerDisconnect},
      // Bob leaves well after ann, so ann's window runs out first while bob
      // is still inside his: he must not win by ann's absence.
      {"both vanish: cancelled", [](auto& o) { o.reconnectWindow = 2s; },
       [&] {
         Throw(0);
         ann->Disconnect();
         EXPECT_TRUE(Eventually([&] { return host->ConnectedPlayers(room) == 1; }));
         std::this_thread::sleep_for(300ms);
         bob->Disconnect();
       },
       CommandState::CancelMatchError, "", WinReasonEnum::NotWon},
      {"an answer missing at its deadline loses", [](auto& o) { o.symulationDeadline = 200ms; },
       [&] {
         ASSERT_TRUE(AwaitTurnOf(*ann, "ann"));
         ann->SendMatch(Launch(ann->state->Turn->TurnId, kPalina));
         ASSERT_TRUE(ann->AwaitState([](const auto& s) { return s.State == CommandState::SymulationStart; }));
         XaBocce::WorldState world;
         world.Balls = {script[0]};
         ann->SendMatch(Answer(ann->state->Symulation->SymId, world));
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::OtherPlayerTimeout},
      {"a nudged world: nobody wins, nobody is refunded", nullptr,
       [&] {
         XaBocce::WorldState nudged;
         nudged.Balls = {script[0]};
         nudged.Balls[0].Position->x += 0.009f;
         Throw(0, nudged);
       },
       CommandState::MatchComplete, "", WinReasonEnum::OtherPlayerClientError},
      {"a different world on the last throw: the departing answer loses", nullptr,
       [&] {
         Throw(0);
         Throw(1);
         XaBocce::WorldState better;
         better.Balls = script;
         better.Balls[2].Position->z = 10.1f;
         better.Balls[2].BallAndLevel->BallLevel = 9;
         Throw(2, better);
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::OtherPlayerClientError},
      {"NaN, infinite and huge launch values are refused", nullptr,
       [&] {
         ASSERT_TRUE(AwaitTurnOf(*ann, "ann"));
         const std::string turn = ann->state->Turn->TurnId;
         const int index = ann->state->Index;
         const float nan = std::numeric_limits<float>::quiet_NaN();
         const float inf = std::numeric_limits<float>::infinity();
         std::vector<XaBocce::PlayerTurnResponse> bad(5, Launch(turn, kPalina));
         bad[0].Velocity->z = nan;
         bad[1].Velocity->z = 1e30f;
         bad[2].Intensity = inf;
         bad[3].BallPosition->x = -1e9f;
         bad[4].Torque = XaBocce::Vector3{nan, 0, 0};
         for (const auto& b : bad) ann->SendMatch(b);
         EXPECT_TRUE(Eventually([&] { return host->IgnoredMessages() == 5; }));
         EXPECT_EQ(host->MatchState(room)->Index, index);
         PlayHonestly();
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::PlayerWonByPoints},
      {"a ball not owned is refused", nullptr,
       [&] {
         Throw(0);
         Throw(1);
         ASSERT_TRUE(AwaitTurnOf(*bob, "bob"));
         bob->SendMatch(Launch(bob->state->Turn->TurnId, Kind("gold", 9)));
         bob->SendMatch(Launch(bob->state->Turn->TurnId, Kind("red", 2)));
         EXPECT_TRUE(Eventually([&] { return host->IgnoredMessages() == 2; }));
         EXPECT_EQ(host->MatchState(room)->State, CommandState::PlayerTurn);
         Throw(2);
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::PlayerWonByPoints},
      {"a flooded room map is refused, a small one shared", nullptr,
       [&] {
         XaServ::MsgRoomMapResponse many;
         many.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgRoomMapResponse);
         for (int i = 0; i < 1000; ++i) {
           XaServ::MsgRoomMapResponse::KeyValue kv;
           kv.Key = "k" + std::to_string(i);
           kv.Int32Value = i;
           kv.valueType = XaServ::MsgRoomMapResponse::ValueType::Int32;
           many.Data.push_back(kv);
         }
         ann->Send(many);
         XaServ::MsgRoomMapResponse big = many;
         big.Data.resize(1);
         big.Data[0].valueType = XaServ::MsgRoomMapResponse::ValueType::String;
         big.Data[0].StrValue = std::string(40'000, 'x');
         ann->Send(big);
         // Many small maps of a few entries each, every one under the frame
         // cap, together past the map's bound.
         for (int round = 0; round < 20; ++round) {
           XaServ::MsgRoomMapResponse part = big;
           part.Data[0].Key = "part" + std::to_string(round);
           part.Data[0].StrValue = std::string(3'000, 'y');
           ann->Send(part);
         }
         ASSERT_TRUE(bob->ReadUntil([&] { return bob->roomMap && bob->roomMap->Data.size() >= 10; }));
         EXPECT_TRUE(Eventually([&] { return host->IgnoredMessages() >= 2 + 10; }));
         EXPECT_LE(host->RoomMapBytes(room), 32u * 1024u);
         EXPECT_GT(host->RoomMapBytes(room), 0u);
         PlayHonestly();
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::PlayerWonByPoints},
      {"a second room from one session leaves the first",
       [](auto& o) {
         o.reconnectWindow = 200ms;
         o.startWindow = 300ms;
       },
       [&] {
         Throw(0);
         ann->joinAnswer.reset();
         ann->Join("court-2", "ann", servers::MakeRoomToken(key, "court-2", "ann", 0), true);
         ASSERT_TRUE(ann->ReadUntil([&] { return ann->joinAnswer.has_value(); }));
         EXPECT_EQ(host->ConnectedPlayers(room), 1);
         EXPECT_EQ(host->ConnectedPlayers("court-2"), 1);
         EXPECT_EQ(host->SeatCount(), 2u);
         ann.reset();  // bob watches the first room
       },
       CommandState::MatchComplete, "bob", WinReasonEnum::OtherPlayerDisconnect},
      {"a peer that stops reading is closed, then loses", [](auto& o) { o.reconnectWindow = 200ms; },
       [&] {
         // Bob reads nothing more; ann's relayed messages pile up for him.
         XaServ::MsgClientMessage relay;
         relay.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgClientMessage);
         relay.Data = records::Bytes(60'000, 7);
         for (int i = 0; i < 400 && host->ConnectedPlayers(room) == 2; ++i) ann->Send(relay);
         EXPECT_TRUE(Eventually([&] { return host->ConnectedPlayers(room) == 1; }));
       },
       CommandState::MatchComplete, "ann", WinReasonEnum::OtherPlayerDisconnect, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    servers::RoomHost::Options o = Defaults();
    if (c.options) c.options(o);
    StartMatch(o, c.bobReadsLittle);
    c.play();
    ExpectDecided(c.name, c.state, c.winner, c.reason);
    ann.reset();
    bob.reset();
    host.reset();
  }
}

TEST_F(RefereeTest, AKilledServerForgetsTheRoomAndRefusesTheRejoin) {
  StartMatch();
  Throw(0);
  host->Restart();
  EXPECT_TRUE(ann->AwaitClose());
  EXPECT_EQ(host->RoomCount(), 0u);
  HostilePeer again(static_cast<std::uint16_t>(std::stoi(host->HostPort().substr(10))));
  again.Join(room, "ann", servers::MakeRoomToken(key, room, "ann", 0), false);
  ASSERT_TRUE(again.ReadUntil([&] { return again.joinAnswer.has_value(); }));
  EXPECT_EQ(again.joinAnswer->Error, "No such room");
  EXPECT_EQ(host->RoomCount(), 0u);
}

TEST(RoomTokenTest, NoIdCanShiftTheBoundaryBetweenTheParts) {
  const std::string key = servers::NewTokenKey();
  const std::string token = servers::MakeRoomToken(key, "court\nann", "bob", 0);
  EXPECT_EQ(servers::CheckRoomToken(key, "court\nann", "bob", token), 0);
  EXPECT_FALSE(servers::CheckRoomToken(key, "court", "ann\nbob", token));
  EXPECT_FALSE(servers::CheckRoomToken(key, "court\nann\nbob", "", token));
  const std::string other = servers::MakeRoomToken(key, "court", "ann\n0", 1);
  EXPECT_FALSE(servers::CheckRoomToken(key, "court", "ann", other));
}

TEST(MatchmakerIdTest, RequestsWithControlCharactersAreRefusedAndNeverWait) {
  servers::Matchmaker::Options o;
  o.tokenKey = servers::NewTokenKey();
  o.roomServerName = "127.0.0.1:1";
  servers::Matchmaker matchmaker(o);
  ASSERT_TRUE(matchmaker.Start());
  const std::string address = matchmaker.Address();
  const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  int seen = 0;
  for (const std::string& id : {std::string("ann\nbob"), std::string("ann\rx"), std::string("a\x7f")}) {
    HostilePeer peer(port);
    XaServ::MsgRequestMatch r;
    r.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgRequestMatch);
    r.Players = 2;
    r.Guid = "g";
    r.GameType = "bocce";
    r.RoomName = "court";
    r.PlayerId = id;
    r.UserAccessToken = "token";
    peer.Send(r);
    ++seen;
    EXPECT_TRUE(Eventually([&] { return matchmaker.RequestsSeen() == seen; }));
    EXPECT_EQ(matchmaker.Waiting(), 0u);
  }
  // One connection searching under many ids waits once.
  HostilePeer flood(port);
  for (int i = 0; i < 50; ++i) {
    XaServ::MsgRequestMatch r;
    r.MsgType = static_cast<std::int32_t>(XaServ::MessageType::MtMsgRequestMatch);
    r.GameType = "bocce";
    r.RoomName = "court-" + std::to_string(i);
    r.PlayerId = "id-" + std::to_string(i);
    r.UserAccessToken = "token";
    flood.Send(r);
  }
  EXPECT_TRUE(Eventually([&] { return matchmaker.RequestsSeen() == 3 + 50; }));
  EXPECT_EQ(matchmaker.Waiting(), 1u);
}

}  // namespace
}  // namespace online_test
