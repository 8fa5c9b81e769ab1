#pragma once
// The modal details screen of one ball: its card, one bar per property of
// its type, and the actions choose slot and upgrade.
//
// An upgrade happens only when it is covered: the ball is not at its last
// level, the player holds the cards the level asks for, and the wallet
// holds the price (otherwise the currency shop is asked to open at the
// price's currency). Nothing changes when any of these fails.
//
// The previous/next level arrows change the saved level for free, so they
// exist only for developers: shown and working only when the screen's
// developerLevelArrows setting is on (off by default).
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BocceBallsDB.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/foundation/Pools.h"
#include "src/frontend/UILayer.h"

class BallPropertiesScreen : public UILayer {
 public:
  using Ball = BocceBallsDB::Ball;

  struct InitArguments {
    engine::Ref<BocceBallsDB> ballsDb;
    Ball* ball = nullptr;
    engine::Delegate<void(Ball*)> onSelectSlot;
    engine::Delegate<void()> onComplete;
  };

  ComponentPool propertyLinePool;
  engine::Ref<engine::RectTransform> propertyLineContainer;
  float padding = 0;  // gap between bars
  TemplateComponent<BocceBallCard> ballCardTemplate;
  std::vector<engine::Ref<engine::GameObject>> widgetsToHide;
  engine::Ref<engine::GameObject> chooseSlotContainer;
  engine::Ref<engine::GameObject> chooseSlotAndUpgradeContainer;
  engine::Ref<engine::GameObject> lockedContainer;
  engine::Ref<engine::TextLabel> lockLabel;
  engine::Ref<engine::TextLabel> upgradeCostLabel;
  InitArguments initArguments;

  // The previous and next level buttons, and the developer setting that
  // offers them.
  std::vector<engine::Ref<engine::GameObject>> levelArrows;
  bool developerLevelArrows = false;
  // Opens the currency shop at a price's currency (the shop sets it).
  engine::Delegate<void(const SingleCurrencyPrice&)> openCurrencyShop;

  Ball* ball() const { return initArguments.ball; }

  // The registered details screen, given the arguments and pushed modal
  // and active; nothing without a navigation manager or such a screen.
  static void Show(BocceBallsDB* db, Ball* ball, engine::Delegate<void(Ball*)> onSelectSlot,
                   engine::Delegate<void()> onComplete);
  // This screen, given the arguments and pushed modal and active.
  void ShowThis(BocceBallsDB* db, Ball* ball, engine::Delegate<void(Ball*)> onSelectSlot,
                engine::Delegate<void()> onComplete);

  void Init(Ball* ball);
  void Reinit() { Init(ball()); }

  void ButtonCallback_OnChooseSlot();
  void ButtonCallback_OnBack();
  void ButtonCallback_OnUpgrade();
  void ButtonCallback_Prev();
  void ButtonCallback_Next();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool blurPushed_ = false;
};
