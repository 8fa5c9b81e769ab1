/*
 * Checks an item inventory that keeps its records in one file and writes through the cloud-save
 * layer. The fixture puts a counting store into that layer, which passes writes on to the local
 * store, so a test can see both how often something was written and what the file holds.
 * Constructing an inventory loads its file, or writes an empty record if there is none. Adding and
 * removing save by themselves, while direct edits to the record need Save(). The last tests go
 * through the PlayerInventory singleton built on top.
 */
#include "src/profile_periphery/OwnedItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProtoIO.h"
#include "src/profile_periphery/PlayerInventory.h"
#include "tests/profile_periphery/PeripheryTestSupport.h"

namespace {

using periphery_test::CountingStore;

constexpr const char* kFile = "testItems.bytes";

class OwnedItemsTest : public periphery_test::PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    // TearDown has to take this function out again, because it captures the fixture and its
    // `store`, which are gone once the test ends.
    CloudSaveStore::Install([this] { return &store; });
  }
  void TearDown() override {
    CloudSaveStore::Install({});
    PeripheryTest::TearDown();
  }

  // What the file holds now, read back from the local store.
  static std::optional<ProtoModels::OwnedItemsDAO> Stored(const std::string& name = kFile) {
    std::optional<ProtoModels::OwnedItemsDAO> record;
    ProtoIO::LoadFromFileLocal<ProtoModels::OwnedItemsDAO>(name, record);
    return record;
  }
  // A fresh process's view: the store's cache is dropped before reading.
  static std::unique_ptr<OwnedItems> Reopen(const std::string& name = kFile) {
    engine::Preferences::Close();
    return std::make_unique<OwnedItems>(name);
  }

  CountingStore store;
};

TEST_F(OwnedItemsTest, AStockpileSurvivesAReloadAndRemovesFromTheFront) {
  {
    OwnedItems items(kFile);
    items.AddToOwned("Trainer", true);
    items.AddToOwned("Trainer", true);
    items.AddToOwned("NoAds", true);
    // These are direct edits, so Save() must follow. GetItemWithName returns the first match; the
    // second Trainer sits at index 1. Their counts add up to 3 while the number owned is 2:
    // entries are counted, not the count field.
    items.GetItemWithName("Trainer")->count = 1;  // tells the two apart
    items.ownedItems.ownedItems[1].count = 2;
    items.Save();
    EXPECT_EQ(items.GetNumberOfItemsOwned("Trainer"), 2);
  }
  std::unique_ptr<OwnedItems> reloaded = Reopen();
  ASSERT_EQ(reloaded->GetNumberOfItemsOwned("Trainer"), 2);
  EXPECT_TRUE(reloaded->isOwned("NoAds"));
  EXPECT_FALSE(reloaded->isOwned("trainer"));  // names compare exactly

  reloaded->RemoveOneItemFromOwned("Trainer");
  ASSERT_EQ(reloaded->GetNumberOfItemsOwned("Trainer"), 1);
  EXPECT_EQ(reloaded->GetItemWithName("Trainer")->count, 2);  // the first one went

  // No Save() came after the removal, so it must have written the file itself.
  std::unique_ptr<OwnedItems> again = Reopen();
  EXPECT_EQ(again->GetNumberOfItemsOwned("Trainer"), 1);
  EXPECT_EQ(again->GetItemWithName("Trainer")->count, 2);
}

TEST_F(OwnedItemsTest, WithoutStockpilingASecondItemOfTheNameIsRefusedAndNothingIsWritten) {
  OwnedItems items(kFile);
  items.AddToOwned("Trainer", false);
  const int writes = store.writes;
  engine::LogCapture log;
  items.AddToOwned("Trainer", false);
  EXPECT_TRUE(log.Contains("addToOwned - cancelled"));
  EXPECT_EQ(items.GetNumberOfItemsOwned("Trainer"), 1);
  EXPECT_EQ(store.writes, writes);
}

