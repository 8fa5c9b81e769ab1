/*
 * Keeps a record of named entries in memory and mirrors it to one file: loading replaces the whole
 * record, and each mutator that changes it writes all of it back. Lookups are linear scans over
 * optional names, so an entry without a name matches nothing. The pointers and references handed
 * out lead into the live record, so a caller that edits an entry must call Save itself and should
 * not keep the pointer across a reload.
 */
#include "src/profile_periphery/OwnedItems.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProtoIO.h"

namespace {

bool HasName(const std::optional<std::string>& itemName, const std::string& name) {
  return itemName && *itemName == name;
}

}  // namespace

OwnedItems::OwnedItems(std::string filename)
    : OwnedItemsFilename(std::move(filename)), alive_(std::make_shared<OwnedItems*>(this)) {
  ReloadModel();
  // The listener holds only a weak reference. alive_ is the lasting strong one, so after
  // destruction lock() fails and the callback does nothing, where a captured `this` would dangle.
  std::weak_ptr<OwnedItems*> token = alive_;
  FileIOChanges::instance()->OnChange([token] {
    if (std::shared_ptr<OwnedItems*> self = token.lock()) (*self)->ReloadModel();
  });
}

void OwnedItems::ReloadModel() {
  std::optional<ProtoModels::OwnedItemsDAO> loaded;
  if (!ProtoIO::LoadFromFileLocal<ProtoModels::OwnedItemsDAO>(OwnedItemsFilename, loaded) || !loaded) {
    ownedItems = ProtoModels::OwnedItemsDAO{};
    Save();
    return;
  }
  ownedItems = std::move(*loaded);
  // An empty owned list reads back as no list at all; the file is then
  // written again with an empty one, as a freshly made store would be.
  if (ownedItems.ownedItems.empty()) Save();
}

void OwnedItems::Save() { ProtoIO::SaveToFileCS<ProtoModels::OwnedItemsDAO>(OwnedItemsFilename, ownedItems); }

// Neither checks for duplicates nor saves; callers save afterwards, so the entry and its name
// reach the file in one write.
ProtoModels::OwnedItemDAO& OwnedItems::Append(const std::string& name) {
  ProtoModels::OwnedItemDAO& item = ownedItems.ownedItems.emplace_back();
  item.name = name;
  return item;
}

void OwnedItems::AddToOwned(const std::string& name, bool canStockpile) {
  engine::Log::Info("addToOwned");
  // Ownership matters only without stockpiling: two calls with canStockpile true leave two
  // entries, and GetNumberOfItemsOwned then gives 2.
  if (!canStockpile && isOwned(name)) {
    engine::Log::Info("addToOwned - cancelled");
    return;
  }
  Append(name);
  Save();
}

bool OwnedItems::isOwned(const std::string& name) const {
  return std::any_of(ownedItems.ownedItems.begin(), ownedItems.ownedItems.end(),
                     [&](const ProtoModels::OwnedItemDAO& item) { return HasName(item.name, name); });
}

ProtoModels::OwnedItemDAO* OwnedItems::GetItemWithName(const std::string& name) {
  for (ProtoModels::OwnedItemDAO& item : ownedItems.ownedItems)
    if (HasName(item.name, name)) return &item;
  return nullptr;
}

ProtoModels::OwnedItemDAO& OwnedItems::GetOrCreateItemWithName(const std::string& name) {
  if (ProtoModels::OwnedItemDAO* item = GetItemWithName(name)) return *item;
  return CreateItemWithName(name);
}

ProtoModels::OwnedItemDAO& OwnedItems::CreateItemWithName(const std::string& name) {
  ProtoModels::OwnedItemDAO& item = Append(name);
  // Saved before the caller sees the entry, so fields set through the returned reference need
  // another Save.
  Save();
  return item;
}

ProtoModels::UsedItemDAO& OwnedItems::GetOrCreateUsedItemWithName(const std::string& name) {
  for (ProtoModels::UsedItemDAO& item : ownedItems.usedItems)
    if (HasName(item.name, name)) return item;
  ProtoModels::UsedItemDAO& item = ownedItems.usedItems.emplace_back();
  item.name = name;
  Save();
  return item;
}

void OwnedItems::RemoveOneItemFromOwned(const std::string& name) {
  auto& list = ownedItems.ownedItems;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (HasName(it->name, name)) {
      // Erasing can invalidate the iterator, so the method must leave the loop here.
      list.erase(it);
      Save();
      return;
    }
  }
}

void OwnedItems::RemoveAllItemsFromOwnedWithName(const std::string& name) {
  auto& list = ownedItems.ownedItems;
  bool removed = false;
  for (auto it = list.begin(); it != list.end();) {
    if (HasName(it->name, name)) {
      // erase returns the following element, so only the other branch advances; stepping here too
      // would skip the second of two adjacent matches.
      it = list.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) Save();
}

int OwnedItems::GetNumberOfItemsOwned(const std::string& name) const {
  return static_cast<int>(std::count_if(ownedItems.ownedItems.begin(), ownedItems.ownedItems.end(),
                                        [&](const ProtoModels::OwnedItemDAO& item) { return HasName(item.name, name); }));
}
