#pragma once
// Opening a web address in the system's browser. This build has no
// browser to hand the address to: an opened address is logged and kept in
// the list of opened addresses, which tests and the shell read. A platform
// with a browser installs its own opener.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class OpenAddress {
 public:
  using Opener = std::function<void(const std::string&)>;

  static void Open(const std::string& address);
  // Every address opened since the last reset, in order.
  static const std::vector<std::string>& Opened();
  // Replaces the headless behaviour; an empty opener restores it.
  static void SetOpener(Opener opener);
  static void Reset();
};

}  // namespace engine
