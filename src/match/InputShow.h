#pragma once
// The replayed finger of an opponent's aim: a marker drawn where the
// replayed finger touches the screen. Only an online opponent's samples
// carry touches.
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

class InputShow : public engine::Cloneable<InputShow> {
 public:
  engine::Ref<engine::RectTransform> fingerPosition;
  // As last shown, in full-screen viewport units.
  engine::Vector2 viewportPosition;
  bool isTouching = false;

  // A position in 0..1 viewport units of mainCamera (covering the screen).
  void ShowViewportPos(engine::Vector2 viewportPos, engine::Camera* uiCamera, engine::Camera* mainCamera,
                       bool isTouching);
  // Active exactly while touching; the marker goes to the UI camera's world
  // point of the viewport position.
  void ShowViewportPos(engine::Vector2 viewportPos, engine::Camera* uiCamera, bool isTouching);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(fingerPosition); }
};
