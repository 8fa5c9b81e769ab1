#pragma once
// The balls the player has put into the match slots, over the save record
// `CardsProtfolio`: which balls go into a match and in which order. Every
// change is saved at once through the save callback the settings give.
#include <functional>
#include <memory>
#include <vector>

#include "src/balls/BocceBallsDB.h"
#include "src/records/save/SaveRecords.h"

class SavedCard {
 public:
  // One slot.
  class Card {
   public:
    ProtoModels::CardsProtfolio::Card* card = nullptr;  // the saved entry
    SavedCard* savedCards = nullptr;
    BocceBallsDB::Ball* ball = nullptr;  // resolved by GetUsedCards

    void Init(SavedCard* owner, ProtoModels::CardsProtfolio::Card* entry);
    // Puts the ball into the slot and saves. A ball already in another slot
    // is the caller's concern (the collection screen swaps the two).
    void SetBall(BocceBallsDB::Ball* newBall);
  };

  std::function<void()> onSave;
  ProtoModels::CardsProtfolio* cardsProtfolio = nullptr;
  // The collection the slots' levels are read from: the settings bind
  // their own. Unbound, every ball reads level 0.
  CardsData* cardsData = nullptr;
  BocceBallsDB::BallList usedBalls;            // rebuilt by every GetUsedCards
  std::vector<std::unique_ptr<Card>> usedCards;  // one per slot, kept between calls

  void Init(ProtoModels::CardsProtfolio* portfolio, std::function<void()> onSave);
  // The portfolio's slot list (created empty when absent). Null while no
  // portfolio is bound.
  records::StableList<ProtoModels::CardsProtfolio::Card>* cardsModels();
  void Save();

  // The slot list for a catalogue: ballSlotsCount slots, empty or unknown
  // ones filled with the next free playing ball and saved (one save for all
  // the slots filled). The same list object on every call.
  const std::vector<std::unique_ptr<Card>>& GetUsedCards(BocceBallsDB& db);
  Card* GetUsedCardForBall(BocceBallsDB& db, const BocceBallsDB::Ball* ball);
  std::vector<BallIdAndLevel> GetBallAndLevels(BocceBallsDB& db);
};
