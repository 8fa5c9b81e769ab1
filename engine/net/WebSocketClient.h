#pragma once
// A websocket client (Boost.Beast underneath, kept inside one source file).
// Each client runs its socket on one I/O thread of its own; every event and
// every send completion is raised on that thread. A send made while the I/O
// thread waits (the usual case) starts writing on the caller's thread, so
// the frame leaves without waiting for the I/O thread to wake. The client
// never throws to its caller: failures arrive as the error event or as a
// false send completion.
//
// Threads, state and locks (Impl, in WebSocketClient.cpp). The owner's
// thread is whichever thread makes, uses and destroys the client; the I/O
// thread is the client's own. A handler of the socket library always runs on
// the I/O thread with the stream lock held (the locked executor).
//
//   state                          | written by                     | read by                     | under
//   -------------------------------+--------------------------------+-----------------------------+------------------
//   url, options                   | constructor, before the I/O    | I/O thread                  | none (set before
//                                  | thread starts                  |                             | the thread starts)
//   handlers                       | constructor (as above)         | I/O thread (raising events) | handlerMutex
//   silenced                       | destructor (owner)             | I/O thread (raising events) | handlerMutex
//   connecting (awaited marker)    | ConnectAsync (owner); reset on | -                           | handlerMutex
//                                  | the I/O thread at open or end  |                             |
//   running                        | I/O thread, as its loop ends   | destructor (waits on it)    | runMutex
//   postedSends                    | SendAsync (owner) +1, the      | SendAsync (owner)           | atomic
//                                  | posted send on the I/O thread  |                             |
//                                  | -1                             |                             |
//   phase, writes, writing,        | I/O thread; SendAsync on the   | both                        | streamLock
//   closeAfterWrites, the stream,  | owner's thread when it gets    |                             | (recursive)
//   buffer, tls, address,          | the lock at once (try_lock)    |                             |
//   shutdownTimer                  | and nothing is posted before   |                             |
//                                  | it; the destructor once the    |                             |
//                                  | I/O thread has ended           |                             |
//   io (the I/O context)           | posts from any thread; run on  | -                           | its own lock
//                                  | the I/O thread                 |                             |
// Lock order: streamLock, then handlerMutex (an event is raised from a
// handler); runMutex alone. Events run under handlerMutex, so an event
// handler must not destroy its own client; it may send (the stream lock is
// recursive and already held there).
//
// Addresses: "wss://host[:port][/path]" (TLS, the peer's certificate checked
// against the system's trust store plus an optionally given certificate) and
// "ws://" for loopback hosts only, so that no token crosses a network in the
// clear.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class WebSocketFrame { Text, Binary, Ping };

struct WebSocketAddress {
  bool secure = false;
  std::string host;  // without brackets for an IPv6 literal
  std::string port;
  std::string target;  // "/" when the address has no path
};

// Parses and checks an address; none (with the reason in `error`) for
// anything but ws:// to a loopback host or wss:// to any host.
std::optional<WebSocketAddress> ParseWebSocketAddress(std::string_view url, std::string* error = nullptr);
bool IsLoopbackHost(std::string_view host);

struct WebSocketOptions {
  // A received message longer than this closes the connection (error event).
  std::size_t maxMessageBytes = 256 * 1024;
  // Connect, TLS and websocket handshake together.
  std::chrono::milliseconds handshakeTimeout{10'000};
  // Ping frames raise the message event (WebSocketFrame::Ping).
  bool deliverPings = true;
  // A PEM certificate trusted for wss:// besides the system's store.
  std::string trustedCertificatePem;
};

struct WebSocketHandlers {
  std::function<void()> onOpen;
  std::function<void(WebSocketFrame, std::string)> onMessage;
  std::function<void()> onClose;
  std::function<void(const std::string&)> onError;
};

class WebSocketClient {
 public:
  WebSocketClient(std::string url, WebSocketHandlers handlers, WebSocketOptions options = {});
  // No event is raised once the destructor has begun. It sends a close frame,
  // gives the peer a quarter of a second to answer, then drops the socket.
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Resolve, connect, handshake; ends in the open event or the error event.
  void ConnectAsync();
  // Queues a frame; `onSent` (may be empty) hears whether it was wholly
  // handed to the socket. A frame queued while the socket is not open fails
  // at once. Frames go out in the order they were queued.
  void SendAsync(WebSocketFrame kind, std::string payload, std::function<void(bool)> onSent);
  // The closing handshake; ends in the close event.
  void CloseAsync();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
