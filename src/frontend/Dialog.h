#pragma once
// The single modal message box: a header, a main text, one OK button and,
// for TapToClose, the areas around the box that close it when tapped. It is
// shown as a modal history entry of the navigation manager.
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/ui/Widgets.h"

class Dialog : public engine::Component {
 public:
  enum class ShowType : int { TapToClose = 0, OnlyOk = 1 };

  struct ShowArgs {
    std::string header;
    std::string main;
    std::string okText;
    ShowType showType = ShowType::TapToClose;
    // True for OK, false for a tap outside the box. The receiver pops the
    // dialog itself; without a callback the dialog pops itself.
    engine::Delegate<void(bool)> onComplete;
  };

  engine::Ref<engine::TextLabel> headerLabel;
  engine::Ref<engine::TextLabel> mainLabel;
  engine::Ref<engine::TextLabel> okLabel;
  std::vector<engine::Ref<engine::Transform>> tapToClose;
  ShowArgs args;

  // Shows the registered dialog; nothing when none is registered.
  static void Show(ShowArgs args);
  void Init(ShowArgs args);
  void ButtonCallback_OnOK() { Complete(true); }
  void ButtonCallback_OnTapToClose() { Complete(false); }
  void Complete(bool success);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The first-run consent dialog, shown by the navigation manager over the
// inactive start layer. It never pops itself: the callback's owner does.
class TermsOfServiceDialog : public engine::Component {
 public:
  // The maker's web site; the two pages are paths under it.
  std::string webSite = "https://www.bocce.example/";
  engine::Delegate<void(bool)> onComplete;

  // Keeps the callback and pushes the dialog as a modal, active entry.
  void Show(engine::Delegate<void(bool)> callback);
  void ButtonCallback_OnOK();
  void ButtonCallback_OnCancel();
  void ButtonCallback_OnTermsOfService();
  void ButtonCallback_OnPrivacyPolicy();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
