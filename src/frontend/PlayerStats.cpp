/*
 * Fills the player bar when it is enabled and again whenever the settings change, while a newly
 * loaded configuration refreshes the avatar alone.
 */
#include "src/frontend/PlayerStats.h"

#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/ProfileScreen.h"
#include "src/profile/XaPlayerSettings.h"

void PlayerStats::OnEnable() {
  Init();
  // Removing first keeps one subscription per event, even if enabling runs twice without a disable
  // between.
  Unsubscribe();
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    settings->onChange += engine::Delegate<void()>(this, &PlayerStats::Init);
  if (LoaderScreen* loader = LoaderScreen::instance())
    loader->onConfig += engine::Delegate<void(MainConfig*)>(this, &PlayerStats::Callback_OnConfig);
}

void PlayerStats::OnDisable() { Unsubscribe(); }

void PlayerStats::Unsubscribe() {
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    settings->onChange -= engine::Delegate<void()>(this, &PlayerStats::Init);
  if (LoaderScreen* loader = LoaderScreen::instance())
    loader->onConfig -= engine::Delegate<void(MainConfig*)>(this, &PlayerStats::Callback_OnConfig);
}

void PlayerStats::Init() {
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) {
    Xa::ChangeText(trophiesLabel, std::to_string(settings->totalTrophyCount()));
    Xa::ChangeText(nameLabel, settings->GetName());
  }
  // Outside the settings check, because the avatar comes from the configuration.
  SetAvatar();
}

void PlayerStats::SetAvatar() {
  MainConfig* config = LoaderScreen::mainConfig();
  AvatarsDB* db = config ? config->avatarsDB.Get() : nullptr;
  if (!db) return;
  // Without a selected avatar the previous picture stays.
  if (const AvatarsDB::Avatar* selected = db->selectedAvatar()) Xa::SetSprite(avatarImage, selected->sprite);
}

void PlayerStats::Callback_OnConfig(MainConfig* config) {
  (void)config;
  // Reads the configuration from the loader and not from the argument, the same path Init takes.
  SetAvatar();
}

void PlayerStats::ButtonCallback_OnClick() {
  NavigationManager* nav = NavigationManager::instance();
  ProfileScreen* profile = nav ? nav->GetObject<ProfileScreen>() : nullptr;
  // A profile that is already current is not pushed a second time. A found profile implies that
  // nav is not null.
  if (!profile || nav->IsCurrentScreen<ProfileScreen>()) return;
  profile->Show({true, std::nullopt, false});
}
