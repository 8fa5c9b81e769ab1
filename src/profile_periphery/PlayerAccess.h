#pragma once
// The player's save as the periphery reaches it, through the settings
// singleton. Everything gives nothing / does nothing while there are no
// settings (the application is not running).
#include <cstdint>

#include "src/records/save/PlayerModel.h"

namespace player_access {

ProtoModels::PlayerModel* Model();
void Save();
// The settings' energy setter: stores the energy and the time (local ticks)
// and saves.
void SetEnergy(float energy, int64_t lastTimeTookEnergyTicks);
// Adds to the last play session's coins and saves.
void IncreaseSessionCoins(int32_t coinsAmount);

}  // namespace player_access
