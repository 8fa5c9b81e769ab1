#pragma once
// Loopback helpers only tests need: a port nothing listens on and a port
// whose connections stall. The HTTP server itself is the one the local
// services use (servers/httphost), under the names the tests know.
#include "servers/httphost/LoopbackHttpServer.h"

namespace doubles {

using servers::LoopbackHttpServer;
using servers::RecordedRequest;

// A loopback port with nothing listening on it (connections are refused).
int UnusedLoopbackPort();

// A loopback port whose connections neither complete nor fail: the listener
// never accepts and its queue is full, so a client waits until its connect
// time-out.
class StalledListener {
 public:
  StalledListener();
  ~StalledListener();
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;
  int Port() const { return port_; }
  std::string BaseUrl() const;

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = -1;
};

}  // namespace doubles
