// The local HTTP services against peers that hold connections: slow senders
// (a request line, then a header line now and then), connections that send
// nothing, and idle kept-alive connections when a service stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include "engine/crypto/UriEscape.h"
#include "servers/backend/BackendServer.h"
#include "servers/httphost/LoopbackHttpServer.h"
#include "servers/login/LoginService.h"
#include "servers/storagehost/StorageHost.h"
#include "tests/doubles/TempFolder.h"
#include "tests/services/SignedAddress.h"

namespace {

using namespace std::chrono_literals;

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool Send(int fd, const std::string& text) {
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Whether the server closed the connection within `limit` (what it sends
// before is read and dropped).
bool ClosedWithin(int fd, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[512];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
  }
  return false;
}

// Peers that open connections and feed each a few bytes now and then, far
// inside the library's 5 s wait per read: what a slow attacker sends.
class SlowPeers {
 public:
  // `opening` starts each connection's request; `drip` is sent every `every`.
  SlowPeers(int port, int count, std::string opening, std::string drip, std::chrono::milliseconds every)
      : drip_(std::move(drip)), every_(every) {
    for (int i = 0; i < count; ++i) {
      const int fd = Connect(port);
      if (fd >= 0 && Send(fd, opening)) fds_.push_back(fd);
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        for (int fd : fds_) Send(fd, drip_);
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, every_, [this] { return stop_.load(); });
      }
    });
  }
  ~SlowPeers() {
    stop_ = true;
    wake_.notify_all();
    thread_.join();
    for (int fd : fds_) ::close(fd);
  }
  std::size_t Opened() const { return fds_.size(); }
  int First() const { return fds_.front(); }

 private:
  std::vector<int> fds_;
  std::string drip_;
  std::chrono::milliseconds every_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

// An honest client: a fresh connection, generous time-outs.
int HonestStatus(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(15s);
  client.set_read_timeout(15s);
  auto reply = client.Get(path.c_str());
  return reply ? reply->status : -1;
}

struct RunningService {
  std::string name;
  int port;
  std::string path;  // an unsigned request it answers with 200
};

// The three HTTP services the game starts, with their default bounds.
class RunningServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(login_.Start());
    storage_.Put("bundle.txt", "bytes");
    ASSERT_TRUE(storage_.Start());
    servers::backend::BackendServerOptions options;
    options.dataFolder = data_.Path();
    options.publicKey = "pk";
    options.privateKey = "sk";
    backend_ = servers::backend::StartBackendServer(options);
    ASSERT_NE(backend_, nullptr);
  }

  std::vector<RunningService> Services() {
    return {{"login", PortOf(login_.BaseUrl()), "/auth/nonce"},
            {"storage host", storage_.Server().Port(), "/bocce_vorla_ab/bundle.txt"},
            {"backend", backend_->Port(), "/client/time"}};
  }

  static int PortOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

  doubles::TempFolder data_;
  servers::LoginService login_;
  servers::StorageHost storage_;
  std::unique_ptr<servers::backend::BackendServer> backend_;
};

TEST_F(RunningServices, KeepAnsweringHonestClientsWhileSlowPeersHoldConnections) {
  struct Slow {
    const char* what;
    std::string opening;
    std::string drip;
  };
  const std::vector<Slow> attacks = {
      {"a header line a second", "GET / HTTP/1.1\r\nHost: x\r\n", "X-Slow: 1\r\n"},
      {"a body a byte at a time", "POST /auth/deviceid HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", "a"},
      {"nothing after connecting", "", ""},
  };
  for (const RunningService& service : Services()) {
    for (const Slow& attack : attacks) {
      SCOPED_TRACE(service.name + ": " + attack.what);
      // More than the library's pool of threads; the drip comes far more
      // often than its 5 s wait per read would notice.
      SlowPeers peers(service.port, 40, attack.opening, attack.drip, 200ms);
      ASSERT_EQ(peers.Opened(), 40u);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(HonestStatus(service.port, service.path), 200);
    }
  }
}

TEST(GuardedHttpServer, ClosesARequestNotInByItsDeadline) {
  struct Case {
    const char* what;
    std::string opening;
    std::string drip;
  };
  const std::vector<Case> cases = {
      {"headers that never end", "GET /hello HTTP/1.1\r\nHost: x\r\n", "X-Slow: 1\r\n"},
      {"a body that never ends", "POST /hello HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", "a"},
      {"a request line a byte at a time", "G", "E"},
  };
  servers::ConnectionLimits limits;
  limits.requestDeadline = 300ms;
  servers::LoopbackHttpServer server(limits);
  server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  server.Post("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  ASSERT_TRUE(server.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlowPeers peer(server.Port(), 1, c.opening, c.drip, 50ms);
    ASSERT_EQ(peer.Opened(), 1u);
    // Without a deadline the drip keeps it open for ever.
    EXPECT_TRUE(ClosedWithin(peer.First(), 20s));
  }
  // A request sent whole is answered as before.
  EXPECT_EQ(HonestStatus(server.Port(), "/hello"), 200);
}

