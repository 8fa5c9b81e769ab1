#include "src/frontend/AvatarDisplay.h"

#include "src/foundation/Xa.h"

void AvatarDisplay::Show(const XaBoccePlayer::PlayerData& profile) {
  Xa::Show(allWidgets);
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
