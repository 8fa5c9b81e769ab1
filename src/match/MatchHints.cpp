// The tutorial hand, the replayed finger and the not-your-turn catcher.
#include "src/match/InputShow.h"
#include "src/match/TutorialHandContainer.h"
#include "src/match/ViewMath.h"
#include "src/match/WrongClickContainer.h"

void TutorialHandContainer::Show(ShowArgs a) {
  args = std::move(a);
  ++shows;
  GetGameObject()->SetActive(true);
}

void InputShow::ShowViewportPos(engine::Vector2 viewportPos, engine::Camera* uiCamera, engine::Camera* mainCamera,
                                bool touching) {
  (void)mainCamera;  // the match camera covers the whole screen
  ShowViewportPos(viewportPos, uiCamera, touching);
}

void InputShow::ShowViewportPos(engine::Vector2 viewportPos, engine::Camera* uiCamera, bool touching) {
  viewportPosition = viewportPos;
  isTouching = touching;
  GetGameObject()->SetActive(touching);
  if (!uiCamera || !fingerPosition) return;
  const engine::Vector3 screen = ViewMath::ViewportToScreenPoint(*uiCamera, {viewportPos.x, viewportPos.y, 0});
  fingerPosition->SetLocalPosition(GetTransform()->InverseTransformPoint(uiCamera->ScreenToWorldPoint(screen)));
}

void WrongClickContainer::Show() {
  GetGameObject()->SetActive(true);
  HideDisplayContainer();
}

void WrongClickContainer::HideDisplayContainer() {
  if (displayContainer) displayContainer->GetGameObject()->SetActive(false);
}
