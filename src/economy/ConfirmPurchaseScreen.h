#pragma once
// The queue of purchase confirmations: each bought item is shown (a copy
// of its tile and "<name> Purchased!") for showDuration seconds, in order;
// the screen hides itself when the queue is empty.
#include <deque>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"
#include "src/economy/CurrencyShopDB.h"
#include "src/frontend/LoaderScreen.h"

// A focus change while it is the current screen reloads nothing.
class ConfirmPurchaseScreen : public engine::Component, public INoFocusReload {
 public:
  float showDuration = 2;
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::TextLabel> text;

  engine::Ref<engine::GameObject> uiShopItem;
  std::deque<CurrencyShopDB::ShopItem> purchases;
  engine::RoutineField action;

  // Queues a confirmation on the registered screen (logged either way).
  static void Show(const CurrencyShopDB::ShopItem& shopItem);
  void InternalShow(const CurrencyShopDB::ShopItem& shopItem);

 protected:
  void Update() override;

 private:
  static engine::Routine DoShow(ConfirmPurchaseScreen* self);
};
