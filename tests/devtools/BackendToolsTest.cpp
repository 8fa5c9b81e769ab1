/*
 * Runs two backend tools as components on a game object, one sending a leaderboard update per
 * player id and one asking for the positions of a range of ids, and steps frames until their
 * callbacks come. The rule throughout is one callback per start, also when the host is refused
 * and, for the positions, when there is no backend or the tool is destroyed while waiting. Before
 * sending, both tools check the configured host, which must be loopback or the one named as
 * allowed.
 */
#include "src/devtools/BackendTools.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using backend_test::BackendTest;

class BackendTools : public BackendTest {
 protected:
  // Each call makes a new game object that owns the component, so the returned pointer is valid
  // only until that object is destroyed.
  template <class T>
  T* Tool() {
    return engine::GameObject::Create("Tools")->AddComponent<T>();
  }
};

TEST_F(BackendTools, APopulationSendsOneUpdatePerIdThenCallsBackOnce) {
  auto* population = Tool<XaLeaderboardsPopulation>();
  // Both ends of the range are included: 5 to 7 gives three updates, for 5, 6 and 7.
  population->startPid = 5;
  population->endPid = 7;
  population->nameBase = "bot";
  population->level = 2;
  population->startScore = 300;
  population->updateCountry = "Czech";
  engine::LogCapture log;
  int calls = 0;
  population->UpdateLeaderboards([&] { ++calls; });
  ASSERT_TRUE(RunFramesUntil([&] { return calls > 0; }));
  // The condition is never true, so this just steps up to 20 more frames and the result is
  // ignored; a second callback would show in the count below.
  RunFramesUntil([] { return false; }, 20);  // nothing more comes
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(population->sent.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& u = population->sent[size_t(i)];
    // The name sent is the base plus the id, such as "bot5", while the log line checked below
    // gives the base alone. The country is sent in lower case.
    EXPECT_EQ(u->n, "bot" + std::to_string(5 + i));
    EXPECT_EQ(u->c, "czech");
    EXPECT_EQ(u->sR, 2);
    EXPECT_EQ(u->s, 300);
    // Made-up ids are unknown to the backend: the update fails, the run goes on.
    EXPECT_NE(u->status, XaServerRequestsBackend::ServerRequest::RequestStatus::NotSent);
    EXPECT_TRUE(log.Contains("pid: " + std::to_string(5 + i) + ", name: bot, level: 2, score: 300"));
  }
  // -1 means that no run is in progress.
  EXPECT_EQ(population->currentPid, -1);
  // The nonce itself is never written, only its size.
  EXPECT_TRUE(log.Contains("Nonce received ("));
  int nonces = 0;
  for (const auto& u : population->sent) {
    if (u->nonce && !u->nonce->empty()) {
      ++nonces;
      EXPECT_FALSE(log.Contains(*u->nonce));
    }
  }
  // The loop skips updates without a nonce, so this count proves that all three had one and that
  // the log was searched for each.
  EXPECT_EQ(nonces, 3);
  EXPECT_FALSE(log.Contains("Nonce: "));
  // A second run starts at startPid again.
  population->UpdateLeaderboards([&] { ++calls; });
  // The id is set inside the call itself, before any frame is stepped.
  EXPECT_EQ(population->currentPid, 5);
  ASSERT_TRUE(RunFramesUntil([&] { return calls > 1; }));
  // Three and not six: a new run starts with an empty list.
  EXPECT_EQ(population->sent.size(), 3u);
}

TEST_F(BackendTools, AnyOtherBackendHostIsRefused) {
  WriteConstants("http://scores.example.com:8080/");
  auto* population = Tool<XaLeaderboardsPopulation>();
  population->startPid = 1;
  population->endPid = 3;
  auto* positions = Tool<PlayerPositionRequestTest>();
  engine::LogCapture log;
  int calls = 0;
  population->UpdateLeaderboards([&] { ++calls; });
  positions->GetPlayerPositionList([&] { ++calls; });
  // No frame was stepped, so both tools called back from inside the refused call.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(population->sent.empty());
  EXPECT_EQ(population->currentPid, -1);
  EXPECT_EQ(positions->lastRequest, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refusing the backend host 'scores.example.com'"));
}

TEST(BackendToolHosts, LoopbackOrTheNamedHostOnly) {
  struct Case {
    const char* host;
    const char* allowed;
    bool ok;
  };
  const Case cases[] = {
      {"127.0.0.1", "", true},          {"localhost", "", true},
      {"::1", "", true},                {"scores.example.com", "", false},
      {"scores.example.com", "scores.example.com", true},
      {"evil.example.com", "scores.example.com", false},
      {"", "", false},                  {"127.0.0.2", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(devtools::IsBackendHostAllowed(c.host, c.allowed), c.ok) << c.host << " / " << c.allowed;
}

TEST_F(BackendTools, PositionsAskForTheWholeRangeAndCallBackOnce) {
  auto* positions = Tool<PlayerPositionRequestTest>();
  // A start above the end gives an empty list and not a reversed one.
  positions->startPid = 7;
  positions->endPid = 5;
  EXPECT_TRUE(positions->BuildPositions().players.empty());
  positions->startPid = 5;
  positions->endPid = 7;
  const auto record = positions->BuildPositions();
  ASSERT_EQ(record.players.size(), 3u);
  EXPECT_EQ(record.players[2].playerId, "7");
  int calls = 0;
  positions->GetPlayerPositionList([&] { ++calls; });
  ASSERT_TRUE(RunFramesUntil([&] { return calls > 0; }));
  RunFramesUntil([] { return false; }, 20);
  EXPECT_EQ(calls, 1);
  ASSERT_NE(positions->lastRequest, nullptr);
  EXPECT_NE(positions->lastRequest->status, XaServerRequestsBackend::ServerRequest::RequestStatus::NotSent);
}

// The callback runs once whatever happens: with no backend to ask, and when
// the tool is gone before the answer comes.
TEST_F(BackendTools, PositionsCallBackOnceWithoutABackendAndAfterTheToolIsGone) {
  int calls = 0;
  engine::Application::SetPlaying(false);  // no backend then
  // Confirms the precondition: outside play mode there is no backend, so the callback has to come
  // at once, without a frame.
  ASSERT_EQ(XaServerRequestsBackend::instance(), nullptr);
  Tool<PlayerPositionRequestTest>()->GetPlayerPositionList([&] { ++calls; });
  // Play mode is needed again because the second half does send a request.
  engine::Application::SetPlaying(true);
  EXPECT_EQ(calls, 1);

  calls = 0;
  auto* positions = Tool<PlayerPositionRequestTest>();
  positions->startPid = 1;
  positions->endPid = 2;
  positions->GetPlayerPositionList([&] { ++calls; });
  // Taken before the tool is destroyed, since `positions` must not be read afterwards.
  const auto request = positions->lastRequest;
  // Removes the tool while the answer is still awaited, so the callback must not depend on the
  // component being alive.
  engine::DestroyImmediate(positions->GetGameObject());
  ASSERT_TRUE(RunFramesUntil([&] { return calls > 0; }));
  RunFramesUntil([] { return false; }, 20);
  EXPECT_EQ(calls, 1);
  EXPECT_NE(request->status, XaServerRequestsBackend::ServerRequest::RequestStatus::NotSent);
}

}  // namespace
