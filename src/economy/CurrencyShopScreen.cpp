/*
 * Lays out the currency shop page and runs its tiles and the wallet counters. ShowTab keeps the
 * configuration and has Init rebuild the page from the catalogue, walking a cursor in state down
 * the container while headers and tiles come from the pool. Each tile copies its item, reads its
 * price from the item or the store bridge, and on a click starts a store purchase, an exchange in
 * the wallet, or the box dialog. Tiles listen to the bridge and CurrencyDisplay to the wallet
 * through handlers that hold a raw pointer to the component, so enabling and disabling must stay
 * paired.
 */
#include "src/economy/CurrencyShopScreen.h"

#include <cmath>

#include "engine/core/Log.h"
#include "src/balls_screens/BallPropertiesScreen.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/content/MainConfig.h"
#include "src/economy/BoxScreens.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "src/profile/WalletManager.h"

// ------------------------------------------------------------ the page

void CurrencyShopScreen::ShowTab(MainConfig* mainConfig) {
  // Update does nothing until this is set, so the page is not laid out before its first ShowTab.
  config = mainConfig;
  // The ball upgrade screen sends a player short of coins here.
  if (NavigationManager* nav = NavigationManager::instance())
    if (auto* details = nav->GetObject<BallPropertiesScreen>())
      details->openCurrencyShop = [](const SingleCurrencyPrice& price) { CurrencyShopScreen::Show(price); };
  // The layout runs before the page is shown. Tiles built under an inactive page skip their
  // subscription in Init and make it in OnEnable.
  Init(mainConfig);
  Xa::Show(GetGameObject());
}

void CurrencyShopScreen::HideTemplates() {
  Xa::Hide(defaultTemplate);
  Xa::Hide(sectionTemplate);
  for (const TemplateForGroup& t : gropTemplates) Xa::Hide(t.template_);
}

// The first entry for the group wins, and a group without one uses defaultTemplate. An item with
// its own template_ overrides this result in LayOutSection.
engine::GameObject* CurrencyShopScreen::GetTemplateForGroup(CurrencyShopDB::Group group) const {
  for (const TemplateForGroup& t : gropTemplates)
    if (t.group == group) return t.template_.Get();
  return defaultTemplate.Get();
}

void CurrencyShopScreen::Init(MainConfig* mainConfig) {
  HideTemplates();
  pool.Clear();
  state = State{};
  // The cursor starts at the container's top edge. AddHeight moves y down and totalHeight up by
  // the same amount: a topPadding of 30 leaves y at the top minus 30 and totalHeight at 30.
  if (engine::RectTransform* rect = container.Get()) state.y = rect->GetRect().YMax();
  state.columns = 3;
  state.AddHeight(topPadding);
  CurrencyShopDB* shop = mainConfig ? CurrencyShopDB::Of(*mainConfig) : nullptr;
  if (shop) {
    for (const CurrencyShopDB::GroupDesc& group : shop->displayGroups()) {
      // Copied, because GroupItems refills one shared list. The pointers inside still refer to the
      // catalogue's own items, so they are used only during this layout.
      const std::vector<const CurrencyShopDB::ShopItem*> items = shop->GroupItems(group.group);
      // An empty group gets neither header nor padding, and ShowGroup finds no section for it.
      if (items.empty()) continue;
      LayOutSection(group.group, group.name, items, GetTemplateForGroup(group.group));
      state.AddHeight(groupPadding);
    }
  }
  // Only now is the full height known. Without a shop it is just topPadding, and the page stays
  // empty.
  Xa::SetSizeDeltaHeight(container, state.totalHeight);
  // Must follow the last pool.Next of this layout, or tiles still to be placed would count as
  // unused.
  pool.HideNotUsed();
  // Update compares against this size. Recording it at the end of each layout is what stops the
  // page from being rebuilt on every frame.
  if (auto* own = GetGameObject() ? GetGameObject()->GetComponent<engine::RectTransform>() : nullptr)
    laidOutSize_ = own->SizeDelta();
}

