// The only translation unit of the client that sees Boost.Beast: Beast costs
// twenty to thirty seconds of compile time per unit, so nothing else may
// include it.
#include "engine/net/WebSocketClient.h"

#include "engine/net/NetActivity.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace engine {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The executor of every I/O object of a client: it runs each completion on
// the I/O thread with the client's stream lock held. With that lock the
// sending thread may start a write itself when the I/O thread is between
// handlers (blocked in its wait), instead of posting the send and waking
// the I/O thread for it: the frame leaves at once and only the completion
// goes through the I/O thread, after the bytes are on their way.
class LockedExecutor {
 public:
  LockedExecutor(asio::io_context::executor_type inner, std::recursive_mutex* lock, bool never = false) noexcept
      : inner_(inner), lock_(lock), never_(never) {}

  // As a standard executor (what Asio's type-erased executors hold).
  template <class F>
  void execute(F&& f) const {
    if (never_ || !inner_.running_in_this_thread()) return Post(std::forward<F>(f));
    RunHere(std::forward<F>(f));
  }
  asio::execution_context& query(asio::execution::context_t) const noexcept { return inner_.context(); }
  asio::execution::blocking_t query(asio::execution::blocking_t) const noexcept {
    return never_ ? asio::execution::blocking_t(asio::execution::blocking.never)
                  : asio::execution::blocking_t(asio::execution::blocking.possibly);
  }
  LockedExecutor require(asio::execution::blocking_t::never_t) const noexcept { return {inner_, lock_, true}; }
  LockedExecutor require(asio::execution::blocking_t::possibly_t) const noexcept { return {inner_, lock_, false}; }

  // As a networking executor (what Beast's and Asio's composed operations
  // may ask of a handler's executor).
  asio::io_context& context() const noexcept { return inner_.context(); }
  void on_work_started() const noexcept { inner_.on_work_started(); }
  void on_work_finished() const noexcept { inner_.on_work_finished(); }
  template <class F, class A>
  void dispatch(F&& f, const A&) const {
    if (!inner_.running_in_this_thread()) return Post(std::forward<F>(f));
    RunHere(std::forward<F>(f));
  }
  template <class F, class A>
  void post(F&& f, const A&) const {
    Post(std::forward<F>(f));
  }
  template <class F, class A>
  void defer(F&& f, const A&) const {
    Post(std::forward<F>(f));
  }

  friend bool operator==(const LockedExecutor& a, const LockedExecutor& b) noexcept {
    return a.inner_ == b.inner_ && a.lock_ == b.lock_ && a.never_ == b.never_;
  }
  friend bool operator!=(const LockedExecutor& a, const LockedExecutor& b) noexcept { return !(a == b); }

 private:
  template <class F>
  struct Locked {
    std::recursive_mutex* lock;
    F f;
    void operator()() {
      std::lock_guard hold(*lock);
      f();
    }
  };
  template <class F>
  void Post(F&& f) const {
    inner_.post(Locked<std::decay_t<F>>{lock_, std::forward<F>(f)}, std::allocator<void>());
  }
  template <class F>
  void RunHere(F&& f) const {
    std::lock_guard hold(*lock_);
    std::decay_t<F> run(std::forward<F>(f));
    run();
  }

  asio::io_context::executor_type inner_;
  std::recursive_mutex* lock_;
  bool never_;
};

using TcpStream = beast::basic_stream<tcp, LockedExecutor>;
using PlainStream = websocket::stream<TcpStream>;
using SecureStream = websocket::stream<beast::ssl_stream<TcpStream>>;
using Timer = asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>,
                                         LockedExecutor>;

constexpr std::chrono::milliseconds kShutdownGrace{250};

