/*
 * Loads the player's save into a single in-memory model, hands parts of that model to the wallet,
 * the card collections and the attached parts, and writes the whole record back on request. Init
 * builds the owned objects and calls ReloadModel, which loads or creates a model, applies the
 * version rule, writes locally if needed, rebinds the owned objects and grants experience. Later
 * changes edit the model and go through Save, which refuses, defers to an open batch or writes, in
 * that order. Owned objects hold pointers into the model, so each replacement of it must be
 * followed by Rebind before the old one is freed.
 */
#include "src/profile/XaPlayerSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "src/content/AvatarsDB.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/Xa.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProfileConfig.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaFileIO.h"
#include "src/profile/XaUser.h"

using ProtoModels::PlayerModel;

namespace {

// Which save the version rule was last applied to (its creation time), so
// that it runs once per save rather than at every start.
constexpr const char* kVersionRuleKey = "XaPlayerSettings.versionRuleApplied";
// Inclusive: a save at version 7 still gets the rule, one at version 8 does not.
constexpr int kLastVersionOfTheRule = 7;

// A record without a single field is what an empty copy decodes to; no save
// the game writes is like that (a new save already has its creation time).
bool HoldsNothing(const PlayerModel& model) {
  // Encodes the model again and looks for zero bytes of output. A model that fails to encode
  // counts as holding something, so it is not discarded here as empty.
  const engine::wire::Result<records::Bytes> encoded = records::Encode(model);
  return encoded.ok() && encoded.value().empty();
}

// The experience one online win or loss earns, by its number (0 for the first).
int64_t PerWin(int i) {
  // Upper bounds are exclusive and i starts at 0, so the first five wins (0 to 4) earn 10 each and
  // the sixth earns 15.
  if (i < 5) return 10;
  if (i < 15) return 15;
  if (i < 25) return 20;
  if (i < 50) return 25;
  if (i < 150) return 30;
  return 35;
}

// The bands differ from those of PerWin: there is no step at 5, so the first 15 losses all earn 1.
int64_t PerLoss(int i) {
  if (i < 15) return 1;
  if (i < 25) return 2;
  if (i < 50) return 3;
  if (i < 150) return 4;
  return 5;
}

// The configuration applies the mixer levels once its asset type can.
template <class Config>
void ApplyMixer(Config* config, bool musicOff, bool sfxOff) {
  // The requires test is made on the template parameter, so the call is dropped at compile time
  // for a Config without this method. In a plain function the missing method would be a compile
  // error.
  if constexpr (requires { config->SetAudioMixerValues(musicOff, sfxOff); }) {
    if (config != nullptr) config->SetAudioMixerValues(musicOff, sfxOff);
  } else {
    (void)config;
    (void)musicOff;
    (void)sfxOff;
  }
}

}  // namespace

// The listener holds only a weak reference to alive_, which is declared before reloadListener_ and
// so already exists here. Swapping the two declarations would capture an unbuilt pointer.
XaPlayerSettings::XaPlayerSettings()
    : reloadListener_([this, alive = std::weak_ptr<bool>(alive_)] {
        // Once the settings are destroyed the weak reference has expired, so a late notification
        // never touches the dead object.
        if (alive.lock()) ReloadModel();
      }) {}

// The suspended flag makes Save return at once, so the callbacks given to the wallet and the cards
// are harmless here. The selected-balls object stays unset, and savedCards() relies on the same
// flag to avoid running Init on such an object.
XaPlayerSettings::XaPlayerSettings(PlayerModel model) : isSavingSuspended(true) {
  model_ = std::make_unique<PlayerModel>(std::move(model));
  walletManager_ = std::make_unique<WalletManager>(model_.get(), [this] { Save(); });
  cardsData_ = std::make_unique<CardsData>();
  cardsData_->Reinit(*model_, [this] { Save(); });
}

XaPlayerSettings::~XaPlayerSettings() = default;