TEST_F(OwnedItemsTest, RemovingWhatIsNotOwnedWritesNothing) {
  OwnedItems items(kFile);
  items.AddToOwned("NoAds", false);
  const int writes = store.writes;
  items.RemoveAllItemsFromOwnedWithName("Trainer");
  items.RemoveOneItemFromOwned("Trainer");
  EXPECT_EQ(store.writes, writes);

  items.AddToOwned("Trainer", true);
  items.AddToOwned("Trainer", true);
  // Two entries go in a single write, not one each, and only NoAds is left in the file.
  const int before = store.writes;
  items.RemoveAllItemsFromOwnedWithName("Trainer");
  EXPECT_EQ(store.writes, before + 1);
  EXPECT_FALSE(items.isOwned("Trainer"));
  EXPECT_TRUE(Stored()->ownedItems.size() == 1);
}

TEST_F(OwnedItemsTest, AMissingFileStartsAnEmptyInventoryThatIsWrittenAtOnce) {
  ASSERT_FALSE(DataFileExists(kFile));
  OwnedItems items(kFile);
  EXPECT_TRUE(DataFileExists(kFile));
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(items.ownedItems.ownedItems.size(), 0u);
}

TEST_F(OwnedItemsTest, AFileHoldingAnEmptyRecordIsWrittenAgainOnLoad) {
  // This helper's write does not pass the counter, so the single write counted below is the one
  // made while loading.
  ASSERT_TRUE(ProtoIO::SaveToFile<ProtoModels::OwnedItemsDAO>(kFile, ProtoModels::OwnedItemsDAO{}));
  OwnedItems items(kFile);
  EXPECT_EQ(store.writes, 1);

  // A record with items is only read.
  items.AddToOwned("NoAds", false);
  // AddToOwned wrote too, so the counter starts again to show the reload alone.
  store.writes = 0;
  items.ReloadModel();
  EXPECT_EQ(store.writes, 0);
  EXPECT_TRUE(items.isOwned("NoAds"));
}

TEST_F(OwnedItemsTest, AnUnreadableFileStartsAnEmptyInventory) {
  const engine::Bytes garbage = {0x0a, 0xff, 0xff, 0x01};  // a length past the end
  ASSERT_TRUE(XaFileIO::instance()->Write(kFile, engine::ByteView(garbage)));
  OwnedItems items(kFile);
  EXPECT_EQ(items.GetNumberOfItemsOwned("anything"), 0);
  ASSERT_TRUE(Stored().has_value());  // replaced by a readable empty record
  EXPECT_EQ(Stored()->ownedItems.size(), 0u);
}

TEST_F(OwnedItemsTest, GetOrCreateMakesOnceAndCreateAlwaysAppends) {
  OwnedItems items(kFile);
  // The constructor has already written the empty record, so the counter is cleared. After that
  // the new entry, the forced second entry and the used item cost one write each, 3 in all, and
  // finding an existing entry costs none.
  store.writes = 0;
  ProtoModels::OwnedItemDAO& first = items.GetOrCreateItemWithName("Trainer");
  ProtoModels::OwnedItemDAO& same = items.GetOrCreateItemWithName("Trainer");
  EXPECT_EQ(&first, &same);
  EXPECT_EQ(store.writes, 1);
  items.CreateItemWithName("Trainer");
  EXPECT_EQ(items.GetNumberOfItemsOwned("Trainer"), 2);
  EXPECT_EQ(&first, items.GetItemWithName("Trainer"));  // entries keep their place

  ProtoModels::UsedItemDAO& used = items.GetOrCreateUsedItemWithName("Cue");
  EXPECT_EQ(&used, &items.GetOrCreateUsedItemWithName("Cue"));
  EXPECT_EQ(store.writes, 3);
  EXPECT_EQ(Stored()->usedItems.size(), 1u);
}

TEST_F(OwnedItemsTest, ReplacedFilesAreReadAgainWhenTheCloudLayerSaysSo) {
  OwnedItems items(kFile);
  ProtoModels::OwnedItemsDAO replaced;
  replaced.ownedItems.emplace_back().name = "HardModeItem";
  ASSERT_TRUE(ProtoIO::SaveToFile<ProtoModels::OwnedItemsDAO>(kFile, replaced));
  // The inventory answers from its record in memory, so a file replaced underneath it goes
  // unnoticed until the message makes it read again.
  EXPECT_FALSE(items.isOwned("HardModeItem"));
  FileIOChanges::instance()->OnMessage(std::string(FileIOChanges::MessageConflictResolved));
  EXPECT_TRUE(items.isOwned("HardModeItem"));
}

