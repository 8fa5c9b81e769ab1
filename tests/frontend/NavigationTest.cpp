/*
 * Drives a NavigationManager through pushes, pops, lookups and back keys, then reads back its
 * history, which screens are active and which errors were logged. The fixture builds a root object
 * and a manager on a freshly reset loop, and screens are made below that root and registered
 * before they are pushed. Start-up runs inside the first frame, so tests that need it step one by
 * hand while the others push straight away. A table runs short scripts on three fixed screens, and
 * the dialog tests put a menu entry below a registered dialog.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "src/frontend/Dialog.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"

namespace {

// Tells a screen that really came to the top from one that a pop merely passed, since the count
// grows just when the notice arrives.
struct FocusCounter : engine::Component, INavigationScreen {
  int focused = 0;
  void OnGotFocus() override { ++focused; }
};

struct StartListener : engine::Component, INavigationStart {
  int started = 0;
  void OnNavigationStart() override { ++started; }
};

// An empty type to search by. The expected error texts contain its name as written, so renaming it
// means changing those strings too.
struct OtherScreen : engine::Component {};

class NavigationTest : public ::testing::Test {
 protected:
  // Preferences are closed before the data folder moves, so a store opened by an earlier test does
  // not stay in use under the new path. Root and manager are made after the loop reset and belong
  // to this test's scene.
  void SetUp() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data.Path());
    engine::Application::SetPlaying(true);
    root = engine::GameObject::Create("UI");
    nav = engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
  }
  // gtest calls this before it destroys the fixture's members, so the path is dropped while the
  // temporary folder object still exists.
  void TearDown() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }
  // The table test calls TearDown and SetUp between its cases, but this member is not rebuilt by
  // that, so those cases share one folder.
  doubles::TempFolder data;
  // Registers at once, so the order of Screen() calls is the registry order that the lookup test
  // depends on.
  engine::GameObject* Screen(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, root->GetTransform());
    nav->Register(go);
    return go;
  }
  engine::GameObject* root = nullptr;
  NavigationManager* nav = nullptr;
};

TEST_F(NavigationTest, StartUpTellsEveryObjectHidesScreensAndPushesTheStartLayer) {
  engine::GameObject* tabs = Screen("MainTabsHolder");
  tabs->AddComponent<MainTabsHolder>();
  engine::GameObject* hub = engine::GameObject::Create("Hub");  // at the root: keeps its state
  auto* listener = hub->AddComponent<StartListener>();
  nav->Register(hub, false);
  engine::GameObject* other = Screen("Other");
  // Set before the frame that runs the start-up. Without the acceptance a consent dialog can join
  // the history, and the size of 1 expected below relies on the start layer being alone.
  XaPlayerSettings::instance()->Model()->acceptedTermsOfService = true;

  engine::Loop::Frame(1 / 60.0f);

  EXPECT_EQ(listener->started, 1);
  EXPECT_TRUE(hub->ActiveSelf());
  EXPECT_FALSE(other->ActiveSelf());
  ASSERT_EQ(nav->history.size(), 1u);
  EXPECT_TRUE(tabs->ActiveSelf());
  EXPECT_EQ(NavigationManager::instance(), nav);

  engine::Loop::Frame(1 / 60.0f);
  EXPECT_EQ(listener->started, 1) << "the start-up runs once";
}

// Step by step: M1 over A leaves A visible; M2 over M1 hides M1 but still not A, so the rule looks
// past modal entries to the non-modal one below; B is not modal and hides M2.
TEST_F(NavigationTest, ModalEntriesKeepTheNonModalEntryBelowVisible) {
  engine::GameObject* a = Screen("A");
  engine::GameObject* modal1 = Screen("M1");
  engine::GameObject* modal2 = Screen("M2");
  engine::GameObject* b = Screen("B");
  // The arguments are the object, whether it is modal, and whether to activate it. With false in
  // the last place the entry joins the history but stays inactive, as a table case below shows.
  nav->Push(a, false, true);
  nav->Push(modal1, true, true);
  EXPECT_TRUE(a->ActiveSelf());
  nav->Push(modal2, true, true);
  EXPECT_FALSE(modal1->ActiveSelf()) << "a modal over a modal hides the lower one";
  EXPECT_TRUE(a->ActiveSelf());
  nav->Push(b, false, true);
  EXPECT_FALSE(modal2->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());
}

// The flag given to Pop decides about the entry that becomes the top: false leaves A hidden with
// its count at 1, true shows it and raises the count to 2.
TEST_F(NavigationTest, PopActivatesOrDeactivatesTheNewTopAndKeepsTheFirstEntry) {
  engine::GameObject* a = Screen("A");
  auto* focus = a->AddComponent<FocusCounter>();
  engine::GameObject* b = Screen("B");
  nav->Push(a, false, true);
  EXPECT_EQ(focus->focused, 1);
  nav->Push(b, false, true);
  nav->Pop(false);
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(focus->focused, 1);

  nav->Push(b, false, true);
  nav->Pop(true);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(focus->focused, 2);

  // The capture has to exist before the refused pop. One entry is left here and the history must
  // not become empty, so the call logs and A stays visible.
  engine::LogCapture log;
  nav->Pop(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant remove first screen of history"));
  ASSERT_EQ(nav->history.size(), 1u);
  EXPECT_TRUE(a->ActiveSelf());
}

// The entries a multiple pop passes are never activated: no focus notice,
// left inactive; only the new top gets them.
TEST_F(NavigationTest, PopMultipleActivatesOnlyTheNewTop) {
  engine::GameObject* a = Screen("A");
  engine::GameObject* b = Screen("B");
  engine::GameObject* c = Screen("C");
  engine::GameObject* d = Screen("D");
  auto* focusA = a->AddComponent<FocusCounter>();
  auto* focusB = b->AddComponent<FocusCounter>();
  auto* focusC = c->AddComponent<FocusCounter>();
  for (engine::GameObject* s : {a, b, c, d}) nav->Push(s, false, true);
  ASSERT_EQ(focusC->focused, 1);
  // Four entries less two leaves A and B. B's count goes from 1 to 2, while C, which lies between
  // the old top and the new one, stays at 1.
  nav->PopMultiple(2, true);
  EXPECT_EQ(focusC->focused, 1) << "C was passed, not shown";
  EXPECT_FALSE(c->ActiveSelf());
  EXPECT_FALSE(d->ActiveSelf());
  EXPECT_EQ(focusB->focused, 2);
  EXPECT_TRUE(b->ActiveSelf());
  // Five is more than the two entries left, yet the pop stops at A, the first one. With false, A
  // is neither shown nor notified, so its count is still the 1 from its push.
  nav->PopMultiple(5, false);
  EXPECT_EQ(focusA->focused, 1);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(nav->history.size(), 1u);
}

TEST_F(NavigationTest, PopToScreenPopsToTheOldestEntryOfTheTypeOrLogs) {
  engine::GameObject* tabs = Screen("Tabs");
  tabs->AddComponent<MainTabsHolder>();
  engine::GameObject* game = Screen("Game");
  engine::GameObject* dialog = Screen("Dialog");
  nav->Push(tabs, false, true);
  nav->Push(game, false, true);
  nav->Push(dialog, true, true);

  engine::LogCapture log;
  // The missing type has to be noticed before anything is removed, so the history keeps its 3
  // entries.
  nav->PopToScreen<OtherScreen>(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't pop to screen OtherScreen"));
  EXPECT_EQ(nav->history.size(), 3u);

  nav->PopToScreen<MainTabsHolder>(false);
  ASSERT_EQ(nav->history.size(), 1u);
  EXPECT_FALSE(tabs->ActiveSelf());
  EXPECT_FALSE(dialog->ActiveSelf());
  EXPECT_FALSE(game->ActiveSelf());
}

// The first registered object that has the component wins, whatever the order in which components
// were added. A name narrows the search to one object, and an unknown name gives null.
TEST_F(NavigationTest, LookupsFollowTheRegistryOrder) {
  engine::GameObject* first = Screen("First");
  engine::GameObject* second = Screen("Second");
  auto* cam = second->AddComponent<engine::Camera>();
  auto* o2 = second->AddComponent<OtherScreen>();
  EXPECT_EQ(nav->GetCamera(), cam);
  EXPECT_EQ(nav->GetObject<OtherScreen>(), o2);
  auto* o1 = first->AddComponent<OtherScreen>();
  EXPECT_EQ(nav->GetObject<OtherScreen>(), o1);
  EXPECT_EQ(nav->GetObject<OtherScreen>("Second"), o2);
  EXPECT_EQ(nav->GetObjectByName("Nobody"), nullptr);
}

TEST_F(NavigationTest, BackKeyDefaultPopsOnlyWhenAllowed) {
  engine::GameObject* a = Screen("A");
  engine::GameObject* b = Screen("B");
  auto* layer = b->AddComponent<UILayer>();
  nav->Push(a, false, true);
  nav->Push(b, false, true);
  // Called directly, not through the key, so no frame is needed. escToGoBack has not been set yet,
  // so this also pins its default: the history stays at 2.
  layer->OnGoBack(nav);
  EXPECT_EQ(nav->history.size(), 2u);
  layer->escToGoBack = true;
  layer->OnGoBack(nav);
  EXPECT_EQ(nav->history.size(), 1u);
  EXPECT_TRUE(a->ActiveSelf());
}


struct BackScreen : UILayer {};
// Sits on both B and C in the table, so one search can match two entries and has to choose between
// them.
struct MarkScreen : engine::Component {};

// One case of history operations on the screens A, B, C (B and C carry a
// MarkScreen, A and C a UILayer whose escToGoBack the case sets): the
// history's names afterwards, each screen's active state, and the error log.
struct HistoryCase {
  const char* name;
  bool escToGoBack;
  std::function<void(NavigationManager&, engine::GameObject* a, engine::GameObject* b, engine::GameObject* c)> ops;
  std::vector<std::string> history;
  bool aActive, bActive, cActive;
  // Empty demands that no error is logged; otherwise the list of errors must be exactly this one
  // text, so a second message fails the case too.
  std::string error;
};

TEST_F(NavigationTest, HistoryOperationsTable) {
  const HistoryCase cases[] = {
      {"modal over non-modal keeps the lower one visible", false,
       [](NavigationManager& n, auto a, auto b, auto) {
         n.Push(a, false, true);
         n.Push(b, true, true);
       },
       {"A", "B"}, true, true, false, ""},
      {"modal over modal hides the lower modal", false,
       [](NavigationManager& n, auto a, auto b, auto c) {
         n.Push(a, false, true);
         n.Push(b, true, true);
         n.Push(c, true, true);
       },
       {"A", "B", "C"}, true, false, true, ""},
      {"non-modal over anything hides it", false,
       [](NavigationManager& n, auto a, auto b, auto) {
         n.Push(a, false, true);
         n.Push(b, false, true);
       },
       {"A", "B"}, false, true, false, ""},
      {"Pop of the only entry logs and keeps it", false,
       [](NavigationManager& n, auto a, auto, auto) {
         n.Push(a, false, true);
         n.Pop(true);
       },
       {"A"}, true, false, false, "Cant remove first screen of history"},
      {"PopMultiple(2, true) on three leaves the bottom active", false,
       [](NavigationManager& n, auto a, auto b, auto c) {
         n.Push(a, false, true);
         n.Push(b, false, true);
         n.Push(c, false, true);
         n.PopMultiple(2, true);
       },
       {"A"}, true, false, false, ""},
      {"PopMultiple of 0 and less changes nothing", false,
       [](NavigationManager& n, auto a, auto b, auto) {
         n.Push(a, false, true);
         n.Push(b, false, true);
         n.PopMultiple(0, true);
         n.PopMultiple(-3, true);
       },
       {"A", "B"}, false, true, false, ""},
      {"PopToScreen with T twice pops to the older", false,
       [](NavigationManager& n, auto a, auto b, auto c) {
         // A is pushed twice, giving A, B, A, C. B and C both carry the type and C is already the
         // top, but the older match is the target, so C and the second A are removed and B is
         // shown.
         n.Push(a, false, true);
         n.Push(b, false, true);
         n.Push(a, false, true);
         n.Push(c, false, true);
         n.PopToScreen<MarkScreen>(true);
       },
       {"A", "B"}, false, true, false, ""},
      {"PopToScreen of the top changes nothing", false,
       [](NavigationManager& n, auto a, auto b, auto) {
         n.Push(a, false, true);
         // B goes in without being activated, although it still hides A. It is both the top and
         // the oldest match, so nothing is popped, and the true in the next call does not activate
         // it.
         n.Push(b, false, false);
         n.PopToScreen<MarkScreen>(true);
       },
       {"A", "B"}, false, false, false, ""},
      {"PopToScreen without T logs", false,
       [](NavigationManager& n, auto a, auto, auto) {
         n.Push(a, false, true);
         n.PopToScreen<OtherScreen>(true);
       },
       {"A"}, true, false, false, "Can't pop to screen OtherScreen"},
      {"back key with escToGoBack pops", true,
       [](NavigationManager& n, auto a, auto, auto c) {
         n.Push(a, false, true);
         n.Push(c, false, true);
         // The press is acted on in a frame, so the script has to step one before the history is
         // read.
         engine::Input::KeyDown(engine::KeyCode::Escape);
         engine::Loop::Frame(1 / 60.0f);
       },
       {"A"}, true, false, false, ""},
      {"back key without escToGoBack does nothing", false,
       [](NavigationManager& n, auto a, auto, auto c) {
         n.Push(a, false, true);
         n.Push(c, false, true);
         engine::Input::KeyDown(engine::KeyCode::Escape);
         engine::Loop::Frame(1 / 60.0f);
       },
       {"A", "C"}, false, false, true, ""},
      {"back key on the bottom entry logs", true,
       [](NavigationManager& n, auto a, auto, auto) {
         n.Push(a, false, true);
         engine::Input::KeyDown(engine::KeyCode::Escape);
         engine::Loop::Frame(1 / 60.0f);
       },
       {"A"}, true, false, false, "Cant remove first screen of history"},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest runs the set-up once per test, so each case repeats it by hand to get an empty history
    // and new screens. nav and root change here; pointers from the case before must not be used.
    TearDown();
    SetUp();
    engine::GameObject* a = Screen("A");
    engine::GameObject* b = Screen("B");
    engine::GameObject* cc = Screen("C");
    a->AddComponent<BackScreen>()->escToGoBack = c.escToGoBack;
    b->AddComponent<MarkScreen>();
    cc->AddComponent<MarkScreen>();
    cc->AddComponent<BackScreen>()->escToGoBack = c.escToGoBack;
    // Must precede the first frame. No registered object has this name, so the start-up hides the
    // screens but pushes nothing.
    nav->layerToLoadAtStart = "none";
    engine::Loop::Frame(1 / 60.0f);  // start-up: every screen hidden, nothing pushed
    ASSERT_TRUE(nav->history.empty());
    std::vector<std::string> errors;
    // Installed after the start-up frame so that just the script's errors count. The lambda refers
    // to a local of this loop pass, so the sink has to be removed before the pass ends.
    engine::Log::SetSink([&errors](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    c.ops(*nav, a, b, cc);
    engine::Log::SetSink(nullptr);
    std::vector<std::string> names;
    for (const NavigationManager::HistoryObject& h : nav->history) names.push_back(h.sceneObject->Name());
    EXPECT_EQ(names, c.history);
    EXPECT_EQ(a->ActiveSelf(), c.aActive);
    EXPECT_EQ(b->ActiveSelf(), c.bActive);
    EXPECT_EQ(cc->ActiveSelf(), c.cActive);
    // gtest builds the message with errors.front() only when the check fails, thus only when the
    // list has an element.
    if (c.error.empty())
      EXPECT_TRUE(errors.empty()) << errors.front();
    else
      EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
}

TEST_F(NavigationTest, ReloadRunsTheCurrentScreensNoticesAgainAndLookupsFindHistoryEntries) {
  engine::GameObject* a = Screen("A");
  engine::GameObject* b = Screen("B");
  auto* mark = b->AddComponent<MarkScreen>();
  nav->layerToLoadAtStart = "none";
  engine::Loop::Frame(1 / 60.0f);
  nav->Push(a, false, true);
  nav->Push(b, true, true);
  auto* counter = b->AddComponent<FocusCounter>();
  (void)counter;
  int enables = 0;
  struct EnableCounter : engine::Component {
    int* count = nullptr;
    // AddComponent may enable the component before count is assigned, since the assignment uses
    // the returned pointer; the null check covers that moment.
    void OnEnable() override { if (count) ++*count; }
  };
  b->AddComponent<EnableCounter>()->count = &enables;
  enables = 0;
  // The screen is active already, so it must be switched off and on again to get an enable notice;
  // the 1 expected below counts that.
  nav->ReloadCurrentScreen();
  EXPECT_EQ(enables, 1);
  EXPECT_TRUE(b->ActiveSelf());
  ASSERT_NE(nav->GetHistoryObject<MarkScreen>(), nullptr);
  EXPECT_EQ(nav->GetHistoryObject<MarkScreen>()->sceneObject.Get(), b);
  EXPECT_EQ(nav->GetHistoryObjectBeh<MarkScreen>(), mark);
  EXPECT_EQ(nav->GetHistoryObject<OtherScreen>(), nullptr);
}

class DialogTest : public NavigationTest {
 protected:
  // The base set-up comes first because Screen() needs root and nav. The menu is pushed before the
  // dialog, so that closing the dialog has an entry to fall back to; the first entry of a history
  // cannot be popped.
  void SetUp() override {
    NavigationTest::SetUp();
    menu = Screen("Menu");
    nav->Push(menu, false, true);
    engine::GameObject* go = Screen("Dialog");
    dialog = go->AddComponent<Dialog>();
    tap = engine::GameObject::Create("Tap", go->GetTransform())->GetTransform();
    dialog->tapToClose.push_back(tap);
    dialog->headerLabel = engine::GameObject::Create("Header", go->GetTransform())->AddComponent<engine::TextLabel>();
  }
  engine::GameObject* menu = nullptr;
  Dialog* dialog = nullptr;
  engine::Transform* tap = nullptr;
};

// With a null callback no caller can pop the entry, so the OK button does it itself and the
// history goes from 2 back to 1.
TEST_F(DialogTest, ShowPushesModallyAndWithoutCallbackClosesItself) {
  Dialog::Show({"Exit Game", "Exit game and lose progress?", "Exit", Dialog::ShowType::OnlyOk, nullptr});
  ASSERT_EQ(nav->history.size(), 2u);
  EXPECT_TRUE(nav->history.back().isModal);
  EXPECT_TRUE(menu->ActiveSelf());
  EXPECT_EQ(dialog->headerLabel->Text(), "Exit Game");
  EXPECT_FALSE(tap->GetGameObject()->ActiveSelf());
  dialog->ButtonCallback_OnOK();
  EXPECT_EQ(nav->history.size(), 1u);
  EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
}

// With a callback the dialog just reports, false for the tap and true for OK, and stays in the
// history. That is why the second button still answers after the first.
TEST_F(DialogTest, CallbackDecidesAndTapToCloseReportsFalse) {
  std::vector<bool> results;
  Dialog::Show({"H", "M", "OK", Dialog::ShowType::TapToClose, [&](bool ok) { results.push_back(ok); }});
  EXPECT_TRUE(tap->GetGameObject()->ActiveSelf());
  dialog->ButtonCallback_OnTapToClose();
  dialog->ButtonCallback_OnOK();
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(nav->history.size(), 2u) << "the callback pops the dialog, not the dialog itself";
}

// The manager has no dialog registered here. Show must then push nothing and leave the callback
// alone, so a caller gets no answer at all in that case.
TEST(DialogWithoutRegistration, ShowDoesNothing) {
  engine::Loop::Reset();
  engine::GameObject::Create("Navigation")->AddComponent<NavigationManager>();
  bool called = false;
  Dialog::Show({"H", "M", "OK", Dialog::ShowType::OnlyOk, [&](bool) { called = true; }});
  EXPECT_TRUE(NavigationManager::instance()->history.empty());
  EXPECT_FALSE(called);
}

}  // namespace