// May run more than once: objects already built or injected through the setters are kept, the save
// is loaded again, and the subscription is made only the first time. On the first run the model is
// still null when the objects are built; ReloadModel then binds them to the real one.
void XaPlayerSettings::Init() {
  if (!walletManager_) walletManager_ = std::make_unique<WalletManager>(Model(), [this] { Save(); });
  if (!cardsData_) cardsData_ = std::make_unique<CardsData>();
  if (!savedCards_) {
    savedCards_ = std::make_unique<SavedCard>();
    savedCards_->Init(cardsPortfolioModel(), [this] { Save(); });
  }
  ReloadModel();
  if (!isSavingSuspended && !subscribed_) {
    // The avatar catalogue reads and stores the player's choice in this save.
    AvatarsDB::SetPlayerAvatarStore({
        []() -> std::string {
          // Looks up the settings and the model on each call instead of capturing them, because a
          // reload replaces the model and a captured pointer would dangle.
          XaPlayerSettings* settings = XaPlayerSettings::instance();
          PlayerModel* model = settings != nullptr ? settings->Model() : nullptr;
          return model != nullptr ? model->selectedAvatar.value_or("") : std::string();
        },
        [](const std::string& id) {
          XaPlayerSettings* settings = XaPlayerSettings::instance();
          if (settings == nullptr || settings->Model() == nullptr) {
            engine::Log::Error("The chosen avatar is not stored: no save is loaded");
            return;
          }
          settings->Model()->selectedAvatar = id;
          settings->Save();
        },
    });
    FileIOChanges::instance()->OnChange(reloadListener_);
    subscribed_ = true;
  }
}

// Setting the creation time matters twice: it keeps a new save from looking empty to HoldsNothing,
// and its text is the marker by which ApplyVersionRule recognises the save.
std::unique_ptr<PlayerModel> XaPlayerSettings::NewModel() {
  auto model = std::make_unique<PlayerModel>();
  model->creationTime = engine::Clock::UtcNowTicks();
  model->mood = 0.5f;
  model->lastTimeMoodBoost = engine::Clock::LocalNowTicks();
  model->version = profile_config::initialPlayerVersion();
  const float volume = static_cast<float>(profile_config::initialVolumeLevel());
  model->musicVolume = volume;
  model->sfxVolume = volume;
  model->ambientVolume = volume;
  // The start balances belong to the first write: a save on disk without
  // them would not count as new at the next start and keep no balance.
  WalletManager starting(model.get(), {});
  // This temporary wallet works directly on the new model and gets an empty save callback, since
  // the model does not belong to the settings yet and must not trigger a write.
  starting.SetCurrency(CurrencyType::coins, profile_config::initialCoins());
  starting.SetCurrency(CurrencyType::xadollars, profile_config::initialCash());
  return model;
}

// Replaces the model and brings everything that depends on it along. The old model is held in a
// local until the function ends, so the owned objects' pointers stay valid up to Rebind.
void XaPlayerSettings::ReloadModel() {
  // The owned objects point into the old model until they are rebound.
  std::unique_ptr<PlayerModel> previous = std::move(model_);

  model_ = LoadCheckedSave();
  const bool isNew = model_ == nullptr;
  if (isNew) model_ = NewModel();
  // A new save's first write holds the rule's result too.
  const std::optional<std::string> ruleMarker = ApplyVersionRule();
  if (isNew && walletManager_) {
    // The start balances, already in the model, are set again through the
    // wallet so that its listeners and the cloud-aware store hear of them.
    // The wallet scrambles them anew, so the first write comes after it:
    // the batch's one save then writes what both copies already hold, and
    // the local store flushes nothing for it.
    SaveBatch batch(*this);
    // Must come before the balances are set: until then the wallet still points into the previous
    // model and would change that one.
    Rebind();
    walletManager_->SetCurrency(CurrencyType::coins, profile_config::initialCoins());
    walletManager_->SetCurrency(CurrencyType::xadollars, profile_config::initialCash());
    // Writes at once although a batch is open, because it does not go through Save. Only the saves
    // asked for by the wallet wait for the batch to close.
    WriteLocally(ruleMarker);
  } else {
    // A loaded save is written here only when the version rule has just changed it; otherwise
    // loading needs no further write.
    if (isNew || ruleMarker) WriteLocally(ruleMarker);
    Rebind();
  }
  // Runs after the write and without saving, so the granted experience is only in memory for now.
  // If the run ends before a save, the next load computes the same amount from the same counters.
  CheckShouldGiveExperience(false);
}

