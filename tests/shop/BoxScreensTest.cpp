// The box widgets, the box dialog and the box-opening show in a small scene:
// main tabs, the registered dialog and show, slots on a known server clock.
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "engine/ui/RectTransform.h"
#include "src/backend/ServerTime.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/MainConfig.h"
#include "src/economy/BoxScreens.h"
#include "src/economy/CurrencyShopScreen.h"
#include "src/economy/LootBoxScreen.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"
#include "tests/shop/ShopTestSupport.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;
using Element = LootBoxesDB::LootElement;
using Type = LootBoxesDB::LootElementType;
constexpr float kDt = 1.0f / 60;

engine::TextLabel* Label(engine::GameObject* parent, const std::string& name) {
  return engine::GameObject::Create(name, parent->GetTransform())->AddComponent<engine::TextLabel>();
}
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
  return engine::GameObject::Create(name, parent->GetTransform());
}
std::string Text(const engine::Ref<engine::TextLabel>& label) { return label ? label->Text() : "<none>"; }

// One season's contents of a box in the catalogue's JSON form. The upper bounds are exclusive:
// coins 10 to 20 are shown by the dialog as "10 - 19". Both card counts are 0, so a box built from
// this gives currency alone and the tests can reckon wallets exactly; leaving out the cash
// arguments gives a box without xadollars.
nlohmann::json Contents(int seconds, int coinsMin, int coinsMax, int cashMin = 0, int cashMax = 0) {
  return {{"durationTillOpen", {{"seconds", seconds}}},
          {"coinsRange", {{"min", coinsMin}, {"max", coinsMax}}},
          {"cashRange", {{"minMaxRange", {{"min", cashMin}, {"max", cashMax}}}}},
          {"cardCount", 0},
          {"guaranteedRareCount", 0}};
}

