// The shop page, its tiles, the purchase confirmations and the currency
// counters, in a small scene: main tabs holding the shop page, a registered
// confirmation screen, and the scripted store behind the bridge.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "src/balls_screens/BallPropertiesScreen.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/content/MainConfig.h"
#include "src/economy/ConfirmPurchaseScreen.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "tests/shop/ShopTestSupport.h"

namespace {

using shop_test::Consumable;
using shop_test::InGame;
using Group = CurrencyShopDB::Group;

// The double braces build a JSON object with the keys cost and currency. The tests pass it to
// InGame twice, first as what a pack costs and then as what it gives.
nlohmann::json Price(int n, const char* currency) { return {{"cost", n}, {"currency", currency}}; }

engine::TextLabel* Label(engine::GameObject* parent, const std::string& name) {
  return engine::GameObject::Create(name, parent->GetTransform())->AddComponent<engine::TextLabel>();
}

// SetUp builds the scene without any shop data. A test therefore calls UseShop first and then
// page->ShowTab(config), which lays out the tiles, and only afterwards reads Tiles(). Prices from
// the store need two more steps, shop->Init() and a frame.
class ShopScreenTest : public shop_test::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    ui = engine::GameObject::Create("UI");
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    tabsObject = engine::GameObject::Create("MainTabsHolder", ui->GetTransform());
    tabs = tabsObject->AddComponent<MainTabsHolder>();
    nav->Register(tabsObject);
    XaPlayerSettings::instance()->Model()->acceptedTermsOfService = true;

    engine::GameObject* pageObject = engine::GameObject::Create("Shop", tabsObject->GetTransform());
    pageObject->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 1600});
    page = pageObject->AddComponent<CurrencyShopScreen>();
    tabs->tabScreens.push_back(pageObject);
    engine::GameObject* scrollObject = engine::GameObject::Create("Scroll", pageObject->GetTransform());
    // The viewport is only 300 high, so even two short sections overflow it and the scroll
    // position can tell them apart.
    scrollObject->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 300});
    page->scroll = scrollObject->AddComponent<engine::ScrollRect>();
    auto* content = engine::GameObject::Create("Content", scrollObject->GetTransform())->AddComponent<engine::RectTransform>();
    // The height starts at 0 because the layout sets it; the first test compares it with
    // state.totalHeight.
    content->SetSizeDelta({900, 0});
    content->SetPivot({0.5f, 1});  // grows downwards from its top edge
    page->scroll->content = content;
    page->container = content;

    engine::GameObject* header = engine::GameObject::Create("Header", pageObject->GetTransform());
    TopAnchored(header->AddComponent<engine::RectTransform>(), {900, 60});
    header->AddComponent<BallsSelectionSectionPanel>()->sectionLabel = Label(header, "Title");
    page->sectionTemplate = header;
    // Tile() parents the template to page, so page must already be set here.
    page->defaultTemplate = Tile("Tile");

    engine::GameObject* confirmObject = engine::GameObject::Create("Confirm", ui->GetTransform());
    confirm = confirmObject->AddComponent<ConfirmPurchaseScreen>();
    // Kept short so that a test can wait out a confirmation in 31 frames.
    confirm->showDuration = 0.5f;
    confirm->text = Label(confirmObject, "Text");
    confirm->container = engine::GameObject::Create("Holder", confirmObject->GetTransform());
    nav->Register(confirmObject);
    Frames();  // the navigation starts

    config = engine::GameObject::Create("config")->AddComponent<MainConfig>();
  }
  void TearDown() override {
    // The database is released while the base fixture is still up. Left to the unique_ptr member,
    // it would live until the fixture's destructor, which runs after TearDown.
    shop.reset();
    ShopTest::TearDown();
  }

  // Placed from the container's top edge, as the shop's templates are.
  static void TopAnchored(engine::RectTransform* rect, engine::Vector2 size) {
    // Both anchors sit on the same point, the middle of the top edge, so the size delta is the
    // full size and does not stretch with the parent.
    rect->SetSizeDelta(size);
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
  }
  engine::GameObject* Tile(const std::string& name) {
    engine::GameObject* tile = engine::GameObject::Create(name, page->GetTransform());
    TopAnchored(tile->AddComponent<engine::RectTransform>(), {200, 240});
    auto* item = tile->AddComponent<CurrencyShopItem>();
    item->nameLabel = Label(tile, "Name");
    item->priceLabel = Label(tile, "Price");
    item->getsCurrencyLabel = Label(tile, "Gets");
    item->image = engine::GameObject::Create("Image", tile->GetTransform())->AddComponent<engine::Image>();
    // The template stays inactive and only its clones are shown. It also stays out of the
    // inventory listeners: the tests count 3 of them for three tiles.
    tile->SetActive(false);
    return tile;
  }

  void UseShop(const nlohmann::json& json) {
    // The fixture owns the database and the configuration gets a plain pointer to it. A second
    // call would free the previous database, so the pointer is set again straight away.
    shop = shop_test::ReadShop(json);
    config->shopDB_ = shop.get();
  }

  // The tiles of the last layout, in layout order.
  std::vector<CurrencyShopItem*> Tiles() {
    std::vector<CurrencyShopItem*> tiles;
    // Pool entries with no instance or without a CurrencyShopItem are skipped, so an index into
    // the result counts tiles alone.
    for (const auto& used : page->pool.usedInstances)
      if (auto* t = used.instance ? used.instance->GetComponent<CurrencyShopItem>() : nullptr) tiles.push_back(t);
    return tiles;
  }
  // A missing label gives a readable mismatch in the failing test instead of a null dereference.
  static std::string Text(const engine::Ref<engine::TextLabel>& label) { return label ? label->Text() : "<none>"; }

  // Plain pointers to scene objects made in SetUp; of these members only the database is owned by
  // the fixture.
  engine::GameObject* ui = nullptr;
  engine::GameObject* tabsObject = nullptr;
  NavigationManager* nav = nullptr;
  MainTabsHolder* tabs = nullptr;
  CurrencyShopScreen* page = nullptr;
  ConfirmPurchaseScreen* confirm = nullptr;
  MainConfig* config = nullptr;
  std::unique_ptr<CurrencyShopDB> shop;
};

