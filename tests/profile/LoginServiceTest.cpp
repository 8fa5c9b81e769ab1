/*
 * Runs the client's login against a login service started for the test, over real HTTP requests. A
 * login first fetches a nonce, then sends the refresh token if it has one, and falls back to the
 * device id with a new nonce when that is refused. The service records the requests and can be
 * told to fail at a chosen endpoint, so tests compare the paths called, the reply seen by the user
 * object and the login stored on disk. Requests advance only while frames run, so each test pumps
 * frames until its callback or completion condition holds.
 */
#include "src/profile/GameServices.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaUser.h"
#include "servers/login/LoginService.h"
#include "tests/doubles/LoopbackHttpServer.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using servers::LoginService;
using profile_test::ProfileTest;
using namespace XarvelGames::GameServices;

using Endpoint = LoginService::Endpoint;
using Fault = LoginService::Fault;

class LoginServiceTest : public ProfileTest {
 protected:
  // The base fixture has to be set up before a configuration can be written, and the service must
  // be running before its address is known.
  void SetUp() override {
    ProfileTest::SetUp();
    ASSERT_TRUE(service.Start());
    Configure(service.BaseUrl());
  }

  // The one-second total limit keeps the slow-reply case short; tests that need other limits or
  // another address call this again before the configuration is read.
  void Configure(const std::string& baseUrl, double connectSeconds = 5, double totalSeconds = 1) {
    nlohmann::json config = {{"servicesApiConfig",
                              {{"baseURL", baseUrl},
                               {"publicKey", service.PublicKey()},
                               {"privateKey", "never-sent"},
                               {"connectTimeoutSeconds", connectSeconds},
                               {"timeoutSeconds", totalSeconds}}}};
    WriteConfig(config.dump());
  }

  // Runs one ReloginUser to its callback; the number of callbacks seen.
  int Relogin(XaUser& user) {
    int calls = 0;
    user.ReloginUser([&](XaUser& done) {
      EXPECT_EQ(&done, &user);
      ++calls;
    });
    // The wait ends once a callback has been seen, so a result of 1 also means that no second
    // callback came in the same frame.
    EXPECT_TRUE(RunFramesUntil([&] { return calls > 0; }));
    return calls;
  }

  std::optional<ProtoModels::XaUserLogin> StoredLogin() {
    std::optional<ProtoModels::XaUserLogin> stored;
    // The result of the load is not needed, because a failed load leaves the record absent and the
    // caller then gets nullopt.
    ProtoIO::LoadFromFile("l.byte", stored);
    return stored;
  }

  LoginService service{"pk-test-1"};
};

