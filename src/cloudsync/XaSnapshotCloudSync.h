#pragma once
// Snapshot sync: every listed save file travels together as one versioned
// snapshot of the backend's cloud save.
//
// Every write through the snapshot store first stamps a new local GUID and
// saves the sync state, then writes the file: a process killed between the
// two leaves the change marked (at worst an unchanged file is sent again).
// Some seconds (unscaled, unpaused real time) after a change an update is
// sent; a reply with the GUID this device sent confirms it, a server
// snapshot from elsewhere is taken over (a read, nothing changed meanwhile)
// or handed to the conflict resolver. One exchange is in flight at a time;
// further requests wait in order.
//
// Server files are applied only when every entry's key is listed, is a plain
// name, and its bytes decode as that file's save; empty entries are skipped
// and never replace a local save. Local files that are replaced are first
// kept as "<name>.backup-<utc ticks>".
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/MonotonicClock.h"
#include "src/backend/Backend.h"
#include "src/cloudsync/ConflictResolver.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/records/save/CloudSyncRecords.h"

class XaSnapshotCloudSync;

class XaSnapshotFileIO : public XaFileIO {
 public:
  explicit XaSnapshotFileIO(XaSnapshotCloudSync* sync) : sync_(sync) {}
  engine::IoStatus Write(const std::string& path, std::string_view text) override;
  engine::IoStatus Write(const std::string& path, engine::ByteView bytes) override;
  std::optional<std::string> ReadText(const std::string& path) override;
  std::optional<engine::Bytes> Read(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  ReadStream FileReadStream(const std::string& path) override;

 private:
  XaSnapshotCloudSync* sync_;
};

class XaSnapshotCloudSync : public XaFileIOCloudSync {
 public:
  using Backend = XaServerRequestsBackend;
  using Request = Backend::CloudSyncRequest;
  using Conflict = ConflictResolverBase::Conflict;
  using CloudSyncConflict = Conflict;
  using Files = std::vector<std::pair<std::string, engine::Bytes>>;

  static constexpr std::string_view MESSAGE_CONFLICT_RESOLVED = "MessageConflictResolved";
  static constexpr const char* snapshotSyncFileName = "snapshotSync.bytes";

  // The player's consent (the save's canCloudSync) is never given by the
  // game yet; the local services and the tests turn sync on with this.
  static void SetSyncWithoutConsent(bool on);
  static bool SyncWithoutConsent();

  // For a menu that offers a sync; each makes the cloud-sync component when
  // there is none yet, and does nothing (false) in the other modes.
  static bool syncNeeded();
  static void StopSyncNeeded();
  static void CallOnFocus(bool hasFocus);

  XaSnapshotCloudSync();
  ~XaSnapshotCloudSync() override;

  void Init();
  XaFileIO* GetDefaultFileIO() override;
  XaFileIO* GetCloudFileIO() override { return syncFileIO_.get(); }

  // Marks the listed files changed: a new local GUID, saved at once.
  void UpdateSnapshot();
  void SynchronizeNow(Backend::OnComplete onComplete);
  void SynchronizeIfPossible();

  bool isSynchronizationInProgress() const { return inProgressRequest != nullptr; }
  bool isInConflict() const { return conflict && !conflict->isResolved; }
  bool haveLocalChanges() const { return activeSnapshot.serverAcceptedGuid != activeSnapshot.localGuid; }
  bool shouldTryToSyncFromMain() const;

  std::shared_ptr<Request> CreateRequest();
  void HandleSyncRequestResult(const Backend::RequestPtr& request);

  // The two ways a conflict ends; false (nothing applied, nothing accepted)
  // when the server's files cannot all be applied.
  bool ResolveConflictTakeTheirs(const ProtoModels::CloudSyncData& serverData);
  bool ResolveConflictTakeMine(const ProtoModels::CloudSyncData& serverData, const Files& replaced);

  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

  // Raised when a conflict stays open (no resolver, or it decided nothing).
  engine::Event<void(Conflict&)> onConflict;

  ProtoModels::SnapshotSyncInfo activeSnapshot;
  std::deque<Backend::OnComplete> pendingSyncRequests;
  std::shared_ptr<Request> lastFinishedRequest;
  std::shared_ptr<Request> inProgressRequest;
  std::shared_ptr<Conflict> conflict;
  int applicationPausedTimes = 0;
  int applicationPausedTimesWhenLastSync = 0;
  std::optional<engine::MonotonicClock::time_point> lastSyncTime;
  std::string lastDecision;  // what the last conflict came to, and why

 private:
  void DoSynchronize(Backend::OnComplete onComplete);
  void HandlePendingRequests();
  void SaveState();
  // Also what the server's copy holds (its player file's list of GUIDs).
  void UpdateLastKnownServerValues(const ProtoModels::CloudSyncData& server, std::int32_t id,
                                   std::optional<std::string> localGuid);
  // Checks and decodes every entry before anything is written; nothing
  // (and false) when one is unacceptable.
  std::optional<Files> AcceptedServerFiles(const ProtoModels::CloudSyncData& serverData, std::string& why) const;
  // Keeps a backup of each local file that the new bytes replace, then
  // writes them; false at the first failure.
  // Only names of the list are written; the player save goes with
  // `syncedPlayer` (the common state it now counts from) in one commit.
  [[nodiscard]] bool WriteLocalFiles(const Files& files, const std::optional<engine::Bytes>& syncedPlayer);
  // A resolver lists the player's save: without it nothing is exchanged.
  bool CanSync() const;
  const std::vector<std::string>& Listed() const;

  std::unique_ptr<XaSnapshotFileIO> syncFileIO_;
  float elapsed_ = 0;
  bool waitingForExchange_ = false;
  float conflictOpenFor_ = 0;
};
