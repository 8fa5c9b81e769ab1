#pragma once
// The phone's screen-sleep time-out: seconds without a touch before the
// screen dims, or one of the two settings below. Headless nothing dims; the
// value is kept for whoever asks (the lobby keeps the screen awake while it
// searches). Loop::Reset puts the system's setting back.
namespace engine {

class ScreenSleep {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  static int Timeout();
  static void SetTimeout(int timeout);
  static void Reset();
};

}  // namespace engine
