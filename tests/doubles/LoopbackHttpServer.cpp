#include "tests/doubles/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace doubles {

std::string RecordedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::string RecordedRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

LoopbackHttpServer::LoopbackHttpServer() {
  // Idle keep-alive connections would hold Stop up; keep their wait short.
  server_.set_keep_alive_timeout(1);
  port_ = server_.bind_to_any_port("127.0.0.1");
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

LoopbackHttpServer::Handler LoopbackHttpServer::Recording(Handler handler) {
  return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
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
  stopping_.notify_all();
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string LoopbackHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string LoopbackHttpServer::Url(std::string_view path) const {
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

void LoopbackHttpServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool LoopbackHttpServer::SleepUnlessStopped(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !stopping_.wait_for(lock, duration, [this] { return stopped_; });
}

namespace {

int BoundLoopbackSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int UnusedLoopbackPort() {
  int port = -1;
  const int fd = BoundLoopbackSocket(port);
  if (fd >= 0) ::close(fd);  // bound but never listened: nothing answers there
  return port;
}

StalledListener::StalledListener() {
  listener_ = BoundLoopbackSocket(port_);
  if (listener_ < 0 || ::listen(listener_, 0) != 0) return;
  // One connection fills a backlog of 0; later handshakes get no answer.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  pollfd wait{filler_, POLLOUT, 0};
  ::poll(&wait, 1, 1000);
}

StalledListener::~StalledListener() {
  if (filler_ >= 0) ::close(filler_);
  if (listener_ >= 0) ::close(listener_);
}

std::string StalledListener::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace doubles
