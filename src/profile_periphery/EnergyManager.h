#pragma once
// The energy meter: points that refill with time up to a cap and are spent
// in whole lives (play coins), and two kinds of free energy owned as
// inventory items. Only two fields are stored (the save's energy and the
// local time it was last set); everything else is computed at each call
// from them, the local clock and the settings asset "EnergyControlConfig".
//
// Without the settings asset MaxEnergy is 100 and every other read gives
// the stored energy or 0; the changes then do nothing (each logs an error).
#include <cstdint>

#include "engine/core/DateTime.h"
#include "src/foundation/Singleton.h"
#include "src/profile_periphery/EnergyControlConfig.h"
#include "src/records/save/SmallFileRecords.h"

class EnergyManager : public BehaviourSingleton<EnergyManager> {
 public:
  // The energy now: the stored value plus what has refilled since it was
  // set (fractions count), never beyond the cap by refilling.
  float GetCurrentEnergyValue();
  float GetCurrentEnergyPercent();
  float MaxEnergy();

  // Whole lives in the meter; setting stores that many lives' worth.
  int32_t ownedPlayCoins();
  void ownedPlayCoins(int32_t value);
  bool isFullLives();

  // Stores the energy with the local time now (restarting the refill).
  void SetEnergy(float energy);

  bool isUnlimitedInfiniteEnergy();
  bool isLimitedFreeEnergyActive();
  bool isFreeEnergy();
  bool HasEnergyForOneLife();
  bool HasEnoughEnergy(float needed);

  void SpendLifeIfNotFreeEnergy();
  void AddLifeIfNotFreeEnergy();
  // Spends lives unless energy is free; counts them in the play session.
  void ConsumeCoin(int32_t amount);
  // Adds (or takes) lives; above the cap the result is rounded down to
  // whole lives, not capped.
  void AddCoins(int32_t amount);
  void SpendEnergy(float amount);
  void GainEnergy(float amount);
  void FillEnergy();
  void DebugChangeEnergy(float delta);

  // Seconds per life, seconds to the next whole life, time to a full meter.
  float secPerCoin();
  float secToNextCoin();
  engine::TimeSpan TimeSpanTillEnergyFull();

  // The limited free energy: the earlier of its running allowance and its
  // wall-clock end; a clock set back before the last check extends nothing.
  static engine::TimeSpan ActiveTimespanLeft(const ProtoModels::OwnedItemDAO* item);
  static bool IsActive(const ProtoModels::OwnedItemDAO* item);
  engine::TimeSpan limitedEnergyTimespanLeft();
  // Counts passed time off the allowance while the item is active.
  void UpdateLimitedEnergy(float passedSeconds);

  static const char* FreeEnergyName();
  static const char* FreeEnergyLimitedName();

 private:
  static EnergyControlConfig* Config();
  static ProtoModels::OwnedItemDAO* LimitedItem();
};
