/*
 * Shows one player's match statistics as a modal screen, with the arguments kept in initArgs so
 * that each enabling can fill the labels again and choose its blur.
 */
#include "src/frontend/ProfileScreen.h"

#include "src/foundation/Xa.h"
#include "src/foundation/XaFormat.h"
#include "src/frontend/AvatarScreen.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"
#include "src/profile/XaPlayerSettings.h"

void ProfileScreen::Show(InitArgs args) {
  // Must come before the push, whose activation runs OnEnable, which reads initArgs.
  Init(std::move(args));
  if (NavigationManager* nav = NavigationManager::instance()) nav->PushScreen<ProfileScreen>(true);
}

std::string ProfileScreen::WinRateText(int32_t won, int32_t played) {
  if (played <= 0) return "0%";
  // The cast keeps the fraction: 3 wins of 4 give 0.75, where integer division would give 0.
  return XaFormat::FormatPercent(static_cast<double>(won) / played) + "%";
}

void ProfileScreen::Init(InitArgs args) {
  // The parameter is a copy, so OnEnable can pass initArgs itself without moving it onto itself.
  initArgs = std::move(args);
  XaBoccePlayer::PlayerData profile;
  // Given statistics win over the player's own; with neither, the default record is shown.
  if (initArgs.stat)
    profile = *initArgs.stat;
  else if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    profile = settings->boccePlayerData();
  Xa::ChangeText(chipsEarnedLabel,
                 std::to_string(profile.TotalCoinsWon) + " <sprite name=\"UI_Menu_Icon_Chip\"/>");
  Xa::ChangeText(matchesPlayedLabel, profile.TotalMatchesPlayed);
  Xa::ChangeText(totalWinsLabel, profile.TotalMatchesWon);
  Xa::ChangeText(winRateLabel, WinRateText(profile.TotalMatchesWon, profile.TotalMatchesPlayed));
  Xa::ChangeText(longestWinStreakLabel, profile.LongestWinStreak);
  Xa::SetActive(buttons, initArgs.hasButtons);
  if (AvatarDisplay* a = avatar.Get()) a->Show(profile);
}

void ProfileScreen::OnEnable() {
  // Each enabling pushes one blur and OnDisable pops one, so the two must stay paired.
  if (initArgs.continuousBlur)
    BlurBackground::PushContinuous(BlurBackground::SourceType::UICamera, false);
  else
    BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  Init(initArgs);
}

void ProfileScreen::OnDisable() { BlurBackground::Pop(); }

void ProfileScreen::ButtoenCallback_ChangeAvatar() {
  // This entry is modal, so the push hides it and drops its blur; coming back enables it again and
  // refreshes the avatar.
  if (NavigationManager* nav = NavigationManager::instance()) nav->PushScreen<AvatarScreen>(true);
}

void ProfileScreen::ButtonCallback_OnClose() {
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
}
