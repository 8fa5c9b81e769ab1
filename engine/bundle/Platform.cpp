/*
 * Tells which platform the program runs on and turns platform codes into names. The system is
 * fixed when the program is built, while the choice between editor and player is made at each
 * call.
 */
#include "engine/bundle/Platform.h"

#include "engine/core/Application.h"

namespace engine {

RuntimePlatform RunningPlatform() {
  const bool editor = Application::IsEditor();
#if defined(__APPLE__)
  return editor ? RuntimePlatform::OSXEditor : RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return editor ? RuntimePlatform::WindowsEditor : RuntimePlatform::WindowsPlayer;
#else
  return editor ? RuntimePlatform::LinuxEditor : RuntimePlatform::LinuxPlayer;
#endif
}

std::string PlatformName(int code) {
  switch (static_cast<RuntimePlatform>(code)) {
    case RuntimePlatform::OSXEditor: return "OSXEditor";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor: return "WindowsEditor";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
  }
  // Codes come in as plain integers and may match no enumerator; 3, for instance, becomes "3". A
  // new enumerator needs its own case above, or it is named by number too.
  return std::to_string(code);
}

}  // namespace engine
