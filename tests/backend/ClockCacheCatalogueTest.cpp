// The server clock, the reply caches, the request limiter and the
// catalogue's addresses.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/crypto/UriEscape.h"
#include "src/profile/ProtoIO.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/doubles/LoopbackHttpServer.h"

namespace {

using namespace backend_test;

// --- the server clock

class ServerClockTest : public BackendTest {
 protected:
  ServerTime& Clock() { return *ServerTime::instance(); }
  bool RunUntilKnown(int frames = 600) {
    return RunFramesUntil([&] { return Clock().IsTimeKnown(); }, frames);
  }
};

TEST_F(ServerClockTest, WithoutNetworkNothingIsAskedAndTheFirstFrameWithANetworkAsks) {
  Offline();
  std::vector<engine::NetworkReachability> reported;
  Clock().onInternetStatusChanged.Add([&](engine::NetworkReachability r) { reported.push_back(r); });
  for (int i = 0; i < 30; ++i) engine::Loop::Frame(0.1f);
  EXPECT_FALSE(Clock().IsTimeKnown());
  EXPECT_FALSE(Clock().IsGettingTime());
  EXPECT_TRUE(server_->Paths().empty());
  EXPECT_TRUE(reported.empty()) << "not reachable is where it starts";

  Online();
  ASSERT_TRUE(RunUntilKnown());
  EXPECT_EQ(reported, std::vector<engine::NetworkReachability>{engine::NetworkReachability::ReachableViaLocalAreaNetwork});
  EXPECT_EQ(server_->CountOf("/client/time"), 1u);
  EXPECT_EQ(Clock().currentTime().ticks, kNowUtc) << "the backend's clock is the test's";

  // The answer advances by unscaled frame time, whatever the time scale.
  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 10; ++i) engine::Loop::Frame(0.5f);
  EXPECT_EQ(Clock().currentTime().ticks, kNowUtc + 5 * engine::TimeSpan::TicksPerSecond);
  Offline();
  engine::Loop::Frame(0.5f);
  EXPECT_TRUE(Clock().IsTimeKnown()) << "losing the network does not forget the time";
}

TEST_F(ServerClockTest, ZeroIsTheEpochAndTextThatIsNoNumberIsNoTime) {
  doubles::LoopbackHttpServer clock;
  std::string answer = " +0\n";
  std::mutex answerMutex;
  clock.Get("/client/time", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(answerMutex);
    res.set_content(answer, "text/plain");
  });
  clock.Server().set_keep_alive_timeout(0);
  ASSERT_TRUE(clock.Start());
  XaServerConstants::SetOverrides({.urlBase = clock.BaseUrl()});
  ASSERT_TRUE(RunUntilKnown());
  EXPECT_EQ(Clock().currentTime().ticks, engine::DateTime::UnixEpochTicks);

  for (const char* bad : {"", "12.5", "1,000", "0x10", "999999999999999999999", "253402300800000"}) {
    SCOPED_TRACE(bad);
    auto request = std::make_shared<Backend::ServerTimeRequest>();
    {
      std::lock_guard lock(answerMutex);
      answer = bad;
    }
    RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(request, cb); });
    EXPECT_FALSE(request->isTimeValid);
    EXPECT_EQ(request->status, RequestStatus::Error);
  }
}

TEST_F(ServerClockTest, APauseForgetsTheTimeUnlessOnlyStoppingTheAppResetsIt) {
  ASSERT_TRUE(RunUntilKnown());
  int changes = 0;
  Clock().onTimeKnownChanged.Add([&](TimeProvider&) { ++changes; });
  engine::Application::SetPaused(true);
  EXPECT_FALSE(Clock().IsTimeKnown());
  engine::Application::SetPaused(false);
  EXPECT_EQ(changes, 2) << "both the pause and the resume forget";
  ASSERT_TRUE(RunUntilKnown());
  EXPECT_EQ(server_->CountOf("/client/time"), 2u);

  Clock().securityType = ServerTime::SecurityType::OnlyStoppingTheAppResetsTime;
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  EXPECT_TRUE(Clock().IsTimeKnown());
}

