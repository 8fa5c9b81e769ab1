#pragma once
// A small store of named items the player owns, kept in a file of its own
// beside the save: one OwnedItemsDAO record, read through the local store
// and written through the cloud-save layer's store after every change.
//
// Several owned entries may share a name (a stockpile); lookups take the
// first in list order; names compare exactly.
#include <memory>
#include <string>

#include "src/records/save/SmallFileRecords.h"

class OwnedItems {
 public:
  static constexpr const char* DefaultOwnedItemsFilename = "ownedItems.bytes";

  std::string OwnedItemsFilename;
  ProtoModels::OwnedItemsDAO ownedItems;

  // Loads the file (or starts and writes an empty one) and rereads it
  // whenever the cloud-save layer reports replaced files.
  explicit OwnedItems(std::string filename);
  OwnedItems(const OwnedItems&) = delete;
  OwnedItems& operator=(const OwnedItems&) = delete;

  // Rereads the file; a missing or unreadable one is replaced by an empty
  // record, written at once; an empty owned list is written again.
  void ReloadModel();
  // Writes the record through the cloud-save layer's current store.
  void Save();

  // Appends an entry of that name (all times 0) and saves, unless the name
  // is owned already and `canStockpile` is false.
  void AddToOwned(const std::string& name, bool canStockpile);
  bool isOwned(const std::string& name) const;
  ProtoModels::OwnedItemDAO* GetItemWithName(const std::string& name);
  // The first entry of that name, or a new one (appended and saved).
  ProtoModels::OwnedItemDAO& GetOrCreateItemWithName(const std::string& name);
  // A new entry of that name, appended and saved even when the name exists.
  ProtoModels::OwnedItemDAO& CreateItemWithName(const std::string& name);
  // The first used entry of that name, or a new one (appended and saved).
  ProtoModels::UsedItemDAO& GetOrCreateUsedItemWithName(const std::string& name);
  // Removes the first entry of that name and saves; nothing when none.
  void RemoveOneItemFromOwned(const std::string& name);
  // Removes every entry of that name; saves when any was removed.
  void RemoveAllItemsFromOwnedWithName(const std::string& name);
  int GetNumberOfItemsOwned(const std::string& name) const;
  ProtoModels::OwnedItemDAO* GetFreeEnergyItem() { return GetItemWithName("freeEnergy24h"); }

 private:
  ProtoModels::OwnedItemDAO& Append(const std::string& name);

  // Lets the data-changed listener outlive this object harmlessly.
  std::shared_ptr<OwnedItems*> alive_;
};
