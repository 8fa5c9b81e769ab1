#pragma once
// The test-match sandbox's screen and its own small controls: the height
// and spin sliders, the 2D ball-choice grid with its buttons, the button that
// reopens the grid, the throw-quality label and the left/right look
// selector. The sandbox controller (DragController) drives them; nothing
// else uses them.
#include <cstdint>
#include <string>

#include "engine/core/Animator.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"
#include "src/frontend/UILayer.h"
#include "src/match/AimingControl.h"
#include "src/match/MoveCameraControl.h"
#include "src/match/SelectBallPanel.h"

enum class QualityLabel { Perfect = 0, Good = 1, Poor = 2, NotSet = 3 };
// "Perfect", "Good", "Poor" or "NotSet".
const char* QualityLabelName(QualityLabel label);

class HeightControl : public engine::Cloneable<HeightControl> {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::GameObject> throwButton;
  engine::Ref<engine::GameObject> rollButton;
  bool useButtons = false;
  float throwHeight = 0.5f;

  // The slider's normalised value, 0 (a rolled ball) to 1; 0 without a slider.
  float currentValue() const;
  void SetCurrentValue(float value);
  void Init(float value);
  // With buttons: the roll button while the value is zero, else the throw
  // button, and no slider; without: the slider alone.
  void UpdateUI();
  void ButtonCallback_OnThrow();
  void ButtonCallback_OnRoll();
  void Hide();

  void RemapReferences(const engine::CloneMap& map) override;
};

class SpinControl : public engine::Cloneable<SpinControl> {
 public:
  engine::Ref<engine::Slider> slider;

  // The slider's value, -1 to 1; 0 without a slider.
  float currentValue() const;
  void Init(float value);
  void Hide();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(slider); }
};

// One button of the ball-choice grid.
class SelectBallPanelButton : public engine::Cloneable<SelectBallPanelButton> {
 public:
  engine::Ref<engine::TextLabel> label;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::Image> ballImage;
  SelectBallPanel::ButtonDesc buttonDesc;
  engine::Delegate<void(SelectBallPanel::ButtonDesc)> onClick;

  void Show(const SelectBallPanel::ButtonDesc& desc, engine::Delegate<void(SelectBallPanel::ButtonDesc)> callback);
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  bool pressWired_ = false;
};

// The button that reopens the ball-choice grid.
class ButtonSelectBall : public engine::Cloneable<ButtonSelectBall> {
 public:
  engine::Ref<engine::Image> image;
  engine::Delegate<void()> onClick;

  void Show(engine::Delegate<void()> callback);
  void SetColor(engine::Color color);
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(image); }
};

// The throw-quality word that animates in and out.
class ThrowAnimation : public engine::Cloneable<ThrowAnimation> {
 public:
  engine::Ref<engine::Animator> animator;
  std::string inAnimationTrigger = "InAnimation";
  float inDuration = 0.3f;
  std::string outAnimationTrigger = "OutAnimation";
  float outDuration = 0.3f;
  engine::Ref<engine::TextLabel> label;
  engine::RoutineField action;

  // Shows the word for `duration` plus the in and out times; a show in
  // progress is replaced.
  void Show(QualityLabel quality, float duration);
  engine::Routine DoShow(float duration);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(animator);
    map.Remap(label);
  }

 protected:
  void Update() override;
};

// Steps through the ball looks, left and right, wrapping around.
class RotateBallLookControl : public engine::Cloneable<RotateBallLookControl> {
 public:
  int32_t currentIndex = 0;  // kept between shows
  int32_t totalCount = 0;
  engine::Delegate<void(int32_t)> onIndexChange;

  void Show(int32_t count, engine::Delegate<void(int32_t)> callback);
  // With no looks (a count of 0 or less) there is nothing to step to: the
  // index stays and nothing is called.
  void IncrementIndex(int32_t increment);
  void ButtonCallback_OnLeft() { IncrementIndex(-1); }
  void ButtonCallback_OnRight() { IncrementIndex(1); }
};

// The sandbox's UI layer with its eight controls.
class GameScreen : public engine::Cloneable<GameScreen, UILayer> {
 public:
  engine::Ref<RotateBallLookControl> rotateBallLook;
  engine::Ref<AimingControl> aimingControl;
  engine::Ref<HeightControl> heightControl;
  engine::Ref<SpinControl> spinControl;
  engine::Ref<ThrowAnimation> throwAnimation;
  engine::Ref<MoveCameraControl> moveCameraControl;
  engine::Ref<SelectBallPanel> selectBallPanel;
  engine::Ref<ButtonSelectBall> buttonSelectBall;

  // Pushes the screen as a non-modal, active history entry.
  void Show();
  // Hides all eight controls.
  void Init();
  // Hides every control a player acts on; the quality label stays.
  void HideInteractControls();
  void ButtonCallback_Back();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  // While the screen is active the display does not sleep.
  void OnEnable() override;
  void OnDisable() override;
};
