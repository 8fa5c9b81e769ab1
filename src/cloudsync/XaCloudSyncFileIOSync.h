#pragma once
// Per-file sync: each listed save file has a record of its state on the
// backend and a GUID of its local content.
//
// Every write through the per-file store first stamps a new GUID on the
// file and saves the sync state, then writes the file (a process killed in
// between leaves the change marked). A delayed exchange (unscaled real time,
// at most maxSyncFrequency started in a minute of the monotonic clock)
// uploads the files whose local GUID differs from the server's, or reads the
// server's states when nothing is staged. A state that never agreed with the
// server reads first, so a fresh install does not send its defaults over
// another device's save. One exchange is in flight at a time.
//
// A server file that this device did not send and that is new to it is
// flagged in conflict; a flagged file is never uploaded. The resolver then
// applies the server's bytes, merges, or keeps the local file (to be
// uploaded next), and clears the flag; a local file that is replaced, or a
// server copy that is overwritten, is first kept as a backup file.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/MonotonicClock.h"
#include "src/backend/Backend.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/records/save/CloudSyncRecords.h"

class XaCloudSyncFileIOSync;

class XaCloudSyncFileIO : public XaFileIO {
 public:
  explicit XaCloudSyncFileIO(XaCloudSyncFileIOSync* sync) : sync_(sync) {}
  engine::IoStatus Write(const std::string& path, std::string_view text) override;
  engine::IoStatus Write(const std::string& path, engine::ByteView bytes) override;
  std::optional<std::string> ReadText(const std::string& path) override;
  std::optional<engine::Bytes> Read(const std::string& path) override;
  bool FileExists(const std::string& path) override;

 private:
  XaCloudSyncFileIOSync* sync_;
};

class XaCloudSyncFileIOSync : public XaFileIOCloudSync {
 public:
  using Backend = XaServerRequestsBackend;
  using FileInfo = ProtoModels::CloudSyncInfo::CloudSyncFileInfo;

  static constexpr const char* cloudSyncInfoFileName = "cloudSyncInfo.bytes";

  XaCloudSyncFileIOSync();
  ~XaCloudSyncFileIOSync() override;

  void Init();
  XaFileIO* GetDefaultFileIO() override { return syncFileIO_.get(); }
  XaFileIO* GetCloudFileIO() override { return nullptr; }
  bool IsInConflict(const std::string& filename) override;
  // One exchange now; while one is out, another follows its reply.
  void synchronize() override;

  void SetGuid(const std::string& filename, const std::string& guid);
  void SyncWithDelay();
  void MarkResolved(const std::string& filename);

  std::optional<engine::Bytes> GetLocalBytes(const std::string& filename);
  std::optional<engine::Bytes> GetServerBytes(const std::string& filename) const;
  std::optional<engine::Bytes> GetPreviousServerBytes(const std::string& filename) const;
  std::string GetLocalFileGuid(const std::string& filename) const;
  std::string GetServerFileGuid(const std::string& filename) const;
  std::string GetPreviousServerFileGuid(const std::string& filename) const;

  // What a resolver does with a flagged file; each clears the flag.
  // The server's bytes become the local file (the local copy kept as a
  // backup when they differ); false when they cannot be written.
  bool TakeServerFile(const std::string& filename, const engine::Bytes& serverBytes);
  // The local file stays, or `replacement` (a merge) takes its place, and is
  // staged to go over the server's copy, which is first kept as a backup.
  bool KeepLocalFile(const std::string& filename, const std::optional<engine::Bytes>& replacement);
  // A server file that is not synchronised here: recorded, never written
  // nor uploaded.
  void KeepServerOnly(const std::string& filename);
  // True when the local content changed since the server state before the
  // last reply (a state that never agreed counts a local file as changed).
  bool LocalChangedSinceLastSync(const std::string& filename) const;
  // The names flagged in conflict, in record order.
  std::vector<std::string> ConflictedFiles() const;

  bool HasStagedChanges(const FileInfo& info) const;
  ProtoModels::CloudSyncData GetDataListForChangesSinceLastSync();
  void OnCloudSyncFinished(const Backend::RequestPtr& request);

  bool isSynchronizationInProgress() const { return inFlight_; }

  void Update() override;
  void OnApplicationPause(bool paused) override;

  // Raised after every finished exchange.
  engine::Event<void(XaCloudSyncFileIOSync&)> onNewCloudData;

  ProtoModels::CloudSyncInfo cloudSyncInfo;
  bool isInSync = false;  // a delayed exchange is waiting
  engine::MonotonicClock::time_point cloudSyncStartTime;
  int syncCountForMinute = 0;

 private:
  FileInfo* Find(const std::string& filename);
  const FileInfo* Find(const std::string& filename) const;
  FileInfo& FindOrAdd(const std::string& filename);
  void SaveState();
  // One step of the waiting delayed exchange.
  void StepDelayedSync(float dt);
  bool KeepBackup(const std::string& filename, engine::ByteView bytes, const char* tag);
  // Writes a resolved file of the sync list (never another name).
  bool WriteResolved(const std::string& filename, const engine::Bytes& bytes, const std::optional<engine::Bytes>& server);

  std::unique_ptr<XaCloudSyncFileIO> syncFileIO_;
  bool delayChosen_ = false;
  float delay_ = 0;
  float waited_ = 0;
  bool inFlight_ = false;
  bool syncAgain_ = false;
  // No record has agreed with the server yet: the next exchange reads.
  bool readFirst_ = false;
  bool appliedLocally_ = false;
};
