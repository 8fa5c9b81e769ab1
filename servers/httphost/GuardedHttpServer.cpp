#include "servers/httphost/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace servers {

using Clock = std::chrono::steady_clock;

struct GuardedHttpServer::Connection {
  int fd = -1;
  std::string peer;
  bool waiting = false;  // on its peer's bytes (idle between requests, or a read)
  bool closing = false;  // pushed out or stopped: its next wait ends at once
  Clock::time_point since;  // when the request (or the idle wait) it waits in began
};

namespace {

// The text and port of either end of a socket (IPv4 or IPv6).
std::string AddressText(int fd, int* port, int (*name)(int, sockaddr*, socklen_t*)) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (name(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
    if (port) *port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof(text));
    if (port) *port = ntohs(in->sin6_port);
  }
  return text;
}

std::string PeerAddress(int fd, int* port) { return AddressText(fd, port, ::getpeername); }
std::string LocalAddress(int fd, int* port) { return AddressText(fd, port, ::getsockname); }

int MillisecondsUntil(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, 60'000));
}

}  // namespace

// A thread for every connection: a thread that finishes one takes the next
// (no thread is made while one is free); threads end with the server.
class GuardedHttpServer::Pool : public httplib::TaskQueue {
 public:
  explicit Pool(GuardedHttpServer& owner) : owner_(owner) {}

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(fn));
    // Past the bound on connections a job waits for a thread (its
    // connection would be refused anyway unless one closes).
    if (idle_ < jobs_.size() && threads_.size() < owner_.limits_.total + 64) {
      threads_.emplace_back([this] { Work(); });
    } else {
      ready_.notify_one();
    }
  }

  void shutdown() override {
    owner_.CloseWaitingForStop();
    {
      std::lock_guard lock(mutex_);
      shutdown_ = true;
    }
    ready_.notify_all();
    // Threads are only added under the lock, and no job comes after shutdown.
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        ready_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
        --idle_;
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  GuardedHttpServer& owner_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool shutdown_ = false;
};

// A connection's socket under its request's deadline. Reads are buffered
// (the library reads a request line byte by byte).
class GuardedHttpServer::Stream : public httplib::Stream {
 public:
  Stream(GuardedHttpServer& owner, Connection& connection) : owner_(owner), c_(connection) {}

  // Waits for the next request's first byte until `end`; false when none
  // came (the peer closed or went quiet, or the server stops).
  bool AwaitRequest(Clock::time_point end, Clock::time_point idleSince) {
    if (begin_ < end_) return true;
    if (!owner_.SetWaiting(c_, true, idleSince)) return false;
    const bool readable = PollFor(POLLIN, end);
    owner_.SetWaiting(c_, false, idleSince);
    return readable && !Closing();
  }

  void StartRequest(Clock::time_point readEnd) {
    requestStart_ = Clock::now();
    cutShort_ = false;
    readEnd_ = readEnd;
    writeEnd_.reset();
  }

  bool is_readable() const override { return begin_ < end_ || PollFor(POLLIN, readEnd_); }

  bool is_writable() const override { return PollFor(POLLOUT, WriteEnd()); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      const bool allowed = Clock::now() < readEnd_ && owner_.SetWaiting(c_, true, requestStart_);
      const bool readable = allowed && PollFor(POLLIN, readEnd_);
      if (allowed) owner_.SetWaiting(c_, false, requestStart_);
      if (!readable) {
        cutShort_ = true;
        return -1;
      }
      const ssize_t n = ::recv(c_.fd, buffer_.data(), buffer_.size(), 0);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!PollFor(POLLOUT, WriteEnd())) return -1;
    return ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(c_.fd, &port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = LocalAddress(c_.fd, &port); }
  socket_t socket() const override { return c_.fd; }

  // Whether the request's reads ran past its deadline (or were stopped):
  // the library may still answer it (400), but the connection ends.
  bool CutShort() const { return cutShort_; }

 private:
  bool Closing() const {
    std::lock_guard lock(owner_.mutex_);
    return c_.closing;
  }

  Clock::time_point WriteEnd() const {
    if (!writeEnd_) writeEnd_ = Clock::now() + owner_.limits_.requestDeadline;
    return *writeEnd_;
  }

