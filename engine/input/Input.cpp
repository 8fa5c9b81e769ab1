#include "engine/input/Input.h"

#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct InputState {
  bool pressed = false;
  int64_t downFrame = -1;
  int64_t upFrame = -1;
  Vector2 position;
  Vector2 frameStart;       // position at the start of stampFrame
  int64_t stampFrame = -1;  // frame the last event belongs to
  int64_t escapeFrame = -1;  // frame the last escape press belongs to
  int64_t spaceFrame = -1;   // the same for the space key (developer scenes)
  bool hooked = false;
};
InputState& S() {
  static InputState s;
  return s;
}

int64_t TargetFrame() { return Loop::InFrame() ? Time::FrameCount() : Time::FrameCount() + 1; }

void Stamp(Vector2 newPosition) {
  InputState& s = S();
  if (!s.hooked) {
    s.hooked = true;
    Loop::AddResetHook([] { Input::Reset(); });
  }
  const int64_t f = TargetFrame();
  if (s.stampFrame != f) {
    s.frameStart = s.position;
    s.stampFrame = f;
  }
  s.position = newPosition;
}

}  // namespace

void Input::PointerDown(Vector2 position) {
  Stamp(position);
  InputState& s = S();
  if (s.pressed) return;
  s.pressed = true;
  s.downFrame = TargetFrame();
  s.frameStart = position;  // a new touch starts without a delta
}

void Input::PointerMove(Vector2 position) {
  if (!S().pressed) {
    S().position = position;
    return;
  }
  Stamp(position);
}

void Input::PointerUp(Vector2 position) {
  InputState& s = S();
  if (!s.pressed) return;
  Stamp(position);
  s.pressed = false;
  s.upFrame = TargetFrame();
}

void Input::KeyDown(KeyCode key) {
  InputState& s = S();
  if (!s.hooked) {
    s.hooked = true;
    Loop::AddResetHook([] { Input::Reset(); });
  }
  if (key == KeyCode::Escape) s.escapeFrame = TargetFrame();
  if (key == KeyCode::Space) s.spaceFrame = TargetFrame();
}

bool Input::GetKeyDown(KeyCode key) {
  const int64_t frame = key == KeyCode::Escape ? S().escapeFrame : S().spaceFrame;
  return frame == Time::FrameCount();
}

bool Input::PointerWentDown() { return S().downFrame == Time::FrameCount(); }
bool Input::PointerWentUp() { return S().upFrame == Time::FrameCount(); }

bool Input::PointerHeld() {
  const InputState& s = S();
  const int64_t f = Time::FrameCount();
  if (s.upFrame == f) return false;
  // Pressed for a coming frame does not count yet.
  return s.pressed && s.downFrame <= f;
}

Vector2 Input::PointerPosition() { return S().position; }

int Input::TouchCount() { return PointerHeld() || PointerWentUp() ? 1 : 0; }

Touch Input::GetTouch() {
  const InputState& s = S();
  const int64_t f = Time::FrameCount();
  Touch t;
  t.position = s.position;
  t.deltaPosition = s.stampFrame == f ? s.position - s.frameStart : Vector2();
  if (s.downFrame == f)
    t.phase = TouchPhase::Began;
  else if (s.upFrame == f)
    t.phase = TouchPhase::Ended;
  else if (t.deltaPosition != Vector2())
    t.phase = TouchPhase::Moved;
  else
    t.phase = TouchPhase::Stationary;
  return t;
}

void Input::Reset() {
  const bool hooked = S().hooked;
  S() = InputState{};
  S().hooked = hooked;
}

}  // namespace engine
