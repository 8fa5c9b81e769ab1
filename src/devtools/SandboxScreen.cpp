/*
 * Puts the controls for setting up a throw on screen: height, spin, a grid of ball choices, a look
 * selector and a timed quality word. Enabling the screen hides them all and keeps the display
 * awake, so a caller shows the controls it wants after that. Height and spin are held by their
 * sliders and read on demand, while ball and look choices go out through the delegate given when
 * the control is shown. A missing slider, image or animator is skipped.
 */
#include "src/devtools/SandboxScreen.h"

#include <cfloat>
#include <cmath>

#include "engine/core/ScreenSleep.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/foundation/XaUI.h"
#include "src/frontend/NavigationManager.h"

const char* QualityLabelName(QualityLabel label) {
  switch (label) {
    case QualityLabel::Perfect: return "Perfect";
    case QualityLabel::Good: return "Good";
    case QualityLabel::Poor: return "Poor";
    // NotSet and a value outside the enum both leave the switch and share the return below.
    case QualityLabel::NotSet: break;
  }
  return "NotSet";
}

// ---------------------------------------------------------------- height

float HeightControl::currentValue() const {
  const engine::Slider* s = slider.Get();
  // Without a slider the height reads 0, which UpdateUI treats as a roll.
  return s ? s->NormalizedValue() : 0;
}

void HeightControl::SetCurrentValue(float value) {
  if (engine::Slider* s = slider.Get()) s->SetNormalizedValue(value);
}

void HeightControl::Init(float value) {
  Xa::Show(this);
  // The value goes in before UpdateUI, which picks the button to show from it.
  SetCurrentValue(value);
  UpdateUI();
}

// In button mode the slider is hidden but still holds the height, so both modes read it from one
// place. Just one of the two buttons is shown: roll at a height of 0, throw above it.
void HeightControl::UpdateUI() {
  if (useButtons) {
    Xa::Hide(slider.Get());
    const bool roll = currentValue() <= FLT_EPSILON;
    Xa::SetActive(rollButton, roll);
    Xa::SetActive(throwButton, !roll);
  } else {
    Xa::Show(slider.Get());
    Xa::Hide(rollButton);
    Xa::Hide(throwButton);
  }
}

void HeightControl::ButtonCallback_OnThrow() {
  SetCurrentValue(throwHeight);
  UpdateUI();
}

void HeightControl::ButtonCallback_OnRoll() {
  SetCurrentValue(0);
  UpdateUI();
}

void HeightControl::Hide() { Xa::Hide(this); }

void HeightControl::RemapReferences(const engine::CloneMap& map) {
  // A clone's references must be mapped to its own parts; one left out here would still point at
  // the original's.
  map.Remap(slider);
  map.Remap(throwButton);
  map.Remap(rollButton);
}

// ---------------------------------------------------------------- spin

float SpinControl::currentValue() const {
  const engine::Slider* s = slider.Get();
  return s ? s->Value() : 0;
}

void SpinControl::Init(float value) {
  Xa::Show(this);
  if (engine::Slider* s = slider.Get()) {
    // The range is set first so that the value is applied against -1 to 1 and not against the
    // slider's earlier limits.
    s->SetMinValue(-1);
    s->SetMaxValue(1);
    s->SetValue(value);
  }
}

void SpinControl::Hide() { Xa::Hide(this); }

// ---------------------------------------------------------------- ball grid

void SelectBallPanel::Init(InitParameters parameters) {
  initParameters = std::move(parameters);
  if (engine::Image* background = backgroundImage.Get()) background->color = initParameters.backgroundColor;
  // A negative maxBalls counts as 0, since converting it straight to size_t would give a huge
  // limit.
  const size_t shown = std::min(initParameters.buttons.size(), size_t(std::max(0, maxBalls)));
  const std::vector<ButtonDesc> list(initParameters.buttons.begin(),
                                     initParameters.buttons.begin() + static_cast<std::ptrdiff_t>(shown));
  const int n = static_cast<int>(list.size());
  const int cols = std::max(1, columns);
  auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
  // Twice the right edge equals the full width only when the pivot is centred horizontally, which
  // the x positions below rely on too.
  const float width = rect ? 2 * rect->GetRect().XMax() : 0;
  const float cell = width / float(cols);
  const float b = buttonPool.templateSizeDelta().y;
  // Truncating division: no choice at all still makes one (empty) row.
  const int lastRow = (n - 1) / cols;
  // One padding above each row and one below the last. With 5 balls in 4 columns, padding 10 and
  // button height 80, lastRow is 1 and the height is 10 * 3 + 80 * 2 = 190.
  const float height = heightPadding * float(lastRow + 2) + b * float(lastRow + 1);
  if (rect) rect->SetSizeDelta({rect->SizeDelta().x, height});
  buttonPool.Clear();
  for (int i = 0; i < n; ++i) {
    const int row = i / cols;
    const int col = i - row * cols;
    SelectBallPanelButton* button = buttonPool.Next<SelectBallPanelButton>(true);
    if (!button) continue;
    button->Show(list[size_t(i)], initParameters.onClick);
    engine::Transform* t = button->GetTransform();
    // Columns are centred on x = 0: a width of 400 in 4 columns gives -150, -50, 50 and 150.
    const float x = cell * 0.5f + cell * float(col) - width * 0.5f;
    // Rows are counted down from the top, with y = 0 at the panel's bottom edge. In the 190 high
    // example the row centres are at 140 and 50, leaving 10 under the last button.
    const float y = height - (heightPadding * float(row + 1) + (float(row) + 0.5f) * b);
    t->SetLocalPosition({x, y, t->LocalPosition().z});
  }
  buttonPool.HideNotUsed();
  Xa::Show(this);
}

