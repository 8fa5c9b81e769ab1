// The only translation unit of the local servers that sees Boost.Beast.
#include "servers/wshost/WsServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace servers {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

}  // namespace

// Sessions, their queues and the stopping flag belong to the I/O thread and need no lock. Other
// threads reach them by posting a task to io, and the switches and the counter they touch directly
// are atomic.
struct WsServer::Impl : std::enable_shared_from_this<Impl> {
  // Hides the stream type, so that plain and TLS sessions can share one map.
  struct Session {
    virtual ~Session() = default;
    virtual void Send(bool binary, std::string payload) = 0;
    virtual void Drop() = 0;
    virtual void Close() = 0;
  };

  // Each pending operation captures a shared_ptr to the session, which keeps it alive until the
  // completion has run, even after the map has let go of it.
  template <class Stream>
  struct SessionOf : Session, std::enable_shared_from_this<SessionOf<Stream>> {
    struct Out {
      bool ping = false;
      bool close = false;  // a closing handshake after what is queued before it
      bool binary = false;
      std::string payload;
    };
    Impl* server;
    SessionId id;
    websocket::stream<Stream> ws;
    beast::flat_buffer buffer;
    asio::steady_timer pingTimer;
    std::deque<Out> out;
    // Payload bytes in the queue, including those of the frame being written; pings and closes add
    // nothing.
    std::size_t outBytes = 0;
    // True while a write, ping or close is under way. Beast allows one async_write at a time, so
    // the next frame starts from the completion of the one before.
    bool writing = false;
    bool open = false;
    bool ended = false;

    template <class... Args>
    SessionOf(Impl* s, SessionId i, Args&&... args)
        : server(s), id(i), ws(std::forward<Args>(args)...), pingTimer(s->io) {}

    void Begin() {
      if (!server->handshaking.load()) return;  // held open, never answered
      // This limit covers the TLS handshake; Accept lifts it again, so a plain connection is
      // hardly under it.
      beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
      if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
        ws.next_layer().async_handshake(asio::ssl::stream_base::server,
                                        [self = this->shared_from_this()](const boost::system::error_code& e) {
                                          if (e) return self->End();
                                          self->Accept();
                                        });
      } else {
        Accept();
      }
    }

    void Accept() {
      // The websocket layer brings its own timeouts, and Beast asks that the timer of the TCP
      // stream be off while they are in use.
      beast::get_lowest_layer(ws).expires_never();
      ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
      ws.read_message_max(server->options.maxMessageBytes);
      ws.async_accept([self = this->shared_from_this()](const boost::system::error_code& e) {
        if (e) return self->End();
        self->open = true;
        if (self->server->handlers.onOpen) self->server->handlers.onOpen(self->id);
        // The switch is looked at once, as the session opens; a session that has begun to read
        // goes on reading whatever is set later.
        if (self->server->reading.load()) self->Read();
        self->SchedulePing();
      });
    }

    void Read() {
      ws.async_read(buffer, [self = this->shared_from_this()](const boost::system::error_code& e, std::size_t) {
        if (e) return self->End();
        const bool binary = self->ws.got_binary();
        std::string payload = beast::buffers_to_string(self->buffer.data());
        // The payload was copied out above; without this the next message would be appended to the
        // old one. The next read starts only after onMessage returns, so messages of a session
        // arrive in order.
        self->buffer.consume(self->buffer.size());
        if (self->server->handlers.onMessage) self->server->handlers.onMessage(self->id, binary, std::move(payload));
        self->Read();
      });
    }

    void SchedulePing() {
      if (ended) return;
      pingTimer.expires_after(server->options.pingInterval);
      pingTimer.async_wait([self = this->shared_from_this()](const boost::system::error_code& e) {
        if (e || self->ended) return;
        // The switch is read at each tick and the timer is armed again either way, so turning
        // pings back on works for sessions already open.
        if (self->server->pinging.load()) self->Queue(Out{true, false, false, {}});
        self->SchedulePing();
      });
    }

