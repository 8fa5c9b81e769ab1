#pragma once
// The box-opening show. LootBoxScreen.Show(loot) grants the whole loot at
// once (before the first frame of the show; with no show screen registered
// it only grants, and logs the error) and then plays it: the 3D box
// in the box scene, a tap to open it, each element flying in as a card with
// a counter or a card-progress bar, and a summary grid of everything won.
// A tap during an element's animation plays the rest of it 100 times
// faster; fast-forward jumps to the summary. Leaving early loses nothing.
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Animator.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/economy/LootBoxesDB.h"
#include "src/foundation/Pools.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/UILayer.h"

class CurrencyCountContainer;
class LootBoxScreen;

// The 3D box scene (registered with the navigation manager).
class LootBoxScene : public engine::Cloneable<LootBoxScene> {
 public:
  static constexpr const char* openTriggerName = "Open";
  static constexpr const char* exitCardTriggerName = "ExitCard";

  engine::Ref<engine::GameObject> boxParent;
  engine::Ref<engine::GameObject> boxObject;
  engine::Ref<engine::Animator> boxAnimator;

  void ShowWithBox(const LootBoxesDB::BoxDescriptor* box);
  void Hide();
  void OpenBox() { SetTrigger(openTriggerName); }
  void ExitCard() { SetTrigger(exitCardTriggerName); }
  void SetTrigger(const std::string& triggerName);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(boxParent);
    map.Remap(boxObject);
    map.Remap(boxAnimator);
  }
};

// The big card of a currency element.
class CurrencyCard : public engine::Cloneable<CurrencyCard> {
 public:
  engine::Ref<engine::TextLabel> titleLabel;
  engine::Ref<engine::TextLabel> quantityLabel;

  void Init(const LootBoxesDB::LootElement& element);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(titleLabel);
    map.Remap(quantityLabel);
  }
};

// One cell of the summary grid.
class LootBoxScreenEndTotalCard : public engine::Cloneable<LootBoxScreenEndTotalCard> {
 public:
  engine::Ref<engine::GameObject> cardParent;
  engine::Ref<engine::GameObject> newContainer;
  engine::Ref<engine::GameObject> templateInstance;
  engine::Ref<engine::GameObject> usedTemplate;

  void Init(const LootBoxesDB::LootElement& lootElement, LootBoxScreen& screen);
  void CreateTemplateInstance(const LootBoxesDB::LootElement& lootElement, LootBoxScreen& screen);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(cardParent);
    map.Remap(newContainer);
  }
};

// A focus change while the show is the current screen reloads nothing.
class LootBoxScreen : public engine::Cloneable<LootBoxScreen, UILayer>, public INoFocusReload {
 public:
  struct ClickState {
    bool isWatingForClick = false;
    bool isClick = false;
    engine::Delegate<void()> onComplete;
  };

  engine::Ref<engine::GameObject> newCardContainer, fastFwd, endTotalsContainer, mainContainer;
  ComponentPool endTotalCards;
  engine::AnimationCurve cardOutCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float cardOutDuration = 1;
  float waitAfterCard = 0.5f;
  float fillDuration = 1;
  float inWaitDuration = 0.5f;
  TemplateComponent<BocceBallCard> bigBallCard;
  engine::Ref<CurrencyCountContainer> currencyCountContainer;
  engine::Ref<CurrencyCard> chipsCard, goldCard;
  engine::Ref<engine::GameObject> clickTransform;
  std::vector<engine::Ref<engine::GameObject>> widgetsToHide;
  engine::Ref<engine::GameObject> cardContainer;
  engine::Ref<engine::RectTransform> cardParentTransform;
  engine::Ref<engine::TextLabel> cardTypeLabel, collectedCountLabel, cardLevelLabel;
  engine::Ref<engine::RectTransform> cardFill, cardFillContainer, cardMoverTransform, cardMoverStart;
  engine::Ref<engine::GameObject> holderForFill;

  engine::RoutineField showAction;
  engine::Ref<LootBoxScene> lootBoxScene;
  ClickState click;
  // The loot of the show (granted at Init).
  LootBoxesDB::Loot loot;
  // The catalogue the loot's balls belong to: a content update can destroy
  // it while the show waits for a tap, and a ball card is then skipped.
  engine::Ref<BocceBallsDB> lootBalls;

  // Init, then a non-modal push on the navigation.
  static void Show(const LootBoxesDB::Loot& loot);
  void Init(const LootBoxesDB::Loot& loot);
  void ButtonCallback_OnTapToContinue();
  void ButtonCallback_OnFastFwd();
  void WaitForClickWithComplete(engine::Delegate<void()> onComplete);
  void HideClick();
  CurrencyCard* GetCurrencyCard(LootBoxesDB::LootElementType elementType) const;
  void InitEndCount(const LootBoxesDB::Loot& loot);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  static engine::Routine WaitForClick(LootBoxScreen* self);
  static engine::Routine ShowCards(LootBoxScreen* self);
  static engine::Routine OpenBox(LootBoxScreen* self);
  static engine::Routine ShowCard(LootBoxScreen* self, LootBoxesDB::LootElement element);
  static engine::Routine ShowCurrency(LootBoxScreen* self, LootBoxesDB::LootElement element);
  static engine::Routine MoveCard(LootBoxScreen* self);
  static engine::Routine ShowEndLootContainer(LootBoxScreen* self);
  static engine::Routine WaitScaled(float seconds);
  void SpeedUp();
  void FitIntoCardParent(engine::Transform* card) const;
};