class BoxScreensTest : public shop_test::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    XaPlayerSettings::instance()->Model()->acceptedTermsOfService = true;
    boxes = std::make_unique<LootBoxesDB>();
    // The numbers are picked up by the tests: 65 s reads "01:05" on a slot, 3600 s reads
    // "01:00:00" in the dialog, and 60 s is over after 61 s of frames. Silver alone can give
    // xadollars (2 to 4), which the tests of its price have to allow for. Plain gives nothing at
    // all.
    boxes->FromJson({{"boxes",
                      {{{"name", "Wooden"}, {"type", "Box1"}, {"sprite", "wood"},
                        {"variations", {{{"seasonLoot", {Contents(65, 10, 20)}}}}}},
                       {{"name", "Silver"}, {"type", "Box2"}, {"sprite", "silver"},
                        {"variations", {{{"seasonLoot", {Contents(3600, 10, 20, 2, 5)}}}}}},
                       {{"name", "Plain"}, {"type", "Box3"}, {"sprite", "plain"},
                        {"variations", {{{"seasonLoot", {Contents(60, 0, 0)}}}}}}}}});
    // The ball catalogue starts empty; a test that needs balls puts them in with AddBall.
    balls = std::make_unique<BocceBallsDB>();
    config = engine::GameObject::Create("config")->AddComponent<MainConfig>();
    // The configuration is given the addresses of catalogues that the fixture owns, so whoever
    // frees a catalogue must first drop the configuration or clear its pointer.
    config->boxesDB = boxes.get();
    config->balls = balls.get();

    ui = engine::GameObject::Create("UI");
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    // The tabs are the bottom of the navigation history: tests check for a history of size 1 to
    // tell that every screen above them has gone.
    tabsObject = Child(ui, "MainTabsHolder");
    tabsObject->AddComponent<MainTabsHolder>();
    nav->Register(tabsObject);
    BuildDialog();
    BuildShow();
    engine::GameObject* blur = Child(ui, "BlurBackgroundTop");
    blur->AddComponent<BlurBackground>()->background = blur->AddComponent<BlurImage>();
    nav->Register(blur, false);
    engine::GameObject* shopPage = Child(tabsObject, "Shop");
    shopPage->AddComponent<CurrencyShopScreen>();
    tabsObject->GetComponent<MainTabsHolder>()->tabScreens.push_back(shopPage);
    // The server clock is set by the tests alone: no request for the time.
    engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
    // Noon is the origin of the later clock settings: 14:00 puts an hour-long box past its end,
    // and 12:20 leaves it 40 minutes. It is set before the first frame, so no screen starts on an
    // unknown clock.
    KnownServerTime(DateTime(2030, 6, 1, 12, 0, 0));
    Frames();  // the navigation starts
  }
  // The loop is reset while the catalogues still exist, because the configuration and the widgets
  // were set up with their addresses. The base fixture goes last, in the reverse order of SetUp.
  void TearDown() override {
    // The override is global, so it is lifted here or it would carry over into the next test.
    engine::Network::SetOverride(std::nullopt);
    engine::Loop::Reset();
    boxes.reset();
    balls.reset();
    ShopTest::TearDown();
  }

  // Puts in a whole new state instead of changing the old one, so seconds added earlier by
  // ServerClockPasses are dropped and `now` is the exact time, whatever the test did before.
  static void KnownServerTime(DateTime now) {
    ServerTime& clock = *ServerTime::instance();
    clock.currentState = std::make_shared<ServerTime::State>();
    clock.currentState->serverTimeStatus = ServerTime::ServerTimeStatus::GotServerTime;
    clock.currentState->lastKnownServerTime = now;
  }
  // Real time passing, as the known server clock counts it (the device's
  // clock can be moved by the player and does not count).
  static void ServerClockPasses(TimeSpan span) {
    // Adds to the seconds counted since the last known time and leaves that time itself alone. It
    // works on the current state, so one must have been set before.
    ServerTime::instance()->currentState->cumulativeTimeInSecoundsSinceLastGotServerTime += span.TotalSeconds();
  }
  // The new state keeps its default status, which is not GotServerTime. With the network
  // overridden as not reachable the clock stays unknown until a test calls KnownServerTime.
  static void UnknownServerTime() {
    ServerTime& clock = *ServerTime::instance();
    clock.currentState = std::make_shared<ServerTime::State>();
  }

  // Builds the dialog by hand and wires each field that a scene would fill. The overlay's
  // CanvasGroup is kept in the fixture too, since a test follows its alpha through the fade.
  void BuildDialog() {
    engine::GameObject* go = Child(ui, "BoxDialog");
    dialog = go->AddComponent<LootCaseUnlockScreen>();
    dialog->boxNameLabel = Label(go, "Name");
    dialog->boxSeasonLabel = Label(go, "Season");
    dialog->totalCardCount = Label(go, "Cards");
    dialog->cashContainer = Child(go, "Cash");
    dialog->cashLabel = Label(go, "CashLabel");
    // The tests read the two labels by index: the first carries the "Open Now:" line with its
    // price, the second carries "Start Opening".
    dialog->buttonLabel = {Label(go, "Button1"), Label(go, "Button2")};
    dialog->timeLeftContainer = Child(go, "TimeLeft");
    dialog->timeLeftLabel = Label(go, "TimeLeftLabel");
    dialog->nomalButton = Child(go, "Normal");
    dialog->openButton = Child(go, "OpenNow");
    dialog->loadingContainer = Child(go, "Loading");
    loadingGroup = dialog->loadingContainer->AddComponent<engine::CanvasGroup>();
    nav->Register(go);
  }

  void BuildShow() {
    engine::GameObject* go = Child(ui, "LootBoxScreen");
    show = go->AddComponent<LootBoxScreen>();
    show->fastFwd = Child(go, "FastFwd");
    show->endTotalsContainer = Child(go, "Totals");
    show->mainContainer = Child(go, "Main");
    show->clickTransform = Child(go, "Tap");
    show->cardContainer = Child(go, "Cards");
    show->holderForFill = Child(go, "Holder");
    show->newCardContainer = Child(go, "New");
    show->cardTypeLabel = Label(go, "Type");
    show->collectedCountLabel = Label(go, "Collected");
    show->cardLevelLabel = Label(go, "Level");
    // One object carries both the RectTransform the show is given and the Image whose fill amount
    // the tests read.
    engine::GameObject* fill = Child(go, "Fill");
    show->cardFill = fill->AddComponent<engine::RectTransform>();
    fillImage = fill->AddComponent<engine::Image>();
    auto currencyCard = [&](const char* name) {
      engine::GameObject* card = Child(go, name);
      auto* c = card->AddComponent<CurrencyCard>();
      c->titleLabel = Label(card, "Title");
      c->quantityLabel = Label(card, "Quantity");
      return c;
    };
    show->chipsCard = currencyCard("Chips");
    show->goldCard = currencyCard("Gold");
    engine::GameObject* counter = Child(go, "Counter");
    auto* count = counter->AddComponent<CurrencyCountContainer>();
    count->countLabel = Label(counter, "Count");
    count->titleLabel = Label(counter, "Title");
    show->currencyCountContainer = count;
    // The cell that the summary copies. Its size sets the positions checked later: 100 wide gives
    // columns 110 apart, 150 high gives rows 160 apart, and the first row is centred at -75, half
    // the height.
    engine::GameObject* cell = Child(go, "Cell");
    cell->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 150});
    auto* cellCard = cell->AddComponent<LootBoxScreenEndTotalCard>();
    cellCard->cardParent = Child(cell, "CardParent");
    cellCard->newContainer = Child(cell, "NewBadge");
    // The template itself stays hidden, so only its copies show up in the summary.
    cell->SetActive(false);
    show->endTotalCards.template_ = cell;
    show->endTotalCards.parent = show->endTotalsContainer->GetTransform();
    nav->Register(go);
    sceneObject = Child(ui, "BoxScene");
    boxScene = sceneObject->AddComponent<LootBoxScene>();
    boxScene->boxParent = Child(sceneObject, "Parent");
    nav->Register(sceneObject, false);
  }

  // A slot widget with one container for each look: empty, full, ready and opening. All four are
  // also put in the list of widgets to hide, so a look left out of that list could stay visible
  // beside the current one. The caller still has to call Init with a configuration and a slot.
  BoxCasesSlot* SlotWidget() {
    engine::GameObject* go = Child(ui, "Slot");
    auto* w = go->AddComponent<BoxCasesSlot>();
    w->emptyContainer = Child(go, "Empty");
    w->fullContainer = Child(go, "Full");
    w->readyToOpen = Child(go, "Ready");
    w->openingContainer = Child(go, "Opening");
    w->widgetsToHide = {w->emptyContainer, w->fullContainer, w->readyToOpen, w->openingContainer};
    w->timeLabel = Label(go, "Time");
    w->tourLabels = {Label(go, "Court")};
    return w;
  }

  // The shop's tile of a box for 30 xadollars.
  CurrencyShopItem* SilverBoxTile() {
    CurrencyShopDB::ShopItem item;
    item.name = "Silver Box";
    item.group = CurrencyShopDB::Group::Boxes;
    item.purchaseType = CurrencyShopDB::PurchaseType::PurchasableWithInGameCurrency;
    item.price = SingleCurrencyPrice(30, CurrencyType::xadollars);
    // The tile is tied to the catalogue's Silver box by this type; the item's own name, "Silver
    // Box", differs from the box's name.
    item.boxType = LootBoxesDB::LootBoxType::Box2;
    auto* tile = Child(ui, "Tile")->AddComponent<CurrencyShopItem>();
    tile->Init(item, config);
    return tile;
  }

  // Looks the slot up in the player's settings on each call, with an index from 0 that is not
  // checked here. It dereferences `boxes`, so it must not be called while the catalogue is gone; a
  // test that frees the catalogue keeps the slot's address instead.
  LootBoxSpace& Space(int index) { return *LootBoxesBackend::Of(*XaPlayerSettings::instance()).LootSpaces(*boxes)[size_t(index)]; }
  // Puts a box in the slot without starting its countdown; StartOpeningBox is a separate step.
  void Place(int index, LootBoxesDB::LootBoxType type) { Space(index).PlaceBoxInSpace(int(type), 0, 0, true, false); }

  // Each number in `cards` is the card count of one level, in order: {10, 20, 0} needs 10 cards at
  // level 1, while {0} is a ball that is at its maximum from the start. The catalogue owns the
  // ball, so the returned pointer is good only until `balls` is reset.
  BocceBallsDB::Ball* AddBall(const std::string& name, std::vector<int> cards) {
    auto ball = std::make_unique<BocceBallsDB::Ball>();
    ball->name = name;
    for (int c : cards) {
      BocceBallsDB::PropertyLevel level;
      level.cardCount = c;
      ball->levels.push_back(level);
    }
    return balls->AddBall(std::move(ball));
  }

  // Steps frames until the show waits for a tap.
  void UntilTapAsked(int maxFrames = 2000) {
    // Returns at once if the show already waits. The frame limit keeps a show that never asks from
    // hanging the run; reaching it is not reported here, so the checks after the call have to
    // notice.
    for (int i = 0; i < maxFrames && !show->click.isWatingForClick; ++i) Frames();
  }
  // The frame after the callback lets the show act on the tap before the test looks at it.
  void Tap() {
    show->ButtonCallback_OnTapToContinue();
    Frames();
  }

  // The fixture owns only the two catalogues. The plain pointers below belong to engine objects,
  // so they are not deleted here.
  std::unique_ptr<LootBoxesDB> boxes;
  std::unique_ptr<BocceBallsDB> balls;
  MainConfig* config = nullptr;
  engine::GameObject* ui = nullptr;
  engine::GameObject* tabsObject = nullptr;
  NavigationManager* nav = nullptr;
  LootCaseUnlockScreen* dialog = nullptr;
  engine::CanvasGroup* loadingGroup = nullptr;
  LootBoxScreen* show = nullptr;
  engine::Image* fillImage = nullptr;
  engine::GameObject* sceneObject = nullptr;
  LootBoxScene* boxScene = nullptr;
};