TEST_F(LoginServiceTest, AFirstLoginUsesTheDeviceIdAndLaterOnesTheRefreshToken) {
  XaUser user;
  EXPECT_EQ(Relogin(user), 1);
  const std::optional<LoginService::Account> account = service.AccountForDevice(user.deviceId());
  ASSERT_TRUE(account.has_value());
  EXPECT_TRUE(user.isLoggedIn());
  EXPECT_EQ(user.userId(), account->userId);
  EXPECT_EQ(user.userAccessToken(), account->accessToken);
  EXPECT_EQ(user.model.refreshToken, account->refreshToken);
  // The login time is kept in local time, so the expected value is the fixed UTC time plus the
  // test's offset.
  EXPECT_EQ(user.lastRelogginTime.ticks, profile_test::kNowUtc + profile_test::kLocalOffset);
  EXPECT_EQ(StoredLogin()->accessToken, account->accessToken);

  std::vector<servers::RecordedRequest> requests = service.Requests();
  ASSERT_EQ(service.Paths(), (std::vector<std::string>{"/auth/nonce", "/auth/deviceid"}));
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_FALSE(requests[0].HasHeader("Authorization"));
  EXPECT_FALSE(requests[0].HasHeader("NonceSecurity"));
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].Header("Authorization"), "XaA pk-test-1");
  EXPECT_EQ(requests[1].Header("NonceSecurity").rfind("nonce-", 0), 0u) << "the nonce the service issued";
  EXPECT_EQ(requests[1].body, "{\"device_id\":\"" + user.deviceId() + "\"}");
  EXPECT_FALSE(requests[1].HasHeader("Content-Type"));

  // Clearing the list lets the second login's requests be indexed from 0 again.
  service.ClearRequests();
  // Moving the clock by 31 minutes makes the second login stamp differ from the first, which the
  // last check of this test relies on.
  engine::Clock::Advance(engine::TimeSpan(0, 31, 0));
  EXPECT_EQ(Relogin(user), 1);
  ASSERT_EQ(service.Paths(), (std::vector<std::string>{"/auth/nonce", "/auth/refresh"}));
  requests = service.Requests();
  // The nonce member of the body stays empty; the nonce itself goes in the NonceSecurity header.
  EXPECT_EQ(requests[1].body, "{\"nonce\":\"\",\"refresh_token\":\"" + account->refreshToken + "\"}");
  EXPECT_EQ(requests[1].Header("Authorization"), "XaA pk-test-1");
  EXPECT_TRUE(user.isLoggedIn());
  EXPECT_EQ(user.model.refreshToken, account->refreshToken);
  EXPECT_EQ(user.userAccessToken(), service.AccountForDevice(user.deviceId())->accessToken);
  // A refresh brings a new access token but keeps the refresh token, so the account copied before
  // it has the old access token.
  EXPECT_NE(user.userAccessToken(), account->accessToken);
  EXPECT_EQ(user.lastRelogginTime.ticks, profile_test::kNowUtc + profile_test::kLocalOffset +
                                             engine::TimeSpan(0, 31, 0).ticks);
}

TEST_F(LoginServiceTest, EachLoginCallCarriesAFreshNonceInItsHeader) {
  XaUser user;
  Relogin(user);
  Relogin(user);
  const std::vector<servers::RecordedRequest> requests = service.Requests();
  // Two logins of two requests each: 0 and 2 fetch the nonces, 1 and 3 are the login calls that
  // carry them.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_FALSE(requests[1].Header("NonceSecurity").empty());
  EXPECT_FALSE(requests[3].Header("NonceSecurity").empty());
  EXPECT_NE(requests[1].Header("NonceSecurity"), requests[3].Header("NonceSecurity"));
}

TEST_F(LoginServiceTest, ARejectedRefreshFallsBackToTheDeviceId) {
  XaUser user;
  user.model.refreshToken = "unknown-to-the-service";
  user.Save();
  EXPECT_EQ(Relogin(user), 1);
  // The fallback does not reuse the nonce of the refused refresh; it fetches its own, which gives
  // four requests.
  EXPECT_EQ(service.Paths(),
            (std::vector<std::string>{"/auth/nonce", "/auth/refresh", "/auth/nonce", "/auth/deviceid"}));
  EXPECT_TRUE(user.isLoggedIn());
  EXPECT_EQ(user.model.refreshToken, service.AccountForDevice(user.deviceId())->refreshToken);
}

TEST_F(LoginServiceTest, ABlankRefreshTokenGoesStraightToTheDeviceId) {
  XaUser user;
  // A token of spaces only is treated like none, so no refresh is tried.
  user.model.refreshToken = "  ";
  EXPECT_EQ(Relogin(user), 1);
  EXPECT_EQ(service.Paths(), (std::vector<std::string>{"/auth/nonce", "/auth/deviceid"}));
}