TEST_F(ServerClockTest, TheBackendsToldTimeMovedAheadIsLearntAtTheNextAskAndARestartKeepsIt) {
  ASSERT_TRUE(RunUntilKnown());
  const std::int64_t hours2 = 2 * engine::TimeSpan::TicksPerHour;
  EXPECT_FALSE(server_->AdvanceToldTime(std::chrono::milliseconds(-1))) << "the told time never goes back";
  ASSERT_TRUE(server_->AdvanceToldTime(std::chrono::hours(2)));
  EXPECT_EQ(Clock().currentTime().ticks, kNowUtc) << "the game keeps its answer until it asks again";
  auto askAgain = [&] {
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    return RunUntilKnown();
  };
  ASSERT_TRUE(askAgain());
  EXPECT_EQ(Clock().currentTime().ticks, kNowUtc + hours2);

  RestartServer();
  RestartGame();
  EXPECT_EQ(server_->ToldTimeAhead(), std::chrono::hours(2));
  ASSERT_TRUE(RunUntilKnown());
  EXPECT_EQ(Clock().currentTime().ticks, kNowUtc + hours2) << "a new process asks the restarted backend";
  ASSERT_TRUE(server_->AdvanceToldTime(std::chrono::minutes(30)));
  ASSERT_TRUE(askAgain());
  EXPECT_EQ(Clock().currentTime().ticks, kNowUtc + hours2 + 30 * engine::TimeSpan::TicksPerMinute);

  // Signed requests carry the device clock's stamp: still within the window.
  auto competition = std::make_shared<Backend::ActiveCompetitionRequest>();
  RunToCallback([&](Backend::OnComplete cb) { Facade().GetActiveCompetition(competition, cb); });
  EXPECT_EQ(competition->status, RequestStatus::Success);
}

