#pragma once
// Application-wide flags and notices. Tests set IsPlaying/IsEditor to run
// code paths of the authoring tool or of a stopped application.
namespace engine {

class Application {
 public:
  static bool IsPlaying();
  static void SetPlaying(bool playing);
  static bool IsEditor();
  static void SetEditor(bool editor);

  // Asks the shell to quit after the current frame.
  static void Quit();
  static bool QuitRequested();
  // True from the start of Loop::Shutdown: quit notices are being sent and
  // objects torn down.
  static bool IsQuitting();

  // Sends OnApplicationFocus / OnApplicationPause to every active-and-enabled
  // component (only on a change).
  static void SetFocus(bool hasFocus);
  static bool HasFocus();
  static void SetPaused(bool paused);
  static bool IsPaused();

  // Engine internals.
  static void SetQuitting(bool quitting);
  static void Reset();
};

}  // namespace engine
