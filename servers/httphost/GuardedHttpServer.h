#pragma once
// cpp-httplib's server with the bounds a local service needs against slow or
// greedy peers (the library's own loop waits up to 5 s per read with no end
// for a whole request, on a fixed pool of threads):
//  - every request has a deadline for its headers and body (from the
//    connection's accept for its first request, from its first byte for a
//    later one); past it the connection is closed;
//  - each connection has a thread of its own, so a slow one holds no one
//    else's request up;
//  - one peer address holds at most `perClient` connections and all peers
//    `total`: a new connection past a bound takes the place of the
//    connection waiting longest on its peer's bytes (an idle or a slow one,
//    never one whose handler runs); with none such it is closed at once;
//  - stopping closes idle and half-sent connections at once (only handlers
//    that run are waited for), and the listen queue is deep enough for
//    hundreds of clients connecting together.
// Bind with BindToAnyPort / BindToPort (they widen the listen queue), then
// listen_after_bind as with the library's server.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>

#include "servers/httphost/ConnectionLimits.h"

namespace servers {

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits = {});
  ~GuardedHttpServer() override;
  GuardedHttpServer(const GuardedHttpServer&) = delete;
  GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

  // The library's binds with the listen queue widened; the same results.
  int BindToAnyPort(const std::string& host);
  bool BindToPort(const std::string& host, int port);

  const ConnectionLimits& Limits() const { return limits_; }
  // Connections open now (tests).
  std::size_t OpenConnections() const;

  struct Connection;

 private:
  class Pool;
  class Stream;

  bool process_and_close_socket(socket_t sock) override;
  void WidenBacklog();

  // Registers a new connection; false (nothing registered) when it cannot
  // be let in. Makes room by closing another's waiting connection.
  bool Admit(Connection& connection);
  void Release(Connection& connection);
  // Marks the connection waiting on its peer (or not); false when it is
  // closing (stopped or pushed out) and should not wait.
  bool SetWaiting(Connection& connection, bool waiting, std::chrono::steady_clock::time_point since);
  void CloseWaitingForStop();

  ConnectionLimits limits_;
  mutable std::mutex mutex_;
  std::list<Connection*> connections_;
  bool stopping_ = false;
};

}  // namespace servers