// Reads both copies, demotes those that do not decode to a usable model, picks the better one,
// keeps a failed one aside and then writes the chosen bytes to both places. A null result tells
// ReloadModel to start a new save, so unreadable copies must be dealt with before returning it.
std::unique_ptr<PlayerModel> XaPlayerSettings::LoadCheckedSave() {
  using Check = XaFileIOLocal::CopyCheck;
  auto* local = dynamic_cast<XaFileIOLocal*>(XaFileIO::instance());
  // With another kind of store there are no separate copies or checksums to compare, so one plain
  // load decides, and an empty record still counts as no save.
  if (local == nullptr) {
    std::optional<PlayerModel> loaded;
    if (!ProtoIO::LoadFromFileLocal(PlayerFilename, loaded) || HoldsNothing(*loaded)) return nullptr;
    return std::make_unique<PlayerModel>(std::move(*loaded));
  }
  struct Copy {
    const char* name;
    XaFileIOLocal::CheckedCopy read;
    std::optional<PlayerModel> model;
  };
  Copy copies[] = {{"preferences", local->CheckPreferencesCopy(PlayerFilename), {}},
                   {"data-folder", local->CheckDataFolderCopy(PlayerFilename), {}}};
  for (Copy& copy : copies) {
    // Only these two states go on to decoding, which dereferences the bytes; a missing or failed
    // copy may have none.
    if (copy.read.check != Check::Passes && copy.read.check != Check::Unchecked) continue;
    if (!ProtoIO::LoadFromByteStream(engine::ByteView(*copy.read.bytes), copy.model)) {
      // A matching checksum shows only that the bytes are those that were written, not that they
      // form a save. Marking the copy as failed here also makes the later steps keep it aside.
      copy.read.check = Check::Fails;
      copy.read.why = "it does not decode as a save";
    } else if (HoldsNothing(*copy.model)) {
      copy.model.reset();
      copy.read.check = Check::Fails;
      copy.read.why = "it holds no field";
    }
  }
  // A copy that passes its check wins; one without a checksum only when
  // none passes; the preferences copy on a tie.
  auto rank = [](const Copy& copy) {
    // Missing and failed copies both rank 0, so neither can be chosen.
    return copy.read.check == Check::Passes ? 2 : copy.read.check == Check::Unchecked ? 1 : 0;
  };
  Copy& preferred = copies[0];
  Copy& dataFolder = copies[1];
  // For example, an unchecked preferences copy (1) loses to a data-folder copy that passes (2).
  // When both pass, the preferences copy is used even if the bytes differ.
  Copy* used = rank(preferred) >= rank(dataFolder) ? &preferred : &dataFolder;
  if (rank(*used) == 0) {
    // Both copies missing is the ordinary first start: nothing is logged or moved. If even one
    // exists, it is set aside first, because the caller goes on to write a new save under the same
    // name.
    if (preferred.read.check != Check::Missing || dataFolder.read.check != Check::Missing) {
      engine::Log::Error(std::string(PlayerFilename) + ": no copy can be used (the preferences copy: " +
                         (preferred.read.check == Check::Missing ? "missing" : preferred.read.why) +
                         "; the data-folder copy: " +
                         (dataFolder.read.check == Check::Missing ? "missing" : dataFolder.read.why) + ")");
      SetUnreadableSaveAside();
    }
    return nullptr;
  }
  Copy& other = used == &preferred ? dataFolder : preferred;
  // A missing copy has no bytes, so it never compares equal to the used one.
  const bool otherHolds = other.read.bytes == used->read.bytes;
  // Stays silent only in the normal case: the preferences copy passes and is used, and the
  // data-folder copy passes with the same bytes. Any other combination is logged with the reason.
  if (!(used == &preferred && rank(*used) == 2 && other.read.check == Check::Passes && otherHolds)) {
    engine::Log::Warning(std::string(PlayerFilename) + ": the " + used->name + " copy is used (" + used->read.why +
                         "); the " + other.name + " copy " +
                         (other.read.check == Check::Missing ? std::string("is missing")
                          : otherHolds                       ? "holds the same bytes"
                          : other.read.check == Check::Fails ? "is moved aside: " + other.read.why
                                                             : "is behind it (" + other.read.why + ")") +
                         "; both are written again");
  }
  // Has to precede the write below, which replaces the contents of both copies. A copy that is
  // merely older is not kept.
  if (other.read.check == Check::Fails) {
    const engine::IoStatus kept = &other == &preferred
                                      ? local->KeepPreferencesEntryAside(PlayerFilename, "unreadable")
                                      : local->MoveDataFolderFileAside(PlayerFilename, "unreadable");
    if (!kept) engine::Log::Error("The damaged " + std::string(other.name) + " copy could not be kept aside: " +
                                  kept.message);
  }
  // Writes nothing when both copies and their checksums already hold it.
  if (!local->Write(PlayerFilename, engine::ByteView(*used->read.bytes)))
    engine::Log::Error(std::string("Cannot write both copies of ") + PlayerFilename + " again");
  return std::make_unique<PlayerModel>(std::move(*used->model));
}

