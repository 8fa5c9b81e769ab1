#pragma once
// A player's public profile, carried as base64 text in the matchmaking frames
// and shown locally by avatars, flags and the profile screens.
#include <cstdint>
#include <string>

#include "src/records/encoding/Declare.h"

namespace XaBoccePlayer {

struct PlayerData final {
  std::string Name;
  std::string AvatarName;
  std::string PlayerId;
  std::int32_t Trophies = 0;
  std::int64_t TotalCoinsWon = 0;
  std::int32_t TotalMatchesPlayed = 0;
  std::int32_t TotalMatchesWon = 0;
  std::int32_t LongestWinStreak = 0;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<
      "XaBoccePlayer.PlayerData", records::KeepUnknown<&PlayerData::extensions>, records::Field<1, &PlayerData::Name>,
      records::Field<2, &PlayerData::AvatarName>, records::Field<3, &PlayerData::PlayerId>,
      records::Field<4, &PlayerData::Trophies>, records::Field<5, &PlayerData::TotalCoinsWon>,
      records::Field<6, &PlayerData::TotalMatchesPlayed>, records::Field<7, &PlayerData::TotalMatchesWon>,
      records::Field<8, &PlayerData::LongestWinStreak>>;
};

}  // namespace XaBoccePlayer