// Whether the server comes to hold exactly `n` open connections (at most
// `n` with `atMost`) within `limit`.
bool HoldsWithin(servers::LoopbackHttpServer& server, std::size_t n, std::chrono::seconds limit, bool atMost = false) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until && server.Server().is_running()) {
    const std::size_t open = static_cast<servers::GuardedHttpServer&>(server.Server()).OpenConnections();
    if (atMost ? open <= n : open == n) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(GuardedHttpServer, ANewConnectionPastTheBoundPushesOutTheClientsLongestWaitingOne) {
  servers::ConnectionLimits limits;
  limits.perClient = 4;
  limits.requestDeadline = 120s;  // only the bound closes anything here
  servers::LoopbackHttpServer server(limits);
  server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  ASSERT_TRUE(server.Start());

  SlowPeers oldest(server.Port(), 1, "GET /hello HTTP/1.1\r\n", "X-Slow: 1\r\n", 200ms);
  ASSERT_EQ(oldest.Opened(), 1u);
  // Wait until the server holds it, so that it is the oldest it knows.
  ASSERT_TRUE(HoldsWithin(server, 1, 20s));
  SlowPeers others(server.Port(), 3, "GET /hello HTTP/1.1\r\n", "X-Slow: 1\r\n", 200ms);
  ASSERT_EQ(others.Opened(), 3u);
  // All four held before the fifth comes, or the fifth may be served
  // before the bound is reached.
  ASSERT_TRUE(HoldsWithin(server, 4, 20s));
  // The client's fifth connection is served; the slow one waiting longest goes.
  EXPECT_EQ(HonestStatus(server.Port(), "/hello"), 200);
  EXPECT_TRUE(ClosedWithin(oldest.First(), 20s));
  // The pushed-out one is counted off as its handler returns.
  EXPECT_TRUE(HoldsWithin(server, 4, 20s, /*atMost=*/true));
}

// Stops in the background; whether it returned within `limit`.
bool StopsWithin(const std::function<void()>& stop, std::chrono::seconds limit) {
  auto done = std::async(std::launch::async, stop);
  return done.wait_for(limit) == std::future_status::ready;
}

TEST(GuardedHttpServer, StopDoesNotWaitOnIdleOrHalfSentConnections) {
  // Connections the services would otherwise keep for two minutes.
  servers::LoopbackHttpServer loopback;
  loopback.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  loopback.Server().set_keep_alive_timeout(120);
  ASSERT_TRUE(loopback.Start());

  doubles::TempFolder data;
  servers::backend::BackendServerOptions options;
  options.dataFolder = data.Path();
  options.publicKey = "pk";
  options.privateKey = "sk";
  options.keepAliveSeconds = 120;
  options.limits.requestDeadline = 120s;
  auto backend = servers::backend::StartBackendServer(options);
  ASSERT_NE(backend, nullptr);

  struct Case {
    const char* name;
    int port;
    std::string path;
    std::function<void()> stop;
  };
  const std::vector<Case> cases = {
      {"loopback server", loopback.Port(), "/hello", [&] { loopback.Stop(); }},
      {"backend", backend->Port(), "/client/time", [&] { backend->Stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Client idle("127.0.0.1", c.port);
    idle.set_keep_alive(true);
    auto reply = idle.Get(c.path.c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    SlowPeers halfSent(c.port, 1, "GET " + c.path + " HTTP/1.1\r\n", "X-Slow: 1\r\n", 200ms);
    ASSERT_EQ(halfSent.Opened(), 1u);
    EXPECT_TRUE(StopsWithin(c.stop, 30s));
    EXPECT_TRUE(ClosedWithin(halfSent.First(), 20s));
  }
}

std::string Timestamp() { return services_test::Timestamp(); }
std::string Signed(const std::string& target) { return services_test::Signed(target, "sk"); }

// Many clients writing at once: every write answered 200 is already in the
// database file when its reply comes (another connection reads it), and
// nothing is lost or doubled.
TEST(BackendUnderLoad, EveryAnsweredWriteIsStoredBeforeItsReply) {
  doubles::TempFolder data;
  servers::backend::BackendServerOptions options;
  options.dataFolder = data.Path();
  options.publicKey = "pk";
  options.privateKey = "sk";
  auto backend = servers::backend::StartBackendServer(options);
  ASSERT_NE(backend, nullptr);
  const std::string file = (data.Path() / servers::backend::BackendServer::kDatabaseName).string();

  constexpr int kClients = 24;
  constexpr int kWrites = 5;
  std::atomic<int> answered{0}, visible{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", backend->Port());
      client.set_keep_alive(true);
      client.set_read_timeout(30s);
      auto id = client.Get(Signed("/users/getId?ap=pk&app=Bocce&installId=install-" + std::to_string(i) +
                                  "&timestamp=" + engine::UriEscape(Timestamp())));
      if (!id || id->status != 200) return;
      const std::optional<std::string> pid = backend->PlayerIdFor("install-" + std::to_string(i));
      if (!pid) return;
      sqlite3* db = nullptr;
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_busy_timeout(db, 10'000);
      for (int n = 1; n <= kWrites; ++n) {
        auto nonce = client.Get("/client/nonce");
        if (!nonce || nonce->status != 200) continue;
        auto reply = client.Get(Signed("/comp/update?ap=pk&app=Bocce&pid=" + *pid + "&nonce=" + nonce->body +
                                       "&lv=1&s=" + std::to_string(n) + "&n=p&c=IT&timestamp=" +
                                       engine::UriEscape(Timestamp())));
        if (!reply || reply->status != 200) continue;
        ++answered;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT score FROM scores WHERE pid = ?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, pid->c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == n) ++visible;
        sqlite3_finalize(stmt);
      }
      sqlite3_close(db);
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(answered.load(), kClients * kWrites);
  EXPECT_EQ(visible.load(), answered.load());
  const std::vector<servers::backend::StoredScore> scores = backend->Scores();
  ASSERT_EQ(scores.size(), static_cast<std::size_t>(kClients));
  for (const auto& score : scores) EXPECT_EQ(score.score, kWrites);
}

}  // namespace