TEST_F(ShopScreenTest, SectionsLayOutInRowsOfThreeAndEmptyGroupsLeaveNoTrace) {
  nlohmann::json items = nlohmann::json::array();
  // Five tiles fill one row of three and leave two for the next, which covers both a full and a
  // partial row.
  for (int i = 0; i < 5; ++i) items.push_back(Consumable("chips." + std::to_string(i), 100));
  items.push_back(Consumable("gold.small", 20, "Cash"));
  // Boxes is declared first but has no items, so Coins must move up to index 0. Sections otherwise
  // follow the order of displayGroups_.
  UseShop({{"displayGroups_", {{{"group", "Boxes"}, {"name", "Boxes"}}, {{"group", "Coins"}, {"name", "Chips"}},
                               {{"group", "Cash"}, {"name", "Gold"}}}},
           {"shopItems_", items}});
  page->ShowTab(config);

  // ASSERT rather than EXPECT, because the lines below index into the vector.
  ASSERT_EQ(page->state.groupDescs.size(), 2u);  // no Boxes section
  EXPECT_EQ(page->state.groupDescs[0].group, Group::Coins);
  EXPECT_EQ(Text(page->state.groupDescs[0].groupTransform->GetComponent<BallsSelectionSectionPanel>()->sectionLabel), "Chips");
  const std::vector<CurrencyShopItem*> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 6u);
  // Top padding 30, header 60: the first row starts at -90.
  const float top = -90;
  // Columns are 210 apart, the tile width of 200 plus a gap of 10, centred on 0. The partial
  // second row starts at the left column again and is not centred.
  const float xs[] = {-210, 0, 210, -210, 0};
  for (int i = 0; i < 5; ++i) {
    const engine::Vector3 p = tiles[size_t(i)]->GetTransform()->LocalPosition();
    EXPECT_FLOAT_EQ(p.x, xs[i]) << i;
    // The integer division i / 3 gives the row, and 0.5 moves from the tile's top edge to its
    // centre. Tile 0 is at -90 - 120 = -210; tile 3, in row 1, is at -90 - 360 - 10 = -460.
    EXPECT_FLOAT_EQ(p.y, top - (i / 3 + 0.5f) * 240 - 10 * (i / 3)) << i;
  }
  // The section adds 2 x (240 + 10) below its header, then the group gap.
  const float goldHeaderTop = top - 500 - 40;
  // The header is placed by its centre, 30 below its top edge: -90 - 500 - 40 = -630, then -660.
  EXPECT_FLOAT_EQ(page->state.groupDescs[1].groupTransform->GetTransform()->LocalPosition().y, goldHeaderTop - 30);
  // Top padding, then header, rows and gap for each section: 30 + (60 + 500 + 40) + (60 + 250 +
  // 40) = 980. The gap is added after the last section too.
  EXPECT_FLOAT_EQ(page->state.totalHeight, 30 + 60 + 500 + 40 + 60 + 250 + 40);
  EXPECT_FLOAT_EQ(page->container->SizeDelta().y, page->state.totalHeight);
  EXPECT_EQ(Text(tiles[5]->nameLabel), "gold.small pack");
  EXPECT_EQ(Text(tiles[5]->getsCurrencyLabel), "20");

  // A second layout reuses the same clones.
  const engine::GameObject* first = tiles[0]->GetGameObject();
  page->Init(config);
  EXPECT_EQ(Tiles()[0]->GetGameObject(), first);
}

