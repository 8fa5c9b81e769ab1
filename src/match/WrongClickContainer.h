#pragma once
// The not-your-turn catcher over the match, shown while the computer or a
// remote player aims. A touch on it plays a short feedback: its display
// fades in, holds and fades out; a new touch restarts the feedback.
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"

class WrongClickContainer : public engine::Cloneable<WrongClickContainer> {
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

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(group);
    map.Remap(displayContainer);
  }

 protected:
  // Steps the feedback; a pointer that went down over the catcher's
  // rectangle is its touch-down.
  void Update() override;

 private:
  static engine::Routine Feedback(engine::Ref<WrongClickContainer> self);
};
