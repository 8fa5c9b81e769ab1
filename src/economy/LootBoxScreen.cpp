/*
 * Grants a loot at once and then plays its reveal as coroutines held in showAction, which Update
 * resumes once a frame. Init fixes the order: record the player's state, give the loot, fill the
 * summary grid, then start ShowCards, which awaits smaller routines for the pauses, the card
 * flight and the counters. Taps reach the routines through the shared click state, which either
 * ends a WaitForClick or runs a callback that speeds time up. Putting a new routine into
 * showAction drops the running one, as fast-forward does.
 */
#include "src/economy/LootBoxScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "src/content/BPCEMVisualisation.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"
#include "src/match/GameMechanicsUI.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

constexpr float kSpedUpTimeScale = 100;

void SetTimeScale(float scale) { engine::Time::SetTimeScale(scale); }

// To the nearest whole number, a half to the even neighbour.
int64_t RoundHalfEven(float value) { return static_cast<int64_t>(std::nearbyint(value)); }

void PlaceAtOrigin(engine::GameObject* go) {
  go->GetTransform()->SetLocalPosition({0, 0, 0});
  go->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
  go->GetTransform()->SetLocalScale(engine::Vector3::One());
}

}  // namespace

// ------------------------------------------------------------ box scene

void LootBoxScene::ShowWithBox(const LootBoxesDB::BoxDescriptor* box) {
  // The old box goes first, so showing twice does not leave two boxes. With a null box or no
  // template both references stay null and SetTrigger does nothing.
  Xa::Destroy(boxObject);
  boxObject = nullptr;
  boxAnimator = nullptr;
  if (box && box->boxTemplate) {
    engine::Transform* parent = boxParent ? boxParent->GetTransform() : nullptr;
    engine::GameObject* clone = engine::Instantiate(*box->boxTemplate.Get(), parent);
    boxObject = clone;
    if (boxParent) Xa::SetLayer(boxObject, boxParent->Layer());
    Xa::Show(boxObject);
    PlaceAtOrigin(clone);
    boxAnimator = clone->GetComponent<engine::Animator>();
  }
  if (engine::Animator* animator = boxAnimator.Get()) {
    animator->ResetTrigger(openTriggerName);
    animator->ResetTrigger(exitCardTriggerName);
  }
  Xa::Show(GetGameObject());
  if (auto* lights = GetGameObject()->GetComponent<BPCEMVisualisation>()) lights->UpdateMaterials();
}

void LootBoxScene::Hide() {
  Xa::Destroy(boxObject);
  boxObject = nullptr;
  boxAnimator = nullptr;
  Xa::Hide(GetGameObject());
}

void LootBoxScene::SetTrigger(const std::string& triggerName) {
  if (engine::Animator* animator = boxAnimator.Get()) animator->SetTrigger(triggerName);
}

// ------------------------------------------------------------ cards

void CurrencyCard::Init(const LootBoxesDB::LootElement& element) {
  Xa::ChangeText(quantityLabel, "+" + std::to_string(element.quantity));
  if (element.elementType == LootBoxesDB::LootElementType::Coins) Xa::ChangeText(titleLabel, "Chips");
  if (element.elementType == LootBoxesDB::LootElementType::Cash) Xa::ChangeText(titleLabel, "Gold");
}

// Cells come from a pool and may hold an earlier show's card, so the new mark is set both ways.
// With no source card the cell stays shown but empty.
void LootBoxScreenEndTotalCard::Init(const LootBoxesDB::LootElement& element, LootBoxScreen& screen) {
  Xa::Show(GetGameObject());
  Xa::SetActive(newContainer, element.isBall() && element.isNew());
  CreateTemplateInstance(element, screen);
  engine::GameObject* clone = templateInstance.Get();
  if (!clone) return;
  if (element.isCurrency()) {
    if (auto* card = clone->GetComponent<CurrencyCard>()) card->Init(element);
  } else if (auto* card = clone->GetComponent<BocceBallCard>()) {
    card->Init(element.ball, false, nullptr);
    card->SetGivenCardCount(element.quantity);
  }
  Xa::Show(clone);
}

