/*
 * Holds one process-wide time-out that starts at the system setting; a new value is stored as
 * given.
 */
#include "engine/core/ScreenSleep.h"

namespace engine {
namespace {
int& Value() {
  static int timeout = ScreenSleep::SystemSetting;
  return timeout;
}
}  // namespace

int ScreenSleep::Timeout() { return Value(); }
void ScreenSleep::SetTimeout(int timeout) { Value() = timeout; }
void ScreenSleep::Reset() { Value() = SystemSetting; }

}  // namespace engine