TEST_F(ShopScreenTest, StoreTilesReadBuyUntilTheInventoryArrivesAndHiddenTilesStopListening) {
  UseShop({{"displayGroups_", {{{"group", "Coins"}, {"name", "Chips"}}}},
           {"shopItems_", {Consumable("chips.small", 1000), InGame("swap", "Coins", Price(10, "xadollars"), Price(2000, "coins")),
                           InGame("odd", "Coins", Price(3, "diamonds"), Price(1, "coins"))}}});
  page->ShowTab(config);
  std::vector<CurrencyShopItem*> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 3u);
  // The page is shown before shop->Init(), so no store price is known yet.
  EXPECT_EQ(Text(tiles[0]->priceLabel), "Buy");
  // In-game prices come from the configuration and need no inventory. This currency adds a sprite
  // tag after the number, while diamonds below show the bare number.
  EXPECT_EQ(Text(tiles[1]->priceLabel), "10<sprite name=\"UI_Menu_Icon_Coins\"/>");
  EXPECT_EQ(Text(tiles[2]->priceLabel), "3");
  // All three tiles listen, including the two in-game packs that have no store price.
  EXPECT_EQ(Bridge().onInventory.Count(), 3u);
  // Init only sends the request; the answer reaches the tiles during the following frame.
  shop->Init();  // the configuration's load asks the store
  Frames();
  EXPECT_EQ(Text(tiles[0]->priceLabel), "0,99 €");

  // Hidden: no longer subscribed; shown again it reads the price afresh.
  tiles[0]->GetGameObject()->SetActive(false);
  EXPECT_EQ(Bridge().onInventory.Count(), 2u);
  tiles[0]->GetGameObject()->SetActive(true);
  EXPECT_EQ(Bridge().onInventory.Count(), 3u);
  // Showing the page again must not subscribe the reused clones a second time, or the count would
  // rise above 3.
  page->ShowTab(config);  // the same clones, still subscribed once each
  EXPECT_EQ(Bridge().onInventory.Count(), 3u);
}

