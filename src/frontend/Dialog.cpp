#include "src/frontend/Dialog.h"

#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"

void Dialog::Show(ShowArgs args) {
  NavigationManager* nav = NavigationManager::instance();
  Dialog* dialog = nav ? nav->GetObject<Dialog>() : nullptr;
  if (!dialog) return;
  dialog->Init(std::move(args));
  nav->Push(dialog, true);
}

void Dialog::Init(ShowArgs a) {
  args = std::move(a);
  Xa::ChangeText(headerLabel, args.header);
  Xa::ChangeText(mainLabel, args.main);
  Xa::ChangeText(okLabel, args.okText);
  Xa::SetActive(tapToClose, args.showType != ShowType::OnlyOk);
}

void Dialog::Complete(bool success) {
  if (args.onComplete) {
    // A copy: the callback may show the dialog again with new arguments.
    engine::Delegate<void(bool)> callback = args.onComplete;
    callback(success);
    return;
  }
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
}

void Dialog::OnEnable() { BlurBackground::Push(BlurBackground::SourceType::UICamera, false); }

void Dialog::OnDisable() { BlurBackground::Pop(); }
