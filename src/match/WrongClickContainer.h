#pragma once
// The not-your-turn catcher over the match, shown while the computer or a
// remote player aims. A touch on it plays a short feedback: its display
// fades in, holds and fades out; a new touch restarts the feedback. The
// touch is the UI pointer router's press on the catcher's rectangle.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"

class WrongClickContainer : public engine::Cloneable<WrongClickContainer>, public engine::PointerDownHandler {
 public:
  engine::Ref<engine::CanvasGroup> group;
  float inDuration = 0.5f;
  float waitDuration = 0.25f;
  float outDuration = 0.15f;
  // The feedback display, shown only while the feedback plays.
  engine::Ref<engine::Transform> displayContainer;
  engine::RoutineField action;

  // Shows the catcher with its feedback hidden.
  void Show();
  void HideDisplayContainer();
  // A touch went down on the catcher.
  void EventCallback_OnDown();
  // The router's press on the catcher: its touch-down.
  void OnPointerDown(const engine::PointerEventData& eventData) override;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(group);
    map.Remap(displayContainer);
  }

 protected:
  // Steps the feedback, except in the frame of a touch-down, which has
  // stepped it once already.
  void Update() override;

 private:
  static engine::Routine Feedback(engine::Ref<WrongClickContainer> self);
  int64_t downFrame_ = -1;
};
