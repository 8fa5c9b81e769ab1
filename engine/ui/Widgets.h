#pragma once
// UI widgets as plain-data components: a renderer draws what they hold and
// tests read it. Sprites are referred to by name ("" = none).
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

// Anything drawn with a colour.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
};

class Image : public Cloneable<Image, Graphic> {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float FillAmount() const { return fillAmount_; }
  // Clamped to [0, 1].
  void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

 private:
  float fillAmount_ = 1.0f;
};

// A nine-sliced image that can be partly filled along one direction.
class SlicedFilledImage : public Cloneable<SlicedFilledImage, Graphic> {
 public:
  enum class FillDirection { Right, Left, Up, Down };
  std::string sprite;
  FillDirection fillDirection = FillDirection::Right;

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

 private:
  float fillAmount_ = 1.0f;
};

// A rich-text label: the text may hold inline colour and sprite tags, which
// the renderer interprets.
class TextLabel : public Cloneable<TextLabel, Graphic> {
 public:
  bool richText = true;
  float fontSize = 36;

  const std::string& Text() const { return text_; }
  void SetText(std::string text) {
    text_ = std::move(text);
    ++textWrites_;
  }
  // How often the text was written (a renderer re-lays out on each write).
  int TextWrites() const { return textWrites_; }

 private:
  std::string text_;
  int textWrites_ = 0;
};

// Fades and locks a whole subtree.
class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the walk to parent groups.
  bool ignoreParentGroups = false;
};

// Whether CanvasGroups from `object` up to the root allow interaction.
bool GroupsAllowInteraction(const GameObject* object);

class Button : public Cloneable<Button>, public PointerClickHandler {
 public:
  bool interactable = true;
  Event<void()> onClick;

  // Interactable itself, under interactable groups, active and enabled.
  bool IsInteractable() const;
  // A press by the player (tests, the shell): raises onClick when
  // interactable; returns whether it did.
  bool Press();
  // The pointer router's click: a press.
  void OnPointerClick(const PointerEventData& e) override {
    (void)e;
    Press();
  }
};

class Slider : public Cloneable<Slider> {
 public:
  bool interactable = true;
  bool wholeNumbers = false;
  Event<void(float)> onValueChanged;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float Value() const { return value_; }
  // Clamped to the range (rounded with wholeNumbers); raises onValueChanged
  // when the value changes.
  void SetValue(float v);
  // The same without raising the event.
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

 private:
  float Clamped(float v) const;
  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace engine