void LootBoxScreenEndTotalCard::CreateTemplateInstance(const LootBoxesDB::LootElement& element, LootBoxScreen& screen) {
  engine::GameObject* source = nullptr;
  if (element.isCurrency()) {
    if (CurrencyCard* card = screen.GetCurrencyCard(element.elementType)) source = card->GetGameObject();
  } else if (BocceBallCard* card = screen.bigBallCard.instance()) {
    source = card->GetGameObject();
  }
  // A pooled cell that held a ball and gets a ball again keeps its clone, and Init refills it.
  // Going from gold to chips changes the source, so the clone is rebuilt.
  if (source && usedTemplate.Get() == source && templateInstance.IsLive()) return;
  Xa::DestroyImmediate(templateInstance);
  templateInstance = nullptr;
  usedTemplate = source;
  if (!source) return;
  engine::GameObject* clone = engine::Instantiate(*source, cardParent ? cardParent->GetTransform() : nullptr);
  PlaceAtOrigin(clone);
  templateInstance = clone;
}

// ------------------------------------------------------------ the show

void LootBoxScreen::Show(const LootBoxesDB::Loot& loot) {
  NavigationManager* nav = NavigationManager::instance();
  LootBoxScreen* screen = nav ? nav->GetObject<LootBoxScreen>() : nullptr;
  if (!screen) {
    // Without the show the loot is still the player's.
    engine::Log::Error("No box-opening screen is registered; the loot is given without the show");
    LootBoxesDB::Loot given = loot;
    given.RecordPlayerState();
    given.GiveLootToPlayer();
    return;
  }
  screen->Init(loot);
  nav->Push(screen, false);
}

void LootBoxScreen::Init(const LootBoxesDB::Loot& given) {
  NavigationManager* nav = NavigationManager::instance();
  if (nav)
    if (GameMechanicsUI* hub = nav->GetObject<GameMechanicsUI>()) Xa::Hide(hub->GetGameObject());
  if (bigBallCard.template_) Xa::Hide(bigBallCard.instance());
  lootBoxScene = nav ? nav->GetObject<LootBoxScene>() : nullptr;
  loot = given;
  lootBalls = nullptr;
  for (const LootBoxesDB::LootElement& e : loot.lootList)
    if (e.ball && !lootBalls) lootBalls = e.ball->ballsDb();
  // Recording has to come before giving, as the cards count up from the amounts at the start: with
  // 100 chips and a gift of 50 the counter runs from 100 to 150.
  loot.RecordPlayerState();
  loot.GiveLootToPlayer();
  if (LootBoxScene* scene = lootBoxScene.Get()) scene->ShowWithBox(loot.box);
  Xa::Hide(widgetsToHide);
  // Filled now, while the ball pointers in the loot are good; by the time the summary appears the
  // catalogue may be destroyed.
  InitEndCount(loot);
  Xa::Hide(endTotalsContainer);
  showAction = ShowCards(this);
  Xa::UpdateEnumerator(showAction);
}

void LootBoxScreen::Update() { Xa::UpdateEnumerator(showAction); }

// The time scale holds for the whole game, so leaving during a sped-up card would otherwise keep
// everything running at that speed.
void LootBoxScreen::OnDisable() {
  SetTimeScale(1);
  if (LootBoxScene* scene = lootBoxScene.Get()) scene->Hide();
}

// Anything but Cash gets the chips card, so callers ask isCurrency first.
CurrencyCard* LootBoxScreen::GetCurrencyCard(LootBoxesDB::LootElementType elementType) const {
  return elementType == LootBoxesDB::LootElementType::Cash ? goldCard.Get() : chipsCard.Get();
}

// A tap counts if something armed it. After WaitForClick there is no callback, and isClick stays
// set for the routine to see on its next step. After WaitForClickWithComplete the callback runs
// and the state is cleared, so a second tap does nothing.
void LootBoxScreen::ButtonCallback_OnTapToContinue() {
  if (!click.isWatingForClick) return;
  click.isClick = true;
  Xa::Hide(clickTransform);
  if (click.onComplete) {
    // Called through a copy, so the callback may replace the stored delegate while it runs;
    // whatever it sets in click is cleared right after.
    engine::Delegate<void()> onComplete = click.onComplete;
    onComplete();
    click = ClickState{};
  }
}

