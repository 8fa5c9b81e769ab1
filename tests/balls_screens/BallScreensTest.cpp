// The ball collection screens over a real save in a temporary data folder:
// the collection's grid layout, placing a ball into a slot, the details
// screen's bars and its upgrade, which changes nothing unless the cards
// and the currency cover it, and the developer-only level arrows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "src/balls_screens/BallPropertiesScreen.h"
#include "src/balls_screens/BallScreenWidgets.h"
#include "src/balls_screens/BocceBallsScreen.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/TempFolder.h"

namespace {

using engine::Vector3;
using Ball = BocceBallsDB::Ball;

// One frame at 60 frames per second.
constexpr float kDt = 1.0f / 60.0f;

// Level 0 needs 5 cards and 100 coins to go up; level 1 is the last.
nlohmann::json Catalogue() {
  // Bounce is the same at every level, so only Roll can show a gain from an upgrade.
  auto level = [](float roll, float size) {
    return nlohmann::json{{"properties",
                           {{{"propertyType", "Roll"}, {"value", roll}},
                            {{"propertyType", "Bounce"}, {"value", 0.3}},
                            {{"propertyType", "Size"}, {"value", size}}}},
                          {"cardCount", 5},
                          {"price", {{"cost", 100}, {"currency", "coins"}}}};
  };
  // The first three precise balls are preowned, enough to fill the three slots; precise3 to
  // precise6 start out locked.
  nlohmann::json balls = nlohmann::json::array();
  for (int i = 0; i < 7; ++i)
    balls.push_back({{"name", "precise" + std::to_string(i)}, {"ballType", "Precise"}, {"preowned", i < 3},
                     {"levels", {level(0.4f, 0), level(0.6f, 0)}}});
  for (int i = 0; i < 2; ++i)
    balls.push_back({{"name", "power" + std::to_string(i)}, {"ballType", "Power"}, {"preowned", true},
                     {"levels", {level(0.5f, 0), level(0.5f, 0)}}});
  balls.push_back({{"name", "palina"}, {"ballType", "Palina"}, {"preowned", true}, {"levels", {level(0.5f, 0)}}});
  // In a braced list the JSON library makes an object only if each element is a pair starting with
  // a string, so {"Roll", "Bounce"} stays an array. No type names are given, which is why the
  // screens show the enumeration names.
  return {{"ballSlotsCount_", 3},
          {"propertyLimits_", {{{"type", "Roll"}, {"min", 0}, {"max", 1}}}},
          {"ballTypePropertyTypes", {{{"ballType", "Precise"}, {"propertyTypes", {"Roll", "Bounce"}}}}},
          {"balls", balls}};
}

class BallScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder and the clock are set before the settings and the wallet are first asked
    // for, so that these load from the temporary folder and at a fixed time.
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data_.Path());
    engine::Clock::SetFixed(638'448'912'000'000'000, 0);
    engine::Application::SetPlaying(true);
    db = std::make_unique<BocceBallsDB>();
    db->FromJson(Catalogue());
    settings = XaPlayerSettings::instance();
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // `settings` and `wallet` without checking them again.
    ASSERT_NE(settings, nullptr);
    wallet = WalletManager::instance();
    ASSERT_NE(wallet, nullptr);

    ui = engine::GameObject::Create("UI");
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    engine::GameObject* tabs = engine::GameObject::Create("MainTabsHolder", ui->GetTransform());
    tabs->AddComponent<MainTabsHolder>();
    // The tabs are registered before their contents are built; the details screen is registered at
    // the end of BuildDetails, when its parts are in place.
    nav->Register(tabs);
    BuildCollection(tabs);
    BuildDetails();
    engine::GameObject* blur = engine::GameObject::Create("BlurBackgroundTop", ui->GetTransform());
    blur->AddComponent<BlurBackground>()->background = blur->AddComponent<BlurImage>();
    nav->Register(blur, false);
    engine::Loop::Frame(kDt);  // the navigation starts
  }

  void TearDown() override {
    // The engine objects go first, then the preferences are closed, and after that the folder path
    // is cleared. The temporary folder itself is a member and is removed only after this method
    // has run.
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  // An inactive template under `parent` with a UI rectangle of the size
  // and a component T.
  template <class T>
  T* Template(engine::Transform* parent, const std::string& name, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    T* t = go->AddComponent<T>();
    // Deactivated last. A caller can still add children to the returned component's object, and
    // has to activate it if it is to be used directly instead of as a pool's template.
    go->SetActive(false);
    return t;
  }
  static engine::TextLabel* Label(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::Create(name, parent->GetTransform())->AddComponent<engine::TextLabel>();
  }

  // A card template that shows its level texts and fill.
  BocceBallCard* CardTemplate(engine::Transform* parent, engine::Vector2 size) {
    // Wires up the parts that the tests read. The lock object is the one shown for a ball the
    // player does not own.
    BocceBallCard* card = Template<BocceBallCard>(parent, "Card", size);
    card->levelIndexLabel = Label(card->GetGameObject(), "LevelIndex");
    card->levelCountLabel = Label(card->GetGameObject(), "LevelCount");
    card->levelFillBar = engine::GameObject::Create("Fill", card->GetTransform())->AddComponent<engine::Image>();
    card->nameLabel = Label(card->GetGameObject(), "Name");
    card->lockedShow.push_back(engine::GameObject::Create("Lock", card->GetTransform()));
    return card;
  }

  // The collection: a 900-wide content, slots 100 high, section headers 60
  // high with 12 of extra background, cards 150 high.
  void BuildCollection(engine::GameObject* tabs) {
    engine::GameObject* go = engine::GameObject::Create("Balls", tabs->GetTransform());
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 1600});
    screen = go->AddComponent<BocceBallsScreen>();
    engine::GameObject* scroll = engine::GameObject::Create("Scroll", go->GetTransform());
    screen->scrollContainer = scroll;
    auto* content = engine::GameObject::Create("Content", scroll->GetTransform())->AddComponent<engine::RectTransform>();
    // The height of 100 is a placeholder: ShowTab sets it to fit the slots and sections, 1045 in
    // the layout test. The width of 900 is what the columns are divided from.
    content->SetSizeDelta({900, 100});
    screen->contentRect = content;
    screen->scrollRect = scroll->AddComponent<engine::ScrollRect>();
    screen->scrollRect->content = content;

    ArsenalGroup* group = Template<ArsenalGroup>(content, "Arsenal", {900, 0});
    // The group is used directly and not copied from a pool, so it has to be active.
    group->GetGameObject()->SetActive(true);
    group->label = Label(group->GetGameObject(), "Heading");
    // The reserved 30 and 10 are added to the height of the slot rows and shift the first row down
    // by 30. The layout test depends on these numbers.
    group->reservedTop = 30;
    group->reservedBottom = 10;
    group->paddingX = 15;
    screen->arsenalGroup = group;

    SelectedCardHolder* slot = Template<SelectedCardHolder>(content, "Slot", {100, 100});
    slot->typeLabel = Label(slot->GetGameObject(), "Type");
    slot->container = engine::GameObject::Create("Wobble", slot->GetTransform())->GetTransform();
    // Each slot carries a card of its own, made from this smaller template under the container
    // that wobbles.
    slot->ballCard.template_ = CardTemplate(slot->container.Get(), {90, 90})->GetGameObject();
    slot->ballCard.parent = slot->container;
    screen->selectedBallPool.template_ = slot->GetGameObject();
    screen->selectedBallPool.parent = content;

    BallsSelectionSectionPanel* header = Template<BallsSelectionSectionPanel>(content, "Section", {900, 60});
    header->sectionLabel = Label(header->GetGameObject(), "Label");
    header->background = engine::GameObject::Create("Background", header->GetTransform())->AddComponent<engine::RectTransform>();
    header->additionalBackgroundHeight = 12;
    screen->sectionPool.template_ = header->GetGameObject();
    screen->sectionPool.parent = content;

    // The cell height of the grid follows from this card: 150 plus a gap of 20 makes rows 170
    // apart.
    screen->ballPool.template_ = CardTemplate(content, {140, 150})->GetGameObject();
    screen->ballPool.parent = content;

    // The change view: the same slots, 600 wide.
    auto* arsenal = engine::GameObject::Create("ChangeView", go->GetTransform())->AddComponent<engine::RectTransform>();
    arsenal->SetSizeDelta({600, 800});
    screen->arsenalContainer = arsenal;
    ArsenalGroup* changeGroup = Template<ArsenalGroup>(arsenal, "Arsenal", {600, 0});
    changeGroup->GetGameObject()->SetActive(true);
    changeGroup->reservedTop = 30;
    changeGroup->reservedBottom = 10;
    screen->arsenalGroupInChangeBall = changeGroup;
    // Both views share the slot template but keep separate pools, so the slots of one view are not
    // those of the other.
    screen->arsenalSelectedBallPool.template_ = slot->GetGameObject();
    screen->arsenalSelectedBallPool.parent = arsenal;
    screen->changeBallCard.template_ = screen->ballPool.template_;
    screen->changeBallCard.parent = arsenal;
  }

  void BuildDetails() {
    engine::GameObject* go = engine::GameObject::Create("BallProperties", ui->GetTransform());
    go->SetActive(false);  // a screen waits to be pushed
    go->AddComponent<engine::RectTransform>();
    details = go->AddComponent<BallPropertiesScreen>();
    details->escToGoBack = true;
    auto* container = engine::GameObject::Create("Bars", go->GetTransform())->AddComponent<engine::RectTransform>();
    // A height of 400 puts the top edge at 200 in local coordinates, which is where the bars
    // start.
    container->SetSizeDelta({600, 400});
    details->propertyLineContainer = container;
    BallPropertyLine* bar = Template<BallPropertyLine>(container, "Bar", {600, 50});
    bar->titleLabel = Label(bar->GetGameObject(), "Title");
    bar->countLabel = Label(bar->GetGameObject(), "Count");
    bar->upgradeLabel = Label(bar->GetGameObject(), "Upgrade");
    bar->fillImage = engine::GameObject::Create("Fill", bar->GetTransform())->AddComponent<engine::Image>();
    bar->fillUpgrade = engine::GameObject::Create("FillUp", bar->GetTransform())->AddComponent<engine::Image>();
    bar->fillMax = engine::GameObject::Create("FillMax", bar->GetTransform())->AddComponent<engine::Image>();
    details->propertyLinePool.template_ = bar->GetGameObject();
    details->propertyLinePool.parent = container;
    details->padding = 8;
    details->ballCardTemplate.template_ = CardTemplate(go->GetTransform(), {140, 150})->GetGameObject();
    details->ballCardTemplate.parent = go->GetTransform();
    details->upgradeCostLabel = Label(go, "Cost");
    details->lockLabel = Label(go, "Locked");
    // The order of the names matters, because the three containers are picked out by index just
    // below.
    for (const char* name : {"ChooseSlot", "ChooseSlotAndUpgrade", "LockedView"}) {
      engine::GameObject* w = engine::GameObject::Create(name, go->GetTransform());
      details->widgetsToHide.push_back(w);
    }
    details->chooseSlotContainer = details->widgetsToHide[0];
    details->chooseSlotAndUpgradeContainer = details->widgetsToHide[1];
    details->lockedContainer = details->widgetsToHide[2];
    for (const char* name : {"Prev", "Next"}) details->levelArrows.push_back(engine::GameObject::Create(name, go->GetTransform()));
    // Records the price instead of opening a shop, so a test can check whether and for what the
    // shop was asked for.
    details->openCurrencyShop = [this](const SingleCurrencyPrice& price) { shopOpened.push_back(price); };
    nav->Register(go);
  }

  // Positions are relative to the parent, with y pointing up, so rows further down have more
  // negative values.
  static Vector3 At(engine::GameObject* go) { return go->GetTransform()->LocalPosition(); }
  static Vector3 At(engine::Component* c) { return c->GetTransform()->LocalPosition(); }
  template <class T>
  static std::vector<T*> Used(const ComponentPool& pool) {
    // Follows the order in which the pool handed its objects out, which is the order the tests
    // index by.
    std::vector<T*> out;
    for (const auto& go : pool.usedObjects) out.push_back(go->GetComponent<T>());
    return out;
  }
  Ball* B(const std::string& name) { return db->GetBall(name); }
  // Asks the settings again on every call, so the result is also current after ReloadModel. On a
  // fresh save the call itself fills the slots.
  std::vector<Ball*> SlotBalls() {
    std::vector<Ball*> out;
    for (const auto& c : settings->savedCards()->GetUsedCards(*db)) out.push_back(c->ball);
    return out;
  }

  // Fetched anew each time and not kept in a member, since the tests reload the model while they
  // run.
  CardsData& Cards() { return *settings->cardsData(); }

  // Declared first and so destroyed last, after the catalogue that follows it.
  doubles::TempFolder data_;
  std::unique_ptr<BocceBallsDB> db;
  XaPlayerSettings* settings = nullptr;
  WalletManager* wallet = nullptr;
  engine::GameObject* ui = nullptr;
  NavigationManager* nav = nullptr;
  BocceBallsScreen* screen = nullptr;
  BallPropertiesScreen* details = nullptr;
  std::vector<SingleCurrencyPrice> shopOpened;
};

