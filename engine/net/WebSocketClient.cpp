// The only translation unit of the client that sees Boost.Beast: Beast costs
// twenty to thirty seconds of compile time per unit, so nothing else may
// include it.
#include "engine/net/WebSocketClient.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

namespace engine {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

constexpr std::chrono::milliseconds kShutdownGrace{250};

bool ValidHostText(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':' || c == '_')) return false;
  }
  return true;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(std::string(host), ec);
  return !ec && address.is_loopback();
}

std::optional<WebSocketAddress> ParseWebSocketAddress(std::string_view url, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<WebSocketAddress> {
    if (error) *error = why;
    return std::nullopt;
  };
  WebSocketAddress out;
  if (url.substr(0, 6) == "wss://") {
    out.secure = true;
    url.remove_prefix(6);
  } else if (url.substr(0, 5) == "ws://") {
    url.remove_prefix(5);
  } else {
    return fail("not a ws:// or wss:// address");
  }
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  out.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  for (char c : out.target) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return fail("control characters or blanks in the path");
  }
  if (authority.find('@') != std::string_view::npos) return fail("user information in the address");
  std::string_view host;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return fail("unclosed IPv6 literal");
    host = authority.substr(1, close - 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return fail("text after the IPv6 literal");
      port = rest.substr(1);
    }
  } else {
    const std::size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (!ValidHostText(host)) return fail("bad host");
  if (port.empty() && authority.find(':') != std::string_view::npos && authority.front() != '[')
    return fail("empty port");
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return fail("bad port");
  }
  if (!port.empty() && (port.size() > 5 || std::stoi(std::string(port)) == 0 || std::stoi(std::string(port)) > 65535))
    return fail("port out of range");
  out.host = std::string(host);
  out.port = port.empty() ? (out.secure ? "443" : "80") : std::string(port);
  if (!out.secure && !IsLoopbackHost(out.host)) return fail("plain ws:// only to a loopback host; use wss://");
  return out;
}

struct WebSocketClient::Impl : std::enable_shared_from_this<Impl> {
  enum class Phase { Idle, Connecting, Open, Closing, Done };
  struct Pending {
    bool binary = false;
    std::string payload;
    std::function<void(bool)> done;
  };

  asio::io_context io{1};  // one thread runs it: no locking inside Asio's scheduler
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  std::string url;
  WebSocketOptions options;

  std::mutex handlerMutex;
  WebSocketHandlers handlers;
  bool silenced = false;

  // Everything below is touched on the I/O thread only.
  WebSocketAddress address;
  asio::ssl::context tls{asio::ssl::context::tlsv12_client};
  std::unique_ptr<PlainStream> plain;
  std::unique_ptr<SecureStream> secure;
  beast::flat_buffer buffer;
  std::deque<Pending> writes;
  bool writing = false;
  bool closeAfterWrites = false;
  Phase phase = Phase::Idle;
  std::unique_ptr<asio::steady_timer> shutdownTimer;

  template <class F>
  void WithStream(F&& f) {
    if (secure)
      f(*secure);
    else if (plain)
      f(*plain);
  }

  // --- events (raised with the handler lock held, so that a destructor
  // that has silenced the handlers never races one that is running)

  void RaiseOpen() {
    std::lock_guard lock(handlerMutex);
    if (!silenced && handlers.onOpen) handlers.onOpen();
  }
  void RaiseMessage(WebSocketFrame kind, std::string payload) {
    std::lock_guard lock(handlerMutex);
    if (!silenced && handlers.onMessage) handlers.onMessage(kind, std::move(payload));
  }
  void Finish(bool error, const std::string& why) {
    if (phase == Phase::Done) return;
    phase = Phase::Done;
    FailWrites();
    if (shutdownTimer) shutdownTimer->cancel();
    std::lock_guard lock(handlerMutex);
    if (silenced) return;
    if (error) {
      if (handlers.onError) handlers.onError(why);
    } else if (handlers.onClose) {
      handlers.onClose();
    }
  }
  void FailWrites() {
    std::deque<Pending> failed;
    failed.swap(writes);
    // The write in flight (if any) reports through its own handler.
    if (writing && !failed.empty()) {
      writes.push_back(std::move(failed.front()));
      failed.pop_front();
    }
    for (Pending& p : failed) {
      if (p.done) p.done(false);
    }
  }

