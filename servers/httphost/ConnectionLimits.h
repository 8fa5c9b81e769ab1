#pragma once
// The bounds GuardedHttpServer holds every peer to (without the library's
// header, for the services' own headers).
#include <chrono>
#include <cstddef>

namespace servers {

struct ConnectionLimits {
  // From a request's first byte (a new connection's accept) to the end of
  // its headers and body; a reply's writes have as long again.
  std::chrono::milliseconds requestDeadline{10'000};
  // Connections one peer address may hold at once, and all peers together.
  std::size_t perClient = 256;
  std::size_t total = 512;
  int listenBacklog = 512;
};

}  // namespace servers
