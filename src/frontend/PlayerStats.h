#pragma once
// The menu's small player bar: name, trophies and avatar; a tap opens the
// player's own profile.
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

class MainConfig;

class PlayerStats : public engine::Component {
 public:
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::TextLabel> trophiesLabel;
  engine::Ref<engine::Image> avatarImage;

  void Init();
  // The selected avatar's picture; nothing before the main configuration.
  void SetAvatar();
  void Callback_OnConfig(MainConfig* config);
  void ButtonCallback_OnClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unsubscribe();
};
