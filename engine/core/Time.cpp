/*
 * Keeps the frame clocks in one static state. BeginFrame moves the scaled, unscaled and real
 * clocks together, while AdvanceRealTime moves only the real one.
 */
#include "engine/core/Time.h"

namespace engine {
namespace {
struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  float scale = 1;
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  int64_t frames = 0;
  bool inFixed = false;
};
TimeState& S() {
  static TimeState s;
  return s;
}
}  // namespace

// The fixed step is returned as is, without the time scale.
float Time::DeltaTime() { return S().inFixed ? FixedDeltaTime : S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::TimeScale() { return S().scale; }
// Written so that NaN, which fails the comparison, also becomes 0.
void Time::SetTimeScale(float scale) { S().scale = scale > 0.0f ? scale : 0.0f; }
double Time::TimeSinceStart() { return S().time; }
double Time::UnscaledTimeSinceStart() { return S().unscaledTime; }
double Time::RealtimeSinceStartup() { return S().realtime; }
int64_t Time::FrameCount() { return S().frames; }
bool Time::InFixedStep() { return S().inFixed; }

void Time::AdvanceRealTime(double seconds) {
  if (seconds > 0) S().realtime += seconds;
}

void Time::BeginFrame(float unscaledDt) {
  TimeState& s = S();
  if (unscaledDt < 0) unscaledDt = 0;
  s.unscaledDelta = unscaledDt;
  // A 0.02 s frame at scale 0.5 adds 0.01 s to the scaled time and 0.02 s to the other two clocks.
  s.delta = unscaledDt * s.scale;
  s.time += s.delta;
  s.unscaledTime += unscaledDt;
  s.realtime += unscaledDt;
  ++s.frames;
}

void Time::SetInFixedStep(bool inFixed) { S().inFixed = inFixed; }

void Time::Reset() { S() = TimeState{}; }

}  // namespace engine
