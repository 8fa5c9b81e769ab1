/*
 * Writes diagnostic lines to the engine log while the installed switch says so, and measures named
 * spans. The gated calls ask IsDebugOn first, and numbers become text only after that check
 * passes. StartTime hands the caller a start tick and a name, which EndTime takes back, so no span
 * state is kept here; the provider pointer is the only shared state.
 */
#include "src/foundation/XaDebug.h"

#include <charconv>
#include <csignal>
#include <fstream>
#include <utility>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace {

// Constant initialization sets the null before dynamic initializers run, so a provider installed
// from another file's static initializer is not overwritten.
constinit XaDebug::DebugSwitch debugSwitch = nullptr;

std::string FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end pointer must bound the text.
  return std::string(buffer, result.ptr);
}

bool DebuggerAttached() {
#if defined(__linux__)
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is 10 characters long and stol skips the tab after it; a nonzero id means a tracer
    // is attached.
    if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
  }
#endif
  return false;
}

}  // namespace

XaDebug::DebugSwitch XaDebug::SetDebugSwitch(DebugSwitch provider) { return std::exchange(debugSwitch, provider); }

bool XaDebug::IsDebugOn() { return debugSwitch != nullptr && debugSwitch(); }

void XaDebug::DebugLog(std::string_view text) {
  if (IsDebugOn()) engine::Log::Info(text);
}

void XaDebug::Log(std::string_view text) {
  if (IsDebugOn()) engine::Log::Info(text);
}

void XaDebug::DebugLog(int value) {
  if (IsDebugOn()) engine::Log::Info(std::to_string(value));
}

void XaDebug::DebugLog(float value) {
  if (IsDebugOn()) engine::Log::Info(FloatText(value));
}

void XaDebug::DebugLog(engine::Vector3 value) {
  if (IsDebugOn())
    engine::Log::Info("(" + FloatText(value.x) + ", " + FloatText(value.y) + ", " + FloatText(value.z) + ")");
}

void XaDebug::DebugLogError(std::string_view text) {
  if (IsDebugOn()) engine::Log::Error(text);
}

void XaDebug::DebugBreak() {
  // Without a debugger the trap would end the program.
  if (IsDebugOn() && DebuggerAttached()) std::raise(SIGTRAP);
}

XaDebug::TimeDebug XaDebug::StartTime(std::string name) {
  return TimeDebug{engine::Clock::UtcNowTicks(), std::move(name)};
}

void XaDebug::EndTime(const TimeDebug& time) {
  const int64_t elapsed = (engine::Clock::UtcNowTicks() - time.ticks) / 1000;
  engine::Log::Info("Duration " + time.name + " = " + std::to_string(elapsed));
}
