/*
 * Runs the HTTP client against servers started in the same process and checks both ends: the state
 * of the request handle and what the server recorded. A request moves forward while its client is
 * polled, so most tests start one and then loop through a shared helper until it is done or a
 * condition holds. The server's handlers run on other threads; those meant to stall use a sleep
 * that ends when the server stops. Refused headers and cancellation are the exceptions that must
 * take effect without a poll.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Files.h"
#include "engine/net/Http.h"
#include "tests/doubles/LoopbackHttpServer.h"
#include "tests/doubles/TempFolder.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Steps the client the way the frame loop does until the request is done. The
// wall-clock limit only keeps a broken build from hanging; nothing asserts on speed.
void RunUntilDone(HttpClient& client, const HttpRequestPtr& request) {
  // The steady clock is used because it does not jump when the system time is changed.
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!request->IsDone() && std::chrono::steady_clock::now() < giveUp) {
    client.Poll();
    client.Wait(5ms);
  }
  // This returns only from the helper. The calling test goes on and makes its own checks on the
  // unfinished request.
  ASSERT_TRUE(request->IsDone()) << "request did not finish";
}

// For states other than done, such as a request having reached the server. The condition is
// evaluated again after the loop, so it must be repeatable and free of side effects.
template <typename Condition>
void PollUntil(HttpClient& client, Condition condition) {
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!condition() && std::chrono::steady_clock::now() < giveUp) {
    client.Poll();
    client.Wait(5ms);
  }
  ASSERT_TRUE(condition());
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handlers are registered before the server starts, so no request can arrive while the routes
    // are still changing.
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Reply", "yes");
      res.set_content("got " + req.get_param_value("name"), "text/plain");
    });
    server.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"message\":\"boom\"}", "application/json");
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Far longer than any test here waits, yet stopping the server ends it early, so teardown is
      // not held up for 20 seconds.
      server.SleepUnlessStopped(20s);
      res.set_content("late", "text/plain");
    });
    server.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo?name=moved"); });
    ASSERT_TRUE(server.Start());
  }

  doubles::LoopbackHttpServer server;
  HttpClient client;  // declared after the server: closed first
};

TEST_F(HttpClientTest, GetWithQueryAndHeaders) {
  HttpRequestPtr request = client.Get(server.Url("echo?name=Ann%20B"),
                                      {{"Authorization", "XaA public"}, {"NonceSecurity", "n-1"}});
  // Nothing has polled the client yet, so the request cannot be finished however fast the server
  // is.
  EXPECT_FALSE(request->IsDone());
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::Succeeded);
  EXPECT_TRUE(request->Error().empty());
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Body(), "got Ann B");
  EXPECT_EQ(request->Progress(), 1.0f);
  // Sent as X-Reply and asked for in lower case: header names are matched without regard to case.
  EXPECT_EQ(request->ResponseHeader("x-reply"), std::optional<std::string>("yes"));
  EXPECT_EQ(request->ResponseHeader("Content-Type"), std::optional<std::string>("text/plain"));
  EXPECT_FALSE(request->ResponseHeader("X-Missing").has_value());

  ASSERT_EQ(server.RequestCount(), 1u);
  const doubles::RecordedRequest sent = server.Requests()[0];
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.Header("Authorization"), "XaA public");
  EXPECT_EQ(sent.Header("NonceSecurity"), "n-1");
  // A finished request leaves the client's count although the test still holds its handle.
  EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, RawPostSendsTheBodyAndOnlyTheContentTypeAsked) {
  // Eight letters, a zero byte, 0xff and three signs make 13. The length is given because the
  // literal alone would end at the zero byte.
  const std::string body("CgRuYW1l\0\xff+/=", 13);
  // The three requests are under way together, so the server may record them in any order. The
  // loop below therefore tells them apart by body, not by position.
  HttpRequestPtr typed = client.Post(server.Url("post"), body, "text/plain", {{"X-Extra", "1"}});
  HttpRequestPtr untyped = client.Post(server.Url("post"), "{\"device_id\":\"d\"}", "");
  HttpRequestPtr empty = client.Post(server.Url("post"), "", "text/plain");
  RunUntilDone(client, typed);
  RunUntilDone(client, untyped);
  RunUntilDone(client, empty);
  EXPECT_EQ(typed->Status(), HttpStatus::Succeeded);
  EXPECT_EQ(typed->Body(), body);
  EXPECT_EQ(untyped->Body(), "{\"device_id\":\"d\"}");
  EXPECT_EQ(empty->Status(), HttpStatus::Succeeded);

  ASSERT_EQ(server.RequestCount(), 3u);
  for (const doubles::RecordedRequest& sent : server.Requests()) {
    EXPECT_EQ(sent.method, "POST");
    if (sent.body == body) {
      EXPECT_EQ(sent.Header("Content-Type"), "text/plain");
      EXPECT_EQ(sent.Header("X-Extra"), "1");
    } else if (!sent.body.empty()) {
      // An empty content type means that no such header is sent, rather than one filled in by
      // default.
      EXPECT_FALSE(sent.HasHeader("Content-Type")) << sent.Header("Content-Type");
    }
    // With an Expect header the client could hold the body back until the server gave its
    // go-ahead, which delays small posts.
    EXPECT_FALSE(sent.HasHeader("Expect"));
  }
}

TEST_F(HttpClientTest, FormPostFieldsArriveDecoded) {
  HttpRequestPtr request =
      client.PostForm(server.Url("post"), {{"name", "Ann B&C=D"}, {"score", "12"}, {"city", "S\xc3\xa8te+1"}});
  RunUntilDone(client, request);
  ASSERT_EQ(request->Status(), HttpStatus::Succeeded);
  // Inside a value the separators are escaped, & as %26 and = as %3d, so the bare ones only divide
  // fields. A space becomes %20, and the accented letter gives its two UTF-8 bytes, %c3%a8.
  EXPECT_EQ(request->Body(), "name=Ann%20B%26C%3dD&score=12&city=S%c3%a8te%2b1");
  const doubles::RecordedRequest sent = server.Requests().at(0);
  EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.Param("name"), "Ann B&C=D");
  EXPECT_EQ(sent.Param("score"), "12");
  // The plus sign had to travel as %2b: a bare plus in a form body is decoded as a space.
  EXPECT_EQ(sent.Param("city"), "S\xc3\xa8te+1");
}

TEST_F(HttpClientTest, ErrorCodesKeepTheReply) {
  struct Case {
    const char* path;
    long code;
    const char* error;
  };
  // No handler is registered for the second path, so the 404 is the server's own answer.
  for (const Case& c : {Case{"fail", 500, "HTTP 500"}, Case{"nowhere", 404, "HTTP 404"}}) {
    HttpRequestPtr request = client.Get(server.Url(c.path));
    RunUntilDone(client, request);
    EXPECT_EQ(request->Status(), HttpStatus::HttpError) << c.path;
    EXPECT_EQ(request->ResponseCode(), c.code) << c.path;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and any text after the code is accepted.
    EXPECT_EQ(request->Error().rfind(c.error, 0), 0u) << request->Error();
    EXPECT_FALSE(request->Succeeded());
  }
  HttpRequestPtr failed = client.Get(server.Url("fail"));
  RunUntilDone(client, failed);
  // The body and headers of an error reply stay readable, so a caller can show the server's own
  // message.
  EXPECT_EQ(failed->Body(), "{\"message\":\"boom\"}");
  EXPECT_EQ(failed->ResponseHeader("content-type"), std::optional<std::string>("application/json"));
}

TEST_F(HttpClientTest, EmptyReplyIsASuccessWithNoBytes) {
  HttpRequestPtr request = client.Get(server.Url("empty"));
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::Succeeded);
  EXPECT_EQ(request->DownloadedBytes(), 0u);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndTheFinalReplyKept) {
  HttpRequestPtr request = client.Get(server.Url("old"));
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::Succeeded);
  EXPECT_EQ(request->Body(), "got moved");
  // Location came with the first reply, the redirect. Its headers must not linger among those of
  // the final one.
  EXPECT_FALSE(request->ResponseHeader("Location").has_value());

  HttpRequestOptions noFollow;
  noFollow.url = server.Url("old");
  // With no redirects allowed, the 302 is itself the final reply and is reported as an HTTP error.
  noFollow.maxRedirects = 0;
  HttpRequestPtr stopped = client.Send(noFollow);
  RunUntilDone(client, stopped);
  EXPECT_EQ(stopped->Status(), HttpStatus::HttpError);
  EXPECT_EQ(stopped->ResponseCode(), 302);
}

TEST_F(HttpClientTest, TotalTimeOutEndsASlowReply) {
  HttpRequestOptions options;
  options.url = server.Url("slow");
  // The connection succeeds at once and only the reply is late, so it is the total limit that ends
  // this, long before the handler's 20 seconds.
  options.timeout = 200ms;
  HttpRequestPtr request = client.Send(options);
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::TimedOut);
  EXPECT_FALSE(request->Error().empty());
  EXPECT_TRUE(request->Body().empty());
}

TEST(HttpClientReplyBoundTest, AReplyPastItsBoundIsRefusedWithoutReadingIt) {
  constexpr std::uint64_t kBound = 64 * 1024;
  doubles::LoopbackHttpServer server;
  const std::string block(8 * 1024, 'x');
  // Announces far more than the bound, sends a little, then holds the rest:
  // only a refusal from the headers ends this before the test gives up.
  server.Get("/announced", [&](const httplib::Request&, httplib::Response& res) {
    // The announced length is 10 GiB, against a bound of 65536 bytes.
    res.set_content_provider(std::size_t{10} << 30, "application/octet-stream",
                             [&](std::size_t, std::size_t, httplib::DataSink& sink) {
                               sink.write(block.data(), block.size());
                               server.SleepUnlessStopped(60s);
                               return false;
                             });
  });
  // No length: chunks past the bound, then the end.
  server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    // The provider runs after this handler has returned, so the counter is shared and owned by the
    // provider; a plain local would be gone. Each request gets a counter of its own.
    auto sent = std::make_shared<std::uint64_t>(0);
    res.set_chunked_content_provider("application/octet-stream", [&, sent](std::size_t, httplib::DataSink& sink) {
      // Stops at 262144 bytes, 32 blocks of 8192. The first eight blocks make exactly the bound
      // and the ninth crosses it.
      if (*sent >= 4 * kBound) {
        sink.done();
        return true;
      }
      *sent += block.size();
      return sink.write(block.data(), block.size());
    });
  });
  server.Get("/sized", [&](const httplib::Request& req, httplib::Response& res) {
    res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
    res.set_content(std::string(std::stoull(req.get_param_value("n")), 'y'), "application/octet-stream");
  });
  ASSERT_TRUE(server.Start());

  struct Case {
    std::string path;
    HttpStatus status;
    std::uint64_t bytes;
  };
  const std::string bound = std::to_string(kBound);
  // The bound is inclusive: 65536 bytes pass and 65537 are refused. Size outranks the status code,
  // so an oversized 500 is Failed rather than HttpError, while a 404 of exactly the bound stays an
  // HttpError with its body. A refusal keeps no bytes, even when chunks had already arrived.
  const std::vector<Case> cases = {
      {"announced", HttpStatus::Failed, 0},
      {"chunked", HttpStatus::Failed, 0},
      {"sized?n=" + std::to_string(kBound + 1), HttpStatus::Failed, 0},
      {"sized?status=500&n=" + std::to_string(2 * kBound), HttpStatus::Failed, 0},
      {"sized?n=" + bound, HttpStatus::Succeeded, kBound},
      {"sized?status=404&n=" + bound, HttpStatus::HttpError, kBound},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpRequestOptions options;
    options.url = server.Url(c.path);
    options.maxReplyBytes = kBound;
    // Zero switches the total limit off, so the stalled reply cannot end by timing out and only a
    // refusal can finish it.
    options.timeout = 0ms;
    HttpRequestPtr request = client.Send(options);
    RunUntilDone(client, request);
    EXPECT_EQ(request->Status(), c.status) << request->Error();
    EXPECT_EQ(request->DownloadedBytes(), c.bytes);
    const bool refused = c.status == HttpStatus::Failed;
    EXPECT_EQ(request->ReplyTooLarge(), refused);
    if (refused) {
      EXPECT_EQ(request->Error(), "the reply is larger than the " + bound + " bytes this request takes");
    }
  }
  EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, CancelEndsTheRequestAtOnce) {
  HttpRequestPtr request = client.Get(server.Url("slow"));
  // Waits until the server has the request, so the cancel hits a running transfer and not one that
  // never left.
  PollUntil(client, [&] { return server.RequestCount() == 1; });
  EXPECT_EQ(client.ActiveCount(), 1u);
  request->Cancel();
  // Done straight away, with no poll in between.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Status(), HttpStatus::Cancelled);
  EXPECT_EQ(request->Error(), "cancelled");
  // The next poll drops the transfer from the client and must not replace the cancelled state with
  // another result.
  client.Poll();
  EXPECT_EQ(client.ActiveCount(), 0u);
  EXPECT_EQ(request->Status(), HttpStatus::Cancelled);
  request->Cancel();  // a second cancel changes nothing
  EXPECT_EQ(request->Error(), "cancelled");
}

TEST_F(HttpClientTest, ManyRequestsRunSideBySide) {
  std::vector<HttpRequestPtr> requests;
  // All twelve are started before the first poll, so waiting for one moves the others along too.
  for (int i = 0; i < 12; ++i) requests.push_back(client.Get(server.Url("echo?name=" + std::to_string(i))));
  for (const auto& request : requests) RunUntilDone(client, request);
  for (int i = 0; i < 12; ++i) {
    // Each handle must hold the reply to its own query; mixed-up transfers would show as a wrong
    // number.
    EXPECT_EQ(requests[static_cast<std::size_t>(i)]->Body(), "got " + std::to_string(i));
  }
}

TEST_F(HttpClientTest, HeadersThatWouldSplitTheRequestAreRefused) {
  // A line break in a value would end the header and let the rest go out as a header of its own. A
  // space, a colon or nothing at all does not make a valid header name.
  const HttpHeaders bad[] = {
      {{"NonceSecurity", "abc\r\nX-Injected: 1"}},
      {{"NonceSecurity", "abc\nX-Injected: 1"}},
      {{"Bad Name", "v"}},
      {{"Bad:Name", "v"}},
      {{"", "v"}},
  };
  for (const HttpHeaders& headers : bad) {
    HttpRequestPtr request = client.Get(server.Url("echo"), headers);
    // The refusal happens inside Get, so the handle comes back finished and no poll is needed.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), HttpStatus::Failed);
    EXPECT_NE(request->Error().find("invalid header"), std::string::npos);
  }
  EXPECT_EQ(client.ActiveCount(), 0u);
  // An address with a line break in it is refused just as early, which is why its status is read
  // without polling.
  HttpRequestPtr badUrl = client.Get(server.Url("echo\r\nX: 1"));
  EXPECT_EQ(badUrl->Status(), HttpStatus::Failed);
  HttpRequestPtr unsupported = client.Get("gopher://127.0.0.1/");
  RunUntilDone(client, unsupported);
  EXPECT_EQ(unsupported->Status(), HttpStatus::Failed);
  // None of the refused requests may have reached the server, not even in part.
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, ClosingTheClientCancelsWhatRuns) {
  // Declared outside the inner scope so that the handle outlives its client and can still be read.
  HttpRequestPtr request;
  {
    HttpClient shortLived;
    request = shortLived.Get(server.Url("slow"));
    // One poll sets the transfer going; the client's destructor then has to settle it as
    // cancelled.
    shortLived.Poll();
  }
  EXPECT_EQ(request->Status(), HttpStatus::Cancelled);
  EXPECT_NE(request->Error().find("closed"), std::string::npos);
}

TEST(HttpClientFailureTest, RefusedConnection) {
  HttpClient client;
  HttpRequestPtr request = client.Get("http://127.0.0.1:" + std::to_string(doubles::UnusedLoopbackPort()) + "/x");
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::Failed);
  EXPECT_FALSE(request->Error().empty());
  // No reply ever came, so the code stays 0 and cannot be mistaken for a real status.
  EXPECT_EQ(request->ResponseCode(), 0);
}

TEST(HttpClientFailureTest, ConnectTimeOut) {
  doubles::StalledListener stalled;
  HttpClient client;
  HttpRequestOptions options;
  options.url = stalled.BaseUrl();
  // Only the connect limit is set here, unlike the slow reply test, which sets the total one.
  options.connectTimeout = 200ms;
  HttpRequestPtr request = client.Send(options);
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::TimedOut);
  // The first letter is left out so that both "Connection" and "connect" match.
  EXPECT_NE(request->Error().find("onnect"), std::string::npos) << request->Error();
}

// The body arrives in two halves with a pause between, so the progress in the
// middle is known exactly.
TEST(HttpClientProgressTest, ProgressFollowsTheBody) {
  constexpr std::size_t kHalf = 256 * 1024;
  // Set by the test thread and read by a server thread, hence atomic. It is declared before the
  // server so that it outlives the handler that reads it.
  std::atomic<bool> release{false};
  doubles::LoopbackHttpServer server;
  server.Get("/bundle", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(2 * kHalf, "application/octet-stream",
                             [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // The offset is what has been sent so far: the first call gets 0
                               // and passes, the second gets 262144 and waits for the release. The
                               // wait also ends when the server stops, so a failed check cannot
                               // hang the teardown.
                               if (offset >= kHalf) {
                                 while (!release && server.SleepUnlessStopped(2ms)) {
                                 }
                               }
                               const std::string chunk(kHalf, offset < kHalf ? 'a' : 'b');
                               sink.write(chunk.data(), chunk.size());
                               return true;
                             });
  });
  ASSERT_TRUE(server.Start());
  HttpClient client;
  HttpRequestPtr request = client.Get(server.Url("bundle"));
  EXPECT_EQ(request->Progress(), 0.0f);
  PollUntil(client, [&] { return request->DownloadedBytes() >= kHalf; });
  // Exact, because the second half cannot leave the server before the release.
  EXPECT_EQ(request->DownloadedBytes(), kHalf);
  // 262144 of the announced 524288 bytes.
  EXPECT_FLOAT_EQ(request->Progress(), 0.5f);
  EXPECT_FALSE(request->IsDone());
  release = true;
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::Succeeded);
  EXPECT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(request->Body(), std::string(kHalf, 'a') + std::string(kHalf, 'b'));
}

TEST(HttpClientFileTest, ReadsFileAddresses) {
  doubles::TempFolder folder;
  // The zero and the 255 show that the content is handled as raw bytes, not as text.
  const Bytes bytes = {1, 2, 0, 255};
  ASSERT_TRUE(Files::WriteBytes(folder / "mainconfig_LinuxPlayer_00ff", bytes));
  HttpClient client;
  HttpRequestPtr request = client.Get("file://" + (folder / "mainconfig_LinuxPlayer_00ff").string());
  RunUntilDone(client, request);
  EXPECT_EQ(request->Status(), HttpStatus::Succeeded);
  EXPECT_EQ(Bytes(request->BodyBytes().begin(), request->BodyBytes().end()), bytes);
  HttpRequestPtr missing = client.Get("file://" + (folder / "missing").string());
  RunUntilDone(client, missing);
  // A file address has no HTTP status to report, so a missing file is a plain failure and not an
  // HttpError.
  EXPECT_EQ(missing->Status(), HttpStatus::Failed);
}

}  // namespace
}  // namespace engine
