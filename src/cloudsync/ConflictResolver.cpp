/*
 * Settles a cloud save that differs between the device and the server. Two entry points lead in:
 * OnConflict walks single conflicted files, ResolveConflict handles a whole save carried as
 * base64. Both first test whether each copy loads, then hand two loadable player saves to
 * MergePlayers, which picks the more advanced one as base and lets MergeSaves add what the other
 * gained since the last state both shared. That common state comes from CommonSave, and the
 * three-way arithmetic in Delta rests on it. The resolver itself is a shared instance, loaded on
 * demand from the settings asset that lists the files to synchronise.
 */
#include "src/cloudsync/ConflictResolver.h"

#include <limits>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/cloudsync/SyncFiles.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/foundation/XaDebug.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProfileConfig.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/WalletManager.h"
#include "src/records/save/SmallFileRecords.h"

using ProtoModels::PlayerModel;

namespace {

// A function-local static, so the reference is built on first use and does not depend on the
// initialisation order of other translation units.
engine::Ref<ConflictResolverBase>& Held() {
  static engine::Ref<ConflictResolverBase> held;
  return held;
}

// Runs during static initialisation and ties the base class's name to the concrete resolver, so
// that loading a ConflictResolverBase in instance() can create one.
const bool kRegistered = [] {
  engine::Resources::RegisterAssetType(engine::FullTypeName<ConflictResolverBase>(),
                                       [] { return std::unique_ptr<engine::SettingsAsset>(new ConflictResolverXaRallyport2015()); });
  return true;
}();

// Decoding alone is not enough: a record that decodes but writes back as zero bytes holds nothing
// and is refused. This keeps an empty save from being treated as a real copy in a conflict.
template <class T>
bool DecodesWithContent(engine::ByteView bytes) {
  if (bytes.empty()) return false;
  std::optional<T> record;
  if (!ProtoIO::LoadFromByteStream<T>(bytes, record)) return false;
  std::optional<engine::Bytes> again = ProtoIO::SerializeToByteArray<T>(&*record);
  return again && !again->empty();
}

std::optional<PlayerModel> DecodePlayer(engine::ByteView bytes) {
  if (!ConflictResolverBase::IsLoadableSave("player.bytes", bytes)) return std::nullopt;
  std::optional<PlayerModel> model;
  // The result needs no check, because IsLoadableSave has just decoded the same bytes as the same
  // type.
  ProtoIO::LoadFromByteStream<PlayerModel>(bytes, model);
  return model;
}

// Experience is stored in two fields; the larger one counts, so a save that filled only one of
// them still compares correctly.
std::int64_t Experience(const PlayerModel& m) { return std::max<std::int64_t>(m.rankExperienceLong, m.rankExperience); }
std::int64_t GamesPlayed(const PlayerModel& m) {
  // The first operand is widened to 64 bits, which makes the whole left-to-right sum 64-bit and
  // keeps large counters from overflowing.
  return std::int64_t{m.multiplayerWins} + m.multiplayerLoses + m.practiceModeGamesPlayed + m.aiGamesPlayed +
         m.passAndPlayGamesPlayed + m.arcadeGamesPlayed;
}

// Purchases are matched on all four fields together. Two purchases of the same product at
// different times therefore stay separate in the union that MergeSaves builds.
bool SamePurchase(const ProtoModels::InAppPurchaseDAO& a, const ProtoModels::InAppPurchaseDAO& b) {
  return a.productId == b.productId && a.timeUtc == b.timeUtc && a.receipt == b.receipt && a.coins == b.coins;
}

}  // namespace

// Returns the cached resolver, or loads it when none is held or the held one is no longer live. A
// failed load yields null and is tried again on the next call, so callers must check the result.
ConflictResolverBase* ConflictResolverBase::instance() {
  (void)kRegistered;
  engine::Ref<ConflictResolverBase>& held = Held();
  if (!held.IsLive()) {
    held = engine::Resources::Load<ConflictResolverBase>(kResourceName);
    if (!held.IsLive()) {
      engine::Log::Error("No CloudSync resolver defined");
      return nullptr;
    }
  }
  return held.Get();
}

void ConflictResolverBase::ResetInstance() { Held().Reset(); }

// The two known record files must decode to something with content; for other names, being
// non-empty is enough.
bool ConflictResolverBase::IsLoadableSave(const std::string& name, engine::ByteView bytes) {
  if (name == "player.bytes") return DecodesWithContent<PlayerModel>(bytes);
  if (name == "playerInventory.bytes") return DecodesWithContent<ProtoModels::OwnedItemsDAO>(bytes);
  return !bytes.empty();
}

