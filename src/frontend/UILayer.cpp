#include "src/frontend/UILayer.h"

void UILayer::OnGoBack(NavigationManager* nav) {
  if (escToGoBack && nav) nav->Pop(true);
}

void MainTabsHolder::ScrollTo(engine::Component* page) {
  if (page && page->IsAlive() && page->GetGameObject()) page->GetGameObject()->SetActive(true);
}
