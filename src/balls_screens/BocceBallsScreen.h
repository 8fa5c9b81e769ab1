#pragma once
// The ball collection tab of the main menu. Its main view shows the
// selected ball slots under the heading "My Balls" and, below, one section
// per ball type (the palina excepted) with a card for every playing ball,
// three to a row. Its change view, opened from the details screen, shows
// only the slots and puts the chosen ball into the slot the player taps.
//
// Layouts count y downwards from the top of the content, in the UI's local
// units: every item sits at the centre of its column, its row stepped by
// the item height plus the block's gap.
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/balls/BocceBallsDB.h"
#include "src/balls/SavedCard.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/foundation/Pools.h"

class NavigationManager;

class BocceBallsScreen : public engine::Cloneable<BocceBallsScreen> {
 public:
  using Ball = BocceBallsDB::Ball;
  static constexpr int kColumns = 3;
  // The gap between rows of ball cards.
  static constexpr float kCardRowGap = 20;

  // The layout cursor.
  struct InitState {
    float currentY = 0;  // the next free y, counting down from the top
    float contentWidth = 0;
    float leftX = 0;
  };

  engine::Ref<engine::GameObject> scrollContainer;   // the main view
  engine::Ref<engine::RectTransform> arsenalContainer;  // the change view
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> contentRect;  // resized to fit
  std::string usedBallsName = "My Balls";
  engine::Ref<ArsenalGroup> arsenalGroup;
  engine::Ref<ArsenalGroup> arsenalGroupInChangeBall;
  TemplateComponent<BocceBallCard> changeBallCard;
  ComponentPool ballPool;                 // cards of the sections
  ComponentPool selectedBallPool;         // slots of the main view
  ComponentPool arsenalSelectedBallPool;  // slots of the change view
  ComponentPool sectionPool;              // section headers
  float sectionPadding = 20;
  float topPadding = 40;
  float arsenalPadding = 5;
  // A pending request to open the change view.
  Ball* ballToChange = nullptr;
  engine::Ref<BocceBallsDB> ballsDb;
  InitState state;

  // Keeps the catalogue and pushes the screen (non-modal, active), or shows
  // it without a navigation manager.
  void Show(BocceBallsDB* db, NavigationManager* navigation);
  // Keeps the catalogue, builds the pending change view or the main view,
  // and shows the screen.
  void ShowTab(BocceBallsDB* db);
  void Init();
  void InitWithBallToChange(Ball* ball);

  void OnBallClick(Ball* ball);
  void OnUsedBallClick(SelectedCardHolder* holder);
  // The details screen's choose-slot: opens the change view and closes the
  // details screen.
  void OnSelectedSlot(Ball* ball);
  // Puts the chosen ball into the tapped slot, swapping with the slot that
  // held it; nothing when the tapped slot holds it already.
  void OnSlotSelected(SelectedCardHolder* holder, Ball* chosenBall);
  // Refreshes cards and slots after the details screen changed levels or
  // card counts.
  void OnPropertiesSelectedDone();
  void ButtonCallback_OnCloseSelectBall() { Init(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  // Builds again when the screen's rectangle changed size while shown.
  void Update() override;

 private:
  SavedCard* Slots() const;
  engine::Vector2 RectSize() const;
  std::optional<engine::Vector2> builtSize_;
};
