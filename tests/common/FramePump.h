#pragma once
// The frame pumps the tests share: a number of frames, or frames until a
// condition holds. Tests differ only in what their peers need between
// frames (nothing; the network's next event; real time for a loopback
// server or a socket thread) and in how long they may take, so those are
// the pump's parameters, not copies of the loop.
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "engine/core/Loop.h"
#include "engine/net/Http.h"

namespace test_common {

inline constexpr float kFrameDt = 1.0f / 60.0f;

// `n` frames of `dt` game seconds each.
inline void Frames(int n, float dt = kFrameDt) {
  for (int i = 0; i < n; ++i) engine::Loop::Frame(dt);
}

// What a pump does between two frames while its condition does not hold.
struct Between {
  enum class Kind { Nothing, Network, RealTime };
  Kind kind = Kind::Nothing;
  std::chrono::microseconds time{0};

  // Waits up to `time` for the HTTP client's next event (it returns as soon
  // as one comes).
  static Between Network(std::chrono::microseconds time) { return {Kind::Network, time}; }
  // Lets `time` of real time pass (socket threads, servers in the process).
  static Between RealTime(std::chrono::microseconds time) { return {Kind::RealTime, time}; }

  void Wait() const {
    switch (kind) {
      case Kind::Nothing: return;
      case Kind::Network: engine::HttpClient::Shared().Wait(std::chrono::duration_cast<std::chrono::milliseconds>(time)); return;
      case Kind::RealTime: std::this_thread::sleep_for(time); return;
    }
  }
};

// When a pump asks its condition: before each frame (after the wait that
// followed the last one), right after each frame (before its wait), or at
// both (so it never waits once the condition holds). The first two differ in
// whether a frame comes before the first ask and whether the last frame's
// wait comes before the answer, which a test's peers may need.
enum class Ask { BeforeEachFrame, AfterEachFrame, AroundEachFrame };

struct Pump {
  float dt = kFrameDt;
  int maxFrames = std::numeric_limits<int>::max();
  // Real time after which the pump gives up; none: only the frame limit.
  std::optional<std::chrono::duration<double>> realTimeLimit;
  Between between;
  Ask ask = Ask::BeforeEachFrame;
};

// Steps frames as `pump` says until `done` holds: true then, false when a
// limit ran out first (asked once more when anything happened since its last
// ask).
inline bool FramesUntil(const std::function<bool()>& done, const Pump& pump = {}) {
  const auto start = std::chrono::steady_clock::now();
  const auto withinTime = [&] {
    return !pump.realTimeLimit || std::chrono::steady_clock::now() - start <= *pump.realTimeLimit;
  };
  // Whether anything happened since the condition was last asked: asking
  // again right after asking tells nothing new.
  bool changed = true;
  for (int frames = 0; frames < pump.maxFrames && withinTime(); ++frames) {
    if (pump.ask != Ask::AfterEachFrame && changed && done()) return true;
    engine::Loop::Frame(pump.dt);
    changed = true;
    if (pump.ask != Ask::BeforeEachFrame) {
      if (done()) return true;
      changed = false;
    }
    pump.between.Wait();
    if (pump.between.kind != Between::Kind::Nothing) changed = true;
  }
  return changed && done();
}

// Steps 1/60 s frames until `done` holds, waiting a millisecond between
// frames for the loopback reads; false when it gave up after `maxFrames`
// (or two minutes of wall clock, which only keeps a broken build from
// hanging).
inline bool StepFramesUntil(const std::function<bool()>& done, int maxFrames = 60 * 60 * 10) {
  return FramesUntil(done, {.maxFrames = maxFrames,
                            .realTimeLimit = std::chrono::minutes(2),
                            .between = Between::Network(std::chrono::milliseconds(1)),
                            .ask = Ask::AroundEachFrame});
}

}  // namespace test_common