  // --- connecting

  void Connect() {
    if (phase != Phase::Idle) return;
    phase = Phase::Connecting;
    std::string why;
    auto parsed = ParseWebSocketAddress(url, &why);
    if (!parsed) return Finish(true, "bad address: " + why);
    address = std::move(*parsed);
    tcp::resolver resolver(io);
    boost::system::error_code ec;
    // Resolved here on our own thread: Asio's asynchronous resolver would
    // start a thread of its own.
    auto endpoints = resolver.resolve(address.host, address.port, ec);
    if (ec) return Finish(true, "cannot resolve " + address.host + ": " + ec.message());
    if (address.secure) {
      tls.set_default_verify_paths(ec);
      if (!options.trustedCertificatePem.empty()) {
        tls.add_certificate_authority(asio::buffer(options.trustedCertificatePem), ec);
        if (ec) return Finish(true, "bad trusted certificate: " + ec.message());
      }
      tls.set_verify_mode(asio::ssl::verify_peer);
      secure = std::make_unique<SecureStream>(io, tls);
      secure->next_layer().set_verify_callback(asio::ssl::host_name_verification(address.host));
      boost::system::error_code notAddress;
      asio::ip::make_address(address.host, notAddress);
      if (notAddress) SSL_set_tlsext_host_name(secure->next_layer().native_handle(), address.host.c_str());
    } else {
      plain = std::make_unique<PlainStream>(io);
    }
    WithStream([&](auto& ws) {
      beast::get_lowest_layer(ws).expires_after(options.handshakeTimeout);
      beast::get_lowest_layer(ws).async_connect(
          endpoints, [self = shared_from_this()](const boost::system::error_code& e, const tcp::endpoint&) {
            self->OnConnected(e);
          });
    });
  }

