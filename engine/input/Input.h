#pragma once
// Single-pointer touch. Tests and the app shell inject pointer events
// between frames; each event belongs to the next frame (or to the current
// one when injected during a frame), and the per-frame queries answer for
// the frame in progress. Positions are screen pixels from the bottom left.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Stationary;
};

// Keys the game reads; the phone's back button arrives as Escape. Space is
// read by a developer scene script.
enum class KeyCode { Escape, Space };

class Input {
 public:
  // Injection of a key press, belonging to the next frame like a pointer
  // event.
  static void KeyDown(KeyCode key);
  // The key went down in this frame.
  static bool GetKeyDown(KeyCode key);

  // Injection.
  static void PointerDown(Vector2 position);
  static void PointerMove(Vector2 position);
  static void PointerUp(Vector2 position);

  // Went down in this frame.
  static bool PointerWentDown();
  // Is down in this frame (false in the frame it went up).
  static bool PointerHeld();
  // Went up in this frame.
  static bool PointerWentUp();
  static Vector2 PointerPosition();
  // 1 while a touch is down or ended in this frame, else 0.
  static int TouchCount();
  // The touch of this frame; valid when TouchCount() is 1.
  static Touch GetTouch();

  static void Reset();
};

}  // namespace engine
