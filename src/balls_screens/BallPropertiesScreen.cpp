/*
 * Fills and drives the details screen of one ball. ShowThis stores the arguments and brings the
 * screen up; OnEnable, or ShowThis itself when the screen was already up, then calls Init, which
 * redraws everything from the ball and the player's cards. The upgrade and level buttons change
 * the saved level and redraw through Reinit, while choosing a slot and going back are reported
 * through the caller's two callbacks.
 */
#include "src/balls_screens/BallPropertiesScreen.h"

#include "engine/core/Log.h"
#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

void BallPropertiesScreen::Show(BocceBallsDB* db, Ball* b, engine::Delegate<void(Ball*)> onSelectSlot,
                                engine::Delegate<void()> onComplete) {
  NavigationManager* nav = NavigationManager::instance();
  BallPropertiesScreen* screen = nav ? nav->GetObject<BallPropertiesScreen>() : nullptr;
  if (!screen) {
    engine::Log::Warning("No ball details screen to show");
    return;
  }
  screen->ShowThis(db, b, std::move(onSelectSlot), std::move(onComplete));
}

void BallPropertiesScreen::ShowThis(BocceBallsDB* db, Ball* b, engine::Delegate<void(Ball*)> onSelectSlot,
                                    engine::Delegate<void()> onComplete) {
  // Stored before the push, because OnEnable reads the ball from here.
  initArguments = {db, b, std::move(onSelectSlot), std::move(onComplete)};
  // Read before the push, which can itself make the screen active.
  const bool wasShown = IsActiveAndEnabled();
  if (NavigationManager* nav = NavigationManager::instance())
    nav->Push(GetGameObject(), true, true);
  else
    GetGameObject()->SetActive(true);
  // Already shown: the push did not enable it again, so refresh here.
  if (wasShown && b) Init(b);
}

void BallPropertiesScreen::OnEnable() {
  BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  blurPushed_ = true;
  if (ball()) Init(ball());
}

// The flag pairs each Pop with a Push of this screen, so a disable without an enable before it
// leaves the blur alone.
void BallPropertiesScreen::OnDisable() {
  if (!blurPushed_) return;
  blurPushed_ = false;
  BlurBackground::Pop();
}

void BallPropertiesScreen::Init(Ball* b) {
  if (!b) return;
  BocceBallsDB* db = initArguments.ballsDb.Get();
  if (!db) db = b->ballsDb();
  CardsData& cards = XaPlayerSettings::PlayerCards();
  const bool owned = b->isOwned(cards);

  if (BocceBallCard* card = ballCardTemplate.instance()) {
    card->Init(b, false, nullptr);
    // Init has just drawn the card as unlocked, so the real state is put on afterwards. The card's
    // own showLocked stays false.
    card->SetLockedActive(!owned);
  }

  propertyLinePool.Clear();
  if (db) {
    const float barHeight = propertyLinePool.templateSizeDelta().y;
    const float top = propertyLineContainer ? propertyLineContainer->GetRect().YMax() : 0.0f;
    const std::vector<BocceBallsDB::PropertyType>& types = db->PropertyTypesForBallType(b->ballType);
    for (size_t i = 0; i < types.size(); ++i) {
      BallPropertyLine* line = propertyLinePool.Next<BallPropertyLine>(true);
      if (!line) break;
      line->Init(*db, *b, types[i]);
      engine::Transform* t = line->GetTransform();
      engine::Vector3 p = t->LocalPosition();
      const float index = static_cast<float>(i);
      // Bars are stacked downwards from the container's top edge by their centres. With top 100,
      // bars 20 high and padding 5, the centres lie at 90, 65 and 40.
      p.y = top - (index + 0.5f) * barHeight - padding * index;
      t->SetLocalPosition(p);
    }
  }
  propertyLinePool.HideNotUsed();

  // The list has to hold all three containers below: the owned branch never hides lockedContainer,
  // and the locked branch never hides the two choose containers.
  Xa::Hide(widgetsToHide);
  if (owned) {
    const bool upgradable = b->canUpgrade(cards);
    Xa::SetActive(chooseSlotContainer, !upgradable);
    Xa::SetActive(chooseSlotAndUpgradeContainer, upgradable);
  } else {
    Xa::Show(lockedContainer);
    Xa::ChangeText(lockLabel, "Drops on " + b->unlockLabelText() + " or higher");
  }
  const SingleCurrencyPrice& price = b->currentLevel(cards).price;
  Xa::ChangeText(upgradeCostLabel,
                 price.isFree() ? std::string("Upgrade") : std::to_string(price.cost) + price.CurrencyRichTextString());
  Xa::SetActive(levelArrows, developerLevelArrows);
}

void BallPropertiesScreen::ButtonCallback_OnChooseSlot() {
  if (initArguments.onSelectSlot && ball()) {
    // Called through a copy, since the callback may show this screen again and replace
    // initArguments while it runs.
    const auto callback = initArguments.onSelectSlot;
    callback(ball());
  }
}

void BallPropertiesScreen::ButtonCallback_OnBack() {
  if (initArguments.onComplete) {
    // The caller is told first, while the screen is still up; the copy is for the same reason as
    // in the slot choice.
    const auto callback = initArguments.onComplete;
    callback();
  }
  OnGoBack(NavigationManager::instance());
}

void BallPropertiesScreen::ButtonCallback_OnUpgrade() {
  Ball* b = ball();
  // canUpgrade: below the last level and enough cards for this level.
  CardsData& cards = XaPlayerSettings::PlayerCards();
  // Asked again at the press, because the button's visibility only reflects the last Init.
  if (!b || !b->canUpgrade(cards)) return;
  const SingleCurrencyPrice price = b->currentLevel(cards).price;
  WalletManager* wallet = WalletManager::instance();
  if (!wallet) {
    engine::Log::Error("No wallet to pay the upgrade of " + b->name);
    return;
  }
  // The payment and the level it buys are one save: a kill at any write
  // leaves neither or both, never the coins gone with the ball unchanged.
  const XaPlayerSettings::Transaction transaction;
  if (!price.isFree()) {
    if (!wallet->CanBuyItemWithPrice(price)) {
      if (openCurrencyShop)
        openCurrencyShop(price);
      else
        engine::Log::Warning("No currency shop to open");
      return;
    }
    // A refused payment leaves before Upgrade, so the level rises only after the price is paid or
    // when there is none.
    if (!wallet->BuyItem(price)) return;
  }
  b->Upgrade(cards);
  Reinit();
}

void BallPropertiesScreen::ButtonCallback_Prev() {
  // The setting is tested here as well as in Init, so a press that reaches a hidden arrow still
  // changes nothing.
  if (!developerLevelArrows || !ball()) return;
  ball()->PrevLevel(XaPlayerSettings::PlayerCards());
  Reinit();
}

void BallPropertiesScreen::ButtonCallback_Next() {
  if (!developerLevelArrows || !ball()) return;
  ball()->NextLevel(XaPlayerSettings::PlayerCards());
  Reinit();
}

void BallPropertiesScreen::RemapReferences(const engine::CloneMap& map) {
  propertyLinePool.RemapReferences(map);
  map.Remap(propertyLineContainer);
  ballCardTemplate.RemapReferences(map);
  map.Remap(widgetsToHide);
  map.Remap(chooseSlotContainer);
  map.Remap(chooseSlotAndUpgradeContainer);
  map.Remap(lockedContainer);
  map.Remap(lockLabel);
  map.Remap(upgradeCostLabel);
  map.Remap(levelArrows);
}
