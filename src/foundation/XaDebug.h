#pragma once
// Diagnostic lines that reach the engine log only while the configuration's
// debug switch is on, and timing of named spans (always written).
//
// The switch belongs to the configuration asset (ConfigBase, src/content),
// and the content library is built on top of this one. Rather than have the
// two libraries depend on each other, the switch is read through a provider:
// the configuration installs ConfigBase::debug here when it is linked in,
// and every gated call asks the provider anew, so a changed asset takes
// effect at once. With no provider installed the switch is off, which is
// the safe side for a build that carries no configuration.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

struct XaDebug {
  struct TimeDebug {
    int64_t ticks = 0;  // UTC ticks when the span started
    std::string name;
  };

  using DebugSwitch = bool (*)();
  // Installs the provider of the debug switch; returns the previous one.
  static DebugSwitch SetDebugSwitch(DebugSwitch provider);
  // The switch as the provider says now (false without a provider).
  static bool IsDebugOn();

  static void DebugLog(std::string_view text);
  static void Log(std::string_view text);
  static void DebugLog(int value);
  static void DebugLog(float value);
  static void DebugLog(engine::Vector3 value);
  static void DebugLogError(std::string_view text);
  // Stops in an attached debugger, as at a breakpoint; nothing without one.
  static void DebugBreak();

  static TimeDebug StartTime(std::string name);
  // Writes "Duration {name} = {elapsed}", elapsed in units of 100 µs,
  // whatever the switch says.
  static void EndTime(const TimeDebug& time);
};