  void OnConnected(const boost::system::error_code& ec) {
    if (phase != Phase::Connecting) return Finish(false, "");
    if (ec) return Finish(true, "connect: " + ec.message());
    // Small frames go out at once instead of waiting for the peer's ack.
    boost::system::error_code ignored;
    WithStream([&](auto& ws) { beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored); });
    if (secure) {
      secure->next_layer().async_handshake(asio::ssl::stream_base::client,
                                           [self = shared_from_this()](const boost::system::error_code& e) {
                                             if (e) return self->Finish(true, "TLS: " + e.message());
                                             self->Handshake();
                                           });
    } else {
      Handshake();
    }
  }

  void Handshake() {
    if (phase != Phase::Connecting) return Finish(false, "");
    WithStream([&](auto& ws) {
      // The TCP layer's deadline (set before connecting) also covers the
      // handshake; the websocket layer runs no timers of its own, so closing
      // the socket always ends every operation at once.
      websocket::stream_base::timeout timeout{};
      timeout.handshake_timeout = websocket::stream_base::none();
      timeout.idle_timeout = websocket::stream_base::none();
      timeout.keep_alive_pings = false;
      ws.set_option(timeout);
      ws.read_message_max(options.maxMessageBytes);
      ws.auto_fragment(false);
      ws.control_callback([self = this](websocket::frame_type kind, beast::string_view payload) {
        if (kind == websocket::frame_type::ping && self->options.deliverPings)
          self->RaiseMessage(WebSocketFrame::Ping, std::string(payload));
      });
      const bool bracket = address.host.find(':') != std::string::npos;
      const std::string hostHeader =
          (bracket ? "[" + address.host + "]" : address.host) + ":" + address.port;
      ws.async_handshake(hostHeader, address.target, [self = shared_from_this()](const boost::system::error_code& e) {
        if (e) return self->Finish(true, "handshake: " + e.message());
        if (self->phase != Phase::Connecting) return;
        self->WithStream([](auto& s) { beast::get_lowest_layer(s).expires_never(); });
        self->phase = Phase::Open;
        self->RaiseOpen();
        self->Read();
      });
    });
  }

  // --- reading

  void Read() {
    WithStream([&](auto& ws) {
      ws.async_read(buffer, [self = shared_from_this()](const boost::system::error_code& e, std::size_t) {
        self->OnRead(e);
      });
    });
  }

  void OnRead(const boost::system::error_code& ec) {
    if (ec) {
      if (ec == websocket::error::closed || phase == Phase::Closing) return Finish(false, "");
      return Finish(true, ec.message());
    }
    bool text = false;
    WithStream([&](auto& ws) { text = ws.got_text(); });
    std::string payload = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    RaiseMessage(text ? WebSocketFrame::Text : WebSocketFrame::Binary, std::move(payload));
    Read();
  }

  // --- writing

  void Queue(Pending p) {
    if (phase != Phase::Open || closeAfterWrites) {
      if (p.done) p.done(false);
      return;
    }
    writes.push_back(std::move(p));
    if (!writing) WriteNext();
  }

  void WriteNext() {
    if (writes.empty() || phase != Phase::Open) {
      writing = false;
      if (closeAfterWrites) StartClose();
      return;
    }
    writing = true;
    Pending& next = writes.front();
    WithStream([&](auto& ws) {
      ws.binary(next.binary);
      ws.async_write(asio::buffer(next.payload), [self = shared_from_this()](const boost::system::error_code& e,
                                                                            std::size_t) {
        Pending done = std::move(self->writes.front());
        self->writes.pop_front();
        if (done.done) done.done(!e);
        if (e) {
          self->writing = false;
          self->FailWrites();
          return;
        }
        self->WriteNext();
      });
    });
  }

  // --- closing

  void RequestClose() {
    if (phase == Phase::Connecting || phase == Phase::Idle) {
      phase = Phase::Closing;
      WithStream([](auto& ws) { beast::get_lowest_layer(ws).close(); });
      if (!plain && !secure) Finish(false, "");
      return;
    }
    if (phase != Phase::Open) return;
    if (writing) {
      closeAfterWrites = true;
      return;
    }
    StartClose();
  }

  void StartClose() {
    if (phase != Phase::Open) return;
    phase = Phase::Closing;
    WithStream([&](auto& ws) {
      ws.async_close(websocket::close_code::normal, [self = shared_from_this()](const boost::system::error_code& e) {
        // The pending read ends with "closed" and raises the close event;
        // a failed close ends here.
        if (e) self->Finish(false, "");
      });
    });
  }

  void Shutdown() {
    if (phase == Phase::Done) return;
    RequestClose();
    if (phase == Phase::Done) return;
    shutdownTimer = std::make_unique<asio::steady_timer>(io, kShutdownGrace);
    shutdownTimer->async_wait([self = shared_from_this()](const boost::system::error_code& e) {
      if (e) return;
      self->WithStream([](auto& ws) {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
      });
    });
  }

  void Run() {
    for (;;) {
      try {
        io.run();
        return;
      } catch (const std::exception&) {
        // A handler of ours threw; the socket goes on with the next handler.
      }
    }
  }
};

WebSocketClient::WebSocketClient(std::string url, WebSocketHandlers handlers, WebSocketOptions options)
    : impl_(std::make_shared<Impl>()) {
  impl_->url = std::move(url);
  impl_->handlers = std::move(handlers);
  impl_->options = std::move(options);
  impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

WebSocketClient::~WebSocketClient() {
  {
    std::lock_guard lock(impl_->handlerMutex);
    impl_->silenced = true;
  }
  asio::post(impl_->io, [impl = impl_] { impl->Shutdown(); });
  impl_->work.reset();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void WebSocketClient::ConnectAsync() {
  asio::post(impl_->io, [impl = impl_] { impl->Connect(); });
}

void WebSocketClient::SendAsync(WebSocketFrame kind, std::string payload, std::function<void(bool)> onSent) {
  Impl::Pending p{kind == WebSocketFrame::Binary, std::move(payload), std::move(onSent)};
  asio::post(impl_->io, [impl = impl_, p = std::move(p)]() mutable { impl->Queue(std::move(p)); });
}

void WebSocketClient::CloseAsync() {
  asio::post(impl_->io, [impl = impl_] { impl->RequestClose(); });
}

}  // namespace engine
