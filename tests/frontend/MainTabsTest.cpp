// The main tabs' page strip: the layout of the pages side by side, the
// centring on the home page, a new screen size, the snap to a page, the
// page lookup and the focus regained.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Loop.h"
#include "engine/ui/Widgets.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/MainTabsHolder.h"
#include "src/frontend/NavigationManager.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A page's own component (the collection, the home page, the shop stand in).
class PageMark : public engine::Component {};
// Sits on no page at first; the tests add it where they need something to look up or scroll to.
class OtherMark : public engine::Component {};

// Builds the tabs by hand, without the game's scene: three pages in a scroll view, a navigation
// that enables the tabs, and a hook that records each configuration handed to the pages.
class MainTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    BlurBackground::stack().clear();
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* go = engine::GameObject::Create("MainTabsHolder", ui->GetTransform());
    tabsRect = go->AddComponent<engine::RectTransform>();
    // The container and the scroll view both start at 300 by 500. The expected positions in the
    // tests follow from this width.
    tabsRect->SetSizeDelta({300, 500});
    tabs = go->AddComponent<MainTabsHolder>();
    tabs->mainContainer = tabsRect;
    engine::GameObject* view = engine::GameObject::Create("Scroll", go->GetTransform());
    viewRect = view->AddComponent<engine::RectTransform>();
    viewRect->SetSizeDelta({300, 500});
    tabs->scroll = view->AddComponent<engine::ScrollRect>();
    tabs->scroll->vertical = false;
    tabs->snapping = view->AddComponent<ScrollCenter>();
    tabs->snapping->scroll = tabs->scroll;
    // The curve runs from 0 to 1 over one second, so a snap takes several frames and 60 of them
    // are enough to finish it.
    tabs->snapping->curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    content = engine::GameObject::Create("Content", view->GetTransform())->AddComponent<engine::RectTransform>();
    content->SetSizeDelta({300, 500});
    tabs->scroll->content = content;
    // The order of creation is the order of the pages: 0 balls, 1 home, 2 shop. Each starts at 10
    // by 10, so a page that the layout missed is easy to tell.
    for (const char* name : {"Balls", "Home", "Shop"}) {
      engine::GameObject* page = engine::GameObject::Create(name, content->GetTransform());
      page->AddComponent<engine::RectTransform>()->SetSizeDelta({10, 10});
      pages.push_back(page);
      tabs->tabScreens.push_back(page);
    }
    // The tabs know their pages by a component on them, not by an index, so each page gets a mark
    // to be found by.
    tabs->ballCollection = pages[0]->AddComponent<PageMark>();
    tabs->mainSection = pages[1]->AddComponent<PageMark>();
    tabs->currencyShop = pages[2]->AddComponent<PageMark>();
    // Stands in for the game's own filling of the pages. The record shows how often the pages were
    // handed a configuration, and which one.
    tabs->showPages = [this](MainTabsHolder&, MainConfig* c) {
      handedOver.push_back(c);
      for (engine::GameObject* page : pages) page->SetActive(true);
    };
    nav->Register(go);
    XaPlayerSettings::instance()->Model()->acceptedTermsOfService = true;
    XaPlayerSettings::instance()->Model()->shownTutorial = true;
    config = engine::GameObject::Create("Config")->AddComponent<MainConfig>();
    engine::Loop::Frame(kFrame);  // the navigation starts: the tabs are enabled
  }
  void TearDown() override { engine::Loop::Reset(); }

  float X(int page) const { return pages[static_cast<size_t>(page)]->GetTransform()->LocalPosition().x; }
  // 0 is the first page, 0.5 the middle one and 1 the last.
  float ScrollX() const { return tabs->scroll->HorizontalNormalizedPosition(); }

  NavigationManager* nav = nullptr;
  MainTabsHolder* tabs = nullptr;
  engine::RectTransform* tabsRect = nullptr;
  engine::RectTransform* viewRect = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<engine::GameObject*> pages;
  std::vector<MainConfig*> handedOver;
  MainConfig* config = nullptr;
};

