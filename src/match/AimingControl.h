#pragma once
// The pull-to-aim touch control of the player on this device, drawn by the
// UI camera over the match. While shown it follows one finger through one
// gesture that must begin on the ball (inside half of mainTarget's width):
// every frame of the gesture it hands a copy of its TouchState to
// onAimChange; on release it hides itself and hands the final state to
// onComplete. It measures and never decides: what a gesture means belongs
// to the human player.
//
// Spaces: screen (pointer pixels), UI world (the UI camera's world), control
// space (this transform's local space: every gesture distance is in it) and
// the game world, where a touch's ground point is the world camera's ray
// through the pointer meeting the horizontal plane through the ball.
//
// Input is the single pointer as the UI's pointer router hands it over: the
// press on the main target (so a press on the ball is the aim's and never
// starts a view drag in the area beneath), the drag that follows it and the
// release. The control keeps them and works them in its own update, after
// the router in the same frame.
#include <functional>

#include "engine/core/Camera.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

class AimingControl : public engine::Cloneable<AimingControl>,
                      public engine::PointerDownHandler,
                      public engine::DragHandler,
                      public engine::PointerUpHandler {
 public:
  struct TouchPosition {
    bool isOK = false;
    engine::Vector3 screenPosition;
    engine::Vector3 uiWorldPosition;
    engine::Vector3 uiLocalPosition;
    engine::Vector3 gameWorldPosition;
  };

  struct TouchState {
    static constexpr float minEnoughIntensity = 0.001f;

    bool isPressed = false;
    TouchPosition startPosition;
    TouchPosition currentPosition;
    TouchPosition lastPosition;
    TouchPosition previousPosition;
    float intensity = 0;
    bool isDirectionDetermined = false;
    engine::Vector3 direction;

    bool isIntensityEnough() const { return intensity >= minEnoughIntensity; }
    bool isHorizontalDirection() const { return direction.x > 0; }
    bool isVerticalDirection() const { return direction.y > 0; }
    // start.y - current.y of the UI world points in uiParent's space: a pull
    // down the screen is positive. 0 unless pressed with both points good.
    float TouchMagnitude(const engine::Transform* uiParent) const;
  };

  struct AimingArguments {
    engine::Ref<engine::Camera> worldCamera;
    engine::Ref<engine::Transform> ballTransform;
    engine::Delegate<void(TouchState)> onAimChange;
    engine::Delegate<void(TouchState)> onComplete;
    engine::Ref<engine::Camera> uiCamera;
  };

  static constexpr float intensityBarier = 0.95f;
  // A gesture's direction is locked once the finger has moved more than
  // this, in control units, from where it went down.
  static constexpr float kDirectionLockDistance = 6;

  // --- fields (declaration order; widgets are set on the scene object)
  engine::Ref<engine::TextLabel> powerLabel;
  engine::Ref<engine::RectTransform> mainTarget;
  engine::Ref<engine::RectTransform> thumbRepresentation;
  engine::Ref<engine::RectTransform> arrow;
  engine::Ref<engine::RectTransform> stretchImage;
  engine::Ref<engine::RectTransform> bottomPull;
  bool hideStretchImage = false;
  float minDistance = 0;
  float maxDistance = 100;
  float minWidth = 80;
  float maxWidth = 20;
  AimingArguments aimingArguments;
  TouchState state;

  void Show(AimingArguments arguments);
  // Show with the stored arguments; a running gesture is dropped silently.
  void Reshow();

  engine::Camera* uiCamera();
  // Where the ball is drawn on the UI layer (mainTarget's world position).
  engine::Vector3 worldUIPosition() const;

  static bool IsIntensityBarierCrossed(float intensity) { return intensity > intensityBarier; }
  float IntensityFromTouchMagnitude(float touchMagnitude) const;
  TouchPosition GetTouchPosition(engine::Vector3 screenPosition);
  bool IsPlayerTouched();

  void UpdateCamera();
  void UpdateTouch();
  void UpdateUI();

  void RemapReferences(const engine::CloneMap& map) override;
  // The router's notices of a press over the control: kept for Update, which
  // starts, follows and ends the gesture.
  void OnPointerDown(const engine::PointerEventData& eventData) override { pointer_.Down(eventData); }
  void OnBeginDrag(const engine::PointerEventData& eventData) override { pointer_.Move(eventData); }
  void OnDrag(const engine::PointerEventData& eventData) override { pointer_.Move(eventData); }
  void OnPointerUp(const engine::PointerEventData& eventData) override { pointer_.Up(eventData); }

 protected:
  void Update() override;

 private:
  // The screen point of a world point through the world camera, carried
  // into the UI world by the UI camera.
  engine::Vector3 WorldToUIWorld(engine::Vector3 world);
  engine::Vector3 ScreenToUIWorld(engine::Vector3 screen);
  engine::Vector3 ToControlSpace(engine::Vector3 uiWorld) const;

  engine::Ref<engine::Camera> cachedUICamera_;
  engine::HeldPointer pointer_;
};
