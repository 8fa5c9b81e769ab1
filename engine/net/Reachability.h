#pragma once
// Whether the device has a usable network. The desktop answer comes from the
// system's interfaces: any interface that is up and running counts, the
// loopback one included, since the game's local services live there; the
// scan is taken again at most once a second. Tests script the answer with
// SetOverride.
#include <optional>

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Network {
 public:
  static NetworkReachability InternetReachability();
  // True when some usable network interface exists.
  static bool IsNetworkConnected() { return InternetReachability() != NetworkReachability::NotReachable; }

  // A scripted answer (tests); nothing returns to the system's answer.
  static void SetOverride(std::optional<NetworkReachability> reachability);
};

}  // namespace engine
