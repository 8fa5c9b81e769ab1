/*
 * Looks up avatars in a catalogue read from JSON. GetSprite, selectedAvatar and computerAvatar
 * fall back to the first entry when nothing matches, so the list order matters. The player's
 * choice is kept outside, behind the two functions in Store(), which all catalogues share.
 */
#include "src/content/AvatarsDB.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

AvatarsDB::PlayerAvatarStore& Store() {
  static AvatarsDB::PlayerAvatarStore store;
  return store;
}

}  // namespace

void AvatarsDB::SetPlayerAvatarStore(PlayerAvatarStore store) { Store() = std::move(store); }

AvatarsDB::Avatar* AvatarsDB::GetAvatar(const std::string& id) {
  for (Avatar& a : avatars)
    if (a.id == id) return &a;
  return nullptr;
}

std::string AvatarsDB::GetSprite(const std::string& id) {
  if (Avatar* a = GetAvatar(id)) return a->sprite;
  return avatars.empty() ? std::string() : avatars.front().sprite;
}

// The pointers aim into avatars, so they hold only until that list next changes.
const std::vector<AvatarsDB::Avatar*>& AvatarsDB::avatarsAvailableToPick() {
  avatarsAvailableToPick_.clear();
  for (Avatar& a : avatars)
    if (!a.isComputerAvatar) avatarsAvailableToPick_.push_back(&a);
  return avatarsAvailableToPick_;
}

AvatarsDB::Avatar* AvatarsDB::selectedAvatar() {
  if (Store().read)
    if (Avatar* a = GetAvatar(Store().read())) return a;
  return avatars.empty() ? nullptr : &avatars.front();
}

void AvatarsDB::SetSelectedAvatar(const Avatar* avatar) {
  if (!Store().write) {
    engine::Log::Warning("AvatarsDB: no player save is bound; the chosen avatar is not stored");
    return;
  }
  Store().write(avatar ? avatar->id : std::string());
}

AvatarsDB::Avatar* AvatarsDB::randomAvatar() {
  const auto& pickable = avatarsAvailableToPick();
  if (pickable.empty()) return nullptr;
  // Relies on Range leaving out its upper bound: three avatars give an index from 0 to 2.
  return pickable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pickable.size())))];
}

AvatarsDB::Avatar* AvatarsDB::computerAvatar() {
  for (Avatar& a : avatars)
    if (a.isComputerAvatar) return &a;
  return avatars.empty() ? nullptr : &avatars.front();
}

void AvatarsDB::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the avatar catalogue must be a JSON object");
  // The old list goes first, so an entry that throws leaves just those read before it.
  avatars.clear();
  if (auto it = json.find("avatars"); it != json.end()) {
    if (!it->is_array()) throw std::invalid_argument("\"avatars\" must be a list");
    for (const auto& a : *it) {
      if (!a.is_object()) throw std::invalid_argument("an avatar must be an object");
      Avatar avatar;
      // id is required and throws when missing; sprite may be missing or null, isComputerAvatar
      // only missing.
      avatar.id = a.at("id").get<std::string>();
      if (auto s = a.find("sprite"); s != a.end() && !s->is_null()) avatar.sprite = s->get<std::string>();
      if (auto c = a.find("isComputerAvatar"); c != a.end()) avatar.isComputerAvatar = c->get<bool>();
      avatars.push_back(std::move(avatar));
    }
  }
}
