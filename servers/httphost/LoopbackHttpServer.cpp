#include "servers/httphost/LoopbackHttpServer.h"

#include "servers/httphost/BodyLimit.h"

namespace servers {

std::string RecordedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::string RecordedRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

LoopbackHttpServer::LoopbackHttpServer(ConnectionLimits limits) : server_(limits) {
  // A reply goes out as two writes (the headers, then the body): with Nagle's
  // rule the body waits for the client's delayed acknowledgement of the
  // headers, some 40 ms on a kept-alive connection.
  server_.set_tcp_nodelay(true);
  // The login service's JSON and the storage host's requests are small:
  // larger bodies are refused from their headers (SetMaxBody).
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return RefuseOversizedBody(req, res, maxBody_.load()) ? httplib::Server::HandlerResponse::Handled
                                                          : httplib::Server::HandlerResponse::Unhandled;
  });
  // Bound here, so BaseUrl is usable before Start; a failed bind leaves a port that Start refuses.
  port_ = server_.BindToAnyPort("127.0.0.1");
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

LoopbackHttpServer::Handler LoopbackHttpServer::Recording(Handler handler) {
  return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    bool recording = false;
    {
      // The lock covers only the flag's copy: a handler that ran under it would deadlock in
      // SleepUnlessStopped.
      std::lock_guard lock(mutex_);
      recording = recording_;
    }
    if (!recording) {
      handler(req, res);
      return;
    }
    RecordedRequest record;
    record.method = req.method;
    record.path = req.path;
    record.body = req.body;
    record.headers = req.headers;
    for (const auto& [name, value] : req.params) record.params.emplace(name, value);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(record));
    }
    // Runs after the record is stored, so a client that has its reply finds its request in
    // Requests().
    handler(req, res);
  };
}

void LoopbackHttpServer::Get(const std::string& pattern, Handler handler) {
  server_.Get(pattern, Recording(std::move(handler)));
}

void LoopbackHttpServer::Post(const std::string& pattern, Handler handler) {
  server_.Post(pattern, Recording(std::move(handler)));
}

bool LoopbackHttpServer::Start() {
  if (port_ <= 0 || thread_.joinable()) return false;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // Gives the accept loop 5000 sleeps of 1 ms to come up; on false the thread is still joinable,
  // and Stop joins it.
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return server_.is_running();
}

void LoopbackHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  // Comes before the join, which waits for running handlers: one asleep in SleepUnlessStopped
  // would otherwise hold it up for its full duration.
  stopping_.notify_all();
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string LoopbackHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string LoopbackHttpServer::Url(std::string_view path) const {
  // "/a" and "a" give the same URL, as BaseUrl already ends in a slash.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return BaseUrl() + std::string(path);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackHttpServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void LoopbackHttpServer::SetRecording(bool on) {
  std::lock_guard lock(mutex_);
  recording_ = on;
  if (!on) requests_.clear();
}

void LoopbackHttpServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool LoopbackHttpServer::SleepUnlessStopped(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, so this is true after the full duration and false once
  // stopped, at once if that came earlier.
  return !stopping_.wait_for(lock, duration, [this] { return stopped_; });
}

}  // namespace servers
