#pragma once
// The ball widgets of the collection screens, reused by other screens: one
// ball's card, one selected slot (able to wobble), one property bar, the
// framed block around the slots and a section header. Each shows what it is
// given as plain widget state; positions are set by the screen laying them
// out.
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BocceBallsDB.h"
#include "src/balls/SavedCard.h"
#include "src/foundation/Pools.h"

// One ball's card: picture, name, level and card progress, rarity
// background, locked look.
class BocceBallCard : public engine::Cloneable<BocceBallCard> {
 public:
  using Ball = BocceBallsDB::Ball;

  struct SpriteForRarity {
    CollectableCardType cardType = CollectableCardType::Normal;
    std::string sprite;
  };

  std::vector<engine::Ref<engine::GameObject>> lockedShow;
  std::vector<engine::Ref<engine::GameObject>> lockedHide;
  engine::Ref<engine::TextLabel> unlockLabel;
  engine::Ref<engine::Image> centerBallImage;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::GameObject> levelGroup;
  engine::Ref<engine::Image> levelFillBar;
  engine::Ref<engine::TextLabel> levelCountLabel;
  engine::Ref<engine::TextLabel> levelIndexLabel;
  engine::Ref<engine::TextLabel> givenCardCountLabel;
  engine::Ref<engine::Image> background;
  std::vector<SpriteForRarity> sprites;
  engine::Ref<engine::Transform> ballScaler;
  float minScale = 0.8f;
  float maxScale = 1.2f;

  // State.
  Ball* ball = nullptr;
  bool showLocked = false;
  engine::Delegate<void(Ball*)> onClick;

  void Init(Ball* ball, bool showLocked, engine::Delegate<void(Ball*)> onClick);
  void Reinit() { Init(ball, showLocked, onClick); }
  void SetLockedActive(bool locked);
  // "x{count}".
  void SetGivenCardCount(int count);
  // The sprite of the first entry for the rarity; "" when none.
  std::string GetSpriteForRarity(CollectableCardType rarity) const;
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override;
};

// One selected ball slot.
class SelectedCardHolder : public engine::Cloneable<SelectedCardHolder> {
 public:
  engine::Ref<engine::TextLabel> typeLabel;
  TemplateComponent<BocceBallCard> ballCard;
  // The part that wobbles.
  engine::Ref<engine::Transform> container;
  float shakeAngle = 10;
  float shakeDuration = 0.25f;
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 0.125f, 1);

  // State.
  SavedCard::Card* card = nullptr;
  engine::Delegate<void(SelectedCardHolder*)> onClick;
  engine::RoutineField action;

  BocceBallsDB::Ball* ball() const { return card ? card->ball : nullptr; }
  void Init(SavedCard::Card* card, engine::Delegate<void(SelectedCardHolder*)> onClick);
  void Reinit() { Init(card, onClick); }
  // Starts the wobble, out of step with its neighbours; it runs until the
  // next Init.
  void Shake();
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  static engine::Routine DoShake(engine::Ref<SelectedCardHolder> self);
};

// One property of a ball: its bar now, at the next level and at the last.
class BallPropertyLine : public engine::Cloneable<BallPropertyLine> {
 public:
  std::string upgradeFormat = "+<color=04D601>{0}</color>";
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Image> fillUpgrade;
  engine::Ref<engine::Image> fillMax;
  engine::Ref<engine::TextLabel> titleLabel;
  engine::Ref<engine::TextLabel> countLabel;
  engine::Ref<engine::TextLabel> upgradeLabel;

  void Init(const BocceBallsDB& db, const BocceBallsDB::Ball& ball, BocceBallsDB::PropertyType propertyType);

  void RemapReferences(const engine::CloneMap& map) override;
};

// The framed block around the slots.
class ArsenalGroup : public engine::Cloneable<ArsenalGroup> {
 public:
  engine::Ref<engine::TextLabel> label;
  float reservedTop = 0;
  float reservedBottom = 0;
  float paddingX = 0;

  void Init(const std::string& name);
  // Its own rectangle's height: reservedTop + reservedBottom + height.
  void SetBackgroundHeight(float height);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(label); }
};

// A section header with its background.
class BallsSelectionSectionPanel : public engine::Cloneable<BallsSelectionSectionPanel> {
 public:
  engine::Ref<engine::TextLabel> sectionLabel;
  engine::Ref<engine::RectTransform> background;
  float additionalBackgroundHeight = 0;

  void Init(const std::string& name);
  // background's height: additionalBackgroundHeight + height.
  void SetBackgroundHeight(float height);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(sectionLabel);
    map.Remap(background);
  }
};

// A scene component of the ball menus that does nothing.
class BocceBallsLoader : public engine::Cloneable<BocceBallsLoader> {};

namespace BallScreenText {
// "{0}" of the format replaced by the text.
std::string Format(const std::string& format, const std::string& text);
}  // namespace BallScreenText
