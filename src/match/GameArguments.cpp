/*
 * Looks up a match's physics world and players; the searches by id skip null entries in the list.
 */
#include "src/match/GameArguments.h"

#include <stdexcept>

#include "engine/physics/Conversion.h"

engine::physics::World* GameArguments::PhysicsWorld() const {
  return physicsWorld ? physicsWorld : engine::physics::DefaultWorld();
}

BoccePlayer* GameArguments::GetPlayer(int index) const {
  if (index < 0 || index >= static_cast<int>(players.size()))
    throw std::out_of_range("GameArguments::GetPlayer: no player at index " + std::to_string(index));
  return players[static_cast<size_t>(index)].get();
}

BoccePlayer* GameArguments::GetPlayer(const std::string& playerId) const {
  for (const auto& p : players)
    if (p && p->data.playerId == playerId) return p.get();
  return nullptr;
}

// List order decides when several players differ: for ids A, B and C, excluding B gives A. With
// two distinct ids it gives the opponent.
BoccePlayer* GameArguments::GetOtherPlayer(const std::string& playerId) const {
  for (const auto& p : players)
    if (p && p->data.playerId != playerId) return p.get();
  return nullptr;
}
