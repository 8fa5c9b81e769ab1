// The online transport on loopback: round trips and message rate of the
// connection with its read and write pumps (frames run back to back), side
// by side with a bare Beast client talking to the same bare Beast echo
// server in the same run.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Loop.h"
#include "src/online/WebSocketConnection.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Echoes every frame of one client back with its type, on its own thread.
class BareEchoServer {
 public:
  BareEchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] {
      try {
        tcp::socket socket = acceptor_.accept();
        socket.set_option(tcp::no_delay(true));
        websocket::stream<tcp::socket> ws(std::move(socket));
        ws.accept();
        beast::flat_buffer buffer;
        for (;;) {
          ws.read(buffer);
          ws.binary(ws.got_binary());
          ws.write(buffer.data());
          buffer.consume(buffer.size());
        }
      } catch (const std::exception&) {
        // The client went.
      }
    });
  }
  ~BareEchoServer() { thread_.join(); }
  std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }
  unsigned short Port() const { return port_; }

 private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::thread thread_;
};

const engine::Bytes kFrame(32, 0xa5);

WebSocketConnection* OpenConnection(const std::string& address) {
  engine::Loop::Reset();
  WebSocketConnection* c = WebSocketConnection::Create();
  c->Connect(address);
  while (c->state() == WebSocketConnection::State::Connecting) engine::Loop::Frame(0);
  return c;
}

// One message through the connection and back; returns the frames it took.
std::int64_t ConnectionTrip(WebSocketConnection* c, std::vector<WebSocketRecMessage>& got) {
  WebSocketSendMessage m;
  m.byteData = kFrame;
  c->SendWrite(std::move(m));
  std::int64_t frames = 0;
  do {
    engine::Loop::Frame(0);
    // Frames back to back, but leave the processor to the socket's thread
    // between them, as a game waiting for its next frame does.
    std::this_thread::yield();
    ++frames;
    c->FillAndClearMessages(got);
  } while (got.empty());
  return frames;
}

struct BareClient {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;

  explicit BareClient(unsigned short port) {
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1:" + std::to_string(port), "/");
    ws.binary(true);
  }
  ~BareClient() {
    boost::system::error_code ignored;
    ws.close(websocket::close_code::normal, ignored);
  }
  void Trip() {
    ws.write(asio::buffer(kFrame));
    ws.read(buffer);
    buffer.consume(buffer.size());
  }
};

void BM_ConnectionRoundTrip(benchmark::State& state) {
  BareEchoServer server;
  WebSocketConnection* c = OpenConnection(server.Address());
  std::vector<WebSocketRecMessage> got;
  std::int64_t frames = 0;
  for (auto _ : state) frames += ConnectionTrip(c, got);
  state.counters["frames_per_trip"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
  c->DestroyConnection();
  engine::Loop::Reset();
}
BENCHMARK(BM_ConnectionRoundTrip)->UseRealTime();

// The fair comparison on a busy machine: each iteration makes one round trip
// through the connection and one through the bare client, alternately
// first, each against its own echo server, so that both meet the same load.
// Counters: the mean and the median round trip of each (microseconds) and
// the ratios of the means and of the medians.
void BM_RoundTripSideBySide(benchmark::State& state) {
  BareEchoServer connectionServer;
  BareEchoServer bareServer;
  WebSocketConnection* c = OpenConnection(connectionServer.Address());
  BareClient bare(bareServer.Port());
  std::vector<WebSocketRecMessage> got;
  using Clock = std::chrono::steady_clock;
  std::vector<double> connectionUs;
  std::vector<double> bareUs;
  bool connectionFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      if (connectionFirst == (turn == 0)) {
        ConnectionTrip(c, got);
        connectionUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      } else {
        bare.Trip();
        bareUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      }
    }
    connectionFirst = !connectionFirst;
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double connectionMean = mean(connectionUs);
  const double bareMean = mean(bareUs);
  const double connectionMedian = median(connectionUs);
  const double bareMedian = median(bareUs);
  state.counters["connection_us"] = connectionMean;
  state.counters["bare_us"] = bareMean;
  state.counters["ratio"] = bareMean > 0 ? connectionMean / bareMean : 0;
  state.counters["connection_p50_us"] = connectionMedian;
  state.counters["bare_p50_us"] = bareMedian;
  state.counters["ratio_p50"] = bareMedian > 0 ? connectionMedian / bareMedian : 0;
  c->DestroyConnection();
  engine::Loop::Reset();
}
BENCHMARK(BM_RoundTripSideBySide)->UseRealTime();

void BM_ConnectionMessageRate(benchmark::State& state) {
  BareEchoServer server;
  WebSocketConnection* c = OpenConnection(server.Address());
  std::vector<WebSocketRecMessage> got;
  const int batch = 100;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      WebSocketSendMessage m;
      m.byteData = kFrame;
      c->SendWrite(std::move(m));
    }
    int echoed = 0;
    while (echoed < batch) {
      engine::Loop::Frame(0);
      std::this_thread::yield();
      c->FillAndClearMessages(got);
      echoed += static_cast<int>(got.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * batch);
  c->DestroyConnection();
  engine::Loop::Reset();
}
BENCHMARK(BM_ConnectionMessageRate)->UseRealTime();

void BM_BareBeastRoundTrip(benchmark::State& state) {
  BareEchoServer server;
  BareClient bare(server.Port());
  for (auto _ : state) bare.Trip();
}
BENCHMARK(BM_BareBeastRoundTrip)->UseRealTime();

void BM_BareBeastMessageRate(benchmark::State& state) {
  BareEchoServer server;
  BareClient bare(server.Port());
  const int batch = 100;
  for (auto _ : state) {
    // One in flight at a time, as the connection sends.
    for (int i = 0; i < batch; ++i) bare.Trip();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_BareBeastMessageRate)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
