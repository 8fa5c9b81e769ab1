#pragma once
// The engine's platform codes, as content-bundle manifests name them.
#include <string>

namespace engine {

enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

// The platform this program runs as: the build's system, as its editor
// while engine::Application::IsEditor() is set.
RuntimePlatform RunningPlatform();
// The platform's name ("LinuxPlayer"); the code as decimal text for codes
// without a name here.
std::string PlatformName(int code);

}  // namespace engine
