#pragma once
// The player's ball cards over the save: for each ball the cards held and
// the level reached. Nothing is copied: every read and write goes to the
// save record `CardData`, and every change is saved at once through the
// save callback the player settings give. The ball definitions' progress
// operations are handed the collection to read (the settings own the
// player's).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "src/records/save/SaveRecords.h"

class CardsData {
 public:
  // Names one saved entry (does not hold it).
  struct Card {
    CardsData* cData = nullptr;
    std::string id;
    Card() = default;
    Card(CardsData* cData_, std::string id_) : cData(cData_), id(std::move(id_)) {}

    // The saved entry, or null when the id has none.
    ProtoModels::CardData::Card* card() const;
    // 0 for an id with no entry.
    int level() const;
    int cardCount() const;
    // Write the field, then save. No limits: the ball's operations compute them.
    void SetLevel(int value);
    void SetCardCount(int value);
  };

  std::unordered_map<std::string, ProtoModels::CardData::Card*> cardMap;
  ProtoModels::CardData* cardData = nullptr;
  std::function<void()> onSave;

  // Binds to the model's card record (created when missing, not saved) and
  // rebuilds the map. A list holding an id twice maps it to its first entry.
  void Reinit(ProtoModels::PlayerModel& player, std::function<void()> onSave);
  ProtoModels::CardData::Card* ProtoCard(const std::string& id) const;
  // Appends {id, level 0, no cards} when missing; saved with the next save.
  Card GetOrCreate(const std::string& id);
  void Save();

 private:
  std::unique_ptr<ProtoModels::CardData> unboundCardData_;
};
