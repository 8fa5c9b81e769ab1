#pragma once
// A steady clock for time-outs: it never jumps with the wall clock. Tests move
// it on by hand (Advance) instead of waiting; every thread sees the same
// offset, so a time stamp taken on a network thread compares with one taken
// on the main thread.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

class MonotonicClock {
 public:
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::steady_clock::time_point;

  static time_point Now() { return std::chrono::steady_clock::now() + duration(Offset().load()); }
  // Moves the clock on for everyone; negative spans are ignored.
  static void Advance(duration span) {
    if (span.count() > 0) Offset().fetch_add(span.count());
  }
  static void ResetOffset() { Offset().store(0); }

 private:
  static std::atomic<std::int64_t>& Offset() {
    static std::atomic<std::int64_t> offset{0};
    return offset;
  }
};

}  // namespace engine