void CurrencyShopScreen::LayOutSection(CurrencyShopDB::Group group, const std::string& groupName,
                                       const std::vector<const CurrencyShopDB::ShopItem*>& items,
                                       engine::GameObject* cellTemplate) {
  engine::Transform* parent = container.Get();
  engine::GameObject* header = pool.Next(sectionTemplate, parent, true);
  if (header) {
    if (auto* panel = header->GetComponent<BallsSelectionSectionPanel>()) panel->Init(groupName);
    // ShowGroup scrolls to these headers, so a section whose header could not be made cannot be
    // scrolled to.
    state.groupDescs.push_back({group, header, 0});
    const auto* rect = header->GetComponent<engine::RectTransform>();
    const float hh = rect ? rect->GetRect().height : 0;
    // Half the height is taken off because the position is that of a centred pivot, which puts the
    // header's top edge on the cursor.
    Xa::SetLocalPosY(header->GetTransform(), state.y - hh / 2);
    state.AddHeight(hh);
  }
  // The grid is placed from this fixed top. The cursor moves once, after all rows.
  const float y0 = state.y;
  const int cols = state.columns;
  engine::Vector2 size{};
  if (cellTemplate)
    if (const auto* rect = cellTemplate->GetComponent<engine::RectTransform>()) size = {rect->GetRect().width, rect->GetRect().height};
  const float w = size.x, h = size.y;
  // The cell comes from the index, not from a count of placed tiles, so a tile that cannot be made
  // leaves a gap and the others keep their places. The cell size is that of the section's
  // template, even for an item with its own.
  for (size_t i = 0; i < items.size(); ++i) {
    const CurrencyShopDB::ShopItem& item = *items[i];
    engine::GameObject* tileTemplate = item.template_ ? item.template_.Get() : cellTemplate;
    engine::GameObject* tile = pool.Next(tileTemplate, parent, true);
    if (!tile) continue;
    if (auto* shopTile = tile->GetComponent<CurrencyShopItem>()) shopTile->Init(item, config);
    const int row = static_cast<int>(i) / cols;
    const int col = static_cast<int>(i) - row * cols;
    // Centres the row on x = 0. With w 100, padding 10 and 3 columns the row is 320 wide, so the
    // tile centres fall at -110, 0 and 110.
    const float x = (col + 0.5f) * w - (w * cols + padding * (cols - 1)) / 2 + padding * col;
    // With h 100 and padding 10, the first row's centre is 50 below y0 and the second's 160 below.
    const float y = y0 - (row + 0.5f) * h - padding * row;
    tile->GetTransform()->SetLocalPosition({x, y, 0});
  }
  // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. Each row counts one padding, so
  // the last row also has one beneath it, before groupPadding.
  const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
  state.AddHeight((padding + h) * rows);
}

void CurrencyShopScreen::ShowGroup(CurrencyShopDB::Group group) {
  for (const GroupDesc& desc : state.groupDescs)
    if (desc.group == group && desc.groupTransform) {
      Xa::TopVertical(scroll, desc.groupTransform->GetTransform());
      return;
    }
}

CurrencyShopScreen* CurrencyShopScreen::OfTabs(const MainTabsHolder& tabs) { return tabs.GetObject<CurrencyShopScreen>(); }

void CurrencyShopScreen::Show(CurrencyShopDB::Group group) {
  // The page is looked up before anything is popped, so when it is missing the player stays on the
  // current screen.
  NavigationManager* nav = NavigationManager::instance();
  MainTabsHolder* tabs = nav ? nav->GetHistoryObjectBeh<MainTabsHolder>() : nullptr;
  CurrencyShopScreen* page = tabs ? OfTabs(*tabs) : nullptr;
  if (!page) return;
  nav->PopToScreen<MainTabsHolder>(true);
  tabs->ScrollTo(page);
  page->ShowGroup(group);
}

void CurrencyShopScreen::Show(CurrencyType currency) {
  // Every currency other than xadollars leads to the Coins section.
  Show(currency == CurrencyType::xadollars ? CurrencyShopDB::Group::Cash : CurrencyShopDB::Group::Coins);
}

void CurrencyShopScreen::Update() {
  // A new size of the page lays it out again.
  engine::GameObject* go = GetGameObject();
  if (!config || !go || !go->ActiveInHierarchy()) return;
  const auto* own = go->GetComponent<engine::RectTransform>();
  if (own && (own->SizeDelta().x != laidOutSize_.x || own->SizeDelta().y != laidOutSize_.y)) ShowTab(config);
}