void XaPlayerSettings::SetUnreadableSaveAside() {
  auto* local = dynamic_cast<XaFileIOLocal*>(XaFileIO::instance());
  const engine::IoStatus kept = local != nullptr ? local->MoveAside(PlayerFilename, "unreadable")
                                                 : engine::IoStatus::Error(engine::IoCode::Failed, "no local store");
  if (kept) {
    engine::Log::Error(std::string(PlayerFilename) +
                       " could not be read; its copies were moved aside and a new save is started");
  } else {
    engine::Log::Error(std::string(PlayerFilename) + " could not be read nor moved aside (" + kept.message +
                       "); it is not written over, so nothing is saved in this run");
    // Nothing in this class clears the flag, so Save, SaveLocal and WriteLocally refuse to write
    // for as long as this object lives.
    saveBlocked_ = true;
  }
}

// Changes only the model in memory and returns the marker text, or nothing when the rule is not
// due. The caller stores the marker, because it may be recorded only once a written save holds the
// result.
std::optional<std::string> XaPlayerSettings::ApplyVersionRule() {
  if (!model_ || model_->version > kLastVersionOfTheRule) return std::nullopt;
  std::string marker = std::to_string(model_->creationTime);
  // The marker is the creation time as text. With 500 stored, the save created at tick 500 is
  // skipped, while one created at another tick is due again.
  if (engine::Preferences::GetString(kVersionRuleKey) == marker) return std::nullopt;
  model_->version = profile_config::initialPlayerVersion();
  // For a save from NewModel this changes nothing, as all volumes start equal there, yet the
  // marker is still returned and stored.
  model_->ambientVolume = model_->sfxVolume;
  return marker;
}

// Points every owned object at the current model. The attached parts come last, so that they find
// the wallet and the cards already rebound when they are told of the reload.
void XaPlayerSettings::Rebind() {
  if (walletManager_) walletManager_->ReloadModel(model_.get());
  if (savedCards_) {
    savedCards_->Init(cardsPortfolioModel(), [this] { Save(); });
    // Links the ball selection to the card collection; Init builds the two separately and leaves
    // this link to the rebind.
    savedCards_->cardsData = cardsData_.get();
  }
  if (cardsData_ && model_) cardsData_->Reinit(*model_, [this] { Save(); });
  for (const std::unique_ptr<XaPlayerSettingsPart>& part : parts_) part->OnModelReloaded(*this);
}