TEST_F(BoxScreensTest, AnOpeningSlotCountsDownOncePerSecondAndTurnsReadyByItself) {
  Place(0, LootBoxesDB::LootBoxType::Box1);
  Space(0).StartOpeningBox();
  BoxCasesSlot* widget = SlotWidget();
  widget->Init(config, &Space(0));
  EXPECT_TRUE(widget->openingContainer->ActiveSelf());
  EXPECT_FALSE(widget->fullContainer->ActiveSelf());
  EXPECT_EQ(Text(widget->timeLabel), "01:05");
  EXPECT_EQ(Text(widget->tourLabels[0]), "Court 1");
  // The write count shows that the label is written when its text changes and not on every frame:
  // 60 frames may add one write only.
  const int writes = widget->timeLabel->TextWrites();
  for (int i = 0; i < 60; ++i) Frames();  // one second
  EXPECT_EQ(Text(widget->timeLabel), "01:04");
  EXPECT_EQ(widget->timeLabel->TextWrites(), writes + 1);
  // 64 seconds more, which with the one above makes the 65 of the Wooden box. Nothing calls Init
  // again, so the widget has to change its look from its own frames.
  for (int i = 0; i < 64 * 60; ++i) Frames();
  EXPECT_TRUE(widget->readyToOpen->ActiveSelf());
  EXPECT_FALSE(widget->openingContainer->ActiveSelf());
}

TEST_F(BoxScreensTest, WithTheServerTimeUnknownTheSlotReadsLoadingAndTheDialogFadesItsOverlayIn) {
  Place(0, LootBoxesDB::LootBoxType::Box1);
  // Opening starts while the clock is still known, and the clock is lost only afterwards, so the
  // slot is truly opening but its time left cannot be told.
  Space(0).StartOpeningBox();
  UnknownServerTime();
  BoxCasesSlot* widget = SlotWidget();
  widget->Init(config, &Space(0));
  EXPECT_EQ(Text(widget->timeLabel), "Loading");
  widget->Button_OnClick();
  ASSERT_TRUE(nav->IsCurrentScreen<LootCaseUnlockScreen>());
  // At 0.5 s the overlay appears at alpha 0, at 1.0 s it is opaque (the
  // dialog's first step already counts one frame).
  for (int i = 0; i < 28; ++i) Frames();
  EXPECT_FALSE(dialog->loadingContainer->ActiveSelf());
  // The 29th frame after the click. With the one counted by the first step that makes 30 frames of
  // 1/60 s, the 0.5 s at which the overlay appears.
  Frames();
  EXPECT_TRUE(dialog->loadingContainer->ActiveSelf());
  EXPECT_NEAR(loadingGroup->alpha, 0, 0.04);
  // The fade takes 30 frames, about 0.033 of alpha each, so the tolerance of 0.04 allows for being
  // one frame off and no more.
  for (int i = 0; i < 30; ++i) Frames();
  EXPECT_NEAR(loadingGroup->alpha, 1, 0.04);
  KnownServerTime(DateTime(2030, 6, 1, 12, 0, 0));
  Frames();
  EXPECT_FALSE(dialog->loadingContainer->ActiveSelf());
}

