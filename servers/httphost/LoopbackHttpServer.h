#pragma once
// A real HTTP server on 127.0.0.1: cpp-httplib on a free port, serving on
// its own threads, started and stopped by its owner (the local login service,
// the storage host and the tests).
//
//   servers::LoopbackHttpServer server;
//   server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//     res.set_content("hi", "text/plain");
//   });
//   ASSERT_TRUE(server.Start());
//   ... request server.Url("hello") ...
//
// Register handlers before Start. Every request that reaches a handler added
// through Get/Post is recorded first, so a test can check what was sent
// as soon as its client sees the reply. Recording is for tests: the
// services the game runs turn it off (SetRecording), since requests carry
// tokens. Handlers run on server threads, one per connection, under
// GuardedHttpServer's bounds (a deadline per request, connections per
// client); Stop closes idle connections at once.
#include <httplib.h>

#include "servers/httphost/GuardedHttpServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace servers {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::multimap<std::string, std::string> params;  // query and urlencoded form fields
  httplib::Headers headers;                        // names compared without case

  // The first value of a header, or "" when it was not sent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const { return headers.count(name) > 0; }
  std::string Param(const std::string& name) const;
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Binds 127.0.0.1 on a free port.
  explicit LoopbackHttpServer(ConnectionLimits limits = {});
  ~LoopbackHttpServer();  // stops
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void Get(const std::string& pattern, Handler handler);
  void Post(const std::string& pattern, Handler handler);
  // The server itself, for what Get and Post do not cover (not recorded).
  httplib::Server& Server() { return server_; }

  // The largest request body taken (kDefaultMaxBody unless set); a longer
  // one, or one without a length, is refused before it is read.
  static constexpr std::size_t kDefaultMaxBody = 64u << 10;
  void SetMaxBody(std::size_t bytes) { maxBody_ = bytes; }

  // Starts serving; false when the port could not be bound or serving did not start.
  bool Start();
  // Stops serving; waits for handlers, waking those in SleepUnlessStopped first.
  void Stop();

  int Port() const { return port_; }
  std::string BaseUrl() const;                 // "http://127.0.0.1:<port>/"
  std::string Url(std::string_view path) const;  // BaseUrl() + path (leading "/" optional)

  // On by default; off forgets what was recorded and keeps nothing more.
  void SetRecording(bool on);
  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;
  void ClearRequests();

  // For slow handlers: waits for `duration`, or less when the server stops.
  // Returns false when it was cut short.
  bool SleepUnlessStopped(std::chrono::milliseconds duration);

 private:
  Handler Recording(Handler handler);

  GuardedHttpServer server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::vector<RecordedRequest> requests_;
  bool recording_ = true;
  std::atomic<std::size_t> maxBody_{kDefaultMaxBody};
};

}  // namespace servers
