#pragma once
// The UI overlay of the 3D ball panel: one button laid over each panel ball
// and the panel's open button. Buttons come from a pool (a default button
// is made when the scene gives the pool no template). A button reacts to a
// press of its engine button, which the pointer router clicks on a tap over
// the button's rectangle.
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BocceBallsDB.h"
#include "src/foundation/Pools.h"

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
  // The local position, and a square size x size.
  void SetPositionAndSize(engine::Vector3 localPosition, float size);
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override;
};

class SelectBallPanelUI : public engine::Cloneable<SelectBallPanelUI> {
 public:
  ComponentPool buttonPool;
  engine::Ref<engine::Transform> openTransform;     // the open button
  engine::Ref<engine::Transform> buttonsTransform;  // parent of the ball buttons
  engine::Delegate<void()> onOpen;

  // Hides the open button, shows the buttons' parent and the overlay, and
  // returns every button to the pool.
  void BeginInit();
  // The next pooled button, not yet activated.
  SelectBallPanelUIButton* NextButton();
  // Deactivates the pooled buttons not taken.
  void EndInit();
  void ShowOpen(engine::Delegate<void()> onOpen);
  void ButtonCallback_OnOpen();
  // The buttons of the current row that are shown.
  std::vector<SelectBallPanelUIButton*> activeButtons() const;
  engine::Button* openButton() const;

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  // A plain button template under the buttons' parent for a pool without one.
  void EnsureTemplate();
};