TEST_F(BoxScreensTest, TheDialogsButtonFollowsTheSlotAndStartOpeningKeepsItUp) {
  Place(0, LootBoxesDB::LootBoxType::Box2);
  Place(1, LootBoxesDB::LootBoxType::Box1);
  BoxCasesSlot* first = SlotWidget();
  first->Init(config, &Space(0));
  EXPECT_TRUE(first->fullContainer->ActiveSelf());
  first->Button_OnClick();
  EXPECT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::StartOpening);
  EXPECT_EQ(Text(dialog->buttonLabel[1]), "Start Opening");
  EXPECT_EQ(Text(dialog->boxNameLabel), "Silver");
  // Coins 10 to 20 and xadollars 2 to 5 (the upper bounds never drawn):
  // two lines of what a draw can give.
  EXPECT_EQ(Text(dialog->cashLabel),
            "10 - 19<sprite name=\"UI_Menu_Icon_Chip\"/>\n2 - 4<sprite name=\"UI_Menu_Icon_Coins\"/>");
  // Starting the countdown costs nothing and leaves the dialog up, now offering to shorten the
  // wait.
  dialog->ButtonCallback_OnOpen();
  EXPECT_TRUE(nav->IsCurrentScreen<LootCaseUnlockScreen>());
  EXPECT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::SpeedUpOpening);
  EXPECT_TRUE(dialog->timeLeftContainer->ActiveSelf());
  // No frame has run since the start, so the full 3600 s are still shown.
  EXPECT_EQ(Text(dialog->timeLeftLabel), "01:00:00");
  // The expected price comes from the same function the game uses, so a change of the price rule
  // does not break this check; what it pins down is the time that is priced and the label's form.
  EXPECT_EQ(Text(dialog->buttonLabel[0]),
            "Open Now:\n" + std::to_string(LootBoxSpace::PriceForTime(*boxes, TimeSpan(0, 1, 0, 0)).cost) +
                "<sprite name=\"UI_Menu_Icon_Coins\"/>");
  dialog->ButtonCallback_OnBack();
  EXPECT_FALSE(nav->IsCurrentScreen<LootCaseUnlockScreen>());
  EXPECT_TRUE(first->openingContainer->ActiveSelf()) << "the slot shows its countdown after the back";

  // The other slot, while one opens: open now for the early price.
  BoxCasesSlot* second = SlotWidget();
  second->Init(config, &Space(1));
  second->Button_OnClick();
  // The same kind of waiting box would offer "Start Opening" if no other were opening; slot 0 is
  // still counting down, so this one can only be bought open.
  EXPECT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::OpenNow);
  EXPECT_TRUE(dialog->openButton->ActiveSelf());
  EXPECT_FALSE(dialog->nomalButton->ActiveSelf());
  EXPECT_EQ(Text(dialog->buttonLabel[0]), "Open Now:\n" + std::to_string(Space(1).CurrentPriceToOpen(*boxes).cost) +
                                             Space(1).CurrentPriceToOpen(*boxes).CurrencyRichTextString());
  // Not enough currency: nothing charged, back to the tabs.
  Wallet().SetCurrency(Space(1).CurrentPriceToOpen(*boxes).currency, 0);
  dialog->ButtonCallback_OnOpen();
  // Only the tabs are left in the history, and the box below is still in its slot: the refused
  // purchase took nothing.
  EXPECT_EQ(nav->history.size(), 1u);
  EXPECT_TRUE(Space(1).isOccupied());
}

TEST_F(BoxScreensTest, AnOpenedSlotOpensOnATapAndTheShowGrantsFirst) {
  Place(0, LootBoxesDB::LootBoxType::Box3);
  Space(0).StartOpeningBox();
  // 61 seconds of frames for a box of 60. The widget is made only afterwards, so it is Init and
  // not a running countdown that has to find the box ready.
  for (int i = 0; i < 61 * 60; ++i) Frames();
  BoxCasesSlot* widget = SlotWidget();
  widget->Init(config, &Space(0));  // marks it opened
  ASSERT_TRUE(Space(0).isOpened());
  widget->Button_OnClick();
  // Plain's ranges are all 0 to 0, so what is checked here is that the slot is emptied and the
  // show comes up, not an amount.
  EXPECT_FALSE(Space(0).isOccupied());
  EXPECT_TRUE(nav->IsCurrentScreen<LootBoxScreen>());
}