// Drops the card routine at whatever wait it has reached. That can leave time sped up and a tap
// armed, and ShowEndLootContainer resets both.
void LootBoxScreen::ButtonCallback_OnFastFwd() {
  showAction = ShowEndLootContainer(this);
  Xa::UpdateEnumerator(showAction);
}

void LootBoxScreen::WaitForClickWithComplete(engine::Delegate<void()> onComplete) {
  Xa::Show(clickTransform);
  click.isWatingForClick = true;
  click.isClick = false;
  click.onComplete = std::move(onComplete);
}

void LootBoxScreen::HideClick() {
  click = ClickState{};
  Xa::Hide(clickTransform);
}

void LootBoxScreen::SpeedUp() { SetTimeScale(kSpedUpTimeScale); }

// The whole click state is replaced, so a speed-up callback still armed from the last card cannot
// take this tap, and an earlier tap does not count.
engine::Routine LootBoxScreen::WaitForClick(LootBoxScreen* self) {
  Xa::Show(self->clickTransform);
  self->click = ClickState{true, false, nullptr};
  while (!self->click.isClick) co_yield engine::NextFrame{};
}

// Counts scaled time, so SpeedUp shortens a wait already under way. Even 0 seconds takes one
// frame, as the test comes before the add.
engine::Routine LootBoxScreen::WaitScaled(float seconds) {
  float time = 0;
  while (time <= seconds) {
    time += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
  }
}

engine::Routine LootBoxScreen::ShowCards(LootBoxScreen* self) {
  self->HideClick();
  Xa::Hide(self->widgetsToHide);
  Xa::Show(self->mainContainer);
  Xa::Show(self->fastFwd);
  co_await WaitScaled(self->inWaitDuration);
  co_await WaitForClick(self);
  SetTimeScale(1);
  co_await OpenBox(self);
  int shown = 0;
  for (size_t i = 0; i < self->loot.lootList.size(); ++i) {
    const LootBoxesDB::LootElement element = self->loot.lootList[i];
    // ShowCurrency can end with time still sped up, so the scale is put back before the next wait.
    SetTimeScale(1);
    self->HideClick();
    if (shown > 0) {
      co_await WaitForClick(self);
      if (LootBoxScene* scene = self->lootBoxScene.Get()) scene->ExitCard();
    }
    Xa::Hide(self->widgetsToHide);
    ++shown;
    if (element.ball && self->lootBalls.IsDestroyed()) {
      // Granted at the start; only its card cannot be shown any more.
      engine::Log::Warning("The ball catalogue is gone: the show skips a ball card");
    } else if (element.ball) {
      co_await ShowCard(self, element);
    } else if (element.isCurrency()) {
      co_await ShowCurrency(self, element);
    } else {
      engine::Log::Error(std::string("Not able to show item type ") + ::ToString(element.elementType));
    }
  }
  SetTimeScale(1);
  co_await WaitForClick(self);
  self->showAction = ShowEndLootContainer(self);
  Xa::UpdateEnumerator(self->showAction);
}

engine::Routine LootBoxScreen::OpenBox(LootBoxScreen* self) {
  self->HideClick();
  if (LootBoxScene* scene = self->lootBoxScene.Get()) scene->OpenBox();
  co_await WaitScaled(0.5f);
}

// The smaller ratio fits the card and keeps its proportions: 200 by 200 in a parent of 300 by 400
// gets min(1.5, 2) = 1.5. A card without a size keeps its scale, which also avoids dividing by
// zero.
void LootBoxScreen::FitIntoCardParent(engine::Transform* card) const {
  const engine::RectTransform* parent = cardParentTransform.Get();
  const auto* rect = dynamic_cast<const engine::RectTransform*>(card);
  if (!parent || !rect || rect->GetRect().width <= 0 || rect->GetRect().height <= 0) return;
  const float s = std::min(parent->GetRect().width / rect->GetRect().width, parent->GetRect().height / rect->GetRect().height);
  card->SetLocalScale({s, s, 1});
}