  // Polls until the socket is ready or `end`; a closed or pushed-out
  // socket (shut down) reads as ready and then fails.
  bool PollFor(short events, Clock::time_point end) const {
    for (;;) {
      pollfd p{c_.fd, events, 0};
      const int r = ::poll(&p, 1, MillisecondsUntil(end));
      if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
      if (r == 0) {
        if (Clock::now() >= end) return false;
        continue;
      }
      if (errno != EINTR) return false;
    }
  }

  GuardedHttpServer& owner_;
  Connection& c_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0, end_ = 0;
  Clock::time_point requestStart_ = Clock::now();
  Clock::time_point readEnd_ = Clock::now();
  mutable std::optional<Clock::time_point> writeEnd_;
  bool cutShort_ = false;
};

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [this] {
    {
      std::lock_guard lock(mutex_);
      stopping_ = false;
    }
    return new Pool(*this);
  };
  // The library closes a connection after 5 requests; a client's next
  // connect costs more than its request.
  set_keep_alive_max_count(1000);
}

GuardedHttpServer::~GuardedHttpServer() = default;

int GuardedHttpServer::BindToAnyPort(const std::string& host) {
  const int port = bind_to_any_port(host);
  if (port > 0) WidenBacklog();
  return port;
}

bool GuardedHttpServer::BindToPort(const std::string& host, int port) {
  if (!bind_to_port(host, port)) return false;
  WidenBacklog();
  return true;
}

void GuardedHttpServer::WidenBacklog() {
  // The library listens with a queue of 5: past it a connect is dropped and
  // its client retries a second later. Listening again widens the queue.
  const socket_t sock = svr_sock_;
  if (sock != INVALID_SOCKET) ::listen(sock, limits_.listenBacklog);
}

std::size_t GuardedHttpServer::OpenConnections() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

bool GuardedHttpServer::Admit(Connection& connection) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  // Per peer first, then in all. A connection already pushed out still
  // holds its socket until its thread sees it, but no longer counts.
  for (const bool samePeerOnly : {true, false}) {
    const std::size_t limit = samePeerOnly ? limits_.perClient : limits_.total;
    std::size_t count = 0;
    Connection* oldest = nullptr;
    for (Connection* other : connections_) {
      if (other->closing || (samePeerOnly && other->peer != connection.peer)) continue;
      ++count;
      if (other->waiting && (!oldest || other->since < oldest->since)) oldest = other;
    }
    if (count < limit) continue;
    if (!oldest) return false;
    oldest->closing = true;
    ::shutdown(oldest->fd, SHUT_RDWR);
  }
  connections_.push_back(&connection);
  return true;
}

void GuardedHttpServer::Release(Connection& connection) {
  std::lock_guard lock(mutex_);
  connections_.remove(&connection);
}

bool GuardedHttpServer::SetWaiting(Connection& connection, bool waiting, Clock::time_point since) {
  std::lock_guard lock(mutex_);
  connection.waiting = waiting && !connection.closing;
  connection.since = since;
  return !connection.closing;
}

void GuardedHttpServer::CloseWaitingForStop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  // A connection that runs a handler sees the flag when it next waits.
  for (Connection* connection : connections_) {
    connection->closing = true;
    if (connection->waiting) ::shutdown(connection->fd, SHUT_RDWR);
  }
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  Connection connection;
  connection.fd = sock;
  connection.peer = PeerAddress(sock, nullptr);
  const Clock::time_point accepted = Clock::now();
  connection.since = accepted;
  bool ok = false;
  if (Admit(connection)) {
    Stream stream(*this, connection);
    Clock::time_point idleSince = accepted;
    // The first request must be in by the deadline from the accept.
    Clock::time_point waitEnd = accepted + limits_.requestDeadline;
    bool first = true;
    for (std::size_t left = std::max<std::size_t>(keep_alive_max_count_, 1); left > 0; --left) {
      if (svr_sock_ == INVALID_SOCKET) break;
      if (!stream.AwaitRequest(waitEnd, idleSince)) break;
      stream.StartRequest(first ? accepted + limits_.requestDeadline : Clock::now() + limits_.requestDeadline);
      first = false;
      bool closedByPeer = false;
      ok = process_request(stream, left == 1, closedByPeer, nullptr);
      if (!ok || closedByPeer || stream.CutShort()) break;
      idleSince = Clock::now();
      waitEnd = idleSince + std::chrono::seconds(std::max<time_t>(keep_alive_timeout_sec_, 0));
    }
    Release(connection);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace servers
