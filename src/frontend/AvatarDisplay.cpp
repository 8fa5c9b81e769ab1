/*
 * Fills the avatar widgets from a player's data, taking the picture from the catalogue in the main
 * configuration.
 */
#include "src/frontend/AvatarDisplay.h"

#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/frontend/LoaderScreen.h"

void AvatarDisplay::Show(const XaBoccePlayer::PlayerData& profile) {
  MainConfig* config = LoaderScreen::mainConfig();
  if (!config) return;
  Xa::Show(allWidgets);
  // Without a catalogue this call sets no picture, yet the name and trophies below are still
  // written.
  Show(profile.AvatarName, config->avatarsDB.Get());
  Xa::ChangeText(nameLabel, profile.Name);
  Xa::ChangeText(trophyCountLabel, profile.Trophies);
}

void AvatarDisplay::Hide() { Xa::Hide(allWidgets); }

engine::Vector3 AvatarDisplay::avatarPosition() const {
  if (engine::Image* img = image.Get()) return img->GetTransform()->Position();
  return GetTransform()->Position();
}

void AvatarDisplay::ShowSprite(const std::string& sprite) {
  Xa::Show(image);
  Xa::SetSprite(image, sprite);
}
