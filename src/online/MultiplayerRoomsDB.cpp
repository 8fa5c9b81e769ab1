/*
 * Holds the room catalogue, and settles what a match costs and earns in the room where it is
 * played. FromJson fills the owned list, and rooms() and nonEditorRooms() link each room to the
 * catalogue before handing out pointers. A match runs through HookToGameArgumentsCallbacks:
 * OnMatchStart takes the fee and the trophies for a loss up front, and OnMatchEnd undoes that,
 * leaves it or replaces it with the win. Progress lives in the player settings, looked up by room
 * id, while the room itself keeps only the state of the running match.
 */
#include "src/online/MultiplayerRoomsDB.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scenefile/Assets.h"
#include "src/content/MainConfig.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/foundation/Xa.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

namespace {

using RoomData = ProtoModels::MultiplayerRoomsData::MultiplayerRoomData;

// Gives every caller the same message form, such as "rooms catalogue: room 2: has no id".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument("rooms catalogue: " + where + ": " + what);
}

// A missing or null key keeps the default already in out. The JSON library's own exception becomes
// the invalid_argument that the rest of the loading throws, with the room and key named.
template <class T>
void ReadField(const nlohmann::json& room, const char* key, T& out, const std::string& where) {
  auto it = room.find(key);
  if (it == room.end() || it->is_null()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    Fail(where, std::string("\"") + key + "\" has the wrong type");
  }
}

SingleCurrencyPrice ReadPrice(const nlohmann::json& room, const char* key, const std::string& where) {
  auto it = room.find(key);
  if (it == room.end() || it->is_null()) return SingleCurrencyPrice();
  try {
    return SingleCurrencyPrice::FromJson(*it);
  } catch (const std::invalid_argument& e) {
    Fail(where + " " + key, e.what());
  }
}

XaPlayerSettings* Settings() { return XaPlayerSettings::instance(); }

}  // namespace

// ---------------------------------------------------------------- room

void MultiplayerRoomsDB::Room::GiveNextBox(XaPlayerSettings& settings, const GameArguments& ga,
                                           GameArguments::Winnings& winnings) const {
  // Each lookup can come back empty, and the win then goes on without a box: winnings.box is left
  // as it was.
  LootBoxesDB* boxesDB = ga.mainConfig ? LootBoxesDB::Of(*ga.mainConfig) : nullptr;
  if (!boxesDB) return;
  LootBoxesBackend& boxes = LootBoxesBackend::Of(settings);
  LootBoxSpace* space = boxes.FirstFreeSpace(*boxesDB);
  if (!space) return;  // every slot is taken: no box
  const LootBoxesDB::BoxDropRates::Box* next = boxes.GetNextBox(*boxesDB);
  if (!next) return;
  // The box goes into the space first, because the descriptor for the win screen is then read back
  // from that space.
  next->PlaceInSpace(*space, lootSeason_);
  // The catalogue outlives the win screen that shows the descriptor.
  if (LootBoxesDB::BoxDescriptor* box = space->GetBox(*boxesDB))
    winnings.box = BoxDescriptorHandle(std::shared_ptr<const void>(), box);
}

// Copies the art database pointer, so a change to the catalogue's artSceneDB reaches the room only
// with the next Init, which both list getters run.
void MultiplayerRoomsDB::Room::Init(MultiplayerRoomsDB* db) {
  roomsDb = db;
  artSceneDB_ = db ? db->artSceneDB : nullptr;
}

ArtSceneDB::ArtSceneDef* MultiplayerRoomsDB::Room::artSceneDef() const {
  return artSceneDB_ ? artSceneDB_->Get(artSceneName) : nullptr;
}

std::string MultiplayerRoomsDB::Room::serverRoomName() const {
  // A name that is empty or only whitespace falls back to the id. The cast to unsigned char is
  // needed because isspace is undefined for negative values.
  std::string name = Xa::HasText(std::string_view(serverRoomName_)) &&
                             std::any_of(serverRoomName_.begin(), serverRoomName_.end(),
                                         [](unsigned char c) { return !std::isspace(c); })
                         ? serverRoomName_
                         : id;
  // The parts are joined without a separator: id "ice", token "B", art "Rink" and version "2" give
  // "iceBRink2". Clients that differ in token or art version therefore ask for different server
  // rooms.
  if (Xa::HasText(std::string_view(gameConfigToken_))) name += gameConfigToken_;
  if (const ArtSceneDB::ArtSceneDef* art = artSceneDef()) name += art->name + art->version;
  return name;
}

