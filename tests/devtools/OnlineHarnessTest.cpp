#include "src/devtools/OnlineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/wshost/RoomToken.h"
#include "servers/roomserver/RoomHost.h"
#include "src/profile/ProtoIO.h"
#include "tests/common/FramePump.h"
#include "tests/online/OnlineFixture.h"

namespace {

using namespace std::chrono_literals;
using online_test::OnlineTest;

// Steps until `done` or `seconds` of real time pass.
bool StepFor(const std::function<bool()>& done, std::chrono::seconds limit, float dt = 1.0f / 120.0f) {
  return test_common::FramesUntil(done, {.dt = dt, .realTimeLimit = limit, .between = test_common::Between::RealTime(1ms)});
}

class OnlineHarness : public OnlineTest {
 protected:
  void StartServers() {
    servers::RoomHost::Options ro;
    ro.tokenKey = key;
    ro.pingInterval = 100ms;
    ro.ballsPerSide = 2;
    ro.checkThrownBalls = false;  // the bots announce no balls
    host = std::make_unique<servers::RoomHost>(ro);
    ASSERT_TRUE(host->Start());
    servers::Matchmaker::Options mo;
    mo.tokenKey = key;
    mo.roomServerName = host->HostPort();
    matchmaker = std::make_unique<servers::Matchmaker>(mo);
    ASSERT_TRUE(matchmaker->Start());
  }

  ConnectionTest* Tester(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    auto* t = go->AddComponent<ConnectionTest>();
    t->matchmakerAddress = matchmaker->Address();
    t->accessToken = "dev-token";
    return t;
  }

