/*
 * Ties the match slots to their saved entries and to the balls of a catalogue. GetUsedCards does
 * the work: it grows both lists to the slot count, resolves the saved ids and fills the slots left
 * over. The two queries below it go through it, so merely asking can write the save. Init has to
 * bind a portfolio first; without one the slot list comes back empty.
 */
#include "src/balls/SavedCard.h"

#include "engine/core/Log.h"

void SavedCard::Card::Init(SavedCard* owner, ProtoModels::CardsProtfolio::Card* entry) {
  savedCards = owner;
  card = entry;
}

void SavedCard::Card::SetBall(BocceBallsDB::Ball* newBall) {
  ball = newBall;
  if (card) {
    card->cardId = newBall ? newBall->name : std::string();
    card->isSet = true;
  }
  if (savedCards) savedCards->Save();
}

void SavedCard::Init(ProtoModels::CardsProtfolio* portfolio, std::function<void()> save) {
  cardsProtfolio = portfolio;
  onSave = std::move(save);
}

records::StableList<ProtoModels::CardsProtfolio::Card>* SavedCard::cardsModels() {
  return cardsProtfolio ? &cardsProtfolio->selectedCards : nullptr;
}

void SavedCard::Save() {
  if (onSave) onSave();
}

const std::vector<std::unique_ptr<SavedCard::Card>>& SavedCard::GetUsedCards(BocceBallsDB& db) {
  auto* models = cardsModels();
  usedBalls.clear();
  if (!models) {
    engine::Log::Error("The selected balls are not bound to a save");
    usedCards.clear();
    return usedCards;
  }
  const int n = db.ballSlotsCount();
  // The first pass collects the balls of all valid slots before any slot is filled. With A in slot
  // 0, nothing in slot 1 and B in slot 2, the pick for slot 1 is told of both A and B.
  for (int a = 0; a < n; ++a) {
    if (int(usedCards.size()) <= a) usedCards.push_back(std::make_unique<Card>());
    if (int(models->size()) <= a) models->push_back({});  // saved with the next save
    auto& entry = (*models)[size_t(a)];
    if (entry.isSet) {
      if (BocceBallsDB::Ball* b = db.GetBall(entry.cardId.value_or(""))) {
        usedBalls.push_back(b);
      } else {
        entry.isSet = false;
      }
    }
    // The slot keeps this address while later rounds append, so the list must not move its
    // elements.
    usedCards[size_t(a)]->Init(this, &entry);
  }
  // Only the slot objects are trimmed; surplus saved entries stay in the portfolio.
  if (int(usedCards.size()) > n) usedCards.resize(size_t(std::max(0, n)));

  // The slots filled here are one change: one save for all of them.
  bool filled = false;
  for (size_t i = 0; i < usedCards.size(); ++i) {
    Card& slot = *usedCards[i];
    slot.card->index = int32_t(i);
    if (!slot.card->isSet) {
      BocceBallsDB::Ball* free = db.GetNextFreeBall(usedBalls);
      if (!free) {
        // A catalogue without playing balls cannot fill a slot.
        engine::Log::Error("No playing ball to fill slot " + std::to_string(i));
        slot.ball = nullptr;
        continue;
      }
      slot.card->isSet = true;
      slot.card->cardId = free->name;
      // Each pick joins the list at once, so that the next empty slot is not offered the same
      // ball.
      usedBalls.push_back(free);
      filled = true;
    }
    slot.ball = db.GetBall(slot.card->cardId.value_or(""));
  }
  if (filled) Save();
  return usedCards;
}

SavedCard::Card* SavedCard::GetUsedCardForBall(BocceBallsDB& db, const BocceBallsDB::Ball* ball) {
  for (const auto& slot : GetUsedCards(db))
    if (slot->ball == ball) return slot.get();
  return nullptr;
}

std::vector<BallIdAndLevel> SavedCard::GetBallAndLevels(BocceBallsDB& db) {
  std::vector<BallIdAndLevel> out;
  // An empty collection to read from when none is bound; it has to live as long as the loop that
  // uses the reference.
  CardsData none;
  CardsData& cards = cardsData ? *cardsData : none;
  for (const auto& slot : GetUsedCards(db))
    if (slot->ball) out.push_back({slot->ball->name, slot->ball->levelIndex(cards)});
  return out;
}
