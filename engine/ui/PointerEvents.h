#pragma once
// Drag notices for UI objects. A component that wants them also derives
// from DragHandler; SendBeginDrag/SendDrag/SendEndDrag deliver a notice to
// every active-and-enabled such component of an object, in component order
// (the shell does this for the object under the pointer; tests call them).
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
  Vector2 position;  // screen pixels
  Vector2 delta;     // movement since the last notice, in UI units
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