// Writes through the plain store directly: it raises no onChange and looks at neither an open
// batch nor the suspended flag.
bool XaPlayerSettings::SaveLocal() {
  if (saveBlocked_ || !model_) return false;
  lastSaveFailed_ = !ProtoIO::SaveToFile(PlayerFilename, XaFileIO::instance(), model_.get());
  if (!lastSaveFailed_) return true;
  engine::Log::Error(std::string("Saving ") + PlayerFilename + " failed");
  return false;
}

void XaPlayerSettings::WriteLocally(const std::optional<std::string>& ruleMarker) {
  auto* local = dynamic_cast<XaFileIOLocal*>(XaFileIO::instance());
  // Without a marker, or with a store that cannot commit both entries together, the save is
  // written first and the marker only after it succeeded. The reverse order could record the rule
  // as applied to a save that never received it.
  if (!ruleMarker || local == nullptr || saveBlocked_ || !model_) {
    // A marker that cannot be written is logged by the store; the rule then
    // runs again at the next start.
    if (SaveLocal() && ruleMarker) (void)engine::Preferences::SetString(kVersionRuleKey, *ruleMarker);
    return;
  }
  // The marker is committed with the save's preferred copy, which holds the
  // rule's result: one flush for both, and never the one without the other.
  const std::optional<engine::Bytes> bytes = ProtoIO::SerializeToByteArray(model_.get());
  // A model that cannot be encoded becomes an ordinary failure status, so neither the save nor the
  // marker is written and both problems share one error path.
  const engine::IoStatus written =
      bytes ? local->WriteWithEntry(PlayerFilename, engine::ByteView(*bytes), kVersionRuleKey, *ruleMarker)
            : engine::IoStatus::Error(engine::IoCode::Failed, "cannot encode");
  lastSaveFailed_ = !written;
  if (lastSaveFailed_) engine::Log::Error(std::string("Saving ") + PlayerFilename + " failed: " + written.message);
}

XaPlayerSettings::SaveBatch::~SaveBatch() {
  // With two nested batches the inner one lowers the depth from 2 to 1 and leaves; the outer one
  // reaches 0 and saves once. A batch in which no save was asked for writes nothing.
  if (--settings_.batchDepth_ > 0 || !settings_.batchedSave_) return;
  settings_.batchedSave_ = false;
  // A destructor cannot return the result, so a failed write shows only in the log and in
  // lastSaveFailed().
  settings_.Save();
}

// The order of the checks matters: suspended settings leave silently, a missing model is an error,
// and an open batch defers before the blocked check, so a blocked save is logged once per batch
// and not once per request.
bool XaPlayerSettings::Save() {
  if (isSavingSuspended) return false;
  if (!model_) {
    engine::Log::Error(std::string("Cannot save ") + PlayerFilename + ": no save is loaded");
    return false;
  }
  if (batchDepth_ > 0) {
    batchedSave_ = true;
    // Nothing has been written yet, so this reports the outcome of the previous write. True here
    // does not mean that the current change is on disk.
    return !lastSaveFailed_;
  }
  if (saveBlocked_) {
    engine::Log::Error(std::string(PlayerFilename) +
                       " is not saved: the unreadable save it would replace could not be kept");
    lastSaveFailed_ = true;
    return false;
  }
  lastSaveFailed_ = !ProtoIO::SaveToFileCS(PlayerFilename, model_.get());
  if (lastSaveFailed_) {
    engine::Log::Error(std::string("Saving ") + PlayerFilename +
                       " failed; the change is kept in memory and written by the next save");
    return false;
  }
  // Reached only after a successful write, so listeners never hear of a change that exists only in
  // memory.
  onChange.Invoke();
  return true;
}

// Starts from a clone of the local model and replaces it only when the server's file decodes, so a
// damaged envelope entry falls back to local data. With neither at hand the result wraps an empty
// model. It is detached, so its Save writes nothing.
std::unique_ptr<XaPlayerSettings> XaPlayerSettings::CreateFromData(const ProtoModels::CloudSyncData* fileSystemData) {
  std::optional<PlayerModel> copy = model_ ? ProtoIO::Clone(model_.get()) : std::nullopt;
  if (const auto* file = ProtoModelExtensions::GetFile(fileSystemData, PlayerFilename)) {
    std::optional<PlayerModel> server;
    if (ProtoIO::LoadFromBase64String(file->data, server)) copy = std::move(server);
  }
  return std::make_unique<XaPlayerSettings>(copy ? std::move(*copy) : PlayerModel{});
}

