// The online transport on loopback: round trips and message rate of the
// connection with its read and write pumps (frames run back to back), side
// by side with a bare Beast client talking to the same bare Beast echo
// server in the same run.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <atomic>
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

void BM_ConnectionRoundTrip(benchmark::State& state) {
  BareEchoServer server;
  WebSocketConnection* c = OpenConnection(server.Address());
  std::vector<WebSocketRecMessage> got;
  std::int64_t frames = 0;
  for (auto _ : state) {
    WebSocketSendMessage m;
    m.byteData = kFrame;
    c->SendWrite(std::move(m));
    do {
      engine::Loop::Frame(0);
      // Frames back to back, but leave the processor to the socket's thread
      // between them, as a game waiting for its next frame does.
      std::this_thread::yield();
      ++frames;
      c->FillAndClearMessages(got);
    } while (got.empty());
  }
  state.counters["frames_per_trip"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
  c->DestroyConnection();
  engine::Loop::Reset();
}
BENCHMARK(BM_ConnectionRoundTrip)->UseRealTime();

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
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.Port()));
  socket.set_option(tcp::no_delay(true));
  websocket::stream<tcp::socket> ws(std::move(socket));
  ws.handshake("127.0.0.1:" + std::to_string(server.Port()), "/");
  ws.binary(true);
  beast::flat_buffer buffer;
  for (auto _ : state) {
    ws.write(asio::buffer(kFrame));
    ws.read(buffer);
    buffer.consume(buffer.size());
  }
  ws.close(websocket::close_code::normal);
}
BENCHMARK(BM_BareBeastRoundTrip)->UseRealTime();

void BM_BareBeastMessageRate(benchmark::State& state) {
  BareEchoServer server;
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.Port()));
  socket.set_option(tcp::no_delay(true));
  websocket::stream<tcp::socket> ws(std::move(socket));
  ws.handshake("127.0.0.1:" + std::to_string(server.Port()), "/");
  ws.binary(true);
  beast::flat_buffer buffer;
  const int batch = 100;
  for (auto _ : state) {
    // One in flight at a time, as the connection sends.
    for (int i = 0; i < batch; ++i) {
      ws.write(asio::buffer(kFrame));
      ws.read(buffer);
      buffer.consume(buffer.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * batch);
  ws.close(websocket::close_code::normal);
}
BENCHMARK(BM_BareBeastMessageRate)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