// Null without player settings, so each user of the result checks it; the getters then report not
// played, not seen and no trophies.
RoomData* MultiplayerRoomsDB::Room::data() const {
  XaPlayerSettings* settings = Settings();
  return settings ? settings->DataForRoom(id) : nullptr;
}

bool MultiplayerRoomsDB::Room::isPlayed() const {
  const RoomData* d = data();
  return d && d->timesPlayed > 0;
}

bool MultiplayerRoomsDB::Room::isSeenUnlocked() const {
  const RoomData* d = data();
  return d && d->seenUnlocked;
}

void MultiplayerRoomsDB::Room::setSeenUnlocked(bool seen) {
  if (RoomData* d = data()) {
    d->seenUnlocked = seen;
    Save();
  }
}

int32_t MultiplayerRoomsDB::Room::wonTrophyCount() const {
  const RoomData* d = data();
  return d ? d->trophiesWon : 0;
}

void MultiplayerRoomsDB::Room::Save() const {
  if (XaPlayerSettings* settings = Settings()) settings->Save();
}

void MultiplayerRoomsDB::Room::MarkThisRoomAsLastPlayed() {
  XaPlayerSettings* settings = Settings();
  if (!settings || !settings->roomDataBackend()) return;
  settings->roomDataBackend()->lastRoomPlayedName = id;
  Save();
}

// A free room can be entered even when there is no wallet.
bool MultiplayerRoomsDB::Room::CanPayFee() const {
  WalletManager* wallet = WalletManager::instance();
  return fee.isFree() || (wallet && wallet->CanBuyItemWithPrice(fee));
}

// Both callbacks keep a pointer to this room, so the catalogue must outlive the match. The start
// callback drops the bool result; a refused start is remembered in started_ instead.
void MultiplayerRoomsDB::Room::HookToGameArgumentsCallbacks(GameArguments& ga) {
  ga.onMatchStart = [this](GameArguments* args) { OnMatchStart(args); };
  ga.onMatchEnd = GameArguments::MatchEndDelegate(this, &Room::OnMatchEnd);
}

bool MultiplayerRoomsDB::Room::OnMatchStart(GameArguments* ga) {
  // Reset before the first early return, so that a refused start cannot leave the previous match's
  // state for OnMatchEnd to settle.
  started_ = false;
  feePaidAtStart_ = 0;
  XaPlayerSettings* settings = Settings();
  RoomData* d = data();
  if (!settings || !d || !ga) return false;
  if (!CanPayFee()) {
    engine::Log::Error("Room " + id + ": the fee of " + std::to_string(fee.cost) +
                       " cannot be paid; the match does not start");
    return false;
  }
  if (!fee.isFree()) {
    // No null check is needed: for a fee that is not free, CanPayFee above returns true only with
    // a wallet.
    WalletManager* wallet = WalletManager::instance();
    const int64_t before = wallet->CurrencyCount(fee.currency);
    // A refused payment is logged by the wallet; what was taken is what a
    // cancelled match gives back.
    (void)wallet->BuyItem(fee);
    // Measured, not assumed: a balance going from 100 to 70 records 30, and a refused payment
    // records 0.
    feePaidAtStart_ = before - wallet->CurrencyCount(fee.currency);
  }
  d->timesPlayed += 1;
  // Must come before the deduction below, since both a cancel and a win count from this number.
  ga->roomTrophiesAtStart = d->trophiesWon;
  settings->roomDataBackend()->lastRoomPlayedName = id;
  LootBoxesBackend& boxes = LootBoxesBackend::Of(*settings);
  if (boxes.highestSeasonReached() < lootSeason_) boxes.SetHighestSeasonReached(lootSeason_);
  // losesTrophy is added, so a loss is a negative number: 20 with -5 becomes 15, and 3 with -5
  // stops at 0. Taking it now means a match that never reports an end counts as lost.
  d->trophiesWon = std::max(0, d->trophiesWon + losesTrophy);
  started_ = true;
  Save();
  return true;
}