    // Frames sent before the handshake is done or after the end are discarded. With the default
    // limits a 1025th waiting frame ends the session, and so does a 2 MiB payload when 3 MiB
    // already wait, as 5 MiB is over 4.
    void Queue(Out o) {
      if (!open || ended) return;
      // A peer that stops reading would hold everything sent to it: one
      // that falls this far behind is closed.
      if (out.size() >= server->options.maxQueuedFrames ||
          outBytes + o.payload.size() > server->options.maxQueuedBytes) {
        const auto keep = this->shared_from_this();  // the session map lets go of it
        return Drop();
      }
      outBytes += o.payload.size();
      out.push_back(std::move(o));
      if (!writing) WriteNext();
    }

    // The front frame stays in the queue until its completion, because async_write refers to its
    // payload without copying it. Adding to the back of a deque leaves references to its elements
    // valid.
    void WriteNext() {
      if (out.empty() || ended) {
        writing = false;
        return;
      }
      writing = true;
      Out& next = out.front();
      auto done = [self = this->shared_from_this()](const boost::system::error_code& e, std::size_t = 0) {
        // The size has to be taken off before the frame that holds it is removed.
        self->outBytes -= self->out.front().payload.size();
        self->out.pop_front();
        if (e) return self->End();
        self->WriteNext();
      };
      if (next.close) {
        // The read then ends with "closed" and ends the session.
        ws.async_close(websocket::close_code::normal, [self = this->shared_from_this()](const boost::system::error_code&) {
          // Frames queued behind the close are thrown away, as none may follow a close frame.
          self->out.clear();
          self->outBytes = 0;
          self->writing = false;
        });
      } else if (next.ping) {
        ws.async_ping({}, [done](const boost::system::error_code& e) { done(e); });
      } else {
        ws.binary(next.binary);
        ws.async_write(asio::buffer(next.payload), done);
      }
    }

    void Send(bool binary, std::string payload) override { Queue(Out{false, false, binary, std::move(payload)}); }
    void Close() override { Queue(Out{false, true, false, {}}); }

    // The errors are ignored because the peer may have closed the socket already.
    void Drop() override {
      boost::system::error_code ignored;
      beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(ws).socket().close(ignored);
      End();
    }

    // A read, a write and the timer can all fail for one lost connection, so the first call does
    // the work and later ones return. onClose is raised only for a session that reached onOpen,
    // and not while the server stops.
    void End() {
      if (ended) return;
      ended = true;
      pingTimer.cancel();
      boost::system::error_code ignored;
      beast::get_lowest_layer(ws).socket().close(ignored);
      const bool wasOpen = open;
      open = false;
      server->sessions.erase(id);
      --server->openCount;
      if (wasOpen && server->handlers.onClose && !server->stopping) server->handlers.onClose(id);
    }
  };

  asio::io_context io;
  // Keeps io.run from returning while no operation is pending; the destructor releases it.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  Options options;
  Handlers handlers;
  asio::ssl::context tls{asio::ssl::context::tlsv12_server};
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::atomic<bool> pinging{true};
  std::atomic<bool> reading{true};
  std::atomic<bool> handshaking{true};
  // Counts from the TCP accept to End, so a connection still in its handshake is included.
  std::atomic<std::size_t> openCount{0};
  bool stopping = false;
  // Ids are not reused, so a late Send or Drop for an ended session finds nothing instead of
  // hitting a newer one.
  SessionId nextId = 1;
  std::map<SessionId, std::shared_ptr<Session>> sessions;

  void AcceptNext() {
    acceptor.async_accept([self = shared_from_this()](const boost::system::error_code& e, tcp::socket socket) {
      if (e || self->stopping) return;
      boost::system::error_code ignored;
      // Turns off Nagle's algorithm, so small frames go out without waiting for more data.
      socket.set_option(tcp::no_delay(true), ignored);
      const SessionId id = self->nextId++;
      std::shared_ptr<Session> session;
      if (self->options.secure) {
        auto s = std::make_shared<SessionOf<beast::ssl_stream<beast::tcp_stream>>>(self.get(), id, std::move(socket),
                                                                                     self->tls);
        session = s;
        // The session must be in the map and counted before Begin, since End undoes both.
        self->sessions[id] = session;
        ++self->openCount;
        s->Begin();
      } else {
        auto s = std::make_shared<SessionOf<beast::tcp_stream>>(self.get(), id, std::move(socket));
        session = s;
        self->sessions[id] = session;
        ++self->openCount;
        s->Begin();
      }
      self->AcceptNext();
    });
  }

  void Stop() {
    // Set before anything is closed, so that End raises no onClose and a pending accept does not
    // start another.
    stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    // Drop erases from sessions through End, which would break a loop over the map itself. The
    // copy also keeps each session alive during its Drop.
    auto all = sessions;
    for (auto& [id, s] : all) s->Drop();
  }
};

