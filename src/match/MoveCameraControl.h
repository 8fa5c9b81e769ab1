#pragma once
// The drag area with which the player turns the aim. A press inside the
// click area (the pointer-down event of the area, delivered by the UI's
// pointer router) starts a drag; each frame of the drag it reports how far
// the finger moved in the click area's units, also when it did not move;
// releasing anywhere ends it. The finger's moves and its release are the
// router's notices for the press, worked in Update.
#include "engine/core/Camera.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

class MoveCameraControl : public engine::Cloneable<MoveCameraControl>,
                          public engine::PointerDownHandler,
                          public engine::DragHandler,
                          public engine::PointerUpHandler {
 public:
  struct PressState {
    bool isPressed = false;
    engine::Vector3 startLocalPosition;
    engine::Vector3 prevLocalPosition;
    engine::Vector3 currentLocalPosition;
    engine::Vector3 screenPosition;
  };

  engine::Ref<engine::RectTransform> clickArea;
  engine::Delegate<void(engine::Vector3)> onOffsetChanged;
  PressState state;

  // Stores the callback, clears the state and activates the control.
  void Show(engine::Delegate<void(engine::Vector3)> onOffsetChanged);
  // The click area's pointer-down event; ignored while pressed or outside
  // the area's rectangle.
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override { pointer_.Move(eventData); }
  void OnDrag(const engine::PointerEventData& eventData) override { pointer_.Move(eventData); }
  void OnPointerUp(const engine::PointerEventData& eventData) override { pointer_.Up(eventData); }
  // The UI camera's world point of a screen position in the click area's
  // space, z = 0.
  engine::Vector3 LocalPositionFromScreen(engine::Vector3 screenPosition);
  static bool IsPositionInside(const engine::RectTransform* rectTransform, engine::Vector3 localPosition);
  engine::Camera* uiCamera();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(clickArea); }

 protected:
  void Update() override;

 private:
  engine::Ref<engine::Camera> cachedUICamera_;
  engine::HeldPointer pointer_;
};