// A living inventory takes part in cloud reloads, so its destruction has to end that; otherwise
// ReloadModels would use a dead object.
TEST_F(OwnedItemsTest, AnInventoryGoneBeforeTheCloudReloadIsLeftAlone) {
  { OwnedItems gone(kFile); }
  FileIOChanges::instance()->ReloadModels();  // must not reach the destroyed store
  OwnedItems items(kFile);
  EXPECT_EQ(items.GetNumberOfItemsOwned("x"), 0);
}

// --- the player's inventory

class PlayerInventoryTest : public OwnedItemsTest {};

TEST_F(PlayerInventoryTest, ItemsAreStoredUnderTheirKindNameInTheInventoryFile) {
  PlayerInventory* inventory = PlayerInventory::instance();
  EXPECT_EQ(inventory, PlayerInventory::instance());
  inventory->BuyItem(PlayerInventory::Item::NoAds, false);
  inventory->BuyItem(PlayerInventory::Item::FreeEnergy, false);
  EXPECT_TRUE(inventory->IsOwned(PlayerInventory::Item::NoAds));
  EXPECT_TRUE(inventory->IsOwned("FreeEnergy"));
  EXPECT_FALSE(inventory->IsOwned(PlayerInventory::Item::Trainer));

  // The file keeps the order of purchase and stores the kind's name as text, which is why IsOwned
  // answers to either form.
  std::optional<ProtoModels::OwnedItemsDAO> stored = Stored("playerInventory.bytes");
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->ownedItems.size(), 2u);
  EXPECT_EQ(stored->ownedItems[0].name, "NoAds");
  EXPECT_EQ(stored->ownedItems[1].name, "FreeEnergy");
  EXPECT_FALSE(DataFileExists(OwnedItems::DefaultOwnedItemsFilename));
}

TEST_F(PlayerInventoryTest, ASecondTimedPurchaseRestartsTheTimeOfTheOneEntry) {
  PlayerInventory* inventory = PlayerInventory::instance();
  inventory->BuyTimedItem(PlayerInventory::Item::FreeEnergyLimited, engine::TimeSpan(1, 0, 0));
  const ProtoModels::OwnedItemDAO* item = inventory->owned.GetItemWithName("FreeEnergyLimited");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->totalDuration, engine::TimeSpan::TicksPerHour);
  EXPECT_EQ(item->timeLeft, engine::TimeSpan::TicksPerHour);
  EXPECT_EQ(item->purchaseTime, LocalNow());

  // Ten minutes pass between the purchases. The second one replaces the times: 2 hours left, not 2
  // hours plus the remaining 50 minutes, with both time stamps at the later moment.
  Advance(600);
  const int64_t later = LocalNow();
  inventory->BuyTimedItem(PlayerInventory::Item::FreeEnergyLimited, engine::TimeSpan(2, 0, 0));
  EXPECT_EQ(inventory->GetNumberOfItemsOwned("FreeEnergyLimited"), 1);
  item = inventory->owned.GetItemWithName("FreeEnergyLimited");
  EXPECT_EQ(item->totalDuration, 2 * engine::TimeSpan::TicksPerHour);
  EXPECT_EQ(item->timeLeft, 2 * engine::TimeSpan::TicksPerHour);
  EXPECT_EQ(item->purchaseTime, later);
  EXPECT_EQ(item->lastCheckTime, later);

  // Dropping the singleton and closing the preferences makes the next access load from disk, so
  // the later time must have been saved.
  PlayerInventory::ResetSingleton();
  engine::Preferences::Close();
  const ProtoModels::OwnedItemDAO* reread = PlayerInventory::instance()->owned.GetItemWithName("FreeEnergyLimited");
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->purchaseTime, later);
}

}  // namespace