void XaPlayerSettings::ResetEverything() {
  // The wallet, cards and parts still point into the old model while the new one is being saved.
  // Holding it here keeps those pointers valid until ReloadModel has rebound them.
  std::unique_ptr<PlayerModel> previous = std::move(model_);
  model_ = NewModel();
  Save();
  ReloadModel();
  if (walletManager_) {
    // A reset is a new player: the start balances of a new save.
    walletManager_->SetCurrency(CurrencyType::coins, profile_config::initialCoins());
    walletManager_->SetCurrency(CurrencyType::xadollars, profile_config::initialCash());
  }
}

CardsData& XaPlayerSettings::PlayerCards() {
  if (XaPlayerSettings* settings = instance())
    if (CardsData* cards = settings->cardsData()) return *cards;
  // The static is initialised once, by the first call that finds no settings, so later calls share
  // the same collection and the warning is not repeated.
  static CardsData* fallback = [] {
    engine::Log::Warning("No player settings give the card collection: ball progress is kept in memory only");
    return new CardsData();  // never released: outlives every reader
  }();
  return *fallback;
}

SavedCard* XaPlayerSettings::savedCards() {
  // Detached settings have none: an Init would load the local save over
  // the copy they hold.
  if (!savedCards_ && !isSavingSuspended) Init();
  return savedCards_.get();
}

void XaPlayerSettings::ApplyMixerValues() { ApplyMixer(ConfigBase::instance(), isMusicOff(), isSoundFXOff()); }

// ---------------------------------------------------------------- accessors

ProtoModels::CardsProtfolio* XaPlayerSettings::cardsPortfolioModel() {
  // Creates the sub-record in the model on first access but does not save it. The pointer belongs
  // to the current model and is invalid after a reload.
  if (!model_) return nullptr;
  if (!model_->cardsPortfolio) model_->cardsPortfolio.emplace();
  return &*model_->cardsPortfolio;
}

ProtoModels::MultiplayerRoomsData* XaPlayerSettings::roomDataBackend() {
  if (!model_) return nullptr;
  if (!model_->multiplayerRoomsData) model_->multiplayerRoomsData.emplace();
  return &*model_->multiplayerRoomsData;
}

// Room names are compared exactly. The new record is saved with just its name, before the caller
// fills it in, so later changes to it need a Save of their own. The pointer does not outlive the
// current model.
ProtoModels::MultiplayerRoomsData::MultiplayerRoomData* XaPlayerSettings::DataForRoom(const std::string& roomName) {
  ProtoModels::MultiplayerRoomsData* rooms = roomDataBackend();
  if (rooms == nullptr) return nullptr;
  for (auto& room : rooms->rooms)
    if (room.roomName && *room.roomName == roomName) return &room;
  auto& added = rooms->rooms.emplace_back();
  added.roomName = roomName;
  Save();
  return &added;
}

namespace {
// Adds up one counter, chosen by a pointer to member, over all rooms: rooms with 3 and 4 trophies
// give 7. It reads the room data directly instead of through roomDataBackend(), so asking for a
// total never creates the sub-record.
template <class Field>
int SumRooms(const PlayerModel* model, Field field) {
  if (model == nullptr || !model->multiplayerRoomsData) return 0;
  int sum = 0;
  for (const auto& room : model->multiplayerRoomsData->rooms) sum += room.*field;
  return sum;
}
}  // namespace

