#pragma once
// The player's save ("player.bytes", a PlayerModel) for the whole run, and
// the one way to it: a change is made on Model() (directly, through an
// accessor below or through an owned object) and followed by Save(), which
// writes the whole record and raises onChange.
//
// Owned objects work on parts of the model and save through Save(): the
// wallet, the card collection, the selected balls, and parts that
// subsystems built on top of this one attach (GetOrAddPart, e.g. the box
// slots). Each is rebound to every newly loaded save.
//
// Nothing the player earned is lost silently:
//  - a save that exists but cannot be read is never overwritten: when its
//    preferred copy fails, the data-folder copy is tried (and, when it
//    decodes, used and written back to both places); otherwise the
//    unreadable copies are moved aside to backup files, an error is
//    logged, and only then is a fresh save started;
//  - a save that cannot be written is reported (logged, false returned,
//    no onChange) and the change stays in memory for the next save;
//  - a copy that holds nothing (zero bytes, or a record without a single
//    field, as a cut-short write or a wiped store leaves) is no save: it
//    never wins over a readable copy and never counts as a save with no
//    start balance;
//  - the very first save is written whole, start balances included, in
//    one write, so a crash during the first start leaves either no save
//    (the next start begins afresh) or a complete one;
//  - a write cut short between the two copies is finished by the next
//    start, so the copies agree again;
//  - the save-version rule (version 7 or lower: ambient volume from the
//    sound-effects volume) is applied once per save, not at every start.
//
// Every load grants the experience a save with online results but none yet
// has earned (CheckShouldGiveExperience(false)); the next save stores it.
// Init also hands the avatar catalogue its access to the saved avatar
// choice.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "src/balls/CardsData.h"
#include "src/balls/SavedCard.h"
#include "src/foundation/Singleton.h"
#include "src/profile/WalletManager.h"
#include "src/records/match/XaBoccePlayer.h"
#include "src/records/save/SaveRecords.h"

class XaPlayerSettings;

// An object of a subsystem built on top of this one that works on a part of
// the save; the settings own it and tell it of every reload.
class XaPlayerSettingsPart {
 public:
  virtual ~XaPlayerSettingsPart() = default;
  virtual void OnModelReloaded(XaPlayerSettings& settings) { (void)settings; }
};

class XaPlayerSettings : public BehaviourSingletonInit<XaPlayerSettings> {
 public:
  static constexpr const char* PlayerFilename = "player.bytes";

  // The singleton's: the model arrives with Init.
  XaPlayerSettings();
  // Detached settings over another copy of the save: they never write it.
  explicit XaPlayerSettings(ProtoModels::PlayerModel model);
  ~XaPlayerSettings() override;

  // Builds the owned objects, loads the save and follows cloud reloads.
  void Init() override;
  // Loads "player.bytes" again (or starts a fresh save) and rebinds.
  void ReloadModel();
  // Writes the whole model through the cloud-aware store, then raises
  // onChange. False (logged) when the save could not be written; detached
  // settings write nothing and raise nothing.
  bool Save();
  // Settings over the server's copy of the save when the envelope holds a
  // decodable "player.bytes", else over a copy of this model.
  std::unique_ptr<XaPlayerSettings> CreateFromData(const ProtoModels::CloudSyncData* fileSystemData);
  // Starts a new save with the start values of a new player.
  void ResetEverything();

  engine::Event<void()> onChange;
  bool isSavingSuspended = false;

  // The saves asked for while a batch is open (one step that changes
  // several parts of the save) are one Save, when the outermost batch
  // closes; the write itself stays whole and crash-safe.
  class SaveBatch {
   public:
    explicit SaveBatch(XaPlayerSettings& settings) : settings_(settings) { ++settings_.batchDepth_; }
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    XaPlayerSettings& settings_;
  };

  // A batch on the live settings, when there are any: what one step of the
  // game changes (a payment and what it buys) is one write of the save.
  class Transaction {
   public:
    Transaction() {
      if (XaPlayerSettings* settings = instance()) batch_.emplace(*settings);
    }

   private:
    std::optional<SaveBatch> batch_;
  };

  // The loaded save; nullptr before Init. Replaced by every reload: read it
  // anew, keep no reference to it.
  ProtoModels::PlayerModel* Model() { return model_.get(); }

  WalletManager* walletManager() { return walletManager_.get(); }
  void SetWalletManager(std::unique_ptr<WalletManager> wallet) { walletManager_ = std::move(wallet); }
  CardsData* cardsData() { return cardsData_.get(); }
  void SetCardsData(std::unique_ptr<CardsData> cards) {
    cardsData_ = std::move(cards);
    if (savedCards_) savedCards_->cardsData = cardsData_.get();
  }
  // The card collection of the settings in play (the singleton's), which
  // the ball definitions' progress operations are given; without settings
  // an in-memory one that is never written (logged once).
  static CardsData& PlayerCards();
  // Runs Init first when no selected-balls object is built yet (a settings
  // component placed in a scene); nullptr for detached settings.
  SavedCard* savedCards();
  void SetSavedCards(std::unique_ptr<SavedCard> cards) {
    savedCards_ = std::move(cards);
    if (savedCards_) savedCards_->cardsData = cardsData_.get();
  }

