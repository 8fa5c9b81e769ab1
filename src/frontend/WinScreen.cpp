#include "src/frontend/WinScreen.h"

#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"

void WinScreen::Show(InitArgs args) {
  initArgs = std::move(args);
  hasInitArgs = true;
  Init(initArgs);
  if (NavigationManager* nav = NavigationManager::instance())
    nav->Push(GetGameObject(), false, true);
  else
    GetGameObject()->SetActive(true);
}

void WinScreen::Init(const InitArgs& args) {
  if (&args != &initArgs) initArgs = args;
  hasInitArgs = true;
}

void WinScreen::CompleteGame(bool nextMatch) {
  if (!hasInitArgs) return;
  GetGameObject()->SetActive(false);
  if (initArgs.onComplete) {
    engine::Delegate<void(bool)> callback = initArgs.onComplete;
    callback(nextMatch);
  }
}

void WinScreen::OnEnable() { BlurBackground::Push(BlurBackground::SourceType::UICamera, true); }

void WinScreen::OnDisable() { BlurBackground::Pop(); }
