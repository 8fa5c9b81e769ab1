#pragma once
// A player's statistics over a blur: the player's own from the menu (with
// the change-avatar button) or an opponent's from the match.
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "src/frontend/AvatarDisplay.h"
#include "src/records/match/XaBoccePlayer.h"

class ProfileScreen : public engine::Component {
 public:
  struct InitArgs {
    bool hasButtons = false;
    std::optional<XaBoccePlayer::PlayerData> stat;  // none: the player's own
    bool continuousBlur = false;
  };

  std::vector<engine::Ref<engine::Transform>> buttons;
  engine::Ref<engine::TextLabel> chipsEarnedLabel;
  engine::Ref<engine::TextLabel> matchesPlayedLabel;
  engine::Ref<engine::TextLabel> totalWinsLabel;
  engine::Ref<engine::TextLabel> winRateLabel;
  engine::Ref<engine::TextLabel> longestWinStreakLabel;
  engine::Ref<AvatarDisplay> avatar;
  InitArgs initArgs;

  // Fills the labels and pushes the screen as a modal entry.
  void Show(InitArgs args);
  void Init(InitArgs args);
  void ButtoenCallback_ChangeAvatar();
  void ButtonCallback_OnClose();

  // "<whole percent>%", 0 when nothing was played.
  static std::string WinRateText(int32_t won, int32_t played);

 protected:
  // Refreshes the labels each time the screen becomes active.
  void OnEnable() override;
  void OnDisable() override;
};
