#pragma once
// A player's avatar picture, name and trophy count.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "src/records/match/XaBoccePlayer.h"

class AvatarDisplay : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::TextLabel> trophyCountLabel;
  std::vector<engine::Ref<engine::Transform>> allWidgets;

  // Nothing before the main configuration is loaded.
  void Show(const XaBoccePlayer::PlayerData& profile);
  // The picture for an avatar name from a catalogue that answers
  // GetSprite(name) with a sprite name.
  template <class AvatarsDB>
  void Show(const std::string& avatarName, AvatarsDB* avatarDB) {
    if (!image) image = GetGameObject()->GetComponent<engine::Image>();
    if (avatarDB) ShowSprite(avatarDB->GetSprite(avatarName));
  }
  void Hide();
  engine::Vector3 avatarPosition() const;

 private:
  void ShowSprite(const std::string& sprite);
};