// The old list is dropped before validation, so a throw part-way leaves only the names read so
// far. Without the filesToSync key the list stays empty, and OnConflict then writes no server file
// at all. An entry that is not a string makes get throw.
void ConflictResolverXaRallyport2015::FromJson(const nlohmann::json& json) {
  filesToSync.clear();
  if (!json.is_object()) throw std::invalid_argument("the conflict resolver must be an object");
  if (auto files = json.find("filesToSync"); files != json.end()) {
    if (!files->is_array()) throw std::invalid_argument("filesToSync must be a list of names");
    for (const auto& name : *files) {
      const std::string text = name.get<std::string>();
      // Only plain names can be synchronised: a listed name is also where
      // the server's bytes are written.
      if (!XaFileIOLocal::IsPlainName(text)) throw std::invalid_argument("filesToSync holds a name with a folder: " + text);
      filesToSync.push_back(text);
    }
  }
}

// Stages decide first and coins only break a tie. With 5 stages each and 120 remote coins against
// 100 local, the remote wins; with 6 local stages against 5 the coins are not looked at. Full
// equality keeps the local version.
ConflictResolverXaRallyport2015::ConflictVersion ConflictResolverXaRallyport2015::GetVersionToResolve(
    VersionArguments localVersion, VersionArguments remoteVersion) {
  if (remoteVersion.stagesPassed > localVersion.stagesPassed) return ConflictVersion::Remote;
  if (remoteVersion.stagesPassed == localVersion.stagesPassed && remoteVersion.coins > localVersion.coins)
    return ConflictVersion::Remote;
  return ConflictVersion::Local;
}

