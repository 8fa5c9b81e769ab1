#pragma once
// The UI overlay of the 3D ball panel: one button laid over each panel ball
// and the panel's open button. Buttons come from a pool of children under
// buttonsTransform (made on demand); each carries an engine button the
// player presses.
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BocceBallsDB.h"

class SelectBallPanelUIButton : public engine::Cloneable<SelectBallPanelUIButton> {
 public:
  engine::Ref<engine::RectTransform> myTransform;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::TextLabel> levelLabel;
  engine::Ref<engine::Button> button;
  engine::Delegate<void()> onClick;
  BallAndLevel ballAndLevel;  // as last initialised

  // The type name and "Level {n}" with the level index + 1.
  void Init(const BallAndLevel& ballAndLevel);
  void SetOnClick(engine::Delegate<void()> callback) { onClick = std::move(callback); }
  void SetPositionAndSize(engine::Vector3 localPosition, float size);
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override;
};

class SelectBallPanelUI : public engine::Cloneable<SelectBallPanelUI> {
 public:
  engine::Ref<engine::Transform> openTransform;     // the open button
  engine::Ref<engine::Transform> buttonsTransform;  // parent of the ball buttons
  engine::Delegate<void()> onOpen;
  // The pool: every button made so far, and how many the current row uses.
  std::vector<engine::Ref<SelectBallPanelUIButton>> buttons;
  size_t usedButtons = 0;

  // Hides the open button, shows the buttons' parent and the overlay, and
  // returns every button to the pool.
  void BeginInit();
  // The next pooled button (made when the pool is short), not activated.
  SelectBallPanelUIButton* NextButton();
  // Deactivates the pooled buttons not taken.
  void EndInit();
  void ShowOpen(engine::Delegate<void()> onOpen);
  void ButtonCallback_OnOpen();
  // The buttons of the current row that are shown.
  std::vector<SelectBallPanelUIButton*> activeButtons() const;
  engine::Button* openButton() const;

  void RemapReferences(const engine::CloneMap& map) override;
};