int XaPlayerSettings::totalTrophyCount() {
  return SumRooms(model_.get(), &ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::trophiesWon);
}
int XaPlayerSettings::maxTotalTrophyCount() {
  return SumRooms(model_.get(), &ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::maxTrophiesWon);
}
int XaPlayerSettings::totalMatchesPlayed() {
  return SumRooms(model_.get(), &ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::timesPlayed);
}
int XaPlayerSettings::totalWon() {
  return SumRooms(model_.get(), &ProtoModels::MultiplayerRoomsData::MultiplayerRoomData::wonGames);
}

// Builds a snapshot that does not follow later changes. Trophies, matches and wins are summed over
// the rooms, while coins and the longest streak are read from single totals and keep their
// defaults when there is no room data.
XaBoccePlayer::PlayerData XaPlayerSettings::boccePlayerData() {
  XaBoccePlayer::PlayerData data;
  data.Name = GetName();
  if (model_) data.AvatarName = model_->selectedAvatar.value_or("");
  data.Trophies = totalTrophyCount();
  data.TotalMatchesPlayed = totalMatchesPlayed();
  data.TotalMatchesWon = totalWon();
  if (model_ && model_->multiplayerRoomsData) {
    data.TotalCoinsWon = model_->multiplayerRoomsData->totalCoinsWon;
    data.LongestWinStreak = model_->multiplayerRoomsData->maxWonGameInRow;
  }
  return data;
}

std::string XaPlayerSettings::GetName() {
  const std::optional<std::string>& userId = XaUser::instance()->userId();
  // A user id takes precedence over the stored name: id 42 gives "Guest-42" even after SetName.
  // The stored name shows only without an id, and "You" stands in when it is missing or empty.
  if (Xa::HasText(userId)) return "Guest-" + *userId;
  if (!model_ || !model_->name || model_->name->empty()) return "You";
  return *model_->name;
}

bool XaPlayerSettings::isAvatarSelected() { return model_ && Xa::HasText(model_->selectedAvatar); }

bool XaPlayerSettings::canCloudSync() {
  // The configuration switch overrides the save, so with it on this stays true even after
  // SetCanCloudSync(false).
  return (model_ && model_->canCloudSync) || profile_config::isFakePlayerIdOn();
}

void XaPlayerSettings::SetCanCloudSync(bool value) {
  if (!model_) return;
  model_->canCloudSync = value;
  Save();
}

// The save stores the opposite flag, so an untouched or missing model means the avatar is visible.
bool XaPlayerSettings::isAvatarVisibleToOtherUsers() { return !(model_ && model_->disableProfileImageInMultiplayer); }

void XaPlayerSettings::SetIsAvatarVisibleToOtherUsers(bool value) {
  // Only changes the model; the choice reaches the disk with the next save.
  if (model_) model_->disableProfileImageInMultiplayer = !value;
}

bool XaPlayerSettings::isMusicOff() { return model_ && model_->musicOff; }

void XaPlayerSettings::SetIsMusicOff(bool value) {
  if (!model_) return;
  model_->musicOff = value;
  Save();
  // Runs whatever Save returned, since the model already holds the new setting and the sound
  // should follow it even when the write fails.
  ApplyMixerValues();
}

bool XaPlayerSettings::isSoundFXOff() { return model_ && model_->sfxOff; }

void XaPlayerSettings::SetIsSoundFXOff(bool value) {
  if (!model_) return;
  model_->sfxOff = value;
  Save();
  ApplyMixerValues();
}

bool XaPlayerSettings::useProfilePictureInMultiplayer() { return profile_config::useProfilePictureInMultiplayer(); }

void XaPlayerSettings::SetName(std::string name) {
  if (!model_) return;
  model_->name = std::move(name);
  Save();
}

void XaPlayerSettings::PickFlag(int flag) {
  if (!model_) return;
  model_->flag = flag;
  Save();
}

// Finds the entry for the type or appends one with an empty id, without saving. Null is returned
// only when no model is loaded.
ProtoModels::UsedItemProperty* XaPlayerSettings::GetUsedItemProperty(int type) {
  if (!model_) return nullptr;
  for (auto& item : model_->usedItems)
    if (item.type == type) return &item;
  auto& added = model_->usedItems.emplace_back();
  added.type = type;
  added.activeId = "";
  return &added;
}

