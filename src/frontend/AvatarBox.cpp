/*
 * Hands a player's data to the nested avatar display, drives the turn-timer widgets and opens the
 * profile on a tap. A tap does nothing until SetProfile has stored the data it passes on.
 */
#include "src/frontend/AvatarBox.h"

#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/ProfileScreen.h"

void AvatarBox::SetProfile(const XaBoccePlayer::PlayerData& profile) {
  playerData = profile;
  hasProfile = true;
  if (AvatarDisplay* display = avatarDisplay.Get()) display->Show(profile);
}

void AvatarBox::SetName(const std::string& text) { Xa::ChangeText(nameLabel, text); }

void AvatarBox::SetAlpha(float alpha) { Xa::SetAlpha(group, alpha); }

void AvatarBox::SetScale(float s) { GetTransform()->SetLocalScale(engine::Vector3(s, s, s)); }

void AvatarBox::SetFill(float fill) {
  Xa::Show(timerTransform);
  Xa::Show(dot);
  Xa::Show(fillImage);
  if (RoundRectPosition* d = dot.Get()) d->fill(fill);
  // With fill 0.25 the dot stands a quarter of the way and the ring shows 0.75.
  Xa::SetFill(fillImage, 1 - fill);
}

void AvatarBox::HideFill() {
  Xa::Hide(dot);
  // The ring image is emptied, not hidden itself; SetFill shows all three widgets again.
  Xa::SetFill(fillImage, 0);
  Xa::Hide(timerTransform);
}

void AvatarBox::ButtonCallback_OnClick() {
  if (!hasProfile) return;
  if (ProfileScreen* screen = NavigationManager::instance() ? NavigationManager::instance()->GetObject<ProfileScreen>()
                                                            : nullptr)
    screen->Show({false, playerData, true});
}