// After cloning, these references must point at the clone's own objects. A new Ref field has to be
// added here too, or the clone would keep using the original's.
void CurrencyShopScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(scroll);
  map.Remap(defaultTemplate);
  map.Remap(sectionTemplate);
  for (TemplateForGroup& t : gropTemplates) map.Remap(t.template_);
  map.Remap(container);
}

// ------------------------------------------------------------ a tile

void CurrencyShopItem::Init(const CurrencyShopDB::ShopItem& item, MainConfig* mainConfig) {
  shopItem = item;
  hasItem = true;
  config = mainConfig;
  Xa::ChangeText(nameLabel, item.name);
  UpdateShopItemPrice(item);
  Xa::ChangeText(getsCurrencyLabel, std::to_string(item.getsCurrency.cost));
  if (image) image->sprite = item.sprite;
  // A tile enabled before its first Init had no item then, and OnEnable returned early, so the
  // subscription is made here.
  Subscribe();
}

void CurrencyShopItem::UpdateShopItemPrice(const CurrencyShopDB::ShopItem& item) {
  if (item.purchaseType == CurrencyShopDB::PurchaseType::PurchasableWithInGameCurrency) {
    SetPrice(priceLabel, item.price);
    return;
  }
  // The store's price is known only once its inventory has arrived. Until then the label reads
  // "Buy", and OnInventory fills in the price later.
  XaInAppPurchase* bridge = XaInAppPurchase::instance();
  const std::string price = bridge ? bridge->GetFormatedPrice(item.storeId) : std::string();
  Xa::ChangeText(priceLabel, price.empty() ? std::string("Buy") : price);
}

// The icon names do not follow the enum's: coins get the chip icon and xadollars the one named
// Coins. Any other currency shows the bare number.
void CurrencyShopItem::SetPrice(const engine::Ref<engine::TextLabel>& label, const SingleCurrencyPrice& price) {
  const std::string cost = std::to_string(price.cost);
  switch (price.currency) {
    case CurrencyType::coins: Xa::ChangeText(label, cost + "<sprite name=\"UI_Menu_Icon_Chip\"/>"); return;
    case CurrencyType::xadollars: Xa::ChangeText(label, cost + "<sprite name=\"UI_Menu_Icon_Coins\"/>"); return;
    default: Xa::ChangeText(label, cost); return;
  }
}

// The success flag is ignored: the label is read again from the bridge either way.
void CurrencyShopItem::OnInventory(bool) {
  if (hasItem) UpdateShopItemPrice(shopItem);
}