TEST_F(ServerClockTest, TheClocksSceneComponentsLeadToTheOneClockOfEachKind) {
  engine::GameObject* placed = engine::GameObject::Create("Clocks");
  placed->AddComponent<ServerTimeBehInst>();
  placed->AddComponent<LocalTimeBehInst>();
  ServerTime* server = ServerTimeBehInst::Instance();
  LocalTime* local = LocalTimeBehInst::Instance();
  ASSERT_NE(server, nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(server, ServerTime::instance());
  EXPECT_EQ(local, LocalTime::instance());
  EXPECT_EQ(TimeProvider::timeProvider(), server);
  EXPECT_EQ(engine::FindObjectsOfType<ServerTime>().size(), 1u);
  ASSERT_TRUE(RunUntilKnown());
  engine::DestroyImmediate(placed);
  EXPECT_EQ(ServerTime::instance(), server) << "the placed components are not the clocks";
  EXPECT_TRUE(server->IsTimeKnown());
  EXPECT_EQ(server_->CountOf("/client/time"), 1u);
}

TEST_F(ServerClockTest, AFailedAnswerIsAskedAgainAfterFourOrFiveSeconds) {
  server_->SetFault(Fault::Undecodable, "client/time");
  Clock();  // made at start-up by the navigation manager
  ASSERT_TRUE(RunFramesUntil([&] { return server_->CountOf("/client/time") == 1 && !Clock().IsGettingTime(); }));
  EXPECT_FALSE(Clock().IsTimeKnown());
  // In frames of a quarter second the second ask starts after 4 or 5 seconds.
  int frames = 0;
  while (!Clock().IsGettingTime() && frames < 40) {
    engine::Loop::Frame(0.25f);
    ++frames;
  }
  EXPECT_GE(frames, 16);
  EXPECT_LE(frames, 22);
  ASSERT_TRUE(RunFramesUntil([&] { return server_->CountOf("/client/time") == 2; }, 3000, 1e-3f));
  server_->SetFault(Fault::None, "client/time");
  ASSERT_TRUE(RunFramesUntil([&] { return Clock().IsTimeKnown(); }, 600, 0.25f));
}

// --- caches

class CacheTest : public BackendTest {};

TEST_F(CacheTest, TheMemoryCacheServesAtTheExpiryInstantAndDropsAfterIt) {
  XaRequestCache& cache = *XaRequestCache::instance();
  cache.Put("absent", std::any(), engine::TimeSpan::FromHours(1));
  EXPECT_TRUE(cache.cache.empty());
  cache.Put("k", engine::Bytes{1, 2}, engine::TimeSpan::FromHours(6));
  EXPECT_FALSE(cache.Get<std::string>("k").has_value()) << "another type gives none";
  EXPECT_EQ(cache.cache.size(), 1u) << "and the entry stays";
  engine::Clock::Advance(engine::TimeSpan::FromHours(6));
  EXPECT_EQ(cache.Get<engine::Bytes>("k"), (engine::Bytes{1, 2}));
  engine::Clock::Advance(engine::TimeSpan(1));
  EXPECT_FALSE(cache.Get<engine::Bytes>("k").has_value());
  EXPECT_TRUE(cache.cache.empty());
  EXPECT_EQ(XaRequestCache::FormatTimeSpan(engine::TimeSpan::FromHours(6)), "06:00:00");
  EXPECT_EQ(XaRequestCache::FormatTimeSpan(engine::TimeSpan::FromSeconds(93784)), "1.02:03:04");
}

TEST_F(CacheTest, TheFileCacheExpiresAtTheInstantReplacesInPlaceAndOutlivesARestart) {
  XaRequestFileCache& cache = *XaRequestFileCache::instance();
  cache.Put("a", engine::AsBytes("one"), engine::TimeSpan::FromMinutes(5));
  cache.Put("b", engine::AsBytes("two"), engine::TimeSpan::FromMinutes(5));
  cache.Put("a", engine::AsBytes("three"), engine::TimeSpan::FromMinutes(10));
  ASSERT_EQ(cache.Count(), 2u);
  EXPECT_EQ(cache.cache.requests[0].key, "a") << "a key put again keeps its place";
  EXPECT_EQ(cache.GetTimeToLive("a").ticks, engine::TimeSpan::FromMinutes(10).ticks);
  EXPECT_EQ(cache.GetTimeToLive("none").ticks, 0);

  RestartGame();
  XaRequestFileCache& reloaded = *XaRequestFileCache::instance();
  EXPECT_EQ(reloaded.Get("a"), engine::ToBytes("three"));
  engine::Clock::Advance(engine::TimeSpan::FromMinutes(5));
  EXPECT_FALSE(reloaded.Get("b").has_value()) << "expired at the very instant";
  EXPECT_EQ(reloaded.Count(), 1u);
  RestartGame();
  EXPECT_EQ(XaRequestFileCache::instance()->Count(), 1u) << "the removal was saved";
}

TEST_F(CacheTest, AnUnreadableCacheFileIsReplacedByAnEmptyOne) {
  std::ofstream(data_ / "requestFileCache.bytes", std::ios::binary) << std::string("\xff\xff\xff", 3);
  engine::Preferences::Close();
  XaRequestFileCache& cache = *XaRequestFileCache::instance();
  EXPECT_EQ(cache.Count(), 0u);
  std::optional<ProtoModels::RequestCache> stored;
  EXPECT_TRUE(ProtoIO::LoadFromFile<ProtoModels::RequestCache>("requestFileCache.bytes", stored));
}

// --- the limiter

TEST_F(CacheTest, TheLimiterRunsFourAtOnceAndStartsTheFifthWhenOneEnds) {
  XaRequestLimitter& limiter = *XaRequestLimitter::instance();
  int completed = 0;
  std::vector<Backend::RequestPtr> requests;
  for (int i = 0; i < 5; ++i) {
    auto request = std::make_shared<Backend::ServerTimeRequest>();
    request->onComplete = [&](const Backend::RequestPtr&) { ++completed; };
    requests.push_back(request);
    limiter.Add(request);
  }
  engine::Loop::Frame(1.0f / 60.0f);
  EXPECT_EQ(limiter.runningRequests.size(), 4u);
  EXPECT_EQ(limiter.pendingRequests.size(), 1u);
  bool sawFifthStart = false;
  for (int frame = 0; frame < 3000 && completed < 5; ++frame) {
    const int before = completed;
    engine::Loop::Frame(1.0f / 60.0f);
    EXPECT_LE(limiter.runningRequests.size(), 4u);
    if (before == 0 && completed > 0) {
      EXPECT_TRUE(limiter.pendingRequests.empty()) << "the fifth starts in the update that found one finished";
      sawFifthStart = true;
    }
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(sawFifthStart);
  EXPECT_EQ(completed, 5);
  for (const auto& request : requests) EXPECT_EQ(request->status, RequestStatus::Success);
}

TEST_F(CacheTest, StoppedRequestsNeverCallBack) {
  XaRequestLimitter& limiter = *XaRequestLimitter::instance();
  EXPECT_EQ(limiter.GetGroupId(), 0);
  const int group = limiter.GetGroupId();
  EXPECT_EQ(group, 1);
  int calls = 0;
  auto grouped = std::make_shared<Backend::ServerTimeRequest>();
  grouped->groupId = group;
  grouped->onComplete = [&](const Backend::RequestPtr&) { ++calls; };
  auto single = std::make_shared<Backend::ServerTimeRequest>();
  single->onComplete = [&](const Backend::RequestPtr&) { ++calls; };
  limiter.Add(grouped);
  limiter.Add(single);
  engine::Loop::Frame(1.0f / 60.0f);
  limiter.StopRequestsWithGroup(group);
  limiter.StopRequest(single);
  EXPECT_FALSE(single->onComplete);
  EXPECT_TRUE(grouped->onComplete) << "a group stop leaves the callback";
  for (int i = 0; i < 30; ++i) engine::Loop::Frame(1.0f / 60.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(limiter.runningRequests.empty());
}

TEST_F(CacheTest, AStoppedRequestEndsItsTransfer) {
  // The backend holds every time request until it stops.
  server_->SetFaultDelay(std::chrono::minutes(10));
  server_->SetFault(Fault::Delay, "client/time");
  XaRequestLimitter& limiter = *XaRequestLimitter::instance();
  engine::HttpClient& http = engine::HttpClient::Shared();
  const std::size_t before = http.ActiveCount();
  auto single = std::make_shared<Backend::ServerTimeRequest>();
  auto grouped = std::make_shared<Backend::ServerTimeRequest>();
  grouped->groupId = limiter.GetGroupId();
  limiter.Add(single);
  limiter.Add(grouped);
  ASSERT_TRUE(RunFramesUntil([&] { return server_->CountOf("/client/time") == 2; }));
  EXPECT_EQ(http.ActiveCount(), before + 2);
  limiter.StopRequest(single);
  EXPECT_EQ(http.ActiveCount(), before + 1) << "a single stop ends its transfer";
  limiter.StopRequestsWithGroup(grouped->groupId);
  EXPECT_EQ(http.ActiveCount(), before) << "a group stop too";
  engine::Loop::Frame(1.0f / 60.0f);
  EXPECT_EQ(single->status, RequestStatus::NotSent);
  EXPECT_EQ(grouped->status, RequestStatus::NotSent);
}

// --- the catalogue's addresses

std::vector<std::string> Keys(const std::string& url) {
  std::vector<std::string> keys;
  std::size_t at = url.find('?');
  while (at != std::string::npos) {
    const std::size_t end = url.find('&', at + 1);
    const std::string param = url.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    keys.push_back(param.substr(0, param.find('=')));
    at = end;
  }
  return keys;
}

std::string Value(const std::string& url, const std::string& key) {
  const std::size_t at = url.find((url.find("?" + key + "=") != std::string::npos ? "?" : "&") + key + "=");
  if (at == std::string::npos) return "<none>";
  const std::size_t start = at + key.size() + 2;
  const std::size_t end = url.find('&', start);
  return *engine::UriUnescape(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

using Names = std::vector<std::string>;
Names Framed(Names own) {
  Names all{"timestamp", "run_platform"};
  all.insert(all.end(), own.begin(), own.end());
  all.push_back("ap");
  all.push_back("sig");
  return all;
}

class CatalogueTest : public BackendTest {};

TEST_F(CatalogueTest, RequestsSendTheirKeysInOrder) {
  auto lead = std::make_shared<Backend::LeaderboardsRequest>(3, "IT");
  lead->SetPid("p1");
  const std::string leadUrl = lead->GetUrl();
  EXPECT_EQ(Keys(leadUrl), Framed({"app", "pid", "sR", "country", "res", "distAroundPlayer", "topEntries",
                                   "leadTotalEntries", "lv", "e"}));
  EXPECT_EQ(Value(leadUrl, "lv"), "3");
  EXPECT_EQ(Value(leadUrl, "e"), "10");
  EXPECT_NE(leadUrl.find("comp/lead?"), std::string::npos);

  auto update = std::make_shared<Backend::UpdateRequest>(2, "", "IT");
  update->nonce = "n1";
  EXPECT_EQ(Keys(update->GetUrl()), Framed({"app", "pid", "sR", "c", "nonce", "rank2", "lv", "s"}));
  EXPECT_EQ(Value(update->GetUrl(), "s"), "0");
  update->SetScore(-1);
  update->SetImageUrl(std::nullopt);
  update->room = "";
  EXPECT_EQ(Keys(update->GetUrl()), Framed({"app", "pid", "sR", "c", "nonce", "rank2", "lv"}));

  auto upload = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
  upload->nonce = "n";
  EXPECT_EQ(Keys(upload->GetUrl()), Framed({"app", "pid", "nonce"}));
  upload->SetVersionInfo(0, "");
  EXPECT_EQ(Keys(upload->GetUrl()), Framed({"app", "pid", "nonce", "snapshotId", "snapshotGUID"}));
  upload->body = "not base64!";
  EXPECT_EQ(upload->GetRequestData()->files.size(), 0u) << "an undecodable body gives an empty record";

  auto positions = std::make_shared<Backend::AppDataPositionsRequest>();
  EXPECT_EQ(Value(positions->GetUrl(), "name"), "");
  positions->AddNames({"a", "b"});
  EXPECT_EQ(Value(positions->GetUrl(), "name"), "a,b");

  auto challenges = std::make_shared<Backend::GetUserChallenges>();
  const std::string challengesUrl = challenges->GetUrl();
  EXPECT_EQ(Keys(challengesUrl), Framed({"app", "order_by", "limit", "page"}));
  EXPECT_EQ(Value(challengesUrl, "order_by"), "created_date");
  EXPECT_EQ(Value(challengesUrl, "limit"), "30");
  challenges->filterTimeRange = Backend::GetUserChallenges::TimeRange::Week;
  challenges->overridePlayerId = "other";
  challenges->searchType = Backend::GetUserChallenges::SearchType::LevelsForPlayer;
  EXPECT_EQ(Value(challenges->GetUrl(), "time_filter_days"), "7");
  EXPECT_EQ(Value(challenges->GetUrl(), "playerId"), "other");
  EXPECT_NE(challenges->GetUrl().find("getchallengesforplayer?"), std::string::npos);

  auto report = std::make_shared<Backend::UserChallengeReportScore>(1, "Ann", "IT");
  report->SetScore(77, 0.5);
  report->SetImageUrl(std::nullopt);
  EXPECT_EQ(Value(report->GetUrl(), "Score1"), "77");
  EXPECT_EQ(Value(report->GetUrl(), "score"), "77");
  EXPECT_EQ(Value(report->GetUrl(), "Score2"), "0.5");
  EXPECT_EQ(Value(report->GetUrl(), "imageUrl"), "");

  auto friends = std::make_shared<Backend::XaServerGetFriendProfiles>(Names{"player.bytes", "stats.bytes"});
  EXPECT_EQ(Keys(friends->GetUrl()),
            (Names{"timestamp", "run_platform", "app", "pid", "ap", "filename", "filename", "sig"}))
      << "list keys follow the public key";
}

// Every request class, each with every optional input set so that all its
// keys are sent: its path and its keys in order.
TEST_F(CatalogueTest, EveryEndpointClassSendsItsKeysInItsOrder) {
  struct Row {
    const char* name;
    std::function<std::string()> url;
    std::string path;  // "" for a class with no address of the backend
    Names keys;
  };
  const Names none;
  auto plain = [](Names own) {
    Names all{"timestamp", "run_platform"};
    all.insert(all.end(), own.begin(), own.end());
    return all;
  };
  auto withPid = [](auto request) {
    request->SetPid("p1");
    return request;
  };
  const std::vector<Row> rows = {
      {"LeaderboardsRequest", [&] { return withPid(std::make_shared<Backend::LeaderboardsRequest>(3, "IT"))->GetUrl(); },
       "comp/lead",
       Framed({"app", "pid", "sR", "country", "res", "distAroundPlayer", "topEntries", "leadTotalEntries", "lv", "e"})},
      {"SegmentedLeaderboardsRequest",
       [&] { return withPid(std::make_shared<Backend::SegmentedLeaderboardsRequest>(3, "IT"))->GetUrl(); },
       "comp/segmentedLead",
       Framed({"app", "pid", "sR", "country", "res", "distAroundPlayer", "topEntries", "maxEntriesPerLead",
               "leadTotalEntries", "lv", "e"})},
      {"GetPrizesRequest", [&] { return withPid(std::make_shared<Backend::GetPrizesRequest>(3, "IT"))->GetUrl(); },
       "comp/getPrizes",
       Framed({"app", "pid", "sR", "country", "distAroundPlayer", "topEntries", "leadTotalEntries", "leadType"})},
      {"GetPrizesRequestCombinationLead",
       [&] { return withPid(std::make_shared<Backend::GetPrizesRequestCombinationLead>(3, "IT"))->GetUrl(); },
       "comp/getPrizes",
       Framed({"app", "pid", "sR", "country", "distAroundPlayer", "topEntries", "leadTotalEntries",
               "maxEntriesPerLead", "leadType"})},
      {"AckPrizesRequest", [&] { return withPid(std::make_shared<Backend::AckPrizesRequest>())->GetUrl(); },
       "comp/ackPrizes", Framed({"app", "pid"})},
      {"ActiveCompetitionRequest", [] { return std::make_shared<Backend::ActiveCompetitionRequest>()->GetUrl(); },
       "comp/active", Framed({"app"})},
      {"UpdateRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::UpdateRequest>(2, "Ann", "IT"));
         r->nonce = "n1";
         r->SetImageUrl("https://img/a.png");
         r->room = "r1";
         return r->GetUrl();
       },
       "comp/update", Framed({"app", "pid", "sR", "c", "nonce", "rank2", "lv", "n", "s", "image", "room"})},
      {"GetPlayerPositionsRequest",
       [&] { return withPid(std::make_shared<Backend::GetPlayerPositionsRequest>())->GetUrl(); },
       "comp/getPositions", Framed({"app", "pid", "res"})},
      {"AppDataPositionsRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::AppDataPositionsRequest>());
         r->AddName("a");
         return r->GetUrl();
       },
       "getposition", Framed({"app", "pid", "name"})},
      {"OnlineEventsRequest",
       [] {
         auto r = std::make_shared<Backend::OnlineEventsRequest>();
         r->showUnpublished = true;
         r->includeOld = true;
         return r->GetUrl();
       },
       "getonlineevents", Framed({"app", "showUnpublished", "includeOld"})},
      {"EventLeadRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::EventLeadRequest>());
         r->eventId = "e1";
         return r->GetUrl();
       },
       "geteventslead", Framed({"app", "res", "PlayerId", "Eventid"})},
      {"EventScoreUpdateRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::EventScoreUpdateRequest>(1, "Ann", "IT"));
         r->eventId = "e1";
         r->nonce = "n1";
         return r->GetUrl();
       },
       "updatechallengescore",
       Framed({"app", "res", "PlayerId", "Eventid", "Score1", "Score2", "player_name", "player_rank", "player_flag",
               "imageUrl", "nonce"})},
      {"LikeReplayRequest",
       [] {
         auto r = std::make_shared<Backend::LikeReplayRequest>();
         r->playerId = "p1";
         r->eventId = "e1";
         r->SetNonce("n1");
         return r->GetUrl();
       },
       "likereplay", Framed({"app", "playerId", "eventId", "nonce"})},
      {"UploadLeadDataRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::UploadLeadDataRequest>());
         r->eventId = "e1";
         r->dataId = "d1";
         r->nonce = "n1";
         return r->GetUrl();
       },
       "savedata", Framed({"gameName", "eventId", "playerId", "DataId", "nonce"})},
      {"XaServerPlayerMessages", [&] { return withPid(std::make_shared<Backend::XaServerPlayerMessages>())->GetUrl(); },
       "messages/getMessages", Framed({"app", "pid"})},
      {"XaServerMarkMessagesAsRead",
       [&] { return withPid(std::make_shared<Backend::XaServerMarkMessagesAsRead>("1,2"))->GetUrl(); },
       "messages/markAsRead", Framed({"app", "pid", "requestIds"})},
      {"AppMessagesRequest", [&] { return withPid(std::make_shared<Backend::AppMessagesRequest>())->GetUrl(); },
       "getMessage", Framed({"app", "playerID"})},
      {"EventMessagesRequest", [&] { return withPid(std::make_shared<Backend::EventMessagesRequest>())->GetUrl(); },
       "messageforevent", Framed({"app", "playerId"})},
      {"UpdateAppMessageRead", [&] { return withPid(std::make_shared<Backend::UpdateAppMessageRead>("m1"))->GetUrl(); },
       "updateMessage", Framed({"message_id", "pid"})},
      {"CreateAppMessagesRequest",
       [&] { return withPid(std::make_shared<Backend::CreateAppMessagesRequest>("hi"))->GetUrl(); }, "insertMessage",
       Framed({"app", "player_id", "message_body"})},
      {"FacebookInviteFriends", [&] { return withPid(std::make_shared<Backend::FacebookInviteFriends>())->GetUrl(); },
       "facebook/getInvitableFriends", Framed({"app", "pid", "pages"})},
      {"FacebookPlayingFriends", [&] { return withPid(std::make_shared<Backend::FacebookPlayingFriends>())->GetUrl(); },
       "facebook/getPlayingFriends", Framed({"app", "pid"})},
      {"PlayerProfileRequest", [&] { return withPid(std::make_shared<Backend::PlayerProfileRequest>())->GetUrl(); },
       "facebook/getPlayerProfile", Framed({"app", "pid"})},
      {"XaServerGetFriendProfiles",
       [&] { return withPid(std::make_shared<Backend::XaServerGetFriendProfiles>(Names{"a", "b"}))->GetUrl(); },
       "cs/getProfiles", Names{"timestamp", "run_platform", "app", "pid", "ap", "filename", "filename", "sig"}},
      {"GetCloudSyncDataRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::GetCloudSyncDataRequest>());
         r->nonce = "n1";
         return r->GetUrl();
       },
       "cs/get", Framed({"app", "pid", "nonce"})},
      {"UpdateCloudSyncDataRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::UpdateCloudSyncDataRequest>());
         r->nonce = "n1";
         r->SetVersionInfo(0, "g");
         return r->GetUrl();
       },
       "cs/update", Framed({"app", "pid", "nonce", "snapshotId", "snapshotGUID"})},
      {"UploadChallengeRequest",
       [&] {
         auto r = withPid(std::make_shared<Backend::UploadChallengeRequest>());
         r->SetNonce("n1");
         r->creatorName = "Ann";
         r->creatorCountry = "IT";
         r->creatorAvatarUrl = "https://img/a.png";
         return r->GetUrl();
       },
       "createuserchallenge",
       Framed({"app", "creator", "title", "stageId", "nonce", "version", "max_challenge_score", "creator_name",
               "creator_country", "creator_avatar_url"})},
      {"GetUserChallenges",
       [&] {
         auto r = withPid(std::make_shared<Backend::GetUserChallenges>());
         r->filterTimeRange = Backend::GetUserChallenges::TimeRange::Day;
         return r->GetUrl();
       },
       "getuserchallenge", Framed({"app", "order_by", "limit", "page", "playerId", "time_filter_days"})},
      {"GetUserChallenge",
       [&] {
         auto r = withPid(std::make_shared<Backend::GetUserChallenge>());
         r->SetNonce("n1");
         r->challengeId = "c1";
         return r->GetUrl();
       },
       // Sends the player id and the nonce it is given (see Endpoints.h).
       "getchallengefromid", Framed({"challengeId", "playerId", "nonce"})},
      {"UserChallengeReportScore",
       [&] {
         auto r = withPid(std::make_shared<Backend::UserChallengeReportScore>(1, "Ann", "IT"));
         r->challengeId = "c1";
         r->SetNonce("n1");
         return r->GetUrl();
       },
       "uploadleaderboard",
       Framed({"app", "res", "playerId", "challengeId", "Score1", "Score2", "player_name", "player_rank", "player_flag",
               "imageUrl", "score", "nonce"})},
      {"LikeUserChallengeRequest",
       [] {
         auto r = std::make_shared<Backend::LikeUserChallengeRequest>();
         r->challengeId = "c1";
         r->SetNonce("n1");
         return r->GetUrl();
       },
       "setlikelevel", Framed({"challengeId", "nonce"})},
      {"RateUserChallengeRequest",
       [] {
         auto r = std::make_shared<Backend::RateUserChallengeRequest>();
         r->challengeId = "c1";
         r->SetNonce("n1");
         return r->GetUrl();
       },
       "setratinglevel", Framed({"challengeId", "rating", "nonce"})},
      {"UserChallengeIncrementDownloadRequest",
       [] {
         auto r = std::make_shared<Backend::UserChallengeIncrementDownloadRequest>();
         r->challengeId = "c1";
         r->SetNonce("n1");
         return r->GetUrl();
       },
       "incDownloadCount", Framed({"challengeId", "nonce"})},
      {"ReportChallenge",
       [&] {
         auto r = withPid(std::make_shared<Backend::ReportChallenge>());
         r->challengeId = "c1";
         r->message = "rude";
         return r->GetUrl();
       },
       "createchallengereport", Framed({"challengeId", "reporterId", "message"})},
      {"ExchangeCurrencyRequest",
       // Changes currency: signed like the others (see Endpoints.h).
       [] { return std::make_shared<Backend::ExchangeCurrencyRequest>(2.5, " EUR ")->GetUrl(); }, "ia/exchange",
       Framed({"currency", "amount"})},
      {"NonceRequest", [] { return std::make_shared<Backend::NonceRequest>()->GetUrl(); }, "client/nonce", plain({})},
      {"ServerTimeRequest", [] { return std::make_shared<Backend::ServerTimeRequest>()->GetUrl(); }, "client/time",
       plain({})},
      {"IdRequest",
       [] {
         auto r = std::make_shared<Backend::IdRequest>();
         r->fbId = "f1";
         r->facebookId("f1-app");
         r->gId = "g1";
         return r->GetUrl();
       },
       "users/getId", Framed({"installId", "app", "fbId", "fbIdForApp", "gId"})},
      {"IdRequest as constructed", [] { return std::make_shared<Backend::IdRequest>()->GetUrl(); }, "users/getId",
       Framed({"installId", "app"})},
      {"LeaderboardDataRequest",
       [] {
         return std::make_shared<Backend::LeaderboardDataRequest<ProtoModels::StatusMessage>>(
                    XaServerConstants::instance()->urlBase + "replays/r1")
             ->GetUrl();
       },
       "replays/r1", none},
      {"FacebookLoginRequest", [] { return std::make_shared<Backend::FacebookLoginRequest>()->GetUrl(); }, "", none},
  };
  const std::string base = XaServerConstants::instance()->urlBase;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string url = row.url();
    if (row.path.empty()) {
      EXPECT_EQ(url, "");
      continue;
    }
    EXPECT_EQ(url.substr(0, url.find('?')), base + row.path);
    EXPECT_EQ(Keys(url), row.keys);
    if (row.keys.empty()) {
      EXPECT_EQ(url.find('?'), std::string::npos) << "no query at all";
    }
    const bool signedAddress = !row.keys.empty() && row.keys.back() == "sig";
    EXPECT_EQ(url.find("&ap=") != std::string::npos, signedAddress);
  }
}

