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

// The main menu every flow pops back to.
#include "src/frontend/MainTabsHolder.h"
