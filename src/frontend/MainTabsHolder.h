#pragma once
// The main menu: the start layer and the bottom history entry. Its pages
// (ball collection, home, currency shop) sit side by side in a horizontal
// scroll that snaps onto a page. Each enabling asks the loader overlay for
// the main configuration (the local copy until the tutorial was shown, the
// remote one after), lays the pages out and hands them the configuration,
// and, while the tutorial was not shown, starts the tutorial match.
//
// The pages and the match belong to layers above the front end, so the
// scene that builds the menu sets the hand-over to the pages, the tutorial
// match and the match display (hidden when the tabs get the focus back).
//
// The configuration's handler runs twice per load the tabs asked for (as
// the request's callback and as a subscriber of the loader). The tutorial
// starts only while the tabs are the active current screen, so the second
// run, or a load that finishes after the tabs were left, starts nothing.
//
// Main thread only.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/MainConfig.h"
#include "src/foundation/ScrollCenter.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/UILayer.h"

class MainTabsHolder : public UILayer, public INavigationScreen {
 public:
  // Set where the scene is built.
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<ScrollCenter> snapping;  // on the scroll view's object
  engine::Ref<engine::RectTransform> mainContainer;  // the size of one page
  std::vector<engine::Ref<engine::GameObject>> tabScreens;  // in scroll order
  // Hands a configuration to the pages that exist (the ball collection, the
  // home page, the currency shop); each activates its own page.
  std::function<void(MainTabsHolder&, MainConfig*)> showPages;
  // The arena catalogue whose first arena hosts the tutorial.
  std::function<ArtSceneDB*(MainConfig*)> tutorialArenas;
  // Starts the tutorial match on an arena.
  std::function<void(MainTabsHolder&, ArtSceneDB::ArtSceneDef*)> practiceAimGame;
  // The pages' own components (BocceBallsScreen, MainSection,
  // CurrencyShopScreen), which the tabs centre and snap to.
  engine::Ref<engine::Component> ballCollection;
  engine::Ref<engine::Component> mainSection;
  engine::Ref<engine::Component> currencyShop;
  // The match display, hidden when the tabs get the focus back.
  engine::Ref<engine::GameObject> matchDisplay;

  // The configuration last handed to the pages.
  engine::Ref<MainConfig> config;
  // From enabling until the configuration arrives.
  bool loading = false;

  void OnConfigLoaded(MainConfig* config);
  // The page layout and the hand-over of the configuration to the pages.
  void Init(MainConfig* config);
  // An animated snap to the page holding `to`.
  void ScrollTo(engine::Component* to);
  void ButtonCallback_ShowShop();
  void ButtonCallback_ShowMainSection();
  void ButtonCallback_ShowCurrencyShopSection();
  // The T of the first page (in tabScreens order) that has one, or null.
  template <class T>
  T* GetObject() const;
  void OnGotFocus() override { ClearBlur(); }
  // Hides the match display and empties the blur stack.
  void ClearBlur();
  void PracticeAimGame(ArtSceneDB::ArtSceneDef* artScene);
  // Logs every camera below the tabs' grandparent whose object is active.
  void ShowAllCameras();
  void ShowTab() {}

  // The page whose object holds `c` (itself or a descendant), or null.
  engine::GameObject* PageOf(const engine::Component* c) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // A new size of the tabs' rectangle lays the pages out again.
  void Update() override;

 private:
  void Unsubscribe();
  void CenterOn(engine::GameObject* page);
  engine::Vector2 lastSize_{};
  bool sizeSeen_ = false;
};

template <class T>
T* MainTabsHolder::GetObject() const {
  for (const engine::Ref<engine::GameObject>& page : tabScreens)
    if (engine::GameObject* go = page.Get())
      if (T* t = go->GetComponentInChildren<T>(true)) return t;
  return nullptr;
}