TEST_F(CatalogueTest, TheReadOfTheCloudSaveAsksForSnapshotsOnlyInSnapshotMode) {
  auto read = std::make_shared<Backend::GetCloudSyncDataRequest>();
  read->SetVersionInfo(4, "g");
  read->nonce = "n";
  EXPECT_EQ(Keys(read->GetUrl()), Framed({"app", "pid", "nonce"}));
  std::ofstream(assets_ / "Config.json") << R"({"cloudSyncType": "XaSnapshotCloudSync"})";
  RestartGame();
  auto snapshot = std::make_shared<Backend::GetCloudSyncDataRequest>();
  EXPECT_EQ(Value(snapshot->GetUrl(), "addSnapshotInfo"), "true");
}

TEST_F(CatalogueTest, ARequestWithoutSettingsOrAddressEndsWithErrorWithoutSending) {
  auto login = std::make_shared<Backend::FacebookLoginRequest>();
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(login, cb); });
  EXPECT_EQ(login->status, RequestStatus::Error);

  std::filesystem::remove(assets_ / "XaServerAssets" / "XaServerConstants.json");
  RestartGame();
  auto time = std::make_shared<Backend::ServerTimeRequest>();
  RunToCallback([&](Backend::OnComplete cb) { Facade().ExecuteRequest(time, cb); });
  EXPECT_EQ(time->status, RequestStatus::Error);
  EXPECT_TRUE(server_->Paths().empty());
}

}  // namespace
