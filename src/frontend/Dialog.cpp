/*
 * Fills and answers two modal dialogs. Each pushes the UICamera blur when enabled and pops it when
 * disabled, which keeps the shared blur stack balanced. Answers go to the callback given to Show.
 */
#include "src/frontend/Dialog.h"

#include "engine/core/OpenAddress.h"
#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"

void Dialog::Show(ShowArgs args) {
  NavigationManager* nav = NavigationManager::instance();
  Dialog* dialog = nav ? nav->GetObject<Dialog>() : nullptr;
  if (!dialog) return;
  // Filled before the push, so the texts are in place when the dialog appears.
  dialog->Init(std::move(args));
  nav->Push(dialog, true);
}

void Dialog::Init(ShowArgs a) {
  // Replaces the earlier arguments as a whole, including a callback that has not been answered.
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

void TermsOfServiceDialog::Show(engine::Delegate<void(bool)> callback) {
  onComplete = std::move(callback);
  if (NavigationManager* nav = NavigationManager::instance()) nav->Push(GetGameObject(), true, true);
}

void TermsOfServiceDialog::ButtonCallback_OnOK() {
  if (!onComplete) return;
  // Calls a copy, because the callback may call Show and so replace `onComplete` while it is still
  // running.
  engine::Delegate<void(bool)> callback = onComplete;
  callback(true);
}

void TermsOfServiceDialog::ButtonCallback_OnCancel() {
  if (!onComplete) return;
  engine::Delegate<void(bool)> callback = onComplete;
  callback(false);
}

// The path is appended as it stands, so `webSite` has to end with a slash.
void TermsOfServiceDialog::ButtonCallback_OnTermsOfService() { engine::OpenAddress::Open(webSite + "terms-of-use/"); }

void TermsOfServiceDialog::ButtonCallback_OnPrivacyPolicy() { engine::OpenAddress::Open(webSite + "privacy-policy/"); }

void TermsOfServiceDialog::OnEnable() { BlurBackground::Push(BlurBackground::SourceType::UICamera, false); }

void TermsOfServiceDialog::OnDisable() { BlurBackground::Pop(); }