// An I/O context that can drop every operation still waiting in it (and
// in the websocket streams' queues of suspended operations) without running
// them: what is left after a stopped loop holds the client's state alive.
class IoContext : public asio::io_context {
 public:
  using asio::io_context::io_context;
  void DropPendingOperations() { shutdown(); }
};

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

  IoContext io{1};  // one thread runs it
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  // Set when the I/O thread's loop has returned.
  std::mutex runMutex;
  std::condition_variable runEnded;
  bool running = true;
  std::string url;
  WebSocketOptions options;

  std::mutex handlerMutex;
  WebSocketHandlers handlers;
  bool silenced = false;
  // From ConnectAsync until the open or the end (handlerMutex held).
  std::unique_ptr<NetActivity::Awaiting> connecting;

  // Held by every handler on the I/O thread; another thread holding it may
  // start a write (SendAsync). Recursive: handlers dispatch further handlers.
  std::recursive_mutex streamLock;
  LockedExecutor executor{io.get_executor(), &streamLock};
  // Sends posted to the I/O thread and not yet queued there: while there
  // are any, a later send is posted too, so sends keep their order.
  std::atomic<int> postedSends{0};

  // Everything below is touched with streamLock held.
  WebSocketAddress address;
  // Made only for a secure address: a context costs as much to make as a
  // whole plain connection to a local server.
  std::optional<asio::ssl::context> tls;
  std::unique_ptr<PlainStream> plain;
  std::unique_ptr<SecureStream> secure;
  beast::flat_buffer buffer;
  std::deque<Pending> writes;
  bool writing = false;
  bool closeAfterWrites = false;
  Phase phase = Phase::Idle;
  std::unique_ptr<Timer> shutdownTimer;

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
    connecting.reset();
  }
  void RaiseMessage(WebSocketFrame kind, std::string payload) {
    {
      std::lock_guard lock(handlerMutex);
      if (!silenced && handlers.onMessage) handlers.onMessage(kind, std::move(payload));
    }
    NetActivity::Notify();
  }
  void Finish(bool error, const std::string& why) {
    if (phase == Phase::Done) return;
    phase = Phase::Done;
    FailWrites();
    if (shutdownTimer) shutdownTimer->cancel();
    std::lock_guard lock(handlerMutex);
    if (!silenced) {
      if (error) {
        if (handlers.onError) handlers.onError(why);
      } else if (handlers.onClose) {
        handlers.onClose();
      }
    }
    connecting.reset();
    NetActivity::Notify();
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
      tls.emplace(asio::ssl::context::tlsv12_client);
      tls->set_default_verify_paths(ec);
      if (!options.trustedCertificatePem.empty()) {
        tls->add_certificate_authority(asio::buffer(options.trustedCertificatePem), ec);
        if (ec) return Finish(true, "bad trusted certificate: " + ec.message());
      }
      tls->set_verify_mode(asio::ssl::verify_peer);
      secure = std::make_unique<SecureStream>(executor, *tls);
      secure->next_layer().set_verify_callback(asio::ssl::host_name_verification(address.host));
      boost::system::error_code notAddress;
      asio::ip::make_address(address.host, notAddress);
      if (notAddress) SSL_set_tlsext_host_name(secure->next_layer().native_handle(), address.host.c_str());
    } else {
      plain = std::make_unique<PlainStream>(executor);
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
                                                                            std::size_t written) {
        Pending done = std::move(self->writes.front());
        self->writes.pop_front();
        // A frame wholly handed to the socket was sent, even when the read
        // side failed (the peer went) before this completion ran: the
        // stream then reports the write aborted.
        const bool sent = !e || (e == asio::error::operation_aborted && !done.payload.empty() &&
                                 written == done.payload.size());
        if (done.done) done.done(sent);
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
      // No control callback while closing: the socket library's read, when
      // a callback is set, may defer the peer's close frame while holding
      // its read side, and the close then waits on the read while the read
      // waits on the close's write side, for ever. Pings need no delivery
      // once the connection is going.
      ws.control_callback();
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
    shutdownTimer = std::make_unique<Timer>(executor, kShutdownGrace);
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
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->Run();
    std::lock_guard lock(impl->runMutex);
    impl->running = false;
    impl->runEnded.notify_all();
  });
}

WebSocketClient::~WebSocketClient() {
  {
    std::lock_guard lock(impl_->handlerMutex);
    impl_->silenced = true;
  }
  asio::post(impl_->executor, [impl = impl_] { impl->Shutdown(); });
  impl_->work.reset();
  if (!impl_->thread.joinable()) return;
  // The shutdown drops the socket after its grace; should an operation of
  // the socket library still hang on after that, the loop is stopped rather
  // than holding the caller for ever.
  bool ended = false;
  {
    std::unique_lock lock(impl_->runMutex);
    ended = impl_->runEnded.wait_for(lock, kShutdownGrace * 8, [&] { return !impl_->running; });
  }
  if (!ended) impl_->io.stop();
  impl_->thread.join();
  if (!ended) {
    // Aborts what was left on this thread, so the handlers holding the
    // client's state let it go.
    impl_->WithStream([](auto& ws) {
      boost::system::error_code ignored;
      beast::get_lowest_layer(ws).socket().close(ignored);
    });
    if (impl_->shutdownTimer) impl_->shutdownTimer->cancel();
    impl_->io.restart();
    for (int i = 0; i < 8 && impl_->io.poll() > 0; ++i) {
    }
    // Operations that never ended (suspended inside the socket library)
    // are dropped unrun; each holds the client's state.
    impl_->io.DropPendingOperations();
  }
}

void WebSocketClient::ConnectAsync() {
  {
    std::lock_guard lock(impl_->handlerMutex);
    if (!impl_->connecting) impl_->connecting = std::make_unique<NetActivity::Awaiting>();
  }
  asio::post(impl_->executor, [impl = impl_] { impl->Connect(); });
}

void WebSocketClient::SendAsync(WebSocketFrame kind, std::string payload, std::function<void(bool)> onSent) {
  // Awaited until its completion has run (the token goes with the handler).
  auto awaited = std::make_shared<NetActivity::Awaiting>();
  Impl::Pending p{kind == WebSocketFrame::Binary, std::move(payload),
                  [awaited, onSent = std::move(onSent)](bool sent) {
                    if (onSent) onSent(sent);
                  }};
  {
    // The I/O thread is between handlers and the socket is open: queue
    // (and start the write) here. A send that would fail at once goes
    // through the I/O thread, where every completion is raised.
    std::unique_lock hold(impl_->streamLock, std::try_to_lock);
    if (hold.owns_lock() && impl_->postedSends.load() == 0 && impl_->phase == Impl::Phase::Open &&
        !impl_->closeAfterWrites) {
      impl_->Queue(std::move(p));
      return;
    }
  }
  impl_->postedSends.fetch_add(1);
  asio::post(impl_->executor, [impl = impl_, p = std::move(p)]() mutable {
    impl->postedSends.fetch_sub(1);
    impl->Queue(std::move(p));
  });
}

void WebSocketClient::CloseAsync() {
  asio::post(impl_->executor, [impl = impl_] { impl->RequestClose(); });
}

}  // namespace engine