  std::string key = servers::NewTokenKey();
  std::unique_ptr<servers::RoomHost> host;
  std::unique_ptr<servers::Matchmaker> matchmaker;
};

// Two matchmaking tests find one room and hand it to two bots, which play
// the whole match against the local room server and then go away.
TEST_F(OnlineHarness, TwoBotsPlayAWholeMatchAndAreDestroyedAtItsEnd) {
  StartServers();
  ConnectionTest* a = Tester("TesterA");
  ConnectionTest* b = Tester("TesterB");
  engine::LogCapture log;
  a->GetGameObject()->SetActive(true);
  ASSERT_TRUE(StepFor([&] { return matchmaker->Waiting() == 1; }, 5s));
  b->GetGameObject()->SetActive(true);
  ASSERT_TRUE(StepFor([&] { return a->bot && b->bot; }, 5s));
  BGameClient* bots[] = {a->bot.Get(), b->bot.Get()};
  for (BGameClient* bot : bots) {
    bot->turnAnswerSeconds = 0.05f;
    bot->symAnswerSeconds = 0.05f;
    EXPECT_EQ(bot->GetGameObject()->Name(), "BGameClient");
  }
  const engine::Ref<BGameClient> refs[] = {bots[0], bots[1]};
  const engine::Ref<RoomServer> rooms[] = {bots[0]->room, bots[1]->room};
  ASSERT_TRUE(StepFor([&] { return !refs[0] && !refs[1]; }, 30s)) << "the match did not end";
  EXPECT_FALSE(rooms[0]);
  EXPECT_FALSE(rooms[1]);
  EXPECT_TRUE(log.Contains("Match complete"));
  // Played to the end (two balls a side and the palina), not cancelled.
  const auto final = host->MatchState(a->findMatch->roomCreated().RoomName);
  ASSERT_TRUE(final);
  EXPECT_EQ(final->State, XaBocce::CommandState::MatchComplete);
  EXPECT_FALSE(final->WinnerId.empty());
  ASSERT_TRUE(final->World);
  EXPECT_EQ(final->World->Balls.size(), 5u);
  EXPECT_TRUE(log.Contains("SEND START "));
  EXPECT_TRUE(log.Contains("MY TURN "));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

// A room server that refuses connections is tried again after pauses that
// double, not every frame.
TEST_F(OnlineHarness, ABotBacksOffWhileTheRoomServerIsDown) {
  BGameClient* bot = BGameClient::Create();
  bot->Connect(BGameClient::ConnectArguments{"127.0.0.1:" + std::to_string(online_test::RefusedPort()), "Room 0",
                                             "token", "bot"});
  // Twenty seconds of game time in steps of 0.1 s.
  float gameTime = 0;
  int lastAttempts = 0;
  float lastAttemptAt = 0;
  float longestPause = 0;
  ASSERT_TRUE(StepFor(
      [&] {
        if (bot->connectAttempts() != lastAttempts) {
          longestPause = std::max(longestPause, gameTime - lastAttemptAt);
          lastAttempts = bot->connectAttempts();
          lastAttemptAt = gameTime;
        }
        gameTime += 0.1f;
        return gameTime > 20;
      },
      20s, 0.1f));
  // 0.5 + 1 + 2 + 4 + 8 s of pauses fit in 20 s; a retry each frame would be 200.
  EXPECT_GE(bot->connectAttempts(), 3);
  EXPECT_LE(bot->connectAttempts(), 7);
  EXPECT_GE(longestPause, 4.0f);
  EXPECT_GT(bot->retrySeconds(), 4.0f);
  EXPECT_LE(bot->retrySeconds(), BGameClient::kMaxRetrySeconds);
}

// How often a connecting thing tried in twenty seconds of game time (steps
// of 0.1 s), and the longest pause between two tries.
struct Tries {
  int attempts = 0;
  float longestPause = 0;
};
Tries TriesOver20Seconds(const std::function<int()>& attempts) {
  float gameTime = 0;
  Tries t;
  float lastAttemptAt = 0;
  EXPECT_TRUE(StepFor(
      [&] {
        if (attempts() != t.attempts) {
          t.longestPause = std::max(t.longestPause, gameTime - lastAttemptAt);
          t.attempts = attempts();
          lastAttemptAt = gameTime;
        }
        gameTime += 0.1f;
        return gameTime > 20;
      },
      60s, 0.1f));
  return t;
}

// A room server that lets the bot in but sends no match state: the bot
// waits for one and joins again only after pauses that double, as after a
// failed join, not at once every frame.
TEST_F(OnlineHarness, ABotJoinedWithoutAMatchStateBacksOff) {
  std::atomic<int> joins{0};
  online_test::RecordingServer server;
  server.onFrame = [&](const online_test::Frame& f) {
    std::optional<XaServ::MessageBase> base;
    const engine::Bytes bytes(f.payload.begin(), f.payload.end());
    if (!ProtoIO::LoadFromByteStream<XaServ::MessageBase>(bytes, base) || !base) return;
    if (base->MsgType != static_cast<int32_t>(XaServ::MessageType::MtMsgJoinRoom)) return;
    ++joins;
    XaServ::MsgJoinRoomResponse a;
    a.MsgType = static_cast<int32_t>(XaServ::MessageType::MtMsgJoinRoomResponse);
    a.PlayerId = "bot";
    a.PlayerCount = 1;
    server.SendRecord(f.session, a);
  };
  BGameClient* bot = BGameClient::Create();
  bot->Connect(BGameClient::ConnectArguments{server.server().HostPort(), "Room 0", "token", "bot"});
  ASSERT_TRUE(StepFor([&] { return bot->room && bot->room->connectionState() == RoomServer::ConnectionState::JoinedRoom; },
                      10s));
  const Tries t = TriesOver20Seconds([&] { return joins.load(); });
  EXPECT_GE(t.attempts, 2) << "joined again when no state came";
  EXPECT_LE(t.attempts, 7);
  EXPECT_GE(t.longestPause, 4.0f);
  engine::Destroy(bot->GetGameObject());
}

// The room test against a room server that is down tries again after
// pauses that double, as the bot's failed join does.
TEST_F(OnlineHarness, TheRoomTestBacksOffWhileTheRoomServerIsDown) {
  auto* go = engine::GameObject::Create("RoomTest");
  go->SetActive(false);
  auto* test = go->AddComponent<RoomConnectionTest>();
  test->roomServerAddress = "ws://127.0.0.1:" + std::to_string(online_test::RefusedPort()) + "/";
  go->SetActive(true);
  const Tries t = TriesOver20Seconds([&] { return test->connectAttempts(); });
  EXPECT_GE(t.attempts, 3);
  EXPECT_LE(t.attempts, 7);
  EXPECT_GE(t.longestPause, 4.0f);
  EXPECT_GT(test->retrySeconds(), 4.0f);
  EXPECT_EQ(test->sends, 0);
  engine::Destroy(go);
}

TEST(OnlineHarnessRecords, StartedPlayersAndVectors) {
  XaBocce::BocceState state;
  EXPECT_FALSE(BGameClient::IsPlayerStarted(state, "bot"));
  XaBocce::PlayerState p;
  p.PlayerId = "other";
  state.StartedPlayers.push_back(p);
  EXPECT_FALSE(BGameClient::IsPlayerStarted(state, "bot"));
  p.PlayerId = "bot";
  state.StartedPlayers.push_back(p);
  EXPECT_TRUE(BGameClient::IsPlayerStarted(state, "bot"));
  const XaBocce::Vector3 v = BGameClient::NewVector3({1, 2, 3});
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
}

}  // namespace

namespace {

// The command-line match: local servers, two bots, to the end.
TEST_F(OnlineHarness, TheCommandLineMatchPlaysToTheEndOnLocalServers) {
  std::vector<std::string> lines;
  EXPECT_EQ(devtools::RunBotMatch("", [&](const std::string& l) { lines.push_back(l); }, 60 * 60, 0.05f), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("local matchmaker: ws://127.0.0.1:", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back().rfind("the test match ended after ", 0), 0u) << lines.back();
}

TEST_F(OnlineHarness, TheCommandLineMatchFailsWhenNoMatchmakerAnswers) {
  std::vector<std::string> lines;
  const std::string address = "ws://127.0.0.1:" + std::to_string(online_test::RefusedPort()) + "/";
  EXPECT_EQ(devtools::RunBotMatch(address, [&](const std::string& l) { lines.push_back(l); }, 120), 1);
  EXPECT_EQ(lines.back(), "the test match did not end within 120 frames");
}

}  // namespace
