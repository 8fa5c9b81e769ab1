// The local HTTP services under load:
//  - BM_StopWithKeptAliveConnections: stopping the login service, the
//    storage host and the backend while a client holds a kept-alive
//    connection to each (what every run's exit does);
//  - BM_BackendReads / BM_BackendWrites: N clients at once, each on its own
//    kept-alive connection, asking the time (no database) or issuing a
//    nonce and storing a signed score with it (four database writes);
//    operations per second ("requests_per_s": for writes, a nonce and a
//    score each) and each operation's latency (mean, p99, worst).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/UriEscape.h"
#include "servers/backend/BackendServer.h"
#include "servers/login/LoginService.h"
#include "servers/storagehost/StorageHost.h"
#include "tests/doubles/TempFolder.h"
#include "tests/services/SignedAddress.h"

namespace {

using Clock = std::chrono::steady_clock;
// The backend is started with this pair. Requests name the public key as "ap" and are signed with
// the private one, so both sides must use the same constants.
constexpr const char* kPublicKey = "pk-bench";
constexpr const char* kPrivateKey = "sk-bench-secret";

// The backend works in the caller's folder. Callers declare the folder before the backend, so the
// backend is destroyed first.
std::unique_ptr<servers::backend::BackendServer> StartBackend(const doubles::TempFolder& data, int keepAliveSeconds) {
  servers::backend::BackendServerOptions options;
  options.dataFolder = data.Path();
  options.publicKey = kPublicKey;
  options.privateKey = kPrivateKey;
  options.keepAliveSeconds = keepAliveSeconds;
  return servers::backend::StartBackendServer(options);
}

int PortOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

void BM_StopWithKeptAliveConnections(benchmark::State& state) {
  for (auto _ : state) {
    doubles::TempFolder data;
    servers::LoginService login;
    servers::StorageHost storage;
    storage.Put("bundle.txt", "bytes");
    auto backend = StartBackend(data, 5);
    // SkipWithError only marks the run as failed, so the break is needed to leave the loop.
    if (!login.Start() || !storage.Start() || !backend) {
      state.SkipWithError("a service did not start");
      break;
    }
    // The clients stay in scope until after the stops, so their connections are still held open
    // while the services shut down.
    httplib::Client a("127.0.0.1", PortOf(login.BaseUrl())), b("127.0.0.1", storage.Server().Port()),
        c("127.0.0.1", backend->Port());
    for (httplib::Client* client : {&a, &b, &c}) client->set_keep_alive(true);
    // A connection is opened by its first request. Without these calls the stops would find no
    // kept-alive connection to deal with.
    if (!a.Get("/auth/nonce") || !b.Get("/bocce_vorla_ab/bundle.txt") || !c.Get("/client/time")) {
      state.SkipWithError("a request failed");
      break;
    }
    const auto start = Clock::now();
    // The three stops run one after another, so the time reported is their sum.
    backend->Stop();
    storage.Server().Stop();
    login.Stop();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
// Manual time counts only what SetIterationTime was given, which leaves out starting the services
// and the first requests.
BENCHMARK(BM_StopWithKeptAliveConnections)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

using services_test::Timestamp;

std::string Signed(const std::string& target) { return services_test::Signed(target, kPrivateKey); }

std::string Escaped(const std::string& text) { return engine::UriEscape(text); }

// N clients for the benchmark's time; `request` runs one request on a
// client's connection and says whether it was answered right.
void RunClients(benchmark::State& state, const std::function<bool(httplib::Client&, int, int)>& request,
                servers::backend::BackendServer& backend) {
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    // One list per client, sized before the threads start and not resized afterwards. Each thread
    // appends only to its own list, so no lock is needed.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < clients; ++i) {
      // The index is copied because the loop goes on changing it. The rest is captured by
      // reference, which holds because every thread is joined before these locals end.
      threads.emplace_back([&, i] {
        httplib::Client client("127.0.0.1", backend.Port());
        client.set_keep_alive(true);
        client.set_connection_timeout(std::chrono::seconds(10));
        client.set_read_timeout(std::chrono::seconds(10));
        // The flag is read only between requests, so a request under way is finished and counted
        // after stop is set.
        for (int n = 0; !stop; ++n) {
          const auto begin = Clock::now();
          // A failed request still adds its latency below, so failures are part of the request
          // rate and the percentiles.
          if (!request(client, i, n)) ++failures;
          latencies[static_cast<std::size_t>(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop = true;
    for (std::thread& thread : threads) thread.join();
    // Taken after the joins, so the rate is divided by the whole time in which requests ran,
    // including the last ones, and not by the bare three seconds.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    double sum = 0;
    for (double ms : all) sum += ms;
    state.SetIterationTime(seconds);
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["mean_ms"] = all.empty() ? 0 : sum / static_cast<double>(all.size());
    // With 200 sorted samples the index is 198, the second slowest. The division rounds down, so
    // the index stays below the size even for a single sample.
    state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
    state.counters["max_ms"] = all.empty() ? 0 : all.back();
    state.counters["failed"] = failures.load();
  }
}

void BM_BackendReads(benchmark::State& state) {
  doubles::TempFolder data;
  auto backend = StartBackend(data, 5);
  if (!backend) return state.SkipWithError("the backend did not start");
  RunClients(state, [](httplib::Client& client, int, int) {
    auto reply = client.Get("/client/time");
    return reply && reply->status == 200;
  }, *backend);
}

void BM_BackendWrites(benchmark::State& state) {
  doubles::TempFolder data;
  auto backend = StartBackend(data, 5);
  if (!backend) return state.SkipWithError("the backend did not start");
  // One player per client.
  const int clients = static_cast<int>(state.range(0));
  std::vector<std::string> pids;
  {
    // Lives only in this block, so the setup connection is closed before the load begins.
    httplib::Client client("127.0.0.1", backend->Port());
    for (int i = 0; i < clients; ++i) {
      // The target is signed last, once it is complete with its escaped timestamp. Each install id
      // stands for one player.
      auto reply = client.Get(Signed("/users/getId?ap=" + std::string(kPublicKey) + "&app=Bocce&installId=bench-" +
                                     std::to_string(i) + "&timestamp=" + Escaped(Timestamp())).c_str());
      if (!reply || reply->status != 200) return state.SkipWithError("no player id");
    }
    // Ids are stored in client order, so pids[i] belongs to client i.
    for (int i = 0; i < clients; ++i) pids.push_back(*backend->PlayerIdFor("bench-" + std::to_string(i)));
  }
  // The client's index picks its player and its round number becomes the score, so the scores of a
  // player rise 0, 1, 2 and so on.
  RunClients(state, [&](httplib::Client& client, int i, int n) {
    // Each score is sent with a nonce fetched just before it, so one measured operation spans two
    // round trips.
    auto nonce = client.Get("/client/nonce");
    if (!nonce || nonce->status != 200) return false;
    auto reply = client.Get(Signed("/comp/update?ap=" + std::string(kPublicKey) + "&app=Bocce&pid=" +
                                   pids[static_cast<std::size_t>(i)] + "&nonce=" + nonce->body + "&lv=1&s=" +
                                   std::to_string(n) + "&n=bench&c=IT&timestamp=" + Escaped(Timestamp()))
                                .c_str());
    return reply && reply->status == 200;
  }, *backend);
}

// The argument is the number of clients. One iteration is enough because RunClients already keeps
// up the load for three seconds.
BENCHMARK(BM_BackendReads)->Arg(1)->Arg(16)->Arg(64)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BackendWrites)->Arg(1)->Arg(16)->Arg(64)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