WsServer::WsServer(Options options, Handlers handlers) : impl_(std::make_shared<Impl>()) {
  impl_->options = std::move(options);
  impl_->handlers = std::move(handlers);
}

// The thread exists only after a successful Start. Stop is posted so that it runs among the other
// handlers; then, with the work guard gone, io.run returns once the remaining completions are
// through. A handler must not destroy the server, as the I/O thread would be joining itself.
WsServer::~WsServer() {
  if (impl_->thread.joinable()) {
    asio::post(impl_->io, [impl = impl_] { impl->Stop(); });
    impl_->work.reset();
    impl_->thread.join();
  }
}

bool WsServer::Start(std::string* error) {
  try {
    if (impl_->options.secure) {
      impl_->tls.use_certificate_chain(asio::buffer(impl_->options.identity.certificatePem));
      impl_->tls.use_private_key(asio::buffer(impl_->options.identity.privateKeyPem), asio::ssl::context::pem);
    }
    // Port 0 lets the system choose a free port, which is read back after binding. All of this
    // happens before the thread starts, so Port and Address are valid once Start returns true.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  impl_->AcceptNext();
  impl_->thread = std::thread([impl = impl_.get()] {
    // After an exception, run may simply be called again and carries on with the remaining
    // handlers. A normal return means that the work has run out, and ends the thread.
    for (;;) {
      try {
        impl->io.run();
        return;
      } catch (const std::exception&) {
        // A handler threw; serving goes on.
      }
    }
  });
  return true;
}

std::uint16_t WsServer::Port() const { return impl_->port; }

std::string WsServer::HostPort() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::string WsServer::Address() const {
  return std::string(impl_->options.secure ? "wss://" : "ws://") + HostPort() + impl_->options.path;
}

// Tasks posted from one thread run in order, so a Close called after some Sends is queued behind
// their frames. An unknown id is passed over without a report.
void WsServer::Send(SessionId session, bool binary, std::string payload) {
  asio::post(impl_->io, [impl = impl_, session, binary, payload = std::move(payload)]() mutable {
    auto it = impl->sessions.find(session);
    if (it != impl->sessions.end()) it->second->Send(binary, std::move(payload));
  });
}

void WsServer::Drop(SessionId session) {
  asio::post(impl_->io, [impl = impl_, session] {
    auto it = impl->sessions.find(session);
    if (it != impl->sessions.end()) it->second->Drop();
  });
}

void WsServer::Close(SessionId session) {
  asio::post(impl_->io, [impl = impl_, session] {
    auto it = impl->sessions.find(session);
    if (it != impl->sessions.end()) it->second->Close();
  });
}

void WsServer::DropAll() {
  asio::post(impl_->io, [impl = impl_] {
    auto all = impl->sessions;
    for (auto& [id, s] : all) s->Drop();
  });
}

// The first switch acts on open sessions from their next tick; the other two are looked at once
// per connection.
void WsServer::SetPinging(bool on) { impl_->pinging = on; }
void WsServer::SetReading(bool on) { impl_->reading = on; }
void WsServer::SetHandshaking(bool on) { impl_->handshaking = on; }
std::size_t WsServer::OpenSessions() const { return impl_->openCount.load(); }

}  // namespace servers