// Compares lexicographically: experience, then rank level, then games played, then the number of
// purchases. A save with 500 experience beats one with 400 whatever the later values are, and 0
// means that all four are equal.
int ConflictResolverXaRallyport2015::CompareProgress(const PlayerModel& a, const PlayerModel& b) {
  const auto key = [](const PlayerModel& m) {
    return std::make_tuple(Experience(m), m.rankLevel, GamesPlayed(m), m.purchases.size());
  };
  const auto ka = key(a), kb = key(b);
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

namespace {

// One granter shared by every resolver, empty until SetBoxLootGranter fills it. MergeBoxes tests
// for that before calling it.
ConflictResolverXaRallyport2015::BoxLootGranter& Granter() {
  static ConflictResolverXaRallyport2015::BoxLootGranter granter;
  return granter;
}

// base + (other - common), never below zero: what the other copy earned
// since the common state is added, what it spent is taken off.
template <class T>
T Delta(T base, T other, T common) {
  // With base 120, other 90 and common 100 the result is 110; with 10, 20 and 100 it would be -70
  // and becomes 0. The sum is formed in floating point so that it cannot overflow T, and both
  // limits are applied before the cast because converting an out-of-range value is undefined.
  const long double v = static_cast<long double>(base) + other - common;
  if (v < 0) return T{};
  if (v > static_cast<long double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// Collects the readable summary that MergeSaves returns through its what argument. Zero amounts
// are dropped, and a negative one brings its own minus sign, as in "coins -50".
struct Notes {
  std::vector<std::string> parts;
  void Add(const std::string& what, long long amount) {
    if (amount != 0) parts.push_back(what + (amount > 0 ? " +" : " ") + std::to_string(amount));
  }
  void Say(const std::string& what) { parts.push_back(what); }
};

// Merges each balance as base + (other - common). Coins of a purchase credited in both copies are
// taken off once: with common 1000, base 1500 and other 1700, both holding the same 500-coin
// purchase, 1500 + 700 - 500 gives 1700.
void MergeWallet(PlayerModel& merged, const PlayerModel& base, const PlayerModel& other, const PlayerModel& common,
                 std::int64_t coinsCountedTwice, Notes& notes) {
  for (CurrencyType type : {CurrencyType::coins, CurrencyType::xadollars, CurrencyType::diamonds}) {
    // WalletManager works on a mutable model, so the balances are read from copies and the const
    // inputs stay untouched.
    PlayerModel b = base, o = other, c = common;
    const std::int64_t vb = WalletManager(&b, {}).CurrencyCount(type);
    const std::int64_t vo = WalletManager(&o, {}).CurrencyCount(type);
    const std::int64_t vc = WalletManager(&c, {}).CurrencyCount(type);
    std::int64_t value = vb + (vo - vc);
    if (type == CurrencyType::coins) value -= coinsCountedTwice;
    WalletManager wallet(&merged, {});
    // Clamping comes before the comparison with vb, so the value compared, stored and noted is the
    // one the wallet can hold.
    value = std::clamp<std::int64_t>(value, 0, wallet.MaxCurrencyCount(type));
    // An unchanged balance keeps its stored form: a merge that adds
    // nothing leaves the copy byte for byte.
    if (value == vb || !wallet.RestoreCurrency(type, value)) continue;
    notes.Add(type == CurrencyType::coins ? "coins" : type == CurrencyType::xadollars ? "cash" : "diamonds", value - vb);
  }
}

// Walks the other copy's cards only; cards that just the base has are already in merged. Counts
// are merged by difference, while levels take the higher of the two.
void MergeCards(PlayerModel& merged, const PlayerModel& other, const PlayerModel& common, Notes& notes) {
  if (!other.cardData) return;
  if (!merged.cardData) merged.cardData.emplace();
  const auto find = [](const std::optional<ProtoModels::CardData>& data, const std::optional<std::string>& id) {
    const ProtoModels::CardData::Card* found = nullptr;
    if (data)
      for (const auto& card : data->cards)
        if (card.id == id) found = &card;
    return found;
  };
  long long gained = 0;
  for (const auto& theirs : other.cardData->cards) {
    const ProtoModels::CardData::Card* was = find(common.cardData, theirs.id);
    ProtoModels::CardData::Card* mine = nullptr;
    for (auto& card : merged.cardData->cards)
      if (card.id == theirs.id) mine = &card;
    // A card unknown to the common state counts from zero, so everything the other copy holds of
    // it is a gain.
    const std::int32_t wasCount = was ? was->cardCount : 0;
    if (mine == nullptr) {
      merged.cardData->cards.push_back(theirs);
      mine = &merged.cardData->cards.back();
      // The base lacks this card, so the whole entry is copied and its count cut down to the gain
      // since the common state: 12 now against 10 then adds 2.
      mine->cardCount = Delta<std::int32_t>(0, theirs.cardCount, wasCount);
      mine->level = theirs.level;
    } else {
      const std::int32_t before = mine->cardCount;
      mine->cardCount = Delta(mine->cardCount, theirs.cardCount, wasCount);
      mine->level = std::max(mine->level, theirs.level);
      mine->isNew = mine->isNew || theirs.isNew;
      gained += mine->cardCount - before;
      continue;
    }
    gained += mine->cardCount;
  }
  notes.Add("cards", gained);
}

void MergeRooms(PlayerModel& merged, const PlayerModel& other, const PlayerModel& common, Notes& notes) {
  using Room = ProtoModels::MultiplayerRoomsData::MultiplayerRoomData;
  if (!other.multiplayerRoomsData) return;
  if (!merged.multiplayerRoomsData) merged.multiplayerRoomsData.emplace();
  auto& rooms = *merged.multiplayerRoomsData;
  const auto& theirs = *other.multiplayerRoomsData;
  // Stands in for missing room data in the common state, so every counter is then measured from
  // its default.
  static const ProtoModels::MultiplayerRoomsData none;
  const auto& was = common.multiplayerRoomsData ? *common.multiplayerRoomsData : none;
  rooms.totalCoinsWon = Delta(rooms.totalCoinsWon, theirs.totalCoinsWon, was.totalCoinsWon);
  rooms.maxWonGameInRow = std::max(rooms.maxWonGameInRow, theirs.maxWonGameInRow);
  long long trophies = 0;
  for (const Room& room : theirs.rooms) {
    static const Room empty;
    const Room* before = &empty;
    for (const Room& r : was.rooms)
      if (r.roomName == room.roomName) before = &r;
    Room* mine = nullptr;
    for (Room& r : rooms.rooms)
      if (r.roomName == room.roomName) mine = &r;
    if (mine == nullptr) {
      rooms.rooms.push_back(room);
      mine = &rooms.rooms.back();
      // The copied counters are cleared so that the Delta calls below start from zero. Left as
      // they are, the other copy's totals would be added on top of themselves.
      mine->trophiesWon = mine->timesPlayed = mine->wonGames = 0;
      mine->totalCashWon = 0;
    }
    const std::int32_t held = mine->trophiesWon;
    mine->trophiesWon = Delta(mine->trophiesWon, room.trophiesWon, before->trophiesWon);
    mine->timesPlayed = Delta(mine->timesPlayed, room.timesPlayed, before->timesPlayed);
    mine->wonGames = Delta(mine->wonGames, room.wonGames, before->wonGames);
    mine->totalCashWon = Delta(mine->totalCashWon, room.totalCashWon, before->totalCashWon);
    // The merged trophies take part in the maximum because they can exceed both old peaks: from a
    // common 10, copies at 14 and 13 merge to 17, and the peak must not lie below that.
    mine->maxTrophiesWon = std::max({mine->maxTrophiesWon, room.maxTrophiesWon, mine->trophiesWon});
    mine->maxWonGameInRow = std::max(mine->maxWonGameInRow, room.maxWonGameInRow);
    mine->seenUnlocked = mine->seenUnlocked || room.seenUnlocked;
    trophies += mine->trophiesWon - held;
  }
  notes.Add("trophies", trophies);
}

using Space = ProtoModels::LootCratesModel::LootSpace;

// Two empty slots are not the same box. The opening state is left out of the comparison, so a box
// that started opening since the common state is still recognised.
bool SameBox(const Space& a, const Space& b) {
  return a.isOccupied && b.isOccupied && a.boxType == b.boxType && a.subtype == b.subtype && a.season == b.season;
}

// One box in both copies: the further of the two (opening or opened on
// either stays so, the earlier start counts).
Space Further(const Space& a, const Space& b) {
  // Everything but the opening state comes from a. The start time and its useServerTime flag move
  // together, so the time is not paired with the other device's clock setting.
  Space out = a;
  if (b.isOpening && (!a.isOpening || b.timeWhenStartedOpening < a.timeWhenStartedOpening)) {
    out.isOpening = true;
    out.timeWhenStartedOpening = b.timeWhenStartedOpening;
    out.useServerTime = b.useServerTime;
  }
  out.isOpened = a.isOpened || b.isOpened;
  return out;
}

// Decides slot by slot against the common state whether a box was kept, removed or added. Example:
// common holds A in slot 0; base has A and B, the other copy has an empty slot 0 and C in slot 1.
// Slot 0 is emptied because A was opened there, slot 1 keeps B, and C waits until it is placed in
// slot 0.
void MergeBoxes(PlayerModel& merged, const PlayerModel& base, const PlayerModel& other, const PlayerModel& common,
                Notes& notes) {
  if (!base.lootCratesModel && !other.lootCratesModel) return;
  static const ProtoModels::LootCratesModel none;
  const auto& b = base.lootCratesModel ? *base.lootCratesModel : none;
  const auto& o = other.lootCratesModel ? *other.lootCratesModel : none;
  const auto& c = common.lootCratesModel ? *common.lootCratesModel : none;
  // A base without crates takes over the other copy's model, including the fields not merged
  // below.
  if (!merged.lootCratesModel) merged.lootCratesModel.emplace(o);
  auto& m = *merged.lootCratesModel;
  m.additionalNumberOfSpaces = std::max(b.additionalNumberOfSpaces, o.additionalNumberOfSpaces);
  m.lastTimeWhenFreeBoxGiven = std::max(b.lastTimeWhenFreeBoxGiven, o.lastTimeWhenFreeBoxGiven);
  m.numberOFBoxesGiven = Delta(b.numberOFBoxesGiven, o.numberOFBoxesGiven, c.numberOFBoxesGiven);
  m.maxMultiplayerSeasonReached = std::max(b.maxMultiplayerSeasonReached, o.maxMultiplayerSeasonReached);
  const std::size_t n = std::max({b.lootSpaces.size(), o.lootSpaces.size()});
  const Space empty;
  // The copies may have different numbers of slots; an index past the end of one reads as an empty
  // slot.
  const auto at = [&](const ProtoModels::LootCratesModel& model, std::size_t i) -> const Space& {
    return i < model.lootSpaces.size() ? model.lootSpaces[i] : empty;
  };
  records::StableList<Space> slots;
  std::vector<Space> homeless;
  int opened = 0, placed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Space &was = at(c, i), &mine = at(b, i), &theirs = at(o, i);
    // Kept means that the same box still lies in the same slot as in the common state.
    const bool mineKept = was.isOccupied && SameBox(was, mine);
    const bool theirsKept = was.isOccupied && SameBox(was, theirs);
    const bool theirsNew = theirs.isOccupied && !theirsKept;
    Space slot;
    if (mineKept && theirsKept) {
      slot = Further(mine, theirs);
    } else if (mineKept) {
      // Opened on the other device: it stays opened (the slot is the other's).
      ++opened;
      slot = theirsNew ? theirs : Space{};
      if (theirsNew) ++placed;
    } else {
      // The base's slot differs from the common state or was empty there, so its present content
      // stands, even if that is nothing. A new box of the other copy cannot claim the slot yet and
      // is set aside.
      slot = mine;
      if (theirsNew) homeless.push_back(theirs);
    }
    slots.push_back(slot);
  }
  // Runs after all slots are decided, so that a box can also use a slot freed at a later index.
  // Without a free slot its loot is granted directly, and if that is impossible the box is dropped
  // with an error in the log.
  for (const Space& box : homeless) {
    auto free = std::find_if(slots.begin(), slots.end(), [](const Space& s) { return !s.isOccupied; });
    if (free != slots.end()) {
      *free = box;
      ++placed;
    } else if (Granter() && Granter()(merged, box)) {
      notes.Say("the loot of a box without a free slot granted");
    } else {
      engine::Log::Error("Cloud save merge: a box without a free slot could not be granted");
    }
  }
  // The slots are stored only now, replacing whatever lootSpaces of merged held while the granter
  // ran.
  m.lootSpaces = std::move(slots);
  notes.Add("boxes placed", placed);
  notes.Add("boxes opened", opened);
}

}  // namespace

// Serves as the common state of copies that never synchronised. Both began with the starting
// balance, so subtracting it once prevents it from being counted twice: with a start of 200,
// copies at 300 and 250 merge to 350.
PlayerModel ConflictResolverXaRallyport2015::NewPlayerSave() {
  PlayerModel model;
  WalletManager wallet(&model, {});
  (void)wallet.RestoreCurrency(CurrencyType::coins, profile_config::initialCoins());
  (void)wallet.RestoreCurrency(CurrencyType::xadollars, profile_config::initialCash());
  return model;
}

// Uses the last synchronised player save if it still decodes with content, and otherwise falls
// back to a new player's save.
PlayerModel ConflictResolverXaRallyport2015::CommonSave() {
  if (std::optional<engine::Bytes> bytes = cloud_files::LastSynced("player.bytes"))
    if (std::optional<PlayerModel> model = DecodePlayer(engine::ByteView(*bytes))) return *model;
  return NewPlayerSave();
}

// Replaces the granter for all resolvers; an empty function switches granting off.
void ConflictResolverXaRallyport2015::SetBoxLootGranter(BoxLootGranter granter) { Granter() = std::move(granter); }

// Starts from a copy of base, so fields not mentioned here keep the base's value. Ranks take the
// higher value and counters add the other copy's gain: 40 wins in base, 35 in other and 30 in
// common give 45.
PlayerModel ConflictResolverXaRallyport2015::MergeSaves(const PlayerModel& base, const PlayerModel& other,
                                                        const PlayerModel& common, std::string* what) {
  using XaResolveConflict::ResolveConflictTakeMax;
  Notes notes;
  PlayerModel merged = base;
  merged.rankLevel = ResolveConflictTakeMax(other.rankLevel, base.rankLevel);
  merged.rankLevelFloat = ResolveConflictTakeMax(other.rankLevelFloat, base.rankLevelFloat);
  merged.rankLevelDouble = ResolveConflictTakeMax(other.rankLevelDouble, base.rankLevelDouble);
  merged.rankExperience = Delta(base.rankExperience, other.rankExperience, common.rankExperience);
  merged.rankExperienceLong = Delta(base.rankExperienceLong, other.rankExperienceLong, common.rankExperienceLong);
  notes.Add("experience", Experience(merged) - Experience(base));
  merged.multiplayerWins = Delta(base.multiplayerWins, other.multiplayerWins, common.multiplayerWins);
  merged.multiplayerLoses = Delta(base.multiplayerLoses, other.multiplayerLoses, common.multiplayerLoses);
  merged.practiceModeGamesPlayed =
      Delta(base.practiceModeGamesPlayed, other.practiceModeGamesPlayed, common.practiceModeGamesPlayed);
  merged.aiGamesPlayed = Delta(base.aiGamesPlayed, other.aiGamesPlayed, common.aiGamesPlayed);
  merged.passAndPlayGamesPlayed =
      Delta(base.passAndPlayGamesPlayed, other.passAndPlayGamesPlayed, common.passAndPlayGamesPlayed);
  merged.arcadeGamesPlayed = Delta(base.arcadeGamesPlayed, other.arcadeGamesPlayed, common.arcadeGamesPlayed);
  merged.totalCashWon = Delta(base.totalCashWon, other.totalCashWon, common.totalCashWon);
  notes.Add("games", GamesPlayed(merged) - GamesPlayed(base));

  // Purchases: a union. One that both copies added since the common state
  // was credited in both: its coins count once.
  const auto holds = [](const PlayerModel& m, const ProtoModels::InAppPurchaseDAO& p) {
    return std::any_of(m.purchases.begin(), m.purchases.end(), [&](const auto& q) { return SamePurchase(p, q); });
  };
  std::int64_t countedTwice = 0;
  int bought = 0;
  // A purchase missing from the merged save is added. One held by both copies and also by the
  // common state needs no correction, since its coins cancel out in the wallet's difference.
  for (const auto& purchase : other.purchases) {
    if (!holds(merged, purchase)) {
      merged.purchases.push_back(purchase);
      ++bought;
    } else if (!holds(common, purchase)) {
      countedTwice += purchase.coins;
    }
  }
  notes.Add("purchases", bought);
  // Must follow the purchase loop, which computes countedTwice.
  MergeWallet(merged, base, other, common, countedTwice, notes);
  MergeCards(merged, other, common, notes);
  MergeRooms(merged, other, common, notes);
  // Comes last because the granter may add loot to merged; a wallet or card merge after it would
  // work on balances that already include that loot.
  MergeBoxes(merged, base, other, common, notes);
  // The summary is optional; a caller without interest in it passes null.
  if (what) {
    what->clear();
    for (const std::string& part : notes.parts) *what += (what->empty() ? "" : ", ") + part;
    if (what->empty()) *what = "nothing new";
  }
  return merged;
}

// A union by name, without a common state. Where both copies have an item of the same name, the
// base's entry is kept as it is.
ProtoModels::OwnedItemsDAO ConflictResolverXaRallyport2015::MergeItems(const ProtoModels::OwnedItemsDAO& base,
                                                                      const ProtoModels::OwnedItemsDAO& other) {
  ProtoModels::OwnedItemsDAO merged = base;
  for (const auto& item : other.ownedItems) {
    const bool known = std::any_of(merged.ownedItems.begin(), merged.ownedItems.end(),
                                   [&](const auto& held) { return held.name == item.name; });
    if (!known) merged.ownedItems.push_back(item);
  }
  for (const auto& item : other.usedItems) {
    const bool known = std::any_of(merged.usedItems.begin(), merged.usedItems.end(),
                                   [&](const auto& held) { return held.name == item.name; });
    if (!known) merged.usedItems.push_back(item);
  }
  return merged;
}

// Returns nothing for files that are not item lists, or when either copy does not decode; the
// callers then choose one copy whole. The local list is the base, so the server's additional items
// are appended after it.
std::optional<engine::Bytes> ConflictResolverXaRallyport2015::MergeOtherFile(const std::string& name,
                                                                            engine::ByteView remote,
                                                                            engine::ByteView local) {
  if (name != "playerInventory.bytes" && name != "ownedItems.bytes") return std::nullopt;
  std::optional<ProtoModels::OwnedItemsDAO> r, l;
  if (!ProtoIO::LoadFromByteStream(remote, r) || !ProtoIO::LoadFromByteStream(local, l)) return std::nullopt;
  ProtoModels::OwnedItemsDAO merged = MergeItems(*l, *r);
  return ProtoIO::SerializeToByteArray(&merged);
}

// The result has three forms: takeRemote set, merged bytes to write, or neither when encoding
// failed. Callers test takeRemote first.
ConflictResolverXaRallyport2015::PlayerOutcome ConflictResolverXaRallyport2015::MergePlayers(const PlayerModel& remote,
                                                                                         const PlayerModel& local,
                                                                                         const PlayerModel& common,
                                                                                         bool preferRemoteOnTie) {
  PlayerOutcome outcome;
  // A device copy with nothing new since the common state adds nothing:
  // the remote one is the outcome as it is. Merged, it would keep the
  // device's values of what the merge does not count, and the copies
  // would never become one.
  const std::optional<engine::Bytes> localBytes = ProtoIO::SerializeToByteArray<PlayerModel>(&local);
  const std::optional<engine::Bytes> commonBytes = ProtoIO::SerializeToByteArray<PlayerModel>(&common);
  if (localBytes && commonBytes && *localBytes == *commonBytes) {
    outcome.takeRemote = true;
    outcome.remoteIsBase = true;
    outcome.what = "nothing new on the device";
    return outcome;
  }
  const int order = CompareProgress(remote, local);
  // The more advanced save becomes the base, since it supplies the fields that are not merged. The
  // flag matters only when CompareProgress returns 0.
  outcome.remoteIsBase = order > 0 || (order == 0 && preferRemoteOnTie);
  PlayerModel merged = outcome.remoteIsBase ? MergeSaves(remote, local, common, &outcome.what)
                                            : MergeSaves(local, remote, common, &outcome.what);
  outcome.merged = ProtoIO::SerializeToByteArray<PlayerModel>(&merged);
  // The remote model is encoded again rather than compared by its received bytes, so both sides of
  // the comparison come from the same serializer.
  std::optional<engine::Bytes> remoteBytes = ProtoIO::SerializeToByteArray<PlayerModel>(&remote);
  outcome.takeRemote = outcome.merged && remoteBytes && *remoteBytes == *outcome.merged;
  if (outcome.takeRemote) outcome.merged.reset();
  return outcome;
}

// Each file runs through a chain of cases whose order matters: unlisted, server copy unusable,
// device copy unusable or unchanged, then the merges, and last a choice of one whole copy.
void ConflictResolverXaRallyport2015::OnConflict(XaCloudSyncFileIOSync& sync) {
  for (const std::string& name : sync.ConflictedFiles()) {
    if (std::find(filesToSync.begin(), filesToSync.end(), name) == filesToSync.end()) {
      // The name comes from the server, so only its first 64 characters go into the log.
      engine::Log::Info("The server's " + name.substr(0, 64) + " is not synchronised here: recorded, not written");
      sync.KeepServerOnly(name);
      continue;
    }
    std::optional<engine::Bytes> server = sync.GetServerBytes(name);
    std::optional<engine::Bytes> local = sync.GetLocalBytes(name);
    const bool serverLoads = server && IsLoadableSave(name, engine::ByteView(*server));
    const bool localLoads = local && IsLoadableSave(name, engine::ByteView(*local));
    bool done = false;
    std::string decision;
    // Tested before the device's copy, so when neither loads the device's stays and no unusable
    // server bytes are written. Past this branch server is known to hold a value.
    if (!serverLoads) {
      decision = "keep the device's: the server's copy is no loadable save";
      done = sync.KeepLocalFile(name, std::nullopt);
    } else if (!localLoads || !sync.LocalChangedSinceLastSync(name)) {
      decision = "take the server's: the device's copy did not change";
      done = sync.TakeServerFile(name, *server);
    } else if (name == "player.bytes") {
      // Both models can be dereferenced below without a check: serverLoads and localLoads were
      // established with the same test that DecodePlayer applies.
      std::optional<PlayerModel> remoteModel = DecodePlayer(engine::ByteView(*server));
      std::optional<PlayerModel> localModel = DecodePlayer(engine::ByteView(*local));
      // A device that never agreed with the server takes its save on a tie.
      PlayerOutcome outcome =
          MergePlayers(*remoteModel, *localModel, CommonSave(), sync.GetPreviousServerFileGuid(name).empty());
      if (outcome.takeRemote) {
        decision = "take the server's: it holds everything of both copies";
        done = sync.TakeServerFile(name, *server);
      } else {
        decision = std::string("merge: the ") + (outcome.remoteIsBase ? "server's" : "device's") +
                   " save is the base; from the other copy: " + outcome.what;
        // If the merged save could not be encoded, nothing is written, done stays false and the
        // conflict is reported as left open.
        done = outcome.merged && sync.KeepLocalFile(name, outcome.merged);
      }
    } else if (std::optional<engine::Bytes> merged =
                   MergeOtherFile(name, engine::ByteView(*server), engine::ByteView(*local))) {
      // The bytes match only if the order of items does too. With a on the device and a, b on the
      // server the union equals the server's; with only b on the device it becomes b, a and is
      // written as a merge.
      if (*merged == *server) {
        decision = "take the server's: it holds the items of both copies";
        done = sync.TakeServerFile(name, *server);
      } else {
        decision = "merge: the items of both copies";
        done = sync.KeepLocalFile(name, merged);
      }
    } else if (sync.GetPreviousServerFileGuid(name).empty()) {
      decision = "take the server's: the device never agreed with it before";
      done = sync.TakeServerFile(name, *server);
    } else {
      decision = "keep the device's: both changed";
      done = sync.KeepLocalFile(name, std::nullopt);
    }
    if (done)
      engine::Log::Info("Cloud save conflict of " + name + ": " + decision);
    else
      engine::Log::Error("Cloud save conflict of " + name + " left open: " + decision + " could not be written");
  }
}

// Works once: after a success, further calls return false. A missing callback or a failed one
// leaves the conflict unresolved, so another attempt is possible.
bool ConflictResolverBase::Conflict::ResolveConflictUsingServerVersion() {
  if (isResolved) return false;
  isResolved = takeTheirs && takeTheirs();
  return isResolved;
}

bool ConflictResolverBase::Conflict::ResolveConflictUsingLocalVersion() {
  if (isResolved) return false;
  // An empty list replaces no file, which leaves the local save as it is.
  isResolved = takeMerged && takeMerged({});
  return isResolved;
}

// Resolves the whole save in one step through the conflict's callbacks and returns what they
// report. The reason for the choice is put into conflict.decision before each callback runs.
bool ConflictResolverXaRallyport2015::ResolveConflict(Conflict& conflict) {
  std::optional<PlayerModel> remote;
  if (const auto* file = ProtoModelExtensions::GetFile(&conflict.serverData, "player.bytes"); file && file->data) {
    if (std::optional<engine::Bytes> bytes = engine::Base64Decode(*file->data)) remote = DecodePlayer(engine::ByteView(*bytes));
  }
  std::optional<PlayerModel> local;
  if (std::optional<engine::Bytes> bytes = XaFileIO::instance()->Read("player.bytes")) local = DecodePlayer(engine::ByteView(*bytes));

  // As in OnConflict, the server's copy is judged first, so the local save also stays when neither
  // copy loads.
  if (!remote) {
    conflict.decision = "keep the local save: the server's copy holds no loadable player.bytes";
    return conflict.takeMerged({});
  }
  if (!local) {
    conflict.decision = "take the server's save: the device holds no loadable player.bytes";
    return conflict.takeTheirs();
  }
  PlayerOutcome outcome = MergePlayers(*remote, *local, CommonSave(), conflict.preferRemoteOnTie);
  // The other listed files: the server's where the device has none, a
  // union of items where both have one. Names outside the list are never
  // written.
  std::vector<std::pair<std::string, engine::Bytes>> others;
  for (const auto& file : conflict.serverData.files) {
    if (!file.key || *file.key == "player.bytes" || !file.data || file.data->empty()) continue;
    if (!cloud_files::IsSynced(filesToSync, *file.key)) continue;
    std::optional<engine::Bytes> theirs = engine::Base64Decode(*file.data);
    if (!theirs || !IsLoadableSave(*file.key, engine::ByteView(*theirs))) continue;
    std::optional<engine::Bytes> mine = XaFileIO::instance()->Read(*file.key);
    // A missing or unusable local file is filled from the server. Otherwise the file is passed on
    // only if the union differs from what the device already has.
    if (!mine || !IsLoadableSave(*file.key, engine::ByteView(*mine))) {
      others.emplace_back(*file.key, std::move(*theirs));
    } else if (std::optional<engine::Bytes> merged =
                   MergeOtherFile(*file.key, engine::ByteView(*theirs), engine::ByteView(*mine));
               merged && *merged != *mine) {
      others.emplace_back(*file.key, std::move(*merged));
    }
  }
  if (outcome.takeRemote) {
    conflict.decision = "take the server's save: it holds everything of both copies";
    if (conflict.takeTheirs()) return true;
    // Taking the server's save whole failed, so its player data is written through the merge path
    // together with the other files. MergePlayers cleared merged when it set takeRemote, so it has
    // to be filled again here.
    outcome.merged = ProtoIO::SerializeToByteArray<PlayerModel>(&*remote);
  }
  if (!outcome.merged) {
    conflict.decision = "keep the local save: the merged save cannot be encoded";
    return conflict.takeMerged({});
  }
  conflict.decision = std::string("merge: the ") + (outcome.remoteIsBase ? "server's" : "device's") +
                      " save is the base; from the other copy: " + outcome.what;
  // The player save goes first, followed by the other files collected above, and all are handed
  // over in a single call.
  std::vector<std::pair<std::string, engine::Bytes>> files{{"player.bytes", std::move(*outcome.merged)}};
  for (auto& other : others) files.push_back(std::move(other));
  return conflict.takeMerged(files);
}

namespace XaResolveConflict {
void DebugLog(const std::string& text) { XaDebug::DebugLog(text); }
}  // namespace XaResolveConflict
