/*
 * Holds one inventory, made on demand, and maps item kinds to the names its entries are stored
 * under.
 */
#include "src/profile_periphery/PlayerInventory.h"

#include <memory>

#include "src/foundation/Singleton.h"

namespace {

std::unique_ptr<PlayerInventory>& Stored() {
  static std::unique_ptr<PlayerInventory> stored;
  return stored;
}

}  // namespace

std::string PlayerInventory::ItemName(Item item) {
  switch (item) {
    case Item::EasyModeItem: return "EasyModeItem";
    case Item::MediumModeItem: return "MediumModeItem";
    case Item::HardModeItem: return "HardModeItem";
    case Item::NoAds: return "NoAds";
    case Item::Trainer: return "Trainer";
    case Item::FreeEnergy: return "FreeEnergy";
    case Item::FreeEnergyLimited: return "FreeEnergyLimited";
  }
  // A value outside the enumeration becomes its number as text, so 9 is stored as "9".
  return std::to_string(static_cast<int32_t>(item));
}

PlayerInventory* PlayerInventory::instance() {
  // The static initialiser runs once, so dropping and remaking the inventory does not register the
  // reset hook again.
  static const bool registered = (RegisterSingletonReset([] { ResetSingleton(); }), true);
  (void)registered;
  if (!Stored()) Stored() = std::make_unique<PlayerInventory>();
  return Stored().get();
}

void PlayerInventory::ResetSingleton() { Stored().reset(); }

void PlayerInventory::BuyTimedItem(Item item, engine::TimeSpan duration) {
  const std::string name = ItemName(item);
  // Adding saves the entry before its times are set, hence the second Save below. An owned kind
  // skips this and only has its times overwritten.
  if (!owned.isOwned(name)) BuyItem(item, false);
  if (ProtoModels::OwnedItemDAO* entry = owned.GetItemWithName(name)) {
    entry->timeLeft = duration.ticks;
    entry->totalDuration = duration.ticks;
    entry->purchaseTime = engine::Clock::LocalNowTicks();
    entry->lastCheckTime = entry->purchaseTime;
  }
  owned.Save();
}