TEST_F(LoginServiceTest, AFailedLoginIsNeverASuccessAndKeepsTheRefreshToken) {
  const Fault faults[] = {Fault::Unauthorized, Fault::EmptyBody, Fault::MissingKeys, Fault::BlankValues, Fault::Slow};
  // The delay of 4 seconds is well over the configured total of 1 second, so the slow fault ends
  // as a timeout.
  service.SetSlowDelay(std::chrono::milliseconds(4'000));
  for (Fault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    // Both endpoints get the fault, because otherwise the device-id fallback would succeed after
    // the failed refresh.
    service.SetFault(Endpoint::Refresh, fault);
    service.SetFault(Endpoint::DeviceId, fault);
    XaUser user;
    user.model.refreshToken = "keep-me";
    user.model.userId = "u-old";
    // An old access token is present at the start, so the user would still count as logged in if a
    // failed login did not clear it, in memory and in the file.
    user.model.accessToken = "old-access";
    const std::string device = user.deviceId();

    EXPECT_EQ(Relogin(user), 1);
    EXPECT_FALSE(user.isLoggedIn());
    EXPECT_EQ(user.model.refreshToken, "keep-me");
    EXPECT_EQ(user.deviceId(), device);
    EXPECT_EQ(user.lastRelogginTime.ticks, 0) << "no login time is stamped";
    EXPECT_EQ(StoredLogin()->refreshToken, "keep-me");
    EXPECT_EQ(StoredLogin()->accessToken, "");
  }
}

TEST_F(LoginServiceTest, WithoutANonceNoLoginCallIsSent) {
  const Fault faults[] = {Fault::EmptyBody, Fault::MissingKeys, Fault::BlankValues, Fault::Unauthorized};
  for (Fault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    service.SetFault(Endpoint::Nonce, fault);
    service.ClearRequests();
    XaUser user;
    user.model.refreshToken = "r";
    EXPECT_EQ(Relogin(user), 1);
    EXPECT_FALSE(user.isLoggedIn());
    EXPECT_EQ(service.Paths(), (std::vector<std::string>{"/auth/nonce", "/auth/nonce"}))
        << "the refresh and the device-id login each stop after their nonce";
  }
}

TEST_F(LoginServiceTest, ARequestThatCannotConnectEndsWithAnError) {
  doubles::StalledListener stalled;
  // The connect limit of 0.2 seconds is far below the total of 5, so it is the one that ends the
  // attempt.
  Configure(stalled.BaseUrl(), 0.2, 5);
  XaUser user;
  EXPECT_EQ(Relogin(user), 1);
  EXPECT_FALSE(user.isLoggedIn());

  // A single request is run as well, because the login callback does not show the status or the
  // error text.
  auto nonce = API::NonceRequest(APIConfig::FromConfiguration());
  XaGameServices::instance()->Run(nonce);
  ASSERT_TRUE(RunFramesUntil([&] { return nonce->isComplete(); }));
  EXPECT_EQ(nonce->status(), RequestStatus::Error);
  ASSERT_TRUE(nonce->error().has_value());
  EXPECT_FALSE(nonce->error()->empty());
}

TEST_F(LoginServiceTest, OneLoginRunsAtATime) {
  XaUser user;
  int first = 0, second = 0;
  user.ReloginUser([&](XaUser&) { ++first; });
  EXPECT_TRUE(user.isLoginRunning());
  // The second call arrives while the first login is still running. It joins that login instead of
  // starting another: both callbacks are called once, and only one pair of requests is sent.
  user.ReloginUser([&](XaUser&) { ++second; });
  ASSERT_TRUE(RunFramesUntil([&] { return first > 0 && second > 0; }));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(user.isLoginRunning());
  EXPECT_EQ(service.Paths(), (std::vector<std::string>{"/auth/nonce", "/auth/deviceid"}));
  EXPECT_TRUE(user.isLoggedIn());
}

TEST_F(LoginServiceTest, TokensNeverReachTheLog) {
  engine::LogCapture log;
  XaUser user;
  Relogin(user);
  Relogin(user);
  // The first two logins go through the device id and then the refresh token; with both endpoints
  // now refusing, the third covers what is logged on failure.
  service.SetFault(Endpoint::Refresh, Fault::Unauthorized);
  service.SetFault(Endpoint::DeviceId, Fault::Unauthorized);
  Relogin(user);
  const std::vector<std::string> tokens = service.IssuedTokens();
  // Without this check the search below would pass on an empty list of tokens.
  ASSERT_GE(tokens.size(), 4u);
  for (const engine::LogEntry& entry : log.Entries()) {
    for (const std::string& token : tokens) EXPECT_EQ(entry.text.find(token), std::string::npos) << entry.text;
    EXPECT_EQ(entry.text.find(service.PublicKey()), std::string::npos) << entry.text;
  }
}

TEST_F(LoginServiceTest, ABaseAddressWithoutATrailingSlashLosesItsLastSegment) {
  // Relative addresses replace whatever follows the last slash of the base, so "v1" is dropped and
  // "auth/nonce" takes its place, while "v1/" below is kept as a folder.
  Configure(service.BaseUrl() + "v1");
  APIRequest request(APIConfig::FromConfiguration());
  EXPECT_EQ(request.GetURI("auth/nonce"), service.BaseUrl() + "auth/nonce");
  Configure(service.BaseUrl() + "v1/");
  // The configuration was already loaded for the first request, so the loop is reset and the
  // resource root set again to have the new text read.
  engine::Loop::Reset();
  engine::Resources::SetRoot(assets_.Path());
  APIRequest nested(APIConfig::FromConfiguration());
  EXPECT_EQ(nested.GetURI("auth/nonce"), service.BaseUrl() + "v1/auth/nonce");
}

TEST_F(LoginServiceTest, TwoLoginsStartedInOneFrameFinishIndependently) {
  const APIConfig config = APIConfig::FromConfiguration();
  XaGameServices* runner = XaGameServices::instance();
  int done = 0;
  // Each request has its own arguments and device, while all share one runner and one counter. The
  // shared pointers stay in this test, so the responses can be read after completion.
  auto make = [&](const char* device) {
    LoginRequest::LoginArgs args;
    args.gs = runner;
    args.config = config;
    args.deviceId = device;
    args.onComplete = [&](LoginRequest&) { ++done; };
    return std::make_shared<LoginRequest>(std::move(args));
  };
  auto a = make("device-a");
  auto b = make("device-b");
  a->Run();
  b->Run();
  ASSERT_TRUE(RunFramesUntil([&] { return done == 2; }));
  ASSERT_EQ(a->status(), RequestStatus::Success);
  ASSERT_EQ(b->status(), RequestStatus::Success);
  EXPECT_EQ(a->response()->authMethod, AuthMethod::DeviceId);
  EXPECT_EQ(a->response()->userId, service.AccountForDevice("device-a")->userId);
  EXPECT_EQ(b->response()->userId, service.AccountForDevice("device-b")->userId);
  EXPECT_NE(a->response()->userId, b->response()->userId);
  // Finished requests must leave the runner, so none is counted as running after both callbacks.
  EXPECT_EQ(runner->RunningCount(), 0u);
}

TEST_F(LoginServiceTest, AnErrorReplyKeepsItsBodyCodeAndMessage) {
  service.SetFault(Endpoint::Nonce, Fault::Unauthorized);
  auto nonce = API::NonceRequest(APIConfig::FromConfiguration());
  XaGameServices::instance()->Run(nonce);
  ASSERT_TRUE(RunFramesUntil([&] { return nonce->isComplete(); }));
  EXPECT_EQ(nonce->status(), RequestStatus::Error);
  EXPECT_EQ(nonce->responseCode(), 401);
  EXPECT_EQ(nonce->ErrorResponse(), "not authorized");
  EXPECT_TRUE(nonce->responseObj().has_value());
  // Having a parsed response is therefore no sign of success; callers must look at the status,
  // which is Error here with code 401.
  ASSERT_TRUE(nonce->response().has_value()) << "the body parses, but it is no success";
  EXPECT_FALSE(nonce->response()->nonce.has_value());
}

}  // namespace
