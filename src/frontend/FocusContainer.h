#pragma once
// The match's coloured focus overlay: faded in at the start of a side's
// last ball, faded out during the throw and at the win.
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"

class FocusContainer : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::Image> image;
  engine::RoutineField action;

  // The image takes the colour's red, green and blue (keeping its alpha);
  // the overlay then fades from alpha 0 to 1 and stays active.
  void FadeIn(float duration, engine::Color color);
  // Only while the overlay's object is itself active: fades from the
  // current alpha to 0 and stays active at alpha 0.
  void FadeOut(float duration);
  // Starts a fade (replacing a running one) and steps it once at once.
  void StartFade(float from, float to, float duration, bool activeAfter);
  static engine::Routine DoFade(FocusContainer* self, float from, float to, float duration, bool activeAfter);

 protected:
  void Update() override;
  void OnDisable() override { action = nullptr; }
};
