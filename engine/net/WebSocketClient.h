#pragma once
// A websocket client (Boost.Beast underneath, kept inside one source file).
// Each client runs its socket on one I/O thread of its own; every event and
// every send completion is raised on that thread. A send made while the I/O
// thread waits (the usual case) starts writing on the caller's thread, so
// the frame leaves without waiting for the I/O thread to wake. The client
// never throws to its caller: failures arrive as the error event or as a
// false send completion.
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