TEST_F(BoxScreensTest, ABallCardFillsFromThreeTenthsToHalfAndAMaxedBallDoesNotFill) {
  BocceBallsDB::Ball* ball = AddBall("red", {10, 20, 0});
  BocceBallsDB::Ball* maxed = AddBall("gold", {0});
  // Gives the player three cards without a show, so the show below starts from a ball already
  // owned at 3 of 10. The state is recorded before the loot is given, or it would already include
  // it.
  LootBoxesDB::Loot before({Element(ball, 3)});
  before.RecordPlayerState();
  before.GiveLootToPlayer();
  ASSERT_EQ(ball->cardData(*XaPlayerSettings::instance()->cardsData()).cardCount(), 3);

  LootBoxesDB::Loot loot({Element(ball, 2), Element(maxed, 1)});
  loot.box = boxes->GetBox(LootBoxesDB::LootBoxType::Box1);
  LootBoxScreen::Show(loot);
  EXPECT_EQ(ball->cardData(*XaPlayerSettings::instance()->cardsData()).cardCount(), 5) << "granted before the show";
  UntilTapAsked();
  Tap();  // opens the box
  UntilTapAsked();  // the first card's animation waits with the speed-up
  // The player already has 5 cards, yet the show starts at 3/10 = 0.3: it plays from the state
  // recorded before the grant, not from the live count.
  EXPECT_FLOAT_EQ(fillImage->FillAmount(), 0.3f);
  EXPECT_EQ(Text(show->collectedCountLabel), "3/10");
  EXPECT_EQ(Text(show->cardLevelLabel), "Level 1");
  EXPECT_FALSE(show->newCardContainer->ActiveSelf()) << "a ball already owned";
  std::vector<std::string> counts;
  // Keeps a text only when it differs from the last one kept, so the list is the sequence of
  // values shown, however many frames each one lasted. 200 frames are a little over 3 s, enough
  // for the count to finish.
  for (int i = 0; i < 200; ++i) {
    Frames();
    if (counts.empty() || counts.back() != Text(show->collectedCountLabel)) counts.push_back(Text(show->collectedCountLabel));
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"3/10", "4/10", "5/10"}));
  EXPECT_FLOAT_EQ(fillImage->FillAmount(), 0.5f);
  UntilTapAsked();
  Tap();
  for (int i = 0; i < 200; ++i) Frames();
  // The gold ball's only level asks for 0 cards, so there is no fraction to show: the label reads
  // "MAX" and the bar is full.
  EXPECT_EQ(Text(show->collectedCountLabel), "MAX");
  EXPECT_FLOAT_EQ(fillImage->FillAmount(), 1.0f);
  EXPECT_TRUE(show->newCardContainer->ActiveSelf()) << "the first copy of a ball";
  // The cells follow the order of the loot, so index 1 is the gold ball, new to the player, and
  // index 0 the red one, already owned.
  auto* secondCell = show->endTotalCards.usedObjects[1]->GetComponent<LootBoxScreenEndTotalCard>();
  EXPECT_TRUE(secondCell->newContainer->ActiveSelf());
  EXPECT_FALSE(show->endTotalCards.usedObjects[0]->GetComponent<LootBoxScreenEndTotalCard>()->newContainer->ActiveSelf());
}

TEST_F(BoxScreensTest, ATapSpeedsAnAnimationUpFastForwardShowsEveryCellAndLeavingRestoresTheTimeScale) {
  const std::int64_t coins = Coins(), gold = Gold();
  LootBoxesDB::Loot loot({Element(Type::Coins, 100), Element(Type::Cash, 5), Element(Type::Coins, 7), Element(Type::Cash, 1)});
  LootBoxScreen::Show(loot);
  // The whole loot is in the wallet before any animation: 100 + 7 coins and 5 + 1 xadollars.
  EXPECT_EQ(Coins(), coins + 107);
  EXPECT_EQ(Gold(), gold + 6);
  UntilTapAsked();
  Tap();
  UntilTapAsked();
  // Coins 100 on top of the wallet before: the counter starts there.
  EXPECT_EQ(Text(show->chipsCard->quantityLabel), "+100");
  Tap();  // speeds the running animation up
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 100);
  // Three frames at a time scale of 100 are 5 s of animation, enough for the counter to reach its
  // end.
  Frames(3);
  // The counter stops at the first element's 100, not at the 107 already granted: the later 7
  // coins have not been shown yet.
  EXPECT_EQ(Text(show->currencyCountContainer->countLabel), std::to_string(coins + 100));
  UntilTapAsked();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "the next element waits at normal speed";
  Tap();  // the second element starts
  show->ButtonCallback_OnFastFwd();
  EXPECT_TRUE(show->endTotalsContainer->ActiveSelf());
  EXPECT_FALSE(show->fastFwd->ActiveSelf());
  size_t shownCells = 0;
  // Counts the cells that are really visible; used cells that are missing or hidden do not count.
  for (const auto& cell : show->endTotalCards.usedObjects) shownCells += cell && cell->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shownCells, 4u);
  // Rows of three centred, the fourth at the left column.
  EXPECT_FLOAT_EQ(show->endTotalCards.usedObjects[0]->GetTransform()->LocalPosition().x, -110);
  EXPECT_FLOAT_EQ(show->endTotalCards.usedObjects[3]->GetTransform()->LocalPosition().x, -110);
  // The second row is one cell height plus a gap of 10 further down: -75 - 160.
  EXPECT_FLOAT_EQ(show->endTotalCards.usedObjects[3]->GetTransform()->LocalPosition().y, -160 - 75);
  // Sets the fast scale by hand, so that the check below proves that leaving puts it back to 1 and
  // does not just find it there.
  engine::Time::SetTimeScale(100);
  Tap();  // leaves the summary
  EXPECT_FALSE(nav->IsCurrentScreen<LootBoxScreen>());
  EXPECT_FALSE(show->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
  // Still 107 more than at the start: neither the fast-forward nor leaving grants the loot again.
  EXPECT_EQ(Coins(), coins + 107);
}