TEST_F(ShopScreenTest, InGamePacksPayAndCreditOnceOrSendThePlayerToTheCurrencysSection) {
  UseShop({{"displayGroups_", {{{"group", "Coins"}, {"name", "Chips"}}, {{"group", "Cash"}, {"name", "Gold"}}}},
           {"shopItems_", {Consumable("chips.small", 1000), InGame("Gold for Chips", "Cash", Price(500, "coins"), Price(5, "xadollars"))}}});
  page->ShowTab(config);
  CurrencyShopItem* pack = Tiles()[1];
  // One coin short of the price of 500, the closest case that must be refused: neither balance
  // changes and no confirmation appears.
  Wallet().SetCurrency(CurrencyType::coins, 499);
  const std::int64_t gold = Gold();
  pack->ButtonCallback_OnClick();
  EXPECT_EQ(Coins(), 499);
  EXPECT_EQ(Gold(), gold);
  EXPECT_FALSE(confirm->GetGameObject()->ActiveSelf());

  Wallet().SetCurrency(CurrencyType::coins, 600);
  // The capture has to exist before the click, since the message is logged during it.
  engine::LogCapture log;
  pack->ButtonCallback_OnClick();
  // 600 - 500 = 100. A pack that charged twice could not end here, and the check on gold below
  // likewise allows a single credit of 5.
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Gold(), gold + 5);
  EXPECT_TRUE(confirm->GetGameObject()->ActiveSelf());
  EXPECT_EQ(Text(confirm->text), "Gold for Chips Purchased!");
  EXPECT_TRUE(log.Contains("Screen show True item Gold for Chips"));
}

TEST_F(ShopScreenTest, TwoStorePurchasesShowTwoConfirmationsInTurn) {
  UseShop({{"displayGroups_", {{{"group", "Coins"}, {"name", "Chips"}}}},
           {"shopItems_", {Consumable("chips.small", 1000), Consumable("chips.large", 12000)}}});
  page->ShowTab(config);
  shop->Init();
  Frames();
  std::vector<CurrencyShopItem*> tiles = Tiles();
  // Both purchases start before any frame runs, so the second answer comes while the first
  // confirmation is still due to be shown.
  tiles[0]->ButtonCallback_OnClick();
  tiles[1]->ButtonCallback_OnClick();
  Frames();  // both answers arrive in this frame
  EXPECT_TRUE(confirm->GetGameObject()->ActiveSelf());
  EXPECT_EQ(Text(confirm->text), "chips.small pack Purchased!");
  ASSERT_TRUE(confirm->uiShopItem);
  EXPECT_EQ(Text(confirm->uiShopItem->GetComponent<CurrencyShopItem>()->nameLabel), "chips.small pack");
  // The purchase on screen has already left the queue; the one entry is chips.large, still
  // waiting.
  EXPECT_EQ(confirm->purchases.size(), 1u);
  Frames(31);  // past 0.5 s
  EXPECT_EQ(Text(confirm->text), "chips.large pack Purchased!");
  // With the queue empty, the screen hides itself once the second confirmation has had its time.
  Frames(31);
  EXPECT_FALSE(confirm->GetGameObject()->ActiveSelf());
}

TEST_F(ShopScreenTest, ShowPopsToTheTabsAndScrollsToTheSectionOfThePricesCurrency) {
  UseShop({{"displayGroups_", {{{"group", "Coins"}, {"name", "Chips"}}, {{"group", "Cash"}, {"name", "Gold"}}}},
           {"shopItems_", {Consumable("chips.small", 1000), Consumable("gold.small", 20, "Cash")}}});
  page->ShowTab(config);
  engine::GameObject* over1 = engine::GameObject::Create("Over1", ui->GetTransform());
  engine::GameObject* over2 = engine::GameObject::Create("Over2", ui->GetTransform());
  nav->Push(over1, false, true);
  nav->Push(over2, true, true);
  // The tabs at the bottom plus the two screens pushed over them.
  ASSERT_EQ(nav->history.size(), 3u);
  // Hidden by hand so that Show has to activate the page as well as pop the history.
  page->GetGameObject()->SetActive(false);

  // No section sells diamonds. The shop then opens at the Coins section, as the last comparison
  // with coinsPosition shows.
  CurrencyShopScreen::Show(SingleCurrencyPrice(5, CurrencyType::diamonds));
  ASSERT_EQ(nav->history.size(), 1u);
  EXPECT_TRUE(tabsObject->ActiveSelf());
  EXPECT_TRUE(page->GetGameObject()->ActiveSelf());
  const float coinsPosition = page->scroll->VerticalNormalizedPosition();
  CurrencyShopScreen::Show(SingleCurrencyPrice(5, CurrencyType::xadollars));
  // The content is 30 + 2 x (60 + 250 + 40) = 730 high in a viewport of 300, which leaves 430 to
  // scroll, enough for the two sections to get different positions.
  EXPECT_NE(page->scroll->VerticalNormalizedPosition(), coinsPosition);
  CurrencyShopScreen::Show(CurrencyType::coins);
  EXPECT_FLOAT_EQ(page->scroll->VerticalNormalizedPosition(), coinsPosition);

  // Without the tabs in the history nothing happens.
  nav->history.clear();
  CurrencyShopScreen::Show(CurrencyType::coins);
  EXPECT_TRUE(nav->history.empty());
}

