/*
 * Fades a canvas group's alpha with a routine held in `action`, which StartFade steps once
 * straight away and Update steps on later frames.
 */
#include "src/frontend/FocusContainer.h"

#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"

void FocusContainer::FadeIn(float duration, engine::Color color) {
  if (engine::Image* img = image.Get()) img->color = engine::Color(color.r, color.g, color.b, img->color.a);
  StartFade(0, 1, duration, true);
}

void FocusContainer::FadeOut(float duration) {
  if (!GetGameObject()->ActiveSelf()) return;
  const float from = group ? group->alpha : 1.0f;
  StartFade(from, 0, duration, true);
}

void FocusContainer::StartFade(float from, float to, float duration, bool activeAfter) {
  GetGameObject()->SetActive(true);
  action = DoFade(this, from, to, duration, activeAfter);
  Xa::UpdateEnumerator(action);
}

engine::Routine FocusContainer::DoFade(FocusContainer* self, float from, float to, float duration, bool activeAfter) {
  self->GetGameObject()->SetActive(true);
  float elapsed = 0;
  // The pass that takes elapsed past the duration still runs, and the clamp makes t 1 there: with
  // a duration of 0.5 and frames of 0.2, elapsed goes 0.2, 0.4, 0.6 and the alpha ends on `to`. A
  // duration of 0 gets one pass, with t 1.
  while (elapsed <= duration) {
    elapsed += engine::Time::DeltaTime();
    const float t = duration > 0 ? engine::Mathf::Clamp01(elapsed / duration) : 1.0f;
    Xa::SetAlpha(self->group, from + (to - from) * t);
    co_yield engine::NextFrame{};
  }
  self->GetGameObject()->SetActive(activeAfter);
}

void FocusContainer::Update() { Xa::UpdateEnumerator(action); }
