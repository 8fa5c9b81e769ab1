#pragma once
// A websocket server on 127.0.0.1 (a free port), plain or TLS, that the
// local matchmaker and room server run their protocols over. One I/O thread
// per server runs every socket and raises every handler; sends may come from
// any thread. Switches for tests: stop pinging (a silent server), stop
// reading (a stalled peer), drop a client without a close frame.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "servers/wshost/TlsIdentity.h"

namespace servers {

class WsServer {
 public:
  using SessionId = std::uint64_t;

  struct Options {
    bool secure = false;
    TlsIdentity identity;  // needed when secure
    std::size_t maxMessageBytes = 256 * 1024;
    // What may wait to be sent to one session; past it the session is
    // dropped (a peer that stopped reading).
    std::size_t maxQueuedFrames = 1024;
    std::size_t maxQueuedBytes = 4 * 1024 * 1024;
    std::chrono::milliseconds pingInterval{2000};
    std::string path = "/";  // the address's path, for Address()
  };
  struct Handlers {
    std::function<void(SessionId)> onOpen;
    std::function<void(SessionId, bool binary, std::string payload)> onMessage;
    std::function<void(SessionId)> onClose;
  };

  WsServer(Options options, Handlers handlers);
  ~WsServer();  // closes every socket and joins the thread; no handler runs afterwards
  WsServer(const WsServer&) = delete;
  WsServer& operator=(const WsServer&) = delete;

  // Binds 127.0.0.1 on a free port and starts serving.
  bool Start(std::string* error = nullptr);
  std::uint16_t Port() const;
  // "ws://127.0.0.1:PORT/" or "wss://...".
  std::string Address() const;
  // "127.0.0.1:PORT", the form the matchmaker names a room server by.
  std::string HostPort() const;

  void Send(SessionId session, bool binary, std::string payload);
  // Closes the TCP connection at once, without a closing handshake.
  void Drop(SessionId session);
  // Starts the closing handshake once the frames sent before it are out.
  void Close(SessionId session);
  void DropAll();
  void SetPinging(bool on);
  // Off: sessions opened afterwards never read a frame.
  void SetReading(bool on);
  // Off: connections made afterwards are accepted but their websocket
  // handshake is never answered (a server that never opens).
  void SetHandshaking(bool on);
  std::size_t OpenSessions() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace servers