void CurrencyShopItem::Subscribe() {
  // Removing first keeps a single handler however often Init and OnEnable run.
  Unsubscribe();
  if (!hasItem || !GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
  if (XaInAppPurchase* bridge = XaInAppPurchase::instance())
    bridge->onInventory += engine::Delegate<void(bool)>(this, &CurrencyShopItem::OnInventory);
}

void CurrencyShopItem::Unsubscribe() {
  if (!engine::Application::IsPlaying()) return;
  if (XaInAppPurchase* bridge = XaInAppPurchase::instance())
    bridge->onInventory -= engine::Delegate<void(bool)>(this, &CurrencyShopItem::OnInventory);
}

void CurrencyShopItem::OnEnable() {
  if (!hasItem) return;
  // What the store answered while the tile was hidden.
  UpdateShopItemPrice(shopItem);
  Subscribe();
}
void CurrencyShopItem::OnDisable() { Unsubscribe(); }
void CurrencyShopItem::OnDestroy() { Unsubscribe(); }

void CurrencyShopItem::ButtonCallback_OnClick() {
  if (!hasItem) return;
  if (shopItem.purchaseType == CurrencyShopDB::PurchaseType::Consumable) {
    // This only opens the store's flow. Nothing is credited here; that belongs to the catalogue's
    // GiveOnPurchase.
    if (XaInAppPurchase* bridge = XaInAppPurchase::instance()) bridge->StartPurchaseFlow(shopItem.storeId);
    return;
  }
  WalletManager* wallet = WalletManager::instance();
  if (!wallet) return;
  if (shopItem.group == CurrencyShopDB::Group::Coins || shopItem.group == CurrencyShopDB::Group::Cash) {
    // A player short of the price is sent to the section selling that currency: a pack priced in
    // xadollars opens Cash.
    if (wallet->NeedsMoneyToBuy(shopItem.price)) {
      CurrencyShopScreen::Show(shopItem.price);
      return;
    }
    // Paid and credited as one change: a pack that would not fit under the
    // cap is not sold.
    const WalletManager::ExchangeResult result = wallet->ExchangeCurrency(shopItem.price, shopItem.getsCurrency);
    // The exchange checks the balance itself, and its refusal is handled like the check above.
    if (result == WalletManager::ExchangeResult::CannotPay) {
      CurrencyShopScreen::Show(shopItem.price);
      return;
    }
    if (result != WalletManager::ExchangeResult::Done) {
      engine::Log::Warning("Shop: " + shopItem.name + " not sold, the wallet cannot take it");
      return;
    }
    // Reached only on Done, when the price is already paid and the pack credited.
    ConfirmPurchaseScreen::Show(shopItem);
    return;
  }
  // A box: the box dialog charges the price when its button is pressed.
  NavigationManager* nav = NavigationManager::instance();
  LootCaseUnlockScreen* dialog = nav ? nav->GetObject<LootCaseUnlockScreen>() : nullptr;
  auto* boxes = config && config->boxesDB ? dynamic_cast<LootBoxesDB*>(config->boxesDB.Get()) : nullptr;
  if (!dialog || !boxes) return;
  LootCaseUnlockScreen::InitArgs args;
  args.boxType = shopItem.boxType;
  // Checked before the dialog opens, so a box missing from the catalogue is never offered for
  // payment.
  if (!boxes->GetBox(shopItem.boxType)) {
    engine::Log::Error("Shop: the box of " + shopItem.name + " is not in the box catalogue");
    return;
  }
  args.config = config;
  args.subtype = shopItem.subtype;
  // config needs no check here: boxes is non-null only if config was. Without a rooms catalogue
  // the season is 0.
  auto* rooms = config->roomsDB ? dynamic_cast<MultiplayerRoomsDB*>(config->roomsDB.Get()) : nullptr;
  args.season = rooms ? rooms->MaxPlayedPlayerSeason() : 0;
  args.hasShopItem = true;
  args.shopItem = shopItem;
  dialog->Show(std::move(args), *nav);
}

void CurrencyShopItem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(nameLabel);
  map.Remap(priceLabel);
  map.Remap(getsCurrencyLabel);
  map.Remap(image);
}

// ------------------------------------------------------------ counters

void CurrencyDisplay::OnEnable() {
  if (WalletManager* wallet = WalletManager::instance()) {
    const engine::Delegate<void()> handler(this, &CurrencyDisplay::OnCurrencyChanded);
    // Removed before being added, so repeated enabling leaves one handler.
    wallet->onCurrencyChanged -= handler;
    wallet->onCurrencyChanged += handler;
  }
  // Changes made while the counter was disabled raised no call here, so the label is refreshed at
  // once.
  UpdateUI();
}

void CurrencyDisplay::OnDisable() {
  if (!engine::Application::IsPlaying()) return;
  if (WalletManager* wallet = WalletManager::instance())
    wallet->onCurrencyChanged -= engine::Delegate<void()>(this, &CurrencyDisplay::OnCurrencyChanded);
}

void CurrencyDisplay::UpdateUI() {
  WalletManager* wallet = WalletManager::instance();
  Xa::ChangeText(countLabel, std::to_string(wallet ? wallet->CurrencyCount(currencyType) : 0));
}

void CurrencyDisplay::OnCurrencyChanded() { UpdateUI(); }

void CurrencyDisplay::ButtonCallback_OnClick() { CurrencyShopScreen::Show(currencyType); }

std::string CurrencyCountContainer::GetSprite(CurrencyType currency) const {
  // The first entry for the currency wins; without one the name returned is empty.
  for (const ElementTypeSprites& e : elementSprites)
    if (e.currencyType == currency) return e.sprite;
  return {};
}

void CurrencyCountContainer::Init(CurrencyType currencyType) {
  if (spriteImage) spriteImage->sprite = GetSprite(currencyType);
  Xa::ChangeText(titleLabel, currencyType == CurrencyType::xadollars ? "Your Gold" : "Your Chips");
}

// Shows the caller's number. Unlike CurrencyDisplay, this counter does not follow the wallet.
void CurrencyCountContainer::SetCount(std::int64_t count) { Xa::ChangeText(countLabel, std::to_string(count)); }
