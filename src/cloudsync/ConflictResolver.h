#pragma once
// The conflict resolver and the merge toolbox.
//
// The resolver (the settings asset "XaServerAssets/ConflictResolver") lists
// the save files that take part in cloud sync and decides a snapshot
// conflict. Ours never throws a copy away: the copy with more progress is the
// base, the monotonic progress of the other copy is merged into it, and every
// local file that the outcome replaces is first kept as a backup file.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/crypto/Bytes.h"
#include "src/records/save/CloudSyncRecords.h"
#include "src/records/save/PlayerModel.h"
#include "src/records/save/SmallFileRecords.h"

class XaSnapshotCloudSync;
class XaCloudSyncFileIOSync;

class ConflictResolverBase : public engine::SettingsAsset {
 public:
  static constexpr const char* kResourceName = "XaServerAssets/ConflictResolver";

  // The loaded resolver, or nullptr ("No CloudSync resolver defined" logged
  // as an error on every such read).
  static ConflictResolverBase* instance();
  static void ResetInstance();

  struct Conflict;
  virtual bool ResolveConflict(Conflict& conflict) {
    (void)conflict;
    return false;
  }
  // After every successful per-file exchange.
  virtual void OnConflict(XaCloudSyncFileIOSync& sync) { (void)sync; }
  virtual void OnConflict() {}
  virtual void OnBeginSync() {}
  virtual const std::vector<std::string>* FilesToSync() const { return nullptr; }

  // True when the file's bytes are a save the game can load under that name:
  // "player.bytes" must decode as the save record with at least one field,
  // any other listed file must decode as a record and not be empty.
  static bool IsLoadableSave(const std::string& name, engine::ByteView bytes);
};

// What a snapshot conflict hands the resolver: the server's record and the
// way to settle it on the sync component.
struct ConflictResolverBase::Conflict {
  // The server's files as they are, or the device's kept (and sent next);
  // each does nothing once resolved and is resolved only when it applied.
  bool ResolveConflictUsingServerVersion();
  bool ResolveConflictUsingLocalVersion();
  // Resolved without doing anything.
  void CancelConflict() { isResolved = true; }

  ProtoModels::CloudSyncData serverData;
  std::function<bool()> takeTheirs;   // the server's files as they are
  // The given files instead (merged or local); they are uploaded next.
  std::function<bool(const std::vector<std::pair<std::string, engine::Bytes>>&)> takeMerged;
  bool isResolved = false;
  // The device never agreed with the server before (a new install): equal
  // progress takes the server's save.
  bool preferRemoteOnTie = false;
  std::string decision;  // what was decided and why (logged)
};

class ConflictResolverXaRallyport2015 : public ConflictResolverBase {
 public:
  std::vector<std::string> filesToSync;

  void FromJson(const nlohmann::json& json) override;
  const std::vector<std::string>* FilesToSync() const override { return &filesToSync; }
  bool ResolveConflict(Conflict& conflict) override;
  void OnConflict() override {}
  // Each flagged file: the server's copy taken when the device's did not
  // change, the player save merged by progress when both did, the device's
  // other files kept; what cannot be loaded never replaces a loadable copy.
  void OnConflict(XaCloudSyncFileIOSync& sync) override;

  struct VersionArguments {
    std::int32_t stagesPassed = 0;
    std::int64_t coins = 0;
  };
  enum class ConflictVersion { Local = 0, Remote = 1 };
  static ConflictVersion GetVersionToResolve(VersionArguments localVersion, VersionArguments remoteVersion);

  // The progress order of two saves: positive when `a` has more.
  static int CompareProgress(const ProtoModels::PlayerModel& a, const ProtoModels::PlayerModel& b);

