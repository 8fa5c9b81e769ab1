#pragma once
// The player's side of the loot boxes, over the save's LootCratesModel: the
// row of box slots with their opening timers and open-now prices, the free
// box that refills with time, the counter that walks the drop
// sequence, the highest season reached, and the progress box and per-box
// drop progress the catalogue keeps. Every change is written into the save
// and saved at once.
//
// Box timers run on the server clock (ServerTime): a box starts opening only
// while the server time is known and its time left is counted against it.
// The free box runs on the server clock where it is known (moving the
// device clock back and forth then stacks nothing), on the device's time of
// day; else on the device clock (LocalTime).
//
// The device clock can be set by the player, and a fetched server time can
// be earlier than the last one: a free-box anchor in the future is pulled
// back to now (so the stack is never negative and the next box is at most
// one period away), and an opening box never has more time left than its
// whole opening time.
//
// The backend is a part of the player settings (LootBoxesBackend::Of); slots
// are LootBoxSpace views that read their slot record afresh every time.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "src/economy/LootBoxesDB.h"
#include "src/economy/SingleCurrencyPrice.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/records/save/SaveRecords.h"

class TimeProvider;
class LootBoxesBackend;

// A view of one box slot.
class LootBoxSpace {
 public:
  using SlotRecord = ProtoModels::LootCratesModel::LootSpace;

  LootBoxesBackend* backend = nullptr;
  int index = 0;

  LootBoxSpace(LootBoxesBackend* backend_, int index_) : backend(backend_), index(index_) {}

  SlotRecord& model() const;
  int boxType() const { return model().boxType; }
  int subtype() const { return model().subtype; }
  int season() const { return model().season; }
  bool isOccupied() const { return model().isOccupied; }
  bool useServerTime() const { return model().useServerTime; }
  bool isOpening() const { return isOccupied() && model().isOpening; }
  bool isOpened() const { return isOccupied() && model().isOpened; }
  // The server clock (nullptr while the process shuts down).
  TimeProvider* timeProvider() const;
  engine::DateTime Now() const;

  LootBoxesDB::BoxDescriptor* GetBox(LootBoxesDB& boxesDB) const;
  bool IsFreeToOpen(LootBoxesDB& boxesDB) const;
  void PlaceBoxInSpace(int boxType, int subtype, int season, bool isOnline, bool incrementGiven);
  // Only one box opens at a time.
  bool CanStartOpening(LootBoxesDB& boxesDB) const;
  // Starts (or restarts) the timer while the server time is known.
  void StartOpeningBox();
  // Empties the slot (type, subtype and season stay in the record).
  void OpenBox();
  void HurryUpTime();

  // 100 hours for a box type the catalogue does not know.
  engine::TimeSpan TotalDurationToOpen(LootBoxesDB& boxesDB) const;
  // Negative once the time has passed; the whole duration while the server
  // time is unknown, and never more than it.
  engine::TimeSpan TimeLeftTillOpen(LootBoxesDB& boxesDB) const;
  // Marks the slot opened (and saves) once less than a second is left.
  bool IsReadyToOpen(LootBoxesDB& boxesDB);

  // Open-now prices, in xadollars.
  SingleCurrencyPrice CurrentPriceToOpen(LootBoxesDB& boxesDB) const;
  static SingleCurrencyPrice PriceForTime(const LootBoxesDB& boxesDB, engine::TimeSpan timeLeft);
  SingleCurrencyPrice PriceForSpeedUpTime(LootBoxesDB& boxesDB) const {
    return PriceForTime(boxesDB, TimeLeftTillOpen(boxesDB));
  }

  // The contents as a screen describes them: the variation that opening
  // this slot really draws (its own subtype, as CreateLootArguments passes
  // it) at the slot's season, with the ranges a draw can give.
  LootBoxesDB::BoxDescriptor::ContentsDescription DescribeContents(LootBoxesDB& boxesDB) const;

  // The second generator for this slot; an empty loot for an unknown box.
  LootBoxesDB::Loot CreateLoot(BocceBallsDB& ballsDB, LootBoxesDB& boxesDB) const;
};

class LootBoxesBackend : public XaPlayerSettingsPart {
 public:
  using Model = ProtoModels::LootCratesModel;
  using LootBoxSpace = ::LootBoxSpace;

  // A view of one drop-progress record.
  class LootBoxProgress {
   public:
    int boxType = 0, boxSubtype = 0, season = 0;
    LootBoxesBackend* backend = nullptr;
    bool isBoxTypeProgress = false;

    Model::LootBoxProgress& model() const;
    float cumulativeNewChance() const { return model().cumulativeNewChance; }
    int numTimesGiven() const { return model().numTimesGiven; }
    float rareCardsSubcount() const { return model().rareCardsSubcount; }
    float epicCardsSubcount() const { return model().epicCardsSubcount; }
    // Each stores and saves.
    void SetCumulativeNewChance(float value);
    void SetNumTimesGiven(int value);
    void SetRareCardsSubcount(float value);
    void SetEpicCardsSubcount(float value);
  };

  explicit LootBoxesBackend(XaPlayerSettings& settings);

