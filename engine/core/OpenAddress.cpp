/*
 * Records each opened address, then passes it to the installed opener or, without one, to the log.
 * The list and the opener share one static state.
 */
#include "engine/core/OpenAddress.h"

#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace engine {
namespace {
struct OpenState {
  std::vector<std::string> opened;
  OpenAddress::Opener opener;
  bool hooked = false;
};
OpenState& S() {
  static OpenState s;
  return s;
}
}  // namespace

void OpenAddress::Open(const std::string& address) {
  OpenState& s = S();
  // Reset leaves this flag set, so the hook is added a single time.
  if (!s.hooked) {
    s.hooked = true;
    Loop::AddResetHook([] { OpenAddress::Reset(); });
  }
  s.opened.push_back(address);
  if (s.opener) {
    s.opener(address);
    return;
  }
  Log::Info("open address " + address);
}

const std::vector<std::string>& OpenAddress::Opened() { return S().opened; }

void OpenAddress::SetOpener(Opener opener) { S().opener = std::move(opener); }

void OpenAddress::Reset() {
  S().opened.clear();
  S().opener = nullptr;
}

}  // namespace engine
