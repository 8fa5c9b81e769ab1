#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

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

}  // namespace

NetworkReachability Network::InternetReachability() {
  {
    std::lock_guard lock(OverrideMutex());
    if (Override()) return *Override();
  }
  return FromInterfaces();
}

void Network::SetOverride(std::optional<NetworkReachability> reachability) {
  std::lock_guard lock(OverrideMutex());
  Override() = reachability;
}

}  // namespace engine