TEST_F(BallScreensTest, TheCollectionLaysOutSlotsAndSectionsThreeToARow) {
  screen->ShowTab(db.get());
  // Slots: the block starts 40 + 30 below the top; 3 columns across 900
  // less 2 x 15; one row of 100 with a gap of 5.
  const auto slots = Used<SelectedCardHolder>(screen->selectedBallPool);
  ASSERT_EQ(slots.size(), 3u);
  // The 870 left after padding makes columns of 290. The row's centre is at 40 + 30 + 100 / 2 =
  // 120 below the top.
  const float slotX[] = {-290, 0, 290};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(At(slots[i]), Vector3(slotX[i], -120, 0)) << i;
  EXPECT_EQ(slots[0]->typeLabel->Text(), "Precise");
  EXPECT_EQ(At(screen->arsenalGroup.Get()).y, -112.5f) << "centred on its block of 105 plus 40 reserved";
  // 100 for the row plus its gap of 5, then 30 + 10 reserved, makes 145. Half of that below the
  // block's start at 40 gives the centre, 112.5.
  EXPECT_EQ(dynamic_cast<engine::RectTransform*>(screen->arsenalGroup->GetTransform())->SizeDelta().y, 145);
  EXPECT_EQ(screen->arsenalGroup->label->Text(), "My Balls");

  // Sections: Precise (7 cards, rows of 3, 3 and 1) then Power (2); never
  // the palina.
  const auto headers = Used<BallsSelectionSectionPanel>(screen->sectionPool);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]->sectionLabel->Text(), "Precise");
  EXPECT_EQ(headers[1]->sectionLabel->Text(), "Power");
  // The slot block ends at 40 + 145 = 185. A gap of 20 and half the header's height of 60 put the
  // centre at 235.
  EXPECT_EQ(At(headers[0]).y, -235);
  EXPECT_EQ(headers[0]->background->SizeDelta().y, 3 * (150 + 20) + 12);
  // The first header ends at 265 and its three rows of 170 at 775. The gap of 20 and half a header
  // then lead to 825.
  EXPECT_EQ(At(headers[1]).y, -825);
  EXPECT_EQ(headers[1]->background->SizeDelta().y, 1 * (150 + 20) + 12);

  const auto cards = Used<BocceBallCard>(screen->ballPool);
  ASSERT_EQ(cards.size(), 9u);
  // The cards have no side padding, so the columns are 300 wide. The first row is centred half a
  // card below its header: 265 + 75 = 340 for the first section and 855 + 75 = 930 for the second.
  const Vector3 expected[] = {{-300, -340, 0}, {0, -340, 0}, {300, -340, 0}, {-300, -510, 0}, {0, -510, 0},
                              {300, -510, 0},  {-300, -680, 0}, {-300, -930, 0}, {0, -930, 0}};
  for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(At(cards[i]), expected[i]) << i;
  EXPECT_EQ(cards[0]->ball, B("precise0"));
  EXPECT_EQ(cards[8]->ball, B("power1"));
  EXPECT_FALSE(cards[0]->lockedShow[0]->ActiveSelf()) << "owned";
  EXPECT_TRUE(cards[3]->lockedShow[0]->ActiveSelf()) << "not owned: locked";
  // The last row ends at 855 + 170 = 1025, and a margin of 20 is added.
  EXPECT_EQ(screen->contentRect->SizeDelta().y, 1045) << "the content fits everything";

  // A rebuild hands out the same widgets and hides what it no longer needs.
  screen->ShowTab(db.get());
  // Comparing the pointers shows that the same cards come back in the same order and that none is
  // left over from the first build.
  EXPECT_EQ(Used<BocceBallCard>(screen->ballPool), cards);
}