engine::Routine LootBoxScreen::MoveCard(LootBoxScreen* self) {
  engine::Vector3 start{};
  if (self->cardMoverStart && self->cardParentTransform)
    start = self->cardParentTransform->InverseTransformPoint(self->cardMoverStart->Position());
  const engine::Vector3 end{0, 0, 0};
  const float duration = self->cardOutDuration;
  Xa::Show(self->holderForFill);
  float time = 0;
  while (time <= duration) {
    time += engine::Time::DeltaTime();
    // Time is added before the value is taken, so the last pass lies past duration and the card
    // lands on the curve's end value whatever the frame rate.
    const float p = self->cardOutCurve.Evaluate(engine::Mathf::InverseLerp(0, duration, time));
    if (engine::RectTransform* mover = self->cardMoverTransform.Get()) {
      mover->SetLocalPosition(start + (end - start) * p);
      mover->SetLocalScale(engine::Vector3::One() * p);
      // Turns from 180 degrees to 0, with 90 at p = 0.5. The clamp is for curves that overshoot:
      // at 1.1 position and scale may pass the end, but the card does not turn on to -18.
      mover->SetLocalRotation(engine::Quaternion::Euler(0, 180 + (0 - 180) * engine::Mathf::Clamp01(p), 0));
    }
    co_yield engine::NextFrame{};
  }
}

engine::Routine LootBoxScreen::ShowCurrency(LootBoxScreen* self, LootBoxesDB::LootElement element) {
  SetTimeScale(1);
  self->WaitForClickWithComplete([self] { self->SpeedUp(); });
  Xa::Show(self->cardContainer);
  Xa::Hide(self->holderForFill);
  if (self->bigBallCard.template_) Xa::Hide(self->bigBallCard.instance());
  Xa::Hide(self->chipsCard);
  Xa::Hide(self->goldCard);
  CurrencyCard* card = self->GetCurrencyCard(element.elementType);
  if (card) self->FitIntoCardParent(card->GetTransform());
  const int64_t start = element.quantityAtStart;
  const int64_t end = start + element.quantity;
  Xa::Show(card);
  if (card) card->Init(element);
  Xa::Show(self->holderForFill);
  co_await MoveCard(self);
  Xa::Show(self->holderForFill);
  CurrencyCountContainer* counter = self->currencyCountContainer.Get();
  Xa::Show(self->currencyCountContainer);
  if (counter) {
    counter->Init(element.currencyType());
    counter->SetCount(start);
  }
  co_await WaitScaled(self->waitAfterCard);
  float time = 0;
  const float duration = self->fillDuration;
  while (time <= duration) {
    time += engine::Time::DeltaTime();
    // From 100 with a gift of 50, half of fillDuration shows 125, and the last pass shows the full
    // 150.
    const float value = static_cast<float>(start) +
                        static_cast<float>(end - start) * engine::Mathf::InverseLerp(0, duration, time);
    if (counter) counter->SetCount(RoundHalfEven(value));
    co_yield engine::NextFrame{};
  }
}

engine::Routine LootBoxScreen::ShowCard(LootBoxScreen* self, LootBoxesDB::LootElement element) {
  SetTimeScale(1);
  self->WaitForClickWithComplete([self] { self->SpeedUp(); });
  Xa::Show(self->cardContainer);
  Xa::Hide(self->holderForFill);
  Xa::Hide(self->chipsCard);
  Xa::Hide(self->goldCard);
  BocceBallCard* big = self->bigBallCard.template_ ? self->bigBallCard.instance() : nullptr;
  if (big) self->FitIntoCardParent(big->GetTransform());
  // What is needed from the ball is read before MoveCard, the first wait. The catalogue may be
  // destroyed while the routine is suspended, so the code after it uses the values taken here and
  // the element's own numbers.
  BocceBallsDB::Ball* ball = element.ball;
  const bool last = ball->isMaxLevel(XaPlayerSettings::PlayerCards());
  const int levelCards = ball->currentLevel(XaPlayerSettings::PlayerCards()).cardCount;
  // Keeps the division defined for a level that asks for 0 cards. With 3 cards of 10 and a gift of
  // 4 the bar goes from 0.3 to 0.7 and the label from 3/10 to 7/10.
  const int need = std::max(levelCards, 1);
  const float fillStart = last ? 1.f : static_cast<float>(element.collectedCardsAtStart) / need;
  const float fillEnd = last ? 1.f : static_cast<float>(element.collectedCardsAtStart + element.quantity) / need;
  Xa::Show(self->cardTypeLabel);
  Xa::ChangeText(self->cardTypeLabel, "Type:<color=#0000AA>" + ball->ballTypeName() + "</color>");
  Xa::ChangeText(self->collectedCountLabel,
                 last ? std::string("MAX")
                      : std::to_string(element.collectedCardsAtStart) + "/" + std::to_string(levelCards));
  Xa::Show(self->cardFillContainer);
  Xa::SetFill(self->cardFill, fillStart);
  Xa::Show(self->cardLevelLabel);
  Xa::ChangeText(self->cardLevelLabel, "Level " + std::to_string(ball->levelIndex(XaPlayerSettings::PlayerCards()) + 1));
  if (big) {
    Xa::Show(big);
    big->Init(ball, false, nullptr);
    big->SetGivenCardCount(element.quantity);
  }
  Xa::SetActive(self->newCardContainer, !element.wasBallOwned);
  Xa::Show(self->holderForFill);
  co_await MoveCard(self);
  co_await WaitScaled(self->waitAfterCard);
  if (last) {
    SetTimeScale(1);
    co_return;
  }
  float time = 0;
  const float duration = self->fillDuration;
  while (time <= duration) {
    time += engine::Time::DeltaTime();
    const float t = engine::Mathf::InverseLerp(0, duration, time);
    Xa::SetFill(self->cardFill, fillStart + (fillEnd - fillStart) * t);
    const int64_t shown = RoundHalfEven(static_cast<float>(element.collectedCardsAtStart) + element.quantity * t);
    Xa::ChangeText(self->collectedCountLabel, std::to_string(shown) + "/" + std::to_string(levelCards));
    co_yield engine::NextFrame{};
  }
  SetTimeScale(1);
}

