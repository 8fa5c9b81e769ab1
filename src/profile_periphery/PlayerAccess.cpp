/*
 * Forwards calls to the settings singleton, which is fetched anew each time so that no pointer to
 * it is kept here.
 */
#include "src/profile_periphery/PlayerAccess.h"

#include "engine/core/DateTime.h"
#include "src/profile/XaPlayerSettings.h"

namespace player_access {

ProtoModels::PlayerModel* Model() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings != nullptr ? settings->Model() : nullptr;
}

void Save() {
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) settings->Save();
}

void SetEnergy(float energy, int64_t lastTimeTookEnergyTicks) {
  // The ticks are labelled Local without conversion, so a caller must pass local ticks, not UTC
  // ones.
  if (XaPlayerSettings* settings = XaPlayerSettings::instance())
    settings->SetEnergy(energy, engine::DateTime(lastTimeTookEnergyTicks, engine::DateTimeKind::Local));
}

void IncreaseSessionCoins(int32_t coinsAmount) {
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) settings->IncreaseSessionCoins(coinsAmount);
}

}  // namespace player_access
