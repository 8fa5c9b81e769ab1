/*
 * Decides whether a button press may raise its event, and keeps a slider's value in step with its
 * bounds. The slider's setters all pass through Clamped, and all but SetValueWithoutNotify go on
 * to raise onValueChanged if the value moved.
 */
#include "engine/ui/Widgets.h"

#include <cmath>

namespace engine {

bool GroupsAllowInteraction(const GameObject* object) {
  for (const Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent()) {
    for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
      if (!g->IsEnabled()) continue;
      // Tested before ignoreParentGroups, so a locked group blocks even when it ignores its
      // parents.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(GetGameObject());
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

float Slider::Clamped(float v) const {
  // Accepts bounds given in reverse order.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  // Raising the minimum to 0.5 over a value of 0.2 moves the value to 0.5 and raises the event.
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  SetValue(value_);
}

void Slider::SetValue(float v) {
  const float c = Clamped(v);
  if (c == value_) return;
  // Stored before the event, so listeners that call Value() read the new one.
  value_ = c;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamped(v); }

float Slider::NormalizedValue() const { return Mathf::InverseLerp(minValue_, maxValue_, value_); }

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue_, maxValue_, t)); }

}  // namespace engine