  // The box slots of these settings (made on first use).
  static LootBoxesBackend& Of(XaPlayerSettings& settings);
  // The player settings singleton's; nullptr while there are none.
  static LootBoxesBackend* instance();

  std::vector<std::unique_ptr<LootBoxSpace>> spaces;  // only grows
  engine::Event<void()> onAddedToSpace;
  XaPlayerSettings* player = nullptr;

  void Reload(XaPlayerSettings& settings) { player = &settings; }
  // The save's record, made (and saved) when the save has none.
  Model& model();
  bool Save();

  // The most extra slots a save may hold; a count outside 0 .. this is
  // refused as corrupt (logged) and adds none.
  static constexpr int kMaxAdditionalSpaces = 64;
  int TotalNumberOfSpaces(const LootBoxesDB& boxesDB);
  // Grows the views to TotalNumberOfSpaces (saving when it grew).
  std::vector<LootBoxSpace*> LootSpaces(const LootBoxesDB& boxesDB);
  // The slot record at the index, made with the ones before it (saving).
  Model::LootSpace& GetSpace(int index);
  LootBoxSpace* FirstFreeSpace(const LootBoxesDB& boxesDB);
  bool IsThereAnyFreeSpace(const LootBoxesDB& boxesDB) { return FirstFreeSpace(boxesDB) != nullptr; }
  LootBoxSpace* FirstBoxReadyToOpen(LootBoxesDB& boxesDB);
  bool IsAnyLootBoxReadyToOpen(LootBoxesDB& boxesDB) { return FirstBoxReadyToOpen(boxesDB) != nullptr; }
  LootBoxSpace* SpaceThatHasOpeningBox(LootBoxesDB& boxesDB);
  const LootBoxesDB::BoxDropRates::Box* GetNextBox(const LootBoxesDB& boxesDB);
  void IncrementNumberOfBoxesGiven();  // the caller saves

  int highestSeasonReached();
  void SetHighestSeasonReached(int value);  // saves
  Model::LootboxSpeedType speedType();
  void SetSpeedType(Model::LootboxSpeedType value);  // saves

  // --- the free box (server clock where known, else device clock)
  TimeProvider* freeBoxTimeProvider() const;
  // 0 .. stackSizeForFreeBox.
  int StackedFreeBoxes(const LootBoxesDB& boxesDB);
  engine::TimeSpan TimeLeftTillFreeBox(const LootBoxesDB& boxesDB);
  // Books one stacked box (the caller checks that one is stacked).
  void OnFreeBoxGiven(const LootBoxesDB& boxesDB);

  // --- the progress box (server clock; nothing in the game calls it)
  TimeProvider* progressBoxTimeProvider() const;
  int progressBoxProgress();
  void SetProgressBoxProgress(int value);
  int progressBoxesOpenedLast24Hours();
  void SetProgressBoxesOpenedLast24Hours(int value);
  void ResetProgressBox();
  void OnProgressBoxGiven(const LootBoxesDB& boxesDB);
  bool MarkWinChestAvailableTime();
  engine::TimeSpan timeLeftTillProgressBoxAvailable();
  bool IsProgressBoxAvailable(const LootBoxesDB& boxesDB);
  bool IsProgressBoxProgressAchieved(const LootBoxesDB& boxesDB);
  bool IsProgressBoxBlockedByTime(const LootBoxesDB& boxesDB);
  // 0 while the catalogue asks for no points.
  int StackedProgressBoxes(const LootBoxesDB& boxesDB);
  int ProgressBoxStackSize(const LootBoxesDB& boxesDB) { return StackedProgressBoxes(boxesDB); }
  int ProgressBoxMaxStack(const LootBoxesDB& boxesDB) { return boxesDB.stackSizeForProgressBox; }
  int ProgressBoxTotalMax(const LootBoxesDB& boxesDB) {
    return boxesDB.stackSizeForProgressBox * boxesDB.toCollectForProgressBox;
  }
  int ProgressBoxMaxProgress(const LootBoxesDB& boxesDB) { return boxesDB.toCollectForProgressBox; }
  int ProgressBoxSingleBoxProgress(const LootBoxesDB& boxesDB);

  // --- drop progress (the precise loot rules)
  LootBoxProgress GetLootBoxProgress(int boxType, int boxSubtype, int season);
  LootBoxProgress GetLootBoxProgressPerType(int boxType, int boxSubtype, int season);
  Model::LootBoxProgress& GetProgressModel(int boxType, int boxSubtype, int season);
  Model::LootBoxProgress& GetProgressModelPerType(int boxType, int boxSubtype);
  void ResetLootBoxProgress();

 private:
  ProtoModels::PlayerModel& playerModel();
  // The free-box anchor, pulled back to now (and saved) when it lies ahead
  // of the free box's clock.
  int64_t FreeBoxAnchor();
  // The free box's clock: the server's where it is known (plus the
  // device's time-zone offset), else the device's.
  engine::DateTime FreeBoxNow() const;
  // Detached settings in tests and tools may have no loaded save.
  std::unique_ptr<ProtoModels::PlayerModel> fallback_;
};