TEST_F(BoxScreensTest, OneElementMakesOneCentredCell) {
  LootBoxScreen::Show(LootBoxesDB::Loot({Element(Type::Coins, 5)}));
  // Read straight after Show with no frame stepped, so the cells have to be laid out at once.
  ASSERT_EQ(show->endTotalCards.usedObjects.size(), 1u);
  EXPECT_FLOAT_EQ(show->endTotalCards.usedObjects[0]->GetTransform()->LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(show->endTotalCards.usedObjects[0]->GetTransform()->LocalPosition().y, -75);
}

TEST_F(BoxScreensTest, TheFreeBoxButtonCountsDownToTheNextBoxAndGivesOneWhenStacked) {
  engine::GameObject* go = Child(ui, "FreeBox");
  auto* button = go->AddComponent<FreeBoxButton>();
  for (int i = 0; i < 2; ++i)
    button->boxImages.push_back(Child(go, "Box" + std::to_string(i))->AddComponent<engine::Image>());
  button->noBoxesLook = Child(go, "None");
  button->boxesAvailableLook = Child(go, "Some");
  button->mainLabel = Label(go, "Label");
  LootBoxesBackend& slots = LootBoxesBackend::Of(*XaPlayerSettings::instance());
  while (slots.StackedFreeBoxes(*boxes) > 0) slots.OnFreeBoxGiven(*boxes);
  // The stack was emptied just before, so the button starts on its countdown instead of offering a
  // box.
  button->Init(config);
  EXPECT_TRUE(button->boxImages[0]->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(button->boxImages[1]->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(button->noBoxesLook->ActiveSelf());
  // A search from position 0 that must match at 0 is a prefix test; the time behind "Next: " is
  // left open.
  EXPECT_EQ(Text(button->mainLabel).rfind("Next: ", 0), 0u) << Text(button->mainLabel);
  const std::int64_t coins = Coins();
  button->ButtonCallback_OnFreeBoxClick();
  EXPECT_EQ(Coins(), coins) << "nothing stacked, nothing given";

  // One second more than the time left, so the moment is passed and not just touched.
  ServerClockPasses(slots.TimeLeftTillFreeBox(*boxes) + TimeSpan::FromSeconds(1));
  Frames();
  EXPECT_EQ(Text(button->mainLabel), "Free Box");
  EXPECT_TRUE(button->boxesAvailableLook->ActiveSelf());
  button->ButtonCallback_OnFreeBoxClick();
  EXPECT_TRUE(nav->IsCurrentScreen<LootBoxScreen>());
  EXPECT_EQ(slots.StackedFreeBoxes(*boxes), 0);
}

TEST_F(BoxScreensTest, AShopBoxChargesItsPriceOnceAndOpensOrSendsThePlayerToTheShop) {
  CurrencyShopItem* tile = SilverBoxTile();

  // One short of the price of 30, the nearest amount that must be refused.
  Wallet().SetCurrency(CurrencyType::xadollars, 29);
  tile->ButtonCallback_OnClick();
  ASSERT_TRUE(nav->IsCurrentScreen<LootCaseUnlockScreen>());
  EXPECT_EQ(Text(dialog->buttonLabel[0]), "Open Now:\n30<sprite name=\"UI_Menu_Icon_Coins\"/>");
  EXPECT_FALSE(dialog->loadingContainer->ActiveSelf());
  dialog->ButtonCallback_OnOpen();
  EXPECT_EQ(Gold(), 29);
  EXPECT_EQ(nav->history.size(), 1u) << "back to the tabs";

  Wallet().SetCurrency(CurrencyType::xadollars, 100);
  tile->ButtonCallback_OnClick();
  dialog->ButtonCallback_OnOpen();
  // 100 - 30 leaves 70, and Silver can give up to 4 back. A second charge would leave 44 at most,
  // well outside these bounds.
  EXPECT_GE(Gold(), 70);
  EXPECT_LE(Gold(), 70 + 4) << "charged once; the box may give a little gold";
  EXPECT_TRUE(nav->IsCurrentScreen<LootBoxScreen>());
}

// Each way to a box's loot writes the save once: the payment, the loot and
// the slot (or the free box's claim) together, so a kill at any write
// leaves all of it or none of it.
TEST_F(BoxScreensTest, EveryWayToABoxsLootIsOneWriteOfThePaymentTheLootAndTheSlot) {
  // `prepare` brings the game to the point just before the deciding press and may write as often
  // as it likes; only the writes during `open` are counted.
  struct Case {
    const char* name;
    std::function<void()> prepare, open;
  };
  CurrencyShopItem* tile = SilverBoxTile();
  engine::GameObject* freeObject = Child(ui, "FreeBox");
  auto* freeBox = freeObject->AddComponent<FreeBoxButton>();
  freeBox->mainLabel = Label(freeObject, "Label");
  BoxCasesSlot* widget = SlotWidget();
  LootBoxesBackend& slots = LootBoxesBackend::Of(*XaPlayerSettings::instance());

  const Case cases[] = {
      {"a ready box",
       [&] {
         Place(0, LootBoxesDB::LootBoxType::Box2);
         Space(0).StartOpeningBox();
         // The box started at 12:00 and takes an hour, so at 14:00 it is done and Init marks it
         // opened, leaving only the click to be counted.
         KnownServerTime(DateTime(2030, 6, 1, 14, 0, 0));
         widget->Init(config, &Space(0));
       },
       [&] { widget->Button_OnClick(); }},
      {"a paid open-now",
       [&] {
         Place(0, LootBoxesDB::LootBoxType::Box2);
         Space(0).StartOpeningBox();
         widget->Init(config, &Space(0));
         widget->Button_OnClick();
         // A failed assertion leaves only this lambda, not the test; the loop then goes on to
         // `open`.
         ASSERT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::SpeedUpOpening);
       },
       [&] { dialog->ButtonCallback_OnOpen(); }},
      {"a bought box", [&] { tile->ButtonCallback_OnClick(); }, [&] { dialog->ButtonCallback_OnOpen(); }},
      {"a free box",
       [&] {
         ServerClockPasses(slots.TimeLeftTillFreeBox(*boxes) + TimeSpan::FromSeconds(1));
         freeBox->Init(config);
       },
       [&] { freeBox->ButtonCallback_OnFreeBoxClick(); }},
  };
  int writes = 0;
  // Each change notice of the player's settings is counted as one write of the save.
  XaPlayerSettings::instance()->onChange += [&writes] { ++writes; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases move the clock, so each case starts again from noon, with no free box stacked
    // and the same 100 xadollars.
    KnownServerTime(DateTime(2030, 6, 1, 12, 0, 0));
    while (slots.StackedFreeBoxes(*boxes) > 0) slots.OnFreeBoxGiven(*boxes);
    Wallet().SetCurrency(CurrencyType::xadollars, 100);
    // Asking is what makes the record, so it is done here; made during `open`, it could add a
    // write of its own.
    for (LootBoxSpace* s : slots.LootSpaces(*boxes)) (void)s->isOccupied();  // every slot's record made
    c.prepare();
    // Both are taken after `prepare`, whose own placing and starting of boxes must not be counted.
    const std::int64_t coins = Coins();
    writes = 0;
    c.open();
    EXPECT_EQ(writes, 1);
    EXPECT_GT(Coins(), coins) << "the loot is granted";
    EXPECT_FALSE(Space(0).isOccupied());
    EXPECT_TRUE(nav->IsCurrentScreen<LootBoxScreen>());
    // Closes the show so that the next case starts from the tabs.
    nav->Pop(true);
    Frames();
  }
}

TEST_F(BoxScreensTest, WithTheServerTimeUnknownOpenNowSellsNothingUntilItIsKnown) {
  Place(0, LootBoxesDB::LootBoxType::Box2);
  Space(0).StartOpeningBox();
  UnknownServerTime();
  Wallet().SetCurrency(CurrencyType::xadollars, 100);
  BoxCasesSlot* widget = SlotWidget();
  widget->Init(config, &Space(0));
  widget->Button_OnClick();
  ASSERT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::SpeedUpOpening);
  dialog->ButtonCallback_OnOpen();
  EXPECT_EQ(Gold(), 100) << "a price that cannot be known is not charged";
  EXPECT_TRUE(Space(0).isOccupied());

  KnownServerTime(DateTime(2030, 6, 1, 12, 20, 0));  // 40 minutes left
  Frames();
  // Read after a frame on the known clock, which lets the dialog work out its price, and with no
  // frame before the press, so the text and the charge belong to the same moment.
  const std::string shown = Text(dialog->buttonLabel[0]);
  dialog->ButtonCallback_OnOpen();
  ASSERT_TRUE(nav->IsCurrentScreen<LootBoxScreen>());
  // The box can give xadollars back, so the price is worked out from the rest: with 83 left and 3
  // won, 100 + 3 - 83 = 20 was paid.
  const std::int64_t paid = 100 + show->loot.TotalCurrency(CurrencyType::xadollars) - Gold();
  EXPECT_EQ("Open Now:\n" + std::to_string(paid) + "<sprite name=\"UI_Menu_Icon_Coins\"/>", shown)
      << "charged what the button showed";
  EXPECT_FALSE(Space(0).isOccupied());
}

// A content update destroys the main configuration with its catalogues
// while the dialog, a slot and the free box wait for their next frame, and
// the ball catalogue while the show waits for a tap: they stop, sell
// nothing, give what they gave once, and work again on the next
// configuration.
TEST_F(BoxScreensTest, TheBoxScreensOutliveTheirConfigurationDestroyedWhileTheyWait) {
  struct Scribble {  // freed memory is written over, so a read of it shows
    Scribble() { mallopt(M_PERTURB, 0x5a); }
    // A destructor switches it off, so a failed assertion that leaves the test early does not keep
    // it on for the tests that follow.
    ~Scribble() { mallopt(M_PERTURB, 0); }
  } scribble;
  Wallet().SetCurrency(CurrencyType::xadollars, 100);
  Place(0, LootBoxesDB::LootBoxType::Box2);
  // The slot's address is kept because Space() needs the catalogue, which is freed below; the slot
  // itself belongs to the player's settings and stays.
  LootBoxSpace* space = &Space(0);
  space->StartOpeningBox();
  BoxCasesSlot* widget = SlotWidget();
  widget->Init(config, space);
  engine::GameObject* freeObject = Child(ui, "FreeBox");
  auto* freeBox = freeObject->AddComponent<FreeBoxButton>();
  freeBox->mainLabel = Label(freeObject, "Label");
  LootBoxesBackend& slots = LootBoxesBackend::Of(*XaPlayerSettings::instance());
  while (slots.StackedFreeBoxes(*boxes) > 0) slots.OnFreeBoxGiven(*boxes);
  freeBox->Init(config);
  widget->Button_OnClick();
  ASSERT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::SpeedUpOpening);
  Frames();
  const std::string slotShown = Text(widget->timeLabel), freeShown = Text(freeBox->mainLabel);

  // The update: the configuration and its catalogues are gone.
  engine::DestroyImmediate(config->GetGameObject());
  config = nullptr;
  boxes.reset();
  ServerClockPasses(TimeSpan::FromMinutes(5));
  // The clock has moved five minutes by now, so a label that still counted would show another text
  // after these frames.
  Frames(30);
  EXPECT_EQ(Text(widget->timeLabel), slotShown) << "the slot stopped counting";
  EXPECT_EQ(Text(freeBox->mainLabel), freeShown) << "the free box stopped counting";
  // All three ways to a box are pressed with the configuration gone; none may charge, empty the
  // slot or start a show.
  dialog->ButtonCallback_OnOpen();
  widget->Button_OnClick();
  freeBox->ButtonCallback_OnFreeBoxClick();
  EXPECT_EQ(Gold(), 100) << "nothing sold without its box";
  EXPECT_TRUE(space->isOccupied());
  EXPECT_FALSE(nav->IsCurrentScreen<LootBoxScreen>());

  // The next configuration: the same slot opens on it.
  boxes = std::make_unique<LootBoxesDB>();
  // Newly made objects with the same box types. The slot holds its box by type, so its Box2 is
  // found again in the new catalogue.
  boxes->FromJson({{"boxes",
                    {{{"name", "Wooden"}, {"type", "Box1"}, {"variations", {{{"seasonLoot", {Contents(65, 10, 20)}}}}}},
                     {{"name", "Silver"}, {"type", "Box2"},
                      {"variations", {{{"seasonLoot", {Contents(3600, 10, 20, 2, 5)}}}}}}}}});
  config = engine::GameObject::Create("config again")->AddComponent<MainConfig>();
  config->boxesDB = boxes.get();
  config->balls = balls.get();
  nav->Pop(true);
  Frames();
  // Init with the same slot hands the widget the new configuration; until then it only knew the
  // destroyed one.
  widget->Init(config, space);
  widget->Button_OnClick();
  ASSERT_EQ(dialog->actionType, LootCaseUnlockScreen::ActionType::SpeedUpOpening);
  Frames();
  dialog->ButtonCallback_OnOpen();
  ASSERT_TRUE(nav->IsCurrentScreen<LootBoxScreen>());
  // Only that something was paid is checked, since the price depends on the time that has passed.
  // What the box gave back is added first, or a lucky draw could hide the payment.
  EXPECT_GT(100 + show->loot.TotalCurrency(CurrencyType::xadollars) - Gold(), 0) << "paid";
  EXPECT_FALSE(space->isOccupied());
  nav->Pop(true);
  Frames();

  // The show of a ball card whose catalogue goes while it waits for a tap.
  BocceBallsDB::Ball* ball = AddBall("iron", {10, 20});
  // The coins come first and the ball second, so the ball's card is reached only after its
  // catalogue has been freed.
  LootBoxScreen::Show(LootBoxesDB::Loot({Element(Type::Coins, 5), Element(ball, 3)}));
  // Read after Show, so the 5 coins are already in it and any further change would be a second
  // grant.
  const std::int64_t coins = Coins();
  UntilTapAsked();
  // The configuration's pointer is cleared before the catalogue is freed, so it does not point at
  // freed memory.
  config->balls = nullptr;
  balls.reset();
  // The limit on taps makes a show that gets stuck fail the check below instead of looping for
  // ever.
  for (int taps = 0; taps < 20 && nav->IsCurrentScreen<LootBoxScreen>(); ++taps) {
    UntilTapAsked();
    Tap();
  }
  EXPECT_FALSE(nav->IsCurrentScreen<LootBoxScreen>()) << "the show ends";
  EXPECT_EQ(Coins(), coins) << "given once, at the start";
}

TEST_F(BoxScreensTest, TheDialogShowsACurrencyLineWheneverADrawCanGiveAnyOfIt) {
  // Loads a new list into the same catalogue object, so Box1 is now "Maybe". Both of its minimums
  // are 0, so a rule that looked at the minimum alone would leave the currency lines out.
  boxes->FromJson({{"boxes",
                    {{{"name", "Maybe"}, {"type", "Box1"}, {"sprite", "maybe"},
                      {"variations", {{{"seasonLoot", {Contents(60, 0, 5, 0, 3)}}}}}}}}});
  Place(0, LootBoxesDB::LootBoxType::Box1);
  BoxCasesSlot* widget = SlotWidget();
  widget->Init(config, &Space(0));
  widget->Button_OnClick();
  EXPECT_TRUE(dialog->cashContainer->ActiveSelf());
  // The upper bounds 5 and 3 are not drawn, so the lines end at 4 and 2.
  EXPECT_EQ(Text(dialog->cashLabel),
            "0 - 4<sprite name=\"UI_Menu_Icon_Chip\"/>\n0 - 2<sprite name=\"UI_Menu_Icon_Coins\"/>");
}

}  // namespace