  // Two copies of a save that both changed since `common`, the last state
  // both held: `base` with everything `other` earned, bought or spent since
  // then. Wallet, cards, trophies and counters are the base's value plus the
  // other's change since `common`; levels and records keep the higher; a box
  // opened on either stays opened, one placed on either stays placed where a
  // slot is free, else its loot is granted; purchases are a union, and one
  // both copies added brings its coins once. `what` (when given) says what
  // came from `other`.
  static ProtoModels::PlayerModel MergeSaves(const ProtoModels::PlayerModel& base, const ProtoModels::PlayerModel& other,
                                             const ProtoModels::PlayerModel& common, std::string* what = nullptr);
  static ProtoModels::OwnedItemsDAO MergeItems(const ProtoModels::OwnedItemsDAO& base,
                                               const ProtoModels::OwnedItemsDAO& other);
  // The common state when none is known: a new player's start (both copies
  // grew from one).
  static ProtoModels::PlayerModel NewPlayerSave();
  // The common state of the player save kept beside it, or a new player's.
  static ProtoModels::PlayerModel CommonSave();

  // The loot of a box that finds no free slot in a merged save, credited
  // into that save; installed by the game's start-up (the box catalogue sits
  // above this layer). False when nothing could be granted.
  using BoxLootGranter =
      std::function<bool(ProtoModels::PlayerModel& save, const ProtoModels::LootCratesModel::LootSpace& box)>;
  static void SetBoxLootGranter(BoxLootGranter granter);

  // The two player saves' outcome: the remote one as it is (nothing) when
  // it holds all of both, else the merged save's bytes.
  struct PlayerOutcome {
    bool takeRemote = false;
    bool remoteIsBase = false;
    std::optional<engine::Bytes> merged;
    std::string what;  // what the merge took from the other copy
  };
  static PlayerOutcome MergePlayers(const ProtoModels::PlayerModel& remote, const ProtoModels::PlayerModel& local,
                                    const ProtoModels::PlayerModel& common, bool preferRemoteOnTie);
  // Both copies of another listed file: the merged bytes (a union of
  // items), or nothing to keep the device's.
  static std::optional<engine::Bytes> MergeOtherFile(const std::string& name, engine::ByteView remote,
                                                      engine::ByteView local);
};

template <class T>
class IMergeInterface {
 public:
  virtual ~IMergeInterface() = default;
  virtual bool MyEquals(const T& a, const T& b) = 0;
  virtual T MyResolver(const T& a, const T& b) = 0;
};

// Field-by-field choices between two versions, remote first, local second.
namespace XaResolveConflict {

template <class T>
const T* ResolveConflictTakeLocalClassIfNotNull(const T* remote, const T* local) {
  return local ? local : remote;
}
template <class T>
const T* ResolveConflictTakeRemoteClassIfNotNull(const T* remote, const T* local) {
  return remote ? remote : local;
}
template <class L>
const L* ResolveConflictTakeLocalListIfNotEmpty(const L* remote, const L* local) {
  return local && !local->empty() ? local : remote;
}
template <class L>
const L* ResolveConflictTakeRemoteListIfNotEmpty(const L* remote, const L* local) {
  return remote && !remote->empty() ? remote : local;
}
template <class T>
const T& ResolveConflictTakeMax(const T& remote, const T& local) {
  return local < remote ? remote : local;
}
template <class T>
const T& ResolveConflictTakeMin(const T& remote, const T& local) {
  return remote < local ? remote : local;
}

void DebugLog(const std::string& text);

// Remote then local, each pair the merger calls equal replaced by its
// resolution; an absent or empty side gives the other side itself.
template <class L, class T = typename L::value_type>
std::shared_ptr<L> ResolveConflictMerge(std::shared_ptr<L> remote, std::shared_ptr<L> local, IMergeInterface<T>& merger) {
  if (!remote || remote->empty()) {
    DebugLog("remote null");
    return local;
  }
  if (!local || local->empty()) {
    DebugLog("local null");
    return remote;
  }
  auto list = std::make_shared<L>();
  for (const T& e : *remote) list->push_back(e);
  for (const T& e : *local) list->push_back(e);
  std::ptrdiff_t last = static_cast<std::ptrdiff_t>(list->size()) - 1;
  for (std::ptrdiff_t i = 0; i < last; ++i) {
    for (std::ptrdiff_t j = i + 1; j <= last; ++j) {
      while (j <= last && merger.MyEquals((*list)[i], (*list)[j])) {
        (*list)[i] = merger.MyResolver((*list)[i], (*list)[j]);
        (*list)[j] = (*list)[last];
        list->pop_back();
        --last;
      }
    }
  }
  return list;
}

}  // namespace XaResolveConflict
