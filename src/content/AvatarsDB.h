#pragma once
// The avatar catalogue the main configuration carries: every avatar a
// player may pick and the ones the computer uses.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"

class AvatarsDB : public engine::SettingsAsset {
 public:
  struct Avatar {
    std::string id;
    std::string sprite;  // the picture's name
    bool isComputerAvatar = false;
  };

  std::vector<Avatar> avatars;
  std::vector<Avatar*> avatarsAvailableToPick_;  // reused by avatarsAvailableToPick

  // The first avatar whose id equals the text exactly, else null.
  Avatar* GetAvatar(const std::string& id);
  // The avatar's sprite; the first avatar's for an unknown id; empty for an
  // empty catalogue.
  std::string GetSprite(const std::string& id);
  // Refills and returns the same list: every avatar the player may pick, in
  // catalogue order.
  const std::vector<Avatar*>& avatarsAvailableToPick();
  // The player's saved avatar, else the first one; null when empty.
  Avatar* selectedAvatar();
  // Saves the avatar's id (empty for none) as the player's choice.
  void SetSelectedAvatar(const Avatar* avatar);
  // A random avatar the player may pick; null when there is none.
  Avatar* randomAvatar();
  // The first computer avatar, else the first one; null when empty.
  Avatar* computerAvatar();
  std::vector<Avatar>& EDITOR_Avatars() { return avatars; }

  // The player's saved choice lives in the save, which the player profile
  // owns; it is built above this library and hands its access over here.
  // Without it, reads see no choice and writes are dropped (logged).
  struct PlayerAvatarStore {
    std::function<std::string()> read;                   // the saved avatar id
    std::function<void(const std::string& id)> write;  // store it and save
  };
  static void SetPlayerAvatarStore(PlayerAvatarStore store);

  // {"avatars": [{"id", "sprite", "isComputerAvatar"}]}
  void FromJson(const nlohmann::json& json) override;
};