TEST_F(ShopScreenTest, TheBallScreenShortOfCoinsOpensTheShop) {
  engine::GameObject* detailsObject = engine::GameObject::Create("Details", ui->GetTransform());
  auto* details = detailsObject->AddComponent<BallPropertiesScreen>();
  nav->Register(detailsObject);
  UseShop({{"displayGroups_", {{{"group", "Coins"}, {"name", "Chips"}}}}, {"shopItems_", {Consumable("chips.small", 1000)}}});
  page->ShowTab(config);
  // The test never assigns this callback itself, so it is checked before being called.
  ASSERT_TRUE(static_cast<bool>(details->openCurrencyShop));
  nav->Push(detailsObject, true, true);
  details->openCurrencyShop(SingleCurrencyPrice(100, CurrencyType::coins));
  // Only the tabs remain: the details screen pushed above was popped on the way to the shop.
  EXPECT_EQ(nav->history.size(), 1u);
}

TEST_F(ShopScreenTest, CountersFollowTheWalletOnceAndNameTheirCurrency) {
  engine::GameObject* holder = engine::GameObject::Create("Counter", ui->GetTransform());
  // Inactive until the currency and the label are set, so that enabling the counter finds both and
  // can write the balance at once.
  holder->SetActive(false);
  // The using declaration makes OnEnable public here, so the test can call it directly.
  struct Display : CurrencyDisplay {
    using CurrencyDisplay::OnEnable;
  };
  auto* display = holder->AddComponent<Display>();
  display->currencyType = CurrencyType::xadollars;
  display->countLabel = Label(holder, "Count");
  holder->SetActive(true);
  EXPECT_EQ(Text(display->countLabel), std::to_string(Gold()));
  // This count already includes the display's own subscription from being activated.
  const size_t before = Wallet().onCurrencyChanged.Count();
  display->OnEnable();  // enabled again without a disable
  Wallet().AddCurrency(CurrencyType::xadollars, 7);
  EXPECT_EQ(Text(display->countLabel), std::to_string(Gold()));
  EXPECT_EQ(before, Wallet().onCurrencyChanged.Count());
  holder->SetActive(false);
  // Exactly one fewer: the repeated OnEnable left no second subscription behind.
  EXPECT_EQ(Wallet().onCurrencyChanged.Count(), before - 1);

  auto* counter = engine::GameObject::Create("Show", ui->GetTransform())->AddComponent<CurrencyCountContainer>();
  counter->titleLabel = Label(counter->GetGameObject(), "Title");
  counter->countLabel = Label(counter->GetGameObject(), "Count");
  counter->spriteImage = engine::GameObject::Create("Icon", counter->GetTransform())->AddComponent<engine::Image>();
  counter->elementSprites = {{CurrencyType::coins, "chip"}, {CurrencyType::xadollars, "gold"}};
  // Diamonds have no entry in elementSprites, and their title falls back to the one for chips.
  counter->Init(CurrencyType::diamonds);
  EXPECT_EQ(Text(counter->titleLabel), "Your Chips");
  EXPECT_EQ(counter->spriteImage->sprite, "");
  counter->Init(CurrencyType::xadollars);
  EXPECT_EQ(Text(counter->titleLabel), "Your Gold");
  EXPECT_EQ(counter->spriteImage->sprite, "gold");
  // Far above the 32-bit limit of 2147483647, so a narrower count would be cut. The digits are
  // shown without separators.
  counter->SetCount(1234567890123);
  EXPECT_EQ(Text(counter->countLabel), "1234567890123");
}

}  // namespace