std::shared_ptr<GameArguments::Winnings> MultiplayerRoomsDB::Room::OnMatchEnd(const MatchEndArguments& end) {
  // The result is never null; the early return below still carries the prize and season, but
  // credits nothing.
  auto winnings = std::make_shared<GameArguments::Winnings>();
  *winnings->prize = prize;
  winnings->season = lootSeason_;
  XaPlayerSettings* settings = Settings();
  RoomData* d = data();
  ProtoModels::MultiplayerRoomsData* all = settings ? settings->roomDataBackend() : nullptr;
  WalletManager* wallet = WalletManager::instance();
  // A match whose start was refused has nothing to settle.
  if (!started_ || !d || !all || !end.gameArguments) return winnings;
  // Cleared before settling, so a second end report for the same match pays nothing more.
  started_ = false;
  const GameArguments& ga = *end.gameArguments;
  switch (end.endType) {
    case MatchEndArguments::EndType::Cancel:
      // A cancel takes back the trophies, the fee and the play count. The win streaks are left
      // alone, and the last played room and highest season stay as the start set them.
      d->trophiesWon = ga.roomTrophiesAtStart;
      if (feePaidAtStart_ > 0 && wallet)
        wallet->RestoreCurrency(fee.currency, wallet->CurrencyCount(fee.currency) + feePaidAtStart_);
      d->timesPlayed = std::max(0, d->timesPlayed - 1);
      break;
    case MatchEndArguments::EndType::Lost:
      // The trophies were already taken at the start, so only the streaks of this room and of all
      // rooms are reset.
      d->wonGamesInRow = 0;
      all->wonGamesInRow = 0;
      break;
    case MatchEndArguments::EndType::Won:
      if (wallet && !prize.isFree()) wallet->AddCurrency(prize);
      // Counts from the number before the start deduction: 20 at the start with winTrophy 8 gives
      // 28, not 23. With maxTrophy 25 it stops at 25.
      d->trophiesWon = std::min(maxTrophy, ga.roomTrophiesAtStart + winTrophy);
      // The best count never goes down, and it must be taken after the new count is set.
      d->maxTrophiesWon = std::max(d->maxTrophiesWon, d->trophiesWon);
      d->wonGames += 1;
      d->wonGamesInRow += 1;
      d->maxWonGameInRow = std::max(d->maxWonGameInRow, d->wonGamesInRow);
      GiveNextBox(*settings, ga, *winnings);
      all->wonGamesInRow += 1;
      all->maxWonGameInRow = std::max(all->maxWonGameInRow, all->wonGamesInRow);
      // Only coins count as coins won.
      if (prize.currency == CurrencyType::coins && prize.cost > 0) all->totalCoinsWon += prize.cost;
      break;
  }
  feePaidAtStart_ = 0;
  // Evaluated after the settlement, so a prize just won can pay the next fee, and a room this win
  // unlocked but the player has not seen turns the offer off.
  winnings->showNextMatch = CanPayFee() && (!roomsDb || roomsDb->FirstNewRoom() == nullptr);
  Save();
  return winnings;
}

// ---------------------------------------------------------------- catalogue

MultiplayerRoomsDB* MultiplayerRoomsDB::Of(const MainConfig& config) {
  // A config whose roomsDB is absent or of another type gives null. The config's art database is
  // only a fallback for a catalogue that has none yet.
  auto* db = dynamic_cast<MultiplayerRoomsDB*>(config.roomsDB.Get());
  if (!db) return nullptr;
  if (!db->artSceneDB) db->artSceneDB = config.artDB();
  return db;
}

const std::vector<MultiplayerRoomsDB::Room*>& MultiplayerRoomsDB::rooms() {
  // The same vector is refilled on each call, so don't call this, or GetRoomById, LastRoomPlayed
  // or MaxPlayedPlayerSeason, while looping over an earlier result.
  rooms_view_.clear();
  for (auto& room : rooms_) {
    room->Init(this);
    rooms_view_.push_back(room.get());
  }
  return rooms_view_;
}

const std::vector<MultiplayerRoomsDB::Room*>& MultiplayerRoomsDB::nonEditorRooms() {
  nonEditorRooms_.clear();
  for (auto& room : rooms_) {
    room->Init(this);
    if (!room->isOnlyForEditor) nonEditorRooms_.push_back(room.get());
  }
  return nonEditorRooms_;
}

MultiplayerRoomsDB::Room* MultiplayerRoomsDB::GetRoomById(const std::string& id) {
  for (Room* room : rooms())
    if (room->id == id) return room;
  return nullptr;
}

// The first room stands in when there is no save, no last room, or one whose id has left the
// catalogue. Null means the catalogue is empty.
MultiplayerRoomsDB::Room* MultiplayerRoomsDB::LastRoomPlayed() {
  const std::vector<Room*>& all = rooms();
  if (all.empty()) return nullptr;
  XaPlayerSettings* settings = Settings();
  ProtoModels::MultiplayerRoomsData* data = settings ? settings->roomDataBackend() : nullptr;
  if (data && data->lastRoomPlayedName)
    for (Room* room : all)
      if (room->id == *data->lastRoomPlayedName) return room;
  return all.front();
}