std::string XaPlayerSettings::IdOfUsedItem(int itemType) {
  // Although this is a query, it may add an empty entry to the model for a type not seen before.
  ProtoModels::UsedItemProperty* item = GetUsedItemProperty(itemType);
  return item != nullptr ? item->activeId.value_or("") : "";
}

void XaPlayerSettings::SetUsedItem(int itemType, std::string itemId) {
  ProtoModels::UsedItemProperty* item = GetUsedItemProperty(itemType);
  if (item == nullptr) return;
  item->activeId = std::move(itemId);
  Save();
}

void XaPlayerSettings::SetEnergy(float energy, engine::DateTime lastTimeTookEnergy) {
  if (!model_) return;
  model_->energy = energy;
  model_->lastTimeTookEnergy = lastTimeTookEnergy.ticks;
  Save();
}

void XaPlayerSettings::UpdateEnergy(float energyChange, engine::DateTime lastTimeTookEnergy) {
  if (!model_) return;
  // Energy cannot fall below zero, but no upper limit is applied: 1.5 changed by -2 gives 0, and a
  // gain may exceed any maximum the game uses. SetEnergy stores its value unclamped.
  model_->energy = std::max(model_->energy + energyChange, 0.0f);
  model_->lastTimeTookEnergy = lastTimeTookEnergy.ticks;
  Save();
}

int XaPlayerSettings::MultiplayerMatchesPlayed() {
  // Uses the win and loss counters of the model itself, whereas totalMatchesPlayed() sums the
  // rooms; the two come from separate fields.
  return model_ ? model_->multiplayerWins + model_->multiplayerLoses : 0;
}

int XaPlayerSettings::TotalGamesPlayed() {
  if (!model_) return 0;
  return model_->arcadeGamesPlayed + model_->leagueGamesPlayed + model_->multiplayerWins + model_->multiplayerLoses;
}

void XaPlayerSettings::IncreaseSessionCoins(int coinsAmount) {
  // Calling back() on an empty list is undefined, so the coins are not counted when there is no
  // usage record to add them to.
  if (!model_ || model_->usageDataList.size() == 0) return;
  model_->usageDataList.back().coinsUsed += coinsAmount;
  Save();
}

// ---------------------------------------------------------------- experience

bool XaPlayerSettings::ShouldGiveExperience(int64_t rankExperience, double rankLevelDouble, int totalGamesPlayed) {
  return rankExperience == 0 && rankLevelDouble == 0 && totalGamesPlayed > 0;
}

bool XaPlayerSettings::shouldGiveExperience() {
  if (!model_) return false;
  return ShouldGiveExperience(model_->rankExperienceLong, model_->rankLevelDouble, MultiplayerGamesPlayed());
}

// Each game is valued by its position, so the total depends only on the two counts. With 16 wins
// and 16 losses, the wins give 5*10 + 10*15 + 20 = 220 and the losses 15*1 + 2 = 17, together 237.
// Negative counts add nothing.
int64_t XaPlayerSettings::GetExperienceToGive(int multiplayerWins, int multiplayerLoses) {
  int64_t total = 0;
  for (int i = 0; i < multiplayerWins; ++i) total += PerWin(i);
  for (int i = 0; i < multiplayerLoses; ++i) total += PerLoss(i);
  total = std::max<int64_t>(0, total);
  engine::Log::Info("GIVING EXPERINENCE " + std::to_string(total));
  return total;
}

void XaPlayerSettings::CheckShouldGiveExperience(bool save) {
  if (!shouldGiveExperience()) return;
  // Assigning loses nothing, because the condition above requires the experience to be 0. Once it
  // is nonzero the condition no longer holds, so a stored grant is not repeated.
  model_->rankExperienceLong = GetExperienceToGive(model_->multiplayerWins, model_->multiplayerLoses);
  engine::Log::Info("GIVING EXPERINENCE " + std::to_string(model_->rankExperienceLong));
  if (save) Save();
}