TEST_F(BallScreensTest, ChoosingASlotPlacesTheBallAndSwapsWithTheSlotThatHeldIt) {
  screen->ShowTab(db.get());
  // A fresh save fills the slots with the first playing balls, which here are the three preowned
  // precise ones.
  ASSERT_EQ(SlotBalls(), (std::vector<Ball*>{B("precise0"), B("precise1"), B("precise2")}));
  // The details of the ball in slot 2, then its choose-slot action.
  screen->OnBallClick(B("precise2"));
  ASSERT_TRUE(nav->IsCurrentScreen(details));
  // Hands the ball to the collection screen, closes the details and switches to the change view,
  // as the checks below confirm.
  details->ButtonCallback_OnChooseSlot();
  EXPECT_FALSE(nav->IsCurrentScreen(details)) << "the details screen closed";
  EXPECT_TRUE(screen->arsenalContainer->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(screen->scrollContainer->ActiveSelf());
  EXPECT_EQ(screen->ballToChange, nullptr) << "consumed by the change view";
  const auto slots = Used<SelectedCardHolder>(screen->arsenalSelectedBallPool);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_TRUE(slots[0]->action.HasRoutine()) << "the other slots wobble";
  EXPECT_FALSE(slots[2]->action.HasRoutine()) << "the slot holding it does not";

  // Tapping the slot that already holds it changes nothing.
  slots[2]->ButtonCallback_OnClick();
  // The change view stays open, so the player can still choose another slot.
  EXPECT_TRUE(screen->arsenalContainer->GetGameObject()->ActiveSelf());
  EXPECT_EQ(SlotBalls()[2], B("precise2"));

  // Tapping slot 0 swaps the two slots and goes back to the main view.
  slots[0]->ButtonCallback_OnClick();
  // precise0 moves to the slot that precise2 left, so neither ball ends up in two slots or in
  // none.
  EXPECT_EQ(SlotBalls(), (std::vector<Ball*>{B("precise2"), B("precise1"), B("precise0")}));
  EXPECT_FALSE(screen->arsenalContainer->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(screen->scrollContainer->ActiveSelf());

  // The swap is in the saved file: a fresh load reads it back.
  settings->ReloadModel();
  EXPECT_EQ(SlotBalls(), (std::vector<Ball*>{B("precise2"), B("precise1"), B("precise0")}));
}

// One attempt to upgrade from level 0, which costs 5 cards and 100 coins.
struct UpgradeCase {
  const char* what;
  int cards;
  int coins;
  bool upgrades;
  // True only if the cards suffice and the coins do not. With too few cards the shop is not
  // offered, even when coins are missing as well.
  bool opensShop;
};

TEST_F(BallScreensTest, AnUpgradeHappensOnlyWhenCardsAndCoinsCoverIt) {
  // The covered case keeps 7 - 5 = 2 cards and 100 - 100 = 0 coins. The others have to leave both
  // counts as they were.
  const UpgradeCase cases[] = {
      {"too few cards", 4, 500, false, false},
      {"too few coins", 7, 99, false, true},
      {"both short", 0, 0, false, false},
      {"covered", 7, 100, true, false},
  };
  int writes = 0;
  settings->onChange += [&writes] { ++writes; };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ball* ball = B("precise0");
    // The save carries over from one case to the next, so level, cards and coins are all set again
    // here.
    ball->cardData(Cards()).SetLevel(0);
    ball->cardData(Cards()).SetCardCount(c.cards);
    ASSERT_TRUE(wallet->SetCurrency(CurrencyType::coins, c.coins));
    shopOpened.clear();
    BallPropertiesScreen::Show(db.get(), ball, nullptr, nullptr);
    ASSERT_TRUE(nav->IsCurrentScreen(details));
    EXPECT_EQ(details->upgradeCostLabel->Text(), "100" + SingleCurrencyPrice::GetCurrencyRichTextString(CurrencyType::coins));

    // Setting up the case has caused writes of its own, so the count starts over just before the
    // button is pressed.
    writes = 0;
    details->ButtonCallback_OnUpgrade();
    // The payment and the new level are one write, none when nothing is bought.
    EXPECT_EQ(writes, c.upgrades ? 1 : 0);
    settings->ReloadModel();  // what the save holds
    // The checks that follow see the reloaded data and not values left in memory, so an upgrade
    // that was not written to disk would fail them.
    ball = B("precise0");
    if (c.upgrades) {
      EXPECT_EQ(ball->levelIndex(Cards()), 1);
      EXPECT_EQ(ball->cardData(Cards()).cardCount(), 2);
      EXPECT_EQ(WalletManager::instance()->CurrencyCount(CurrencyType::coins), 0);
    } else {
      EXPECT_EQ(ball->levelIndex(Cards()), 0);
      EXPECT_EQ(ball->cardData(Cards()).cardCount(), c.cards);
      EXPECT_EQ(WalletManager::instance()->CurrencyCount(CurrencyType::coins), c.coins);
    }
    ASSERT_EQ(shopOpened.size(), c.opensShop ? 1u : 0u);
    if (c.opensShop) {
      EXPECT_EQ(shopOpened[0].cost, 100);
      EXPECT_EQ(shopOpened[0].currency, CurrencyType::coins);
    }
    // The pointer is fetched again after the reload, as the next case uses it to set the coins.
    wallet = WalletManager::instance();
    // The screen has to be closed before the next case shows it again.
    details->ButtonCallback_OnBack();
    EXPECT_FALSE(nav->IsCurrentScreen(details));
  }
}

TEST_F(BallScreensTest, TheDetailsShowOneBarPerPropertyAndTheUpgradeGain) {
  Ball* ball = B("precise0");
  // Exactly the number that level 0 needs, which makes the upgrade available.
  ball->cardData(Cards()).SetCardCount(5);
  BallPropertiesScreen::Show(db.get(), ball, nullptr, nullptr);
  const auto bars = Used<BallPropertyLine>(details->propertyLinePool);
  ASSERT_EQ(bars.size(), 2u) << "Roll and Bounce for a precise ball";
  EXPECT_EQ(BlurBackground::stack(), std::vector<BlurBackground::SourceType>{BlurBackground::SourceType::UICamera})
      << "the blurred background behind it";
  // Bars from the container's top (200) down, 50 high, 8 apart.
  EXPECT_EQ(At(bars[0]).y, 175);
  // The first bar's centre is 200 - 25 = 175, and each further one lies 50 + 8 lower.
  EXPECT_EQ(At(bars[1]).y, 117);
  EXPECT_EQ(bars[0]->titleLabel->Text(), "Roll");
  EXPECT_EQ(bars[0]->countLabel->Text(), "240") << "0.4 of 600";
  EXPECT_FLOAT_EQ(bars[0]->fillImage->FillAmount(), 0.4f);
  EXPECT_TRUE(bars[0]->upgradeLabel->GetGameObject()->ActiveSelf());
  // The gain is the difference between the levels on the same scale: (0.6 - 0.4) * 600 = 120.
  EXPECT_EQ(bars[0]->upgradeLabel->Text(), "+<color=04D601>120</color>");
  // The upgrade fill shows the whole value at the next level, 0.6, and not just the gain of 0.2.
  EXPECT_FLOAT_EQ(bars[0]->fillUpgrade->FillAmount(), 0.6f);
  EXPECT_FALSE(bars[1]->upgradeLabel->GetGameObject()->ActiveSelf()) << "the same value at the next level";
  EXPECT_FALSE(bars[1]->fillUpgrade->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(details->chooseSlotAndUpgradeContainer->ActiveSelf());
  EXPECT_FALSE(details->chooseSlotContainer->ActiveSelf());

  details->ButtonCallback_OnBack();
  EXPECT_TRUE(BlurBackground::stack().empty());
  BallPropertiesScreen::Show(db.get(), B("precise5"), nullptr, nullptr);
  // precise5 is neither preowned nor collected, so the locked view replaces the slot and upgrade
  // choices.
  EXPECT_TRUE(details->lockedContainer->ActiveSelf());
  EXPECT_EQ(details->lockLabel->Text(), "Drops on Court 1 or higher");
}

TEST_F(BallScreensTest, TheLevelArrowsExistOnlyInADeveloperBuild) {
  Ball* ball = B("precise0");
  BallPropertiesScreen::Show(db.get(), ball, nullptr, nullptr);
  for (const auto& arrow : details->levelArrows) EXPECT_FALSE(arrow->ActiveSelf());
  // Calls the handlers directly, although the arrows are hidden: the handlers have to check the
  // flag themselves.
  details->ButtonCallback_Next();
  EXPECT_EQ(ball->levelIndex(Cards()), 0) << "no free levels";
  details->ButtonCallback_Prev();
  EXPECT_EQ(ball->levelIndex(Cards()), 0);

  details->developerLevelArrows = true;
  // The flag is set after the screen was shown, so the arrows appear only once it is built up
  // again.
  details->Reinit();
  for (const auto& arrow : details->levelArrows) EXPECT_TRUE(arrow->ActiveSelf());
  details->ButtonCallback_Next();
  // The step costs nothing, as this ball holds no cards that could pay for it.
  EXPECT_EQ(ball->levelIndex(Cards()), 1);
  details->ButtonCallback_Prev();
  EXPECT_EQ(ball->levelIndex(Cards()), 0);
}

// What a card shows for one combination of level, cards held and cards needed.
struct CardCase {
  const char* what;
  int level;
  int cards;
  // Written into level 0 of the ball, so the last row, which is at level 1, is not affected by it.
  int levelCards;  // the current level's card count
  float fill;
  const char* index;
  const char* count;
};

TEST_F(BallScreensTest, ACardShowsTheCardsTowardsTheNextLevel) {
  // The fill is held divided by needed, at most 1: 2 / 5 = 0.4, while 9 / 5 gives a full bar. A
  // need of 0 must not be divided by; the bar is then full with any cards and empty with none. The
  // last level shows a full bar whatever is held.
  const CardCase cases[] = {
      {"part way", 0, 2, 5, 0.4f, "Level 1", "2/5"},
      {"more than needed", 0, 9, 5, 1.0f, "Level 1", "9/5"},
      {"cards for a level that needs none", 0, 1, 0, 1.0f, "Level 1", "1/0"},
      {"no cards, none needed", 0, 0, 0, 0.0f, "Level 1", "0/0"},
      {"the last level", 1, 3, 5, 1.0f, "Max Level", "Max"},
  };
  // Used directly and without a pool. The same card serves all rows, so Init has to replace
  // everything the previous row showed.
  BocceBallCard* card = CardTemplate(ui->GetTransform(), {140, 150});
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ball* ball = B("precise1");
    // Changes the catalogue's own record. This does not reach other tests, because SetUp builds a
    // new catalogue for each.
    ball->levels[0].cardCount = c.levelCards;
    ball->cardData(Cards()).SetLevel(c.level);
    ball->cardData(Cards()).SetCardCount(c.cards);
    card->Init(ball, false, nullptr);
    EXPECT_FLOAT_EQ(card->levelFillBar->FillAmount(), c.fill);
    EXPECT_EQ(card->levelIndexLabel->Text(), c.index);
    EXPECT_EQ(card->levelCountLabel->Text(), c.count);
  }
}

}  // namespace