// Returns the first room in catalogue order whose trophy lock is reached but not yet marked as
// seen. Rooms without a lock never count as new, and setSeenUnlocked(true) takes a room out of
// this search.
MultiplayerRoomsDB::Room* MultiplayerRoomsDB::FirstNewRoom() {
  const LockCondition::LockOpenArgs args = LockCondition::LockOpenArgs::Create(nullptr);
  for (Room* room : nonEditorRooms())
    if (room->lockCondition.lockType == LockCondition::LockType::Trophies &&
        room->lockCondition.count <= args.totalTrophyCount && !room->isSeenUnlocked())
      return room;
  return nullptr;
}

int32_t MultiplayerRoomsDB::MaxPlayedPlayerSeason() {
  int32_t season = 0;
  for (Room* room : rooms())
    if (room->isPlayed()) season = std::max(season, room->lootSeason());
  return season;
}

void MultiplayerRoomsDB::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("rooms catalogue: must be a JSON object");
  // Destroys the rooms loaded before, so pointers handed out earlier end here. If a later entry
  // throws, the list holds just the entries read before it.
  rooms_.clear();
  if (auto art = json.find("artSceneDB"); art != json.end() && art->is_object() && art->contains("asset") &&
                                          (*art)["asset"].is_string())
    if (engine::AssetResolver* assets = engine::AssetContext::Current())
      artSceneDB = assets->LoadAsset<ArtSceneDB>((*art)["asset"].get<std::string>());
  auto list = json.find("rooms");
  if (list == json.end()) return;
  if (!list->is_array()) throw std::invalid_argument("rooms catalogue: \"rooms\" must be a list");
  for (const nlohmann::json& r : *list) {
    // Until the id is known, the message names the entry by its position from zero: the third is
    // "room 2".
    const std::string where = "room " + std::to_string(rooms_.size());
    if (!r.is_object()) Fail(where, "must be an object");
    auto room = std::make_unique<Room>();
    ReadField(r, "id", room->id, where);
    if (!Xa::HasText(std::string_view(room->id))) Fail(where, "has no id");
    // Ids must be unique because saved progress and GetRoomById find a room by id alone.
    for (const auto& other : rooms_)
      if (other->id == room->id) Fail("room " + room->id, "the id is used twice");
    const std::string named = "room " + room->id;
    ReadField(r, "displayName", room->displayName, named);
    ReadField(r, "rulesText", room->rulesText, named);
    ReadField(r, "artSceneName", room->artSceneName, named);
    ReadField(r, "serverRoomName_", room->serverRoomName_, named);
    ReadField(r, "lootSeason_", room->lootSeason_, named);
    ReadField(r, "isOnlyForEditor", room->isOnlyForEditor, named);
    ReadField(r, "displaySprite_", room->displaySprite_, named);
    ReadField(r, "gameConfigToken_", room->gameConfigToken_, named);
    room->fee = ReadPrice(r, "fee", named);
    room->prize = ReadPrice(r, "prize", named);
    ReadField(r, "losesTrophy", room->losesTrophy, named);
    ReadField(r, "winTrophy", room->winTrophy, named);
    ReadField(r, "maxTrophy", room->maxTrophy, named);
    // The win settlement caps trophies with this value, so a negative one would push the count
    // below zero.
    if (room->maxTrophy < 0) Fail(named, "\"maxTrophy\" below 0");
    if (auto lock = r.find("lockCondition"); lock != r.end() && !lock->is_null()) {
      if (!lock->is_object()) Fail(named, "\"lockCondition\" must be an object");
      int32_t type = 0;
      ReadField(*lock, "lockType", type, named + " lockCondition");
      // Checked while still a plain number, so the cast below yields only a named lock type.
      if (type != 0 && type != 1) Fail(named, "unknown lock type " + std::to_string(type));
      room->lockCondition.lockType = static_cast<LockCondition::LockType>(type);
      ReadField(*lock, "count", room->lockCondition.count, named + " lockCondition");
      if (room->lockCondition.count < 0) Fail(named, "a lock's count below 0");
    }
    // Added only after its last check, so a room that fails never enters the list.
    rooms_.push_back(std::move(room));
  }
}

void RegisterOnlineTypes() {
  // Makes repeated calls harmless: only the first one registers the type.
  static bool done = false;
  if (done) return;
  done = true;
  engine::AssetTypes::Register<MultiplayerRoomsDB>(MultiplayerRoomsDB::kTypeName);
}