  // The part of type T, made (with this object) and attached on first use.
  template <class T>
  T& GetOrAddPart() {
    static_assert(std::is_base_of_v<XaPlayerSettingsPart, T>);
    for (const std::unique_ptr<XaPlayerSettingsPart>& part : parts_)
      if (auto* found = dynamic_cast<T*>(part.get())) return *found;
    parts_.push_back(std::make_unique<T>(*this));
    return static_cast<T&>(*parts_.back());
  }

  // --- accessors (the ones marked "saves" call Save)
  ProtoModels::CardsProtfolio* cardsPortfolioModel();
  ProtoModels::MultiplayerRoomsData* roomDataBackend();
  // Appends (and saves) a record for a room not seen before.
  ProtoModels::MultiplayerRoomsData::MultiplayerRoomData* DataForRoom(const std::string& roomName);
  int totalTrophyCount();
  int maxTotalTrophyCount();
  int totalMatchesPlayed();
  int totalWon();
  XaBoccePlayer::PlayerData boccePlayerData();
  std::string GetName();
  bool isAvatarSelected();
  bool canCloudSync();
  void SetCanCloudSync(bool value);  // saves
  bool isAvatarVisibleToOtherUsers();
  void SetIsAvatarVisibleToOtherUsers(bool value);
  bool isMusicOff();
  void SetIsMusicOff(bool value);  // saves, then applies the mixer levels
  bool isSoundFXOff();
  void SetIsSoundFXOff(bool value);  // saves, then applies the mixer levels
  bool useProfilePictureInMultiplayer();
  void SetName(std::string name);  // saves
  void PickFlag(int flag);         // saves
  ProtoModels::UsedItemProperty* GetUsedItemProperty(int type);
  std::string IdOfUsedItem(int itemType);
  void SetUsedItem(int itemType, std::string itemId);  // saves
  void SetEnergy(float energy, engine::DateTime lastTimeTookEnergy);       // saves
  void UpdateEnergy(float energyChange, engine::DateTime lastTimeTookEnergy);  // saves
  int MultiplayerMatchesPlayed();
  int MultiplayerGamesPlayed() { return MultiplayerMatchesPlayed(); }
  int TotalGamesPlayed();
  void IncreaseSessionCoins(int coinsAmount);  // saves when there is a usage record

  // --- experience: the rule every load runs
  // True when the save has online results but neither experience nor a level.
  bool shouldGiveExperience();
  static bool ShouldGiveExperience(int64_t rankExperience, double rankLevelDouble, int totalGamesPlayed);
  // The experience an old save earns from its online wins and losses.
  static int64_t GetExperienceToGive(int multiplayerWins, int multiplayerLoses);
  // Grants it when shouldGiveExperience; saves only when `save` is set.
  void CheckShouldGiveExperience(bool save);

  // Whether the last write of the save (local or cloud-aware) failed, so
  // the player's latest progress is not on disk.
  bool lastSaveFailed() const { return lastSaveFailed_; }

 private:
  // A PlayerModel with the start values of a new save, start balances included.
  static std::unique_ptr<ProtoModels::PlayerModel> NewModel();
  // The save from the copy that passes its check (the preferences copy
  // first), or one written before checksums were kept when no copy passes;
  // a copy that fails is moved aside, the other copy is brought up to date,
  // and the log says which copy was used and why. Nothing when no copy is
  // left, after the unreadable copies have been moved aside.
  std::unique_ptr<ProtoModels::PlayerModel> LoadCheckedSave();
  // No copy can be used: keeps them aside (or blocks saving when it cannot).
  void SetUnreadableSaveAside();
  // Applies the save-version rule to the model in memory when it is due;
  // the marker to store once a save holds the result.
  std::optional<std::string> ApplyVersionRule();
  void Rebind();
  bool SaveLocal();
  // The write of a new or rule-changed save through the local store, then
  // the rule's marker once that write holds the result.
  void WriteLocally(const std::optional<std::string>& ruleMarker);
  void ApplyMixerValues();

  std::unique_ptr<ProtoModels::PlayerModel> model_;
  std::unique_ptr<WalletManager> walletManager_;
  std::unique_ptr<CardsData> cardsData_;
  std::unique_ptr<SavedCard> savedCards_;
  std::vector<std::unique_ptr<XaPlayerSettingsPart>> parts_;
  // Set when an unreadable save could not be kept aside: it must not be
  // written over, so this run does not save.
  bool saveBlocked_ = false;
  bool lastSaveFailed_ = false;
  int batchDepth_ = 0;
  bool batchedSave_ = false;
  bool subscribed_ = false;
  // Follows cloud reloads; does nothing once this object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::Delegate<void()> reloadListener_;
};
