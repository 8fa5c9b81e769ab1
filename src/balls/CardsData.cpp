/*
 * Reads and writes the player's saved cards by id, through a map that points straight into the
 * save's list. Reinit binds the record and the save callback and builds the map; GetOrCreate hands
 * out handles that hold only the collection and an id. A handle looks its entry up again on each
 * use, so it can outlast a rebind, and its setters write the field before they call Save.
 */
#include "src/balls/CardsData.h"

#include "engine/core/Log.h"

ProtoModels::CardData::Card* CardsData::Card::card() const { return cData ? cData->ProtoCard(id) : nullptr; }

int CardsData::Card::level() const {
  const auto* c = card();
  return c ? c->level : 0;
}

int CardsData::Card::cardCount() const {
  const auto* c = card();
  return c ? c->cardCount : 0;
}

void CardsData::Card::SetLevel(int value) {
  auto* c = card();
  if (!c) {
    engine::Log::Error("No saved card \"" + id + "\" to set the level of");
    return;
  }
  c->level = value;
  cData->Save();
}

void CardsData::Card::SetCardCount(int value) {
  auto* c = card();
  if (!c) {
    engine::Log::Error("No saved card \"" + id + "\" to set the card count of");
    return;
  }
  c->cardCount = value;
  cData->Save();
}

void CardsData::Reinit(ProtoModels::PlayerModel& player, std::function<void()> save) {
  onSave = std::move(save);
  if (!player.cardData) player.cardData.emplace();
  cardData = &*player.cardData;
  // The old pointers lead into the record bound before. Entries made while unbound are not carried
  // over.
  cardMap.clear();
  for (auto& c : cardData->cards) {
    // An entry without an id cannot be asked for; the first of a repeated id wins.
    if (c.id) cardMap.emplace(*c.id, &c);
  }
}

ProtoModels::CardData::Card* CardsData::ProtoCard(const std::string& id) const {
  auto it = cardMap.find(id);
  return it == cardMap.end() ? nullptr : it->second;
}

CardsData::Card CardsData::GetOrCreate(const std::string& id) {
  if (!ProtoCard(id)) {
    if (!cardData) {
      // Not bound to a model yet: keep the entries in memory until Reinit.
      unboundCardData_ = std::make_unique<ProtoModels::CardData>();
      cardData = unboundCardData_.get();
    }
    ProtoModels::CardData::Card entry;
    entry.id = id;
    cardData->cards.push_back(entry);
    // Points at the element in the list, not at the local copy, so appending must leave earlier
    // elements where they are.
    cardMap[id] = &cardData->cards.back();
  }
  return Card(this, id);
}

void CardsData::Save() {
  if (onSave) onSave();
}
