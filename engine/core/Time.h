#pragma once
// Frame time. The loop advances it once per frame with an exact step, so the
// same steps give the same run. Real time counts every second that passed,
// frames and pauses alike; it advances with the frames and, while no frames
// run (the application is paused), through AdvanceRealTime.
#include <cstdint>

namespace engine {

class Time {
 public:
  // The fixed step of the physics and of FixedUpdate: 1/60 s.
  static constexpr float FixedDeltaTime = 1.0f / 60.0f;

  // Scaled seconds of this frame (FixedDeltaTime inside a fixed step).
  static float DeltaTime();
  // Seconds of this frame, ignoring the time scale.
  static float UnscaledDeltaTime();
  static float TimeScale();
  // Negative scales are taken as 0.
  static void SetTimeScale(float scale);
  // Scaled seconds since start, up to the current frame.
  static double TimeSinceStart();
  static double UnscaledTimeSinceStart();
  // Real seconds since start, pauses included.
  static double RealtimeSinceStartup();
  // Frames begun since start (the first frame is 1; 0 before any frame).
  static int64_t FrameCount();
  static bool InFixedStep();

  // Real time passing without frames, as during a pause.
  static void AdvanceRealTime(double seconds);

  // Loop internals.
  static void BeginFrame(float unscaledDt);
  static void SetInFixedStep(bool inFixed);
  static void Reset();
};

}  // namespace engine