// Reached from the end of ShowCards or from a fast-forward at any point, so it hides the card
// widgets, disarms the tap and resets time itself. The next tap takes the screen off the
// navigation.
engine::Routine LootBoxScreen::ShowEndLootContainer(LootBoxScreen* self) {
  Xa::Hide(self->fastFwd);
  Xa::Hide(self->widgetsToHide);
  Xa::Show(self->endTotalsContainer);
  self->HideClick();
  SetTimeScale(1);
  co_await WaitForClick(self);
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
}

void LootBoxScreen::InitEndCount(const LootBoxesDB::Loot& shown) {
  endTotalCards.Clear();
  const int cols = std::clamp(static_cast<int>(shown.lootList.size()), 1, 3);
  const engine::Vector2 size = endTotalCards.templateSizeDelta();
  const float w = size.x, h = size.y;
  for (size_t i = 0; i < shown.lootList.size(); ++i) {
    auto* cell = endTotalCards.Next<LootBoxScreenEndTotalCard>(true);
    if (!cell) continue;
    cell->Init(shown.lootList[i], *this);
    Xa::Show(cell->GetGameObject());
    const int row = static_cast<int>(i) / cols;
    const int col = static_cast<int>(i) - cols * row;
    // Centres a full row on x = 0 with gaps of 10: cells 100 wide in three columns stand at -110,
    // 0 and 110. Rows go down, so cells 100 high stand at -50 and -160. A shorter last row starts
    // at the left.
    const float x = w / 2 + (w + 10) * col - (w * cols + (cols - 1) * 10) / 2;
    const float y = -(h + 10) * row - h / 2;
    cell->GetTransform()->SetLocalPosition({x, y, 0});
  }
  endTotalCards.HideNotUsed();
}

// A new reference field to a part of the screen needs a line here, or a clone goes on using the
// original's object. lootBoxScene and lootBalls have none because Init sets them for the show.
void LootBoxScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(newCardContainer);
  map.Remap(fastFwd);
  map.Remap(endTotalsContainer);
  map.Remap(mainContainer);
  endTotalCards.RemapReferences(map);
  bigBallCard.RemapReferences(map);
  map.Remap(currencyCountContainer);
  map.Remap(chipsCard);
  map.Remap(goldCard);
  map.Remap(clickTransform);
  map.Remap(widgetsToHide);
  map.Remap(cardContainer);
  map.Remap(cardParentTransform);
  map.Remap(cardTypeLabel);
  map.Remap(collectedCountLabel);
  map.Remap(cardLevelLabel);
  map.Remap(cardFill);
  map.Remap(cardFillContainer);
  map.Remap(cardMoverTransform);
  map.Remap(cardMoverStart);
  map.Remap(holderForFill);
}