void SelectBallPanelButton::Show(const SelectBallPanel::ButtonDesc& desc,
                                 engine::Delegate<void(SelectBallPanel::ButtonDesc)> callback) {
  buttonDesc = desc;
  onClick = std::move(callback);
  // A press of the object's own button (the pool's clones each wire theirs).
  if (!pressWired_)
    if (engine::Button* button = GetComponent<engine::Button>()) {
      // Show can run again on the same button; a second handler would report one press twice. The
      // handler reads buttonDesc and onClick at the press, so the latest Show decides what is
      // reported.
      pressWired_ = true;
      engine::Ref<SelectBallPanelButton> self(this);
      button->onClick += [self] {
        if (SelectBallPanelButton* b = self.Get()) b->ButtonCallback_OnClick();
      };
    }
  Xa::ChangeText(label, buttonDesc.ballTypeName);
  Xa::ChangeText(nameLabel, buttonDesc.name);
  if (engine::Image* image = ballImage.Get()) image->color = buttonDesc.color;
  Xa::Show(this);
}

void SelectBallPanelButton::ButtonCallback_OnClick() {
  if (onClick) onClick(buttonDesc);
}

void SelectBallPanelButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(label);
  map.Remap(nameLabel);
  map.Remap(ballImage);
}

void ButtonSelectBall::Show(engine::Delegate<void()> callback) {
  onClick = std::move(callback);
  Xa::Show(this);
}

void ButtonSelectBall::SetColor(engine::Color color) {
  if (engine::Image* i = image.Get()) i->color = color;
}

void ButtonSelectBall::ButtonCallback_OnClick() {
  if (onClick) onClick();
}

// ---------------------------------------------------------------- quality label

void ThrowAnimation::Show(QualityLabel quality, float duration) {
  // The screen's Init hides this control with the others: the word can only
  // be seen, and its show only stepped, while the control itself is shown.
  Xa::Show(this);
  Xa::ChangeText(label, QualityLabelName(quality));
  action = DoShow(duration);
  // Stepped once at once, so the word and the in trigger need not wait for the next Update.
  Xa::UpdateEnumerator(action);
}

// The word stays for inDuration + duration, then for outDuration after the out trigger. With 0.25,
// 1 and 0.5 it is hidden after about 1.75 seconds, rounded up to whole frames.
engine::Routine ThrowAnimation::DoShow(float duration) {
  if (engine::TextLabel* l = label.Get()) Xa::Show(l->GetGameObject());
  if (engine::Animator* a = animator.Get()) a->SetTrigger(inAnimationTrigger);
  for (float t = 0; t < duration + inDuration; t += engine::Time::DeltaTime()) co_yield engine::NextFrame{};
  // Fetched again after the wait, as the animator may have gone in the meantime.
  if (engine::Animator* a = animator.Get()) a->SetTrigger(outAnimationTrigger);
  for (float t = 0; t < outDuration; t += engine::Time::DeltaTime()) co_yield engine::NextFrame{};
  if (engine::TextLabel* l = label.Get()) Xa::Hide(l->GetGameObject());
}

void ThrowAnimation::Update() { Xa::UpdateEnumerator(action); }

// ---------------------------------------------------------------- look selector

void RotateBallLookControl::Show(int32_t count, engine::Delegate<void(int32_t)> callback) {
  // currentIndex is kept and the callback is not called here; the first report comes from
  // IncrementIndex.
  totalCount = count;
  onIndexChange = std::move(callback);
  Xa::Show(this);
}

void RotateBallLookControl::IncrementIndex(int32_t increment) {
  // A modulo of zero is undefined: with no looks nothing changes.
  if (totalCount <= 0) return;
  currentIndex = Xa::WrappedIndex(currentIndex + increment, totalCount);
  if (onIndexChange) onIndexChange(currentIndex);
}

// ---------------------------------------------------------------- screen

void GameScreen::Show() {
  if (NavigationManager* nav = NavigationManager::instance()) nav->Push(GetGameObject(), false, true);
}

void GameScreen::Init() {
  Xa::Hide(rotateBallLook.Get());
  Xa::Hide(aimingControl.Get());
  Xa::Hide(heightControl.Get());
  Xa::Hide(spinControl.Get());
  Xa::Hide(throwAnimation.Get());
  Xa::Hide(moveCameraControl.Get());
  Xa::Hide(selectBallPanel.Get());
  Xa::Hide(buttonSelectBall.Get());
}

// Leaves throwAnimation alone, unlike Init, so a quality word already showing can play to its end.
void GameScreen::HideInteractControls() {
  Xa::Hide(aimingControl.Get());
  Xa::Hide(heightControl.Get());
  Xa::Hide(spinControl.Get());
  Xa::Hide(moveCameraControl.Get());
  Xa::Hide(selectBallPanel.Get());
  Xa::Hide(buttonSelectBall.Get());
  Xa::Hide(rotateBallLook.Get());
}

void GameScreen::ButtonCallback_Back() {
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
}

void GameScreen::OnEnable() {
  Init();
  engine::ScreenSleep::SetTimeout(engine::ScreenSleep::NeverSleep);
}

// Hands the sleep timeout back to the system; without this the display would stay awake after the
// screen is left.
void GameScreen::OnDisable() { engine::ScreenSleep::SetTimeout(engine::ScreenSleep::SystemSetting); }

void GameScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(rotateBallLook);
  map.Remap(aimingControl);
  map.Remap(heightControl);
  map.Remap(spinControl);
  map.Remap(throwAnimation);
  map.Remap(moveCameraControl);
  map.Remap(selectBallPanel);
  map.Remap(buttonSelectBall);
}
