#pragma once
// Pointer notices for UI objects. A component that wants them also derives
// from the handler interface of the notice (press, release, click, drag).
// The pointer router (PointerRouter.h) sends them to the object under the
// pointer; SendBeginDrag/SendDrag/SendEndDrag deliver a drag notice to every
// active-and-enabled such component of an object, in component order.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

struct PointerEventData {
  Vector2 position;  // screen pixels
  Vector2 delta;     // movement since the last notice, in UI units
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// A press and a release over the same object.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) { (void)e; }
  virtual void OnDrag(const PointerEventData& e) { (void)e; }
  virtual void OnEndDrag(const PointerEventData& e) { (void)e; }
};

// One press as the router's notices tell it, for a control that works the
// press in its own per-frame step (after the router, in the update pass):
// the press and the release count in the frame they were routed in, and
// the position is the latest notice's (press, drag or release). The router
// sends the drag and the release to the object that took the press, so the
// control also derives from DragHandler and PointerUpHandler.
class HeldPointer {
 public:
  void Down(const PointerEventData& e) {
    held_ = true;
    downFrame_ = Time::FrameCount();
    position_ = e.position;
  }
  void Move(const PointerEventData& e) {
    if (held_) position_ = e.position;
  }
  void Up(const PointerEventData& e) {
    if (!held_) return;
    held_ = false;
    upFrame_ = Time::FrameCount();
    position_ = e.position;
  }
  // The press (the release) was routed in this frame.
  bool WentDown() const { return downFrame_ == Time::FrameCount(); }
  bool WentUp() const { return upFrame_ == Time::FrameCount(); }
  // Pressed and not yet released.
  bool Held() const { return held_; }
  Vector2 Position() const { return position_; }
  Vector3 ScreenPosition() const { return {position_.x, position_.y, 0}; }

 private:
  bool held_ = false;
  int64_t downFrame_ = -1;
  int64_t upFrame_ = -1;
  Vector2 position_;
};

void SendBeginDrag(GameObject* object, const PointerEventData& e);
void SendDrag(GameObject* object, const PointerEventData& e);
void SendEndDrag(GameObject* object, const PointerEventData& e);

}  // namespace engine