// The content becomes 3 * 300 = 900 wide, and as positions count from its middle, page i sits at
// (i - 1) * 300.
TEST_F(MainTabsTest, ThreePagesOfA300WideContainerSitAtMinus300ZeroAnd300CentredOnHome) {
  ASSERT_TRUE(tabs->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(tabs->loading) << "enabled, no configuration yet";
  for (engine::GameObject* page : pages) EXPECT_FALSE(page->ActiveSelf()) << "pages hidden until the configuration";

  tabs->OnConfigLoaded(config);
  EXPECT_FALSE(tabs->loading);
  EXPECT_EQ(tabs->config.Get(), config);
  EXPECT_FLOAT_EQ(content->SizeDelta().x, 900);
  EXPECT_FLOAT_EQ(X(0), -300);
  EXPECT_FLOAT_EQ(X(1), 0);
  EXPECT_FLOAT_EQ(X(2), 300);
  for (engine::GameObject* page : pages) {
    EXPECT_FLOAT_EQ(page->GetComponent<engine::RectTransform>()->SizeDelta().x, 300);
    EXPECT_FLOAT_EQ(page->GetComponent<engine::RectTransform>()->SizeDelta().y, 500);
  }
  EXPECT_EQ(handedOver, (std::vector<MainConfig*>{config}));
  // The view can move over 900 - 300 = 600, and the home page begins 300 in: 300 / 600 = 0.5.
  EXPECT_NEAR(ScrollX(), 0.5f, 1e-4) << "the home page in the middle of three";
}

TEST_F(MainTabsTest, ANewSizeLaysThePagesOutAgainAndKeepsTheNearestPageButNotWhileLoading) {
  tabs->OnConfigLoaded(config);
  // At 0.95 the strip has moved 570 of 600. The pages rest at 0, 300 and 600, so the shop is the
  // nearest.
  tabs->scroll->SetHorizontalNormalizedPosition(0.95f);  // dragged near the shop page
  engine::Loop::Frame(kFrame);
  // The screen turns wider: the tabs, their scroll view and one page's size.
  tabsRect->SetSizeDelta({400, 600});
  // The view has to grow with the container, since the scroll position depends on both widths; the
  // content should then be 3 * 400 = 1200 wide.
  viewRect->SetSizeDelta({400, 600});
  engine::Loop::Frame(kFrame);
  EXPECT_FLOAT_EQ(content->SizeDelta().x, 1200);
  EXPECT_FLOAT_EQ(X(0), -400);
  EXPECT_FLOAT_EQ(X(2), 400);
  EXPECT_NEAR(ScrollX(), 1.0f, 1e-4) << "the shop page, nearest the centre, stays in view";
  // The new layout hands the configuration to the pages a second time.
  EXPECT_EQ(handedOver.size(), 2u);

  // While a configuration is on its way nothing is laid out.
  nav->ReloadCurrentScreen();
  ASSERT_TRUE(tabs->loading);
  // Laid out at this width, the content would be 600 wide; it stays at 1200, because the tabs wait
  // for the configuration.
  tabsRect->SetSizeDelta({200, 600});
  engine::Loop::Frame(kFrame);
  EXPECT_FLOAT_EQ(content->SizeDelta().x, 1200);
  EXPECT_EQ(handedOver.size(), 2u);
}

// A container stretched over its parent by its anchors: the pages take its
// rectangle's size (its size delta is only the difference to the parent's).
TEST_F(MainTabsTest, PagesTakeTheSizeOfAStretchedContainersRectangle) {
  engine::GameObject* frame = engine::GameObject::Create("Frame", tabs->GetGameObject()->GetTransform());
  auto* frameRect = frame->AddComponent<engine::RectTransform>();
  frameRect->SetSizeDelta({600, 400});
  auto* inner = engine::GameObject::Create("Inner", frame->GetTransform())->AddComponent<engine::RectTransform>();
  inner->StretchOverParent();
  // The rectangle is 600 - 100 = 500 wide and 400 - 0 = 400 high, so three pages need 1500. Taking
  // the size delta for the size would give a width of -100.
  inner->SetSizeDelta({-100, 0});  // 50 in from each side
  tabs->mainContainer = inner;
  tabs->OnConfigLoaded(config);
  EXPECT_FLOAT_EQ(content->SizeDelta().x, 1500);
  EXPECT_FLOAT_EQ(X(0), -500);
  EXPECT_FLOAT_EQ(X(2), 500);
  EXPECT_FLOAT_EQ(pages[1]->GetComponent<engine::RectTransform>()->SizeDelta().x, 500);
  EXPECT_FLOAT_EQ(pages[1]->GetComponent<engine::RectTransform>()->SizeDelta().y, 400);
}

TEST_F(MainTabsTest, ScrollToSnapsToThePageOfAComponentOverFrames) {
  tabs->OnConfigLoaded(config);
  engine::GameObject* deep = engine::GameObject::Create("Tile", pages[2]->GetTransform());
  // The target lies on a child of the shop page, not on the page itself, so the tabs have to find
  // the page that contains it.
  tabs->ScrollTo(deep->AddComponent<OtherMark>());
  EXPECT_LT(ScrollX(), 1.0f) << "a snap is animated, not a jump";
  // One second of game time, the length of the curve; the looser tolerance below allows for the
  // end of an animation.
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(kFrame);
  EXPECT_NEAR(ScrollX(), 1.0f, 1e-3);
  tabs->ButtonCallback_ShowShop();
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(kFrame);
  EXPECT_NEAR(ScrollX(), 0.0f, 1e-3) << "the ball collection is the first page";
  tabs->ButtonCallback_ShowMainSection();
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(kFrame);
  EXPECT_NEAR(ScrollX(), 0.5f, 1e-3);
  // A component of no page moves nothing.
  tabs->ScrollTo(engine::GameObject::Create("Elsewhere")->AddComponent<OtherMark>());
  for (int i = 0; i < 60; ++i) engine::Loop::Frame(kFrame);
  EXPECT_NEAR(ScrollX(), 0.5f, 1e-3);
}

TEST_F(MainTabsTest, GetObjectFindsTheFirstPageInScrollOrderThatHasOne) {
  // No configuration has been loaded in this test, so the pages are still hidden: the lookup has
  // to reach into inactive pages, and below their top level too.
  OtherMark* inShop = engine::GameObject::Create("Deep", pages[2]->GetTransform())->AddComponent<OtherMark>();
  EXPECT_EQ(tabs->GetObject<OtherMark>(), inShop);
  // Added later but on an earlier page: the order of the pages decides, not the order in which the
  // components were made.
  OtherMark* inBalls = pages[0]->AddComponent<OtherMark>();
  EXPECT_EQ(tabs->GetObject<OtherMark>(), inBalls);
  // Not a page: a child of the tabs outside tabScreens is no page.
  class Stray : public engine::Component {};
  engine::GameObject::Create("Stray", tabs->GetTransform())->AddComponent<Stray>();
  EXPECT_EQ(tabs->GetObject<Stray>(), nullptr);
}

TEST_F(MainTabsTest, RegainingTheFocusHidesTheMatchDisplayAndEmptiesTheBlurStack) {
  engine::GameObject* display = engine::GameObject::Create("GameMechanicsUI");
  tabs->matchDisplay = display;
  engine::GameObject* other = engine::GameObject::Create("Other");
  nav->Register(other);
  // Another screen on top takes the focus from the tabs, so that the pop below can give it back.
  nav->Push(other, false, true);
  // Filled by hand with two entries, so an empty stack afterwards shows that it was cleared as a
  // whole and not by one entry.
  BlurBackground::stack() = {BlurBackground::SourceType::MainCamera, BlurBackground::SourceType::UICamera};
  nav->Pop(true);  // the tabs are the top entry again, activated
  EXPECT_FALSE(display->ActiveSelf());
  EXPECT_TRUE(BlurBackground::stack().empty());
}

}  // namespace
