#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <mutex>

namespace engine {

namespace {

std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<NetworkReachability>& Override() {
  static std::optional<NetworkReachability> value;
  return value;
}

NetworkReachability FromInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool any = false;
  for (ifaddrs* entry = list; entry != nullptr && !any; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    any = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
  }
  ::freeifaddrs(list);
  return any ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

// The interface scan asks the kernel for every interface's full record,
// far too slow for a question asked every frame; a second-old answer is
// as good as the phone's own (which it refreshes on network events).
constexpr std::chrono::seconds kScanLifetime{1};

struct Scan {
  std::chrono::steady_clock::time_point at;
  std::optional<NetworkReachability> value;
};

Scan& LastScan() {
  static Scan scan;
  return scan;
}

}  // namespace

NetworkReachability Network::InternetReachability() {
  std::lock_guard lock(OverrideMutex());
  if (Override()) return *Override();
  Scan& last = LastScan();
  const auto now = std::chrono::steady_clock::now();
  if (!last.value || now - last.at >= kScanLifetime) {
    last.value = FromInterfaces();
    last.at = now;
  }
  return *last.value;
}

void Network::SetOverride(std::optional<NetworkReachability> reachability) {
  std::lock_guard lock(OverrideMutex());
  Override() = reachability;
}

}  // namespace engine
