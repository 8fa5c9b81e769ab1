/*
 * Queues purchases and plays them back through a single routine. Other code enters by the static
 * Show, which finds the screen through NavigationManager and only logs when there is none. Update
 * steps the routine, and an item that arrives while another is on display waits in the queue for
 * the same routine to reach it.
 */
#include "src/economy/ConfirmPurchaseScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"

void ConfirmPurchaseScreen::Show(const CurrencyShopDB::ShopItem& shopItem) {
  NavigationManager* nav = NavigationManager::instance();
  ConfirmPurchaseScreen* screen = nav ? nav->GetObject<ConfirmPurchaseScreen>() : nullptr;
  engine::Log::Info(std::string("Screen show ") + (screen ? "True" : "False") + " item " + shopItem.name);
  if (screen) screen->InternalShow(shopItem);
}

void ConfirmPurchaseScreen::InternalShow(const CurrencyShopDB::ShopItem& shopItem) {
  Xa::Show(GetGameObject());
  purchases.push_back(shopItem);
  // A running routine will find the new item by itself; a second one would cut short the item on
  // display.
  if (!action) {
    action = DoShow(this);
    Xa::UpdateEnumerator(action);
  }
}

void ConfirmPurchaseScreen::Update() { Xa::UpdateEnumerator(action); }

engine::Routine ConfirmPurchaseScreen::DoShow(ConfirmPurchaseScreen* self) {
  NavigationManager* nav = NavigationManager::instance();
  MainTabsHolder* tabs = nav ? nav->GetObject<MainTabsHolder>() : nullptr;
  if (!tabs) engine::Log::Error("No Main Tabs Screen");
  CurrencyShopScreen* shopPage = tabs ? CurrencyShopScreen::OfTabs(*tabs) : nullptr;
  Xa::Show(self->GetGameObject());
  while (!self->purchases.empty()) {
    // Copied because pop_front destroys the element, while the item is still needed below.
    CurrencyShopDB::ShopItem item = self->purchases.front();
    self->purchases.pop_front();
    Xa::DestroyImmediate(self->uiShopItem);
    self->uiShopItem = nullptr;
    engine::Log::Info("Showing purchase " + item.name);
    // The item's own tile comes first, then the shop page's tile for its group. With neither, only
    // the text is shown.
    engine::GameObject* tileTemplate = item.template_.Get();
    if (!tileTemplate && shopPage) tileTemplate = shopPage->GetTemplateForGroup(item.group);
    if (tileTemplate) {
      engine::Transform* parent = self->container ? self->container->GetTransform() : nullptr;
      engine::GameObject* copy = engine::Instantiate(*tileTemplate, parent);
      copy->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
      copy->GetTransform()->SetLocalScale({1, 1, 1});
      copy->GetTransform()->SetLocalPosition({0, 0, 0});
      self->uiShopItem = copy;
      Xa::Show(self->uiShopItem);
      if (auto* tile = copy->GetComponent<CurrencyShopItem>()) tile->Init(item, nullptr);
    }
    Xa::ChangeText(self->text, item.name + " Purchased!");
    float time = 0;
    // With a duration of 2 and frames of 0.5 s the item stays for five frames, because a time of
    // exactly 2 still counts.
    while (time <= self->showDuration) {
      time += engine::Time::DeltaTime();
      engine::Log::Info("Waiting to show " + std::to_string(time) + " showDuration " + std::to_string(self->showDuration));
      co_yield engine::NextFrame{};
    }
  }
  Xa::Hide(self->GetGameObject());
}
