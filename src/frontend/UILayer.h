#pragma once
// The base of screens that react to the back key, and the main menu screen
// every flow pops back to.
#include "engine/core/GameObject.h"
#include "src/frontend/NavigationManager.h"

class UILayer : public engine::Component {
 public:
  // Set on the scene object: the back key closes this screen.
  bool escToGoBack = false;

  // The back key's handler: pops this screen and activates the one below
  // when escToGoBack is set.
  virtual void OnGoBack(NavigationManager* nav);
};

// The main menu (the start layer of the navigation). Its tabs and pages are
// the front end's; the match only pops back to it.
class MainTabsHolder : public UILayer {
 public:
  // One of the tabs' pages (a component under the tabs' object, shown or
  // not), or null.
  template <class T>
  T* GetObject() const {
    engine::GameObject* go = GetGameObject();
    return go ? go->GetComponentInChildren<T>(true) : nullptr;
  }
  // Brings a page forward: its object is activated. The page strip's
  // scrolling belongs to the main menu.
  void ScrollTo(engine::Component* page);
};
