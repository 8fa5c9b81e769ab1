/*
 * Pops the current screen on the back key if it opted in.
 */
#include "src/frontend/UILayer.h"

void UILayer::OnGoBack(NavigationManager* nav) {
  if (escToGoBack && nav) nav->Pop(true);
}
