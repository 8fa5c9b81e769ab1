#pragma once
// Pointer notices for UI objects. A component that wants them also derives
// from the handler interface of the notice (press, release, click, drag).
// The pointer router (PointerRouter.h) sends them to the object under the
// pointer; SendBeginDrag/SendDrag/SendEndDrag deliver a drag notice to every
// active-and-enabled such component of an object, in component order.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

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

void SendBeginDrag(GameObject* object, const PointerEventData& e);
void SendDrag(GameObject* object, const PointerEventData& e);
void SendEndDrag(GameObject* object, const PointerEventData& e);

}  // namespace engine
