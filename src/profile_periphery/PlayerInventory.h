#pragma once
// The player's process-wide inventory over "playerInventory.bytes",
// addressed by item kind (stored under the kind's name as text).
#include <cstdint>
#include <string>

#include "engine/core/DateTime.h"
#include "src/profile_periphery/OwnedItems.h"

class PlayerInventory {
 public:
  enum class Item : int32_t {
    EasyModeItem = 0,
    MediumModeItem = 1,
    HardModeItem = 2,
    NoAds = 3,
    Trainer = 4,
    FreeEnergy = 5,
    FreeEnergyLimited = 6,
  };
  static constexpr const char* InventoryFilename = "playerInventory.bytes";

  // The kind's name ("FreeEnergy", "FreeEnergyLimited", ...).
  static std::string ItemName(Item item);

  OwnedItems owned{InventoryFilename};

  // Made on first read (which loads the file) and kept for the process.
  static PlayerInventory* instance();
  // Drops the inventory (tests; also run by ResetAllSingletons).
  static void ResetSingleton();

  void BuyItem(Item item, bool canStockpile) { owned.AddToOwned(ItemName(item), canStockpile); }
  bool IsOwned(Item item) const { return owned.isOwned(ItemName(item)); }
  bool IsOwned(const std::string& name) const { return owned.isOwned(name); }
  // Owns the item with a running time of `duration` from now: a second
  // purchase of the same kind restarts the time of the one entry.
  void BuyTimedItem(Item item, engine::TimeSpan duration);
  void RemoveSingleItem(const std::string& name) { owned.RemoveOneItemFromOwned(name); }
  int GetNumberOfItemsOwned(const std::string& name) const { return owned.GetNumberOfItemsOwned(name); }
  void ReloadModel() { owned.ReloadModel(); }
};
