/*
 * Syncs the listed save files as one unit, a snapshot named by a GUID. Each write through the
 * store gives the local state a new GUID; Update() waits out a delay while there are local
 * changes, then has one request built, an upload or a read. HandleSyncRequestResult() compares the
 * reply with the GUIDs sent and accepted, and takes the server's files, records the agreement or
 * opens a conflict for the resolver. activeSnapshot carries versions and GUIDs between these steps
 * and is saved when they change, so an exchange cut short can be judged in a later run.
 */
#include "src/cloudsync/XaSnapshotCloudSync.h"

#include <algorithm>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/backend/Endpoints.h"
#include "src/cloudsync/SyncFiles.h"
#include "src/foundation/Routines.h"
#include "src/foundation/XaNotificationCenter.h"
#include "src/content/ConfigBase.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"

using ProtoModels::CloudSyncData;
using ProtoModels::SnapshotSyncInfo;

namespace {

bool& WithoutConsent() {
  static bool on = false;
  return on;
}

// Null when another sync mode is configured, which turns the static entry points below into
// no-ops. Asking can create the component.
XaSnapshotCloudSync* SnapshotInstance() { return dynamic_cast<XaSnapshotCloudSync*>(XaFileIOCloudSync::instance()); }

// Checked against time summed from RealTime::deltaTime(). Without a configuration the wait is 30,
// or 120 after a failed request.
float Delay(bool afterFailure) {
  ConfigBase* config = ConfigBase::instance();
  if (afterFailure) return config ? config->cloudSyncTimeDelayWhenRequestFails : 120.0f;
  return config ? config->cloudSyncTimeDelay : 30.0f;
}

std::string NewGuid() { return XaUID::NewGuid(); }

// The server's player save in a reply, when it holds a loadable one.
std::optional<engine::Bytes> ServerPlayer(const CloudSyncData& data) {
  const auto* file = ProtoModelExtensions::GetFile(&data, "player.bytes");
  // An upload sends empty data for a file it could not read, so empty means absent here, not an
  // empty save.
  if (file == nullptr || !file->data || file->data->empty()) return std::nullopt;
  std::optional<engine::Bytes> bytes = engine::Base64Decode(*file->data);
  if (!bytes || !ConflictResolverBase::IsLoadableSave("player.bytes", engine::ByteView(*bytes))) return std::nullopt;
  return bytes;
}

// An upload's player file names the snapshots its save holds: the one it
// counts from and what that one held, newest first, so that a device whose
// upload's reply was lost can tell that another device merged it.
constexpr std::size_t kHeldSnapshots = 32;

std::string HoldsOf(const CloudSyncData& data) {
  const auto* file = ProtoModelExtensions::GetFile(&data, "player.bytes");
  return file && file->guid ? *file->guid : std::string();
}

// Compares whole entries, so a GUID that is only part of an entry does not match. For "a,bc" the
// entries are [0,1) and [2,4); the last has no comma, and min() turns npos into the length. An
// empty list yields one empty entry, so callers must not ask for an empty GUID.
bool Lists(const std::string& holds, const std::string& guid) {
  for (std::size_t at = 0; at <= holds.size();) {
    const std::size_t end = std::min(holds.find(',', at), holds.size());
    if (std::string_view(holds).substr(at, end - at) == guid) return true;
    at = end + 1;
  }
  return false;
}

// `newest` before `holds`, at most kHeldSnapshots of them.
std::string WithNewest(const std::string& newest, const std::string& holds) {
  // The count starts at 1 for `newest`, which leaves room for 31 older entries; the oldest, at the
  // end, drop out first. "c" before "a,b" gives "c,a,b".
  std::string out = newest;
  std::size_t count = 1;
  for (std::size_t at = 0; at < holds.size() && count < kHeldSnapshots; ++count) {
    const std::size_t end = std::min(holds.find(',', at), holds.size());
    out += "," + holds.substr(at, end - at);
    at = end + 1;
  }
  return out;
}

}  // namespace

// --- the store

engine::IoStatus XaSnapshotFileIO::Write(const std::string& path, std::string_view text) {
  // The new GUID is saved before the file is written. If the process ends in between, the state
  // already counts as changed; in the other order a changed file could pass for a synced one.
  sync_->UpdateSnapshot();
  return XaFileIO::instance()->Write(path, text);
}
engine::IoStatus XaSnapshotFileIO::Write(const std::string& path, engine::ByteView bytes) {
  sync_->UpdateSnapshot();
  return XaFileIO::instance()->Write(path, bytes);
}
std::optional<std::string> XaSnapshotFileIO::ReadText(const std::string& path) { return XaFileIO::instance()->ReadText(path); }
std::optional<engine::Bytes> XaSnapshotFileIO::Read(const std::string& path) {
  return FileExists(path) ? XaFileIO::instance()->Read(path) : std::nullopt;
}
bool XaSnapshotFileIO::FileExists(const std::string& path) { return XaFileIO::instance()->FileExists(path); }
XaFileIO::ReadStream XaSnapshotFileIO::FileReadStream(const std::string& path) {
  return XaFileIO::instance()->FileReadStream(path);
}

// --- the component

void XaSnapshotCloudSync::SetSyncWithoutConsent(bool on) { WithoutConsent() = on; }
bool XaSnapshotCloudSync::SyncWithoutConsent() { return WithoutConsent(); }

bool XaSnapshotCloudSync::syncNeeded() {
  XaSnapshotCloudSync* sync = SnapshotInstance();
  return sync && sync->shouldTryToSyncFromMain();
}

// Resets both triggers of shouldTryToSyncFromMain(), the elapsed time and the focus losses, as if
// an exchange had just ended. Nothing is sent.
void XaSnapshotCloudSync::StopSyncNeeded() {
  if (XaSnapshotCloudSync* sync = SnapshotInstance()) {
    sync->lastSyncTime = engine::MonotonicClock::Now();
    sync->applicationPausedTimesWhenLastSync = sync->applicationPausedTimes;
  }
}

void XaSnapshotCloudSync::CallOnFocus(bool hasFocus) {
  if (XaSnapshotCloudSync* sync = SnapshotInstance()) sync->OnApplicationFocus(hasFocus);
}

XaSnapshotCloudSync::XaSnapshotCloudSync() = default;
XaSnapshotCloudSync::~XaSnapshotCloudSync() = default;

void XaSnapshotCloudSync::Init() {
  syncFileIO_ = std::make_unique<XaSnapshotFileIO>(this);
  std::optional<SnapshotSyncInfo> loaded;
  if (ProtoIO::LoadFromFile<SnapshotSyncInfo>(snapshotSyncFileName, loaded)) {
    activeSnapshot = std::move(*loaded);
  } else {
    // A state that is missing or cannot be loaded starts as one that never agreed with the server:
    // accepted version -1 and no accepted GUID. CreateRequest() then reads before it uploads.
    activeSnapshot = SnapshotSyncInfo{};
    activeSnapshot.localSnapVersion = -1;
    activeSnapshot.serverSnapSentVersion = -1;
    activeSnapshot.serverSnapAcceptedVersion = -1;
    SaveState();
  }
}

// Permission is asked on each call. Without it the plain store is returned, whose writes leave the
// snapshot GUID as it is.
XaFileIO* XaSnapshotCloudSync::GetDefaultFileIO() {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  const bool allowed = SyncWithoutConsent() || (settings && settings->canCloudSync());
  return allowed ? static_cast<XaFileIO*>(syncFileIO_.get()) : XaFileIO::instance();
}

// The static empty list lets this return a reference even without a resolver; callers then see no
// synchronised file at all.
const std::vector<std::string>& XaSnapshotCloudSync::Listed() const {
  static const std::vector<std::string> none;
  ConflictResolverBase* resolver = ConflictResolverBase::instance();
  const std::vector<std::string>* files = resolver ? resolver->FilesToSync() : nullptr;
  return files ? *files : none;
}

void XaSnapshotCloudSync::SaveState() {
  if (!ProtoIO::SaveToFile(snapshotSyncFileName, activeSnapshot)) engine::Log::Error("Cannot save the cloud-sync state");
}

// The GUID changes on every write, even one with the same content, and also while a request is
// out. The reply handler relies on that to notice writes made during the exchange.
void XaSnapshotCloudSync::UpdateSnapshot() {
  activeSnapshot.localGuid = NewGuid();
  SaveState();
}

// True after a focus loss since the last exchange ended, when none has ended yet, or when the last
// ended more than 30 minutes ago. Failed exchanges count as ended too.
bool XaSnapshotCloudSync::shouldTryToSyncFromMain() const {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  if (!(SyncWithoutConsent() || (settings && settings->canCloudSync()))) return false;
  if (applicationPausedTimes != applicationPausedTimesWhenLastSync) return true;
  return !lastSyncTime || engine::MonotonicClock::Now() - *lastSyncTime > std::chrono::minutes(30);
}

void XaSnapshotCloudSync::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) ++applicationPausedTimes;
}

void XaSnapshotCloudSync::Update() {
  // After a send, no new delay starts until the request has finished and its conflict, if any, is
  // settled or has timed out.
  if (waitingForExchange_) {
    if (isSynchronizationInProgress()) return;
    if (isInConflict()) {
      // Nobody settled it: it is tried again later, syncing never stops.
      conflictOpenFor_ += RealTime::deltaTime();
      if (conflictOpenFor_ < Delay(true)) return;
      engine::Log::Warning("Cloud save conflict still open: cancelled, the sync tries again");
      conflict->CancelConflict();
    }
    conflictOpenFor_ = 0;
    waitingForExchange_ = false;
    elapsed_ = 0;
  }
  const bool failed = lastFinishedRequest && lastFinishedRequest->status != Backend::ServerRequest::RequestStatus::Success;
  if (haveLocalChanges() && elapsed_ >= Delay(failed)) {
    elapsed_ = 0;
    SynchronizeIfPossible();
    // Set even when SynchronizeIfPossible() sent nothing. The next Update() then clears it and a
    // full delay starts again, so a missing resolver is tried once per delay and not on every
    // frame.
    waitingForExchange_ = true;
    return;
  }
  // Time adds up from the first unsent change and is not restarted by later writes, so frequent
  // saving cannot put the upload off for ever.
  elapsed_ = haveLocalChanges() ? elapsed_ + RealTime::deltaTime() : 0.0f;
}

// While an exchange is out the callback is queued and later gets an exchange of its own. Nothing
// here applies the reply: the callback must pass it to HandleSyncRequestResult(), which also
// starts the next queued one.
void XaSnapshotCloudSync::SynchronizeNow(Backend::OnComplete onComplete) {
  engine::Log::Info("Sync now");
  if (!isSynchronizationInProgress())
    DoSynchronize(std::move(onComplete));
  else
    pendingSyncRequests.push_back(std::move(onComplete));
}

bool XaSnapshotCloudSync::CanSync() const {
  const std::vector<std::string>& listed = Listed();
  return std::find(listed.begin(), listed.end(), "player.bytes") != listed.end();
}

void XaSnapshotCloudSync::SynchronizeIfPossible() {
  if (isSynchronizationInProgress() || isInConflict()) return;
  // Without a resolver there is no list of files to send or to apply.
  if (!CanSync()) return;
  // The reply can arrive after the component has been destroyed, so the callback holds a checked
  // reference and not `this`.
  engine::Ref<XaSnapshotCloudSync> self(this);
  SynchronizeNow([self](const Backend::RequestPtr& request) {
    if (self.IsLive()) self->HandleSyncRequestResult(request);
  });
}

void XaSnapshotCloudSync::DoSynchronize(Backend::OnComplete onComplete) {
  if (!CanSync()) {
    // No list with the player's save: nothing is sent, the request ends
    // not sent.
    engine::Log::Error("Cloud save not synchronised: no conflict resolver lists player.bytes");
    auto request = std::make_shared<Backend::GetCloudSyncDataRequest>();
    lastFinishedRequest = request;
    if (onComplete) onComplete(request);
    return;
  }
  inProgressRequest = CreateRequest();
  engine::Ref<XaSnapshotCloudSync> self(this);
  std::shared_ptr<Request> request = inProgressRequest;
  Backend* backend = Backend::instance();
  // The in-progress request is cleared before the callback runs, because the callback may start
  // the next queued exchange. Clearing it afterwards would drop that new request.
  auto completion = [self, request, onComplete = std::move(onComplete)](const Backend::RequestPtr& done) {
    if (!self.IsLive()) return;
    self->lastFinishedRequest = request;
    self->inProgressRequest.reset();
    if (onComplete) onComplete(done);
  };
  // Without a backend the request completes at once and unsent, so the callback runs before this
  // method returns.
  if (backend == nullptr) {
    completion(request);
    return;
  }
  backend->GetCSData(request, completion);
}

// Builds an upload only when there are local changes, the state has agreed with the server before
// and player.bytes is not empty; otherwise it builds a read. An upload is recorded as sent in
// here, before DoSynchronize() passes it on.
std::shared_ptr<XaSnapshotCloudSync::Request> XaSnapshotCloudSync::CreateRequest() {
  if (conflict && !conflict->isResolved) conflict->isResolved = true;  // cancelled
  // A state that never agreed with the server reads first: a fresh install
  // must not send its new save over one that another device keeps.
  const bool neverAgreed = activeSnapshot.serverSnapAcceptedVersion < 0 && !activeSnapshot.serverAcceptedGuid;
  // A snapshot without the player's save would replace the cloud's.
  std::optional<engine::Bytes> player = syncFileIO_->Read("player.bytes");
  const bool holdsSave = player && !player->empty();
  if (!holdsSave && haveLocalChanges()) engine::Log::Warning("No player.bytes to send: the cloud save is read instead");
  if (haveLocalChanges() && !neverAgreed && holdsSave) {
    engine::Log::Info("cloud sync update");
    CloudSyncData record;
    record.snapshotId = activeSnapshot.localSnapVersion;
    record.snapshotGUID = activeSnapshot.localGuid.value_or("");
    std::size_t total = 0;
    const std::string accepted = activeSnapshot.serverAcceptedGuid.value_or("");
    for (const std::string& name : Listed()) {
      CloudSyncData::CloudSyncFile file;
      file.key = name;
      // With accepted snapshot B, which itself held A, the player entry carries "B,A". The device
      // that receives it looks for its own unconfirmed GUID in this list.
      file.guid = name == "player.bytes" && !accepted.empty()
                      ? WithNewest(accepted, cloud_files::Holds(accepted))
                      : "";
      file.revision = 0;
      std::optional<engine::Bytes> bytes = syncFileIO_->Read(name);
      // A file that cannot be read still gets an entry, with empty data. The receiving side skips
      // such an entry and leaves its own copy alone.
      file.data = bytes ? engine::Base64Encode(engine::ByteView(*bytes)) : std::string();
      total += bytes ? bytes->size() : 0;
      record.files.push_back(std::move(file));
    }
    auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
    request->AddData(record);
    // One past the last agreed version: after accepting 4 this sends 5, and after -1 it sends 0.
    const std::int32_t version = activeSnapshot.serverSnapAcceptedVersion + 1;
    engine::Log::Info("Sending local changes " + std::to_string(version) + " (" + std::to_string(record.files.size()) +
                      " files, " + std::to_string(total) + " bytes)");
    request->SetVersionInfo(version, activeSnapshot.localGuid.value_or(""));
    // Remembered before it goes out: a reply that is lost still lets the
    // next reply with this GUID count as this device's own.
    // Only the first unconfirmed one of a version can be stored (the server
    // takes a version once): a later send of that version keeps it.
    const bool earlierUnconfirmed = activeSnapshot.serverSentGuid &&
                                    activeSnapshot.serverSentGuid != activeSnapshot.serverAcceptedGuid &&
                                    activeSnapshot.serverSnapSentVersion == version;
    // Say version 4 is accepted and B went out as 5 without a reply. A new write makes the local
    // GUID C, which also goes out as 5, but the record and the sent copy stay at B. A reply naming
    // C is still recognised, through the request's own GUID.
    if (!earlierUnconfirmed) {
      // The sent copy first: its entry names the GUID it goes out under.
      if (!cloud_files::SetSent("player.bytes", activeSnapshot.localGuid.value_or(""), engine::ByteView(*player)))
        engine::Log::Warning("The sent copy of the save could not be kept");
      activeSnapshot.serverSnapSentVersion = version;
      activeSnapshot.serverSentGuid = activeSnapshot.localGuid;
      SaveState();
    }
    return request;
  }
  engine::Log::Info("cloud sync get");
  auto request = std::make_shared<Backend::GetCloudSyncDataRequest>();
  request->SetVersionInfo(activeSnapshot.serverSnapAcceptedVersion, activeSnapshot.localGuid.value_or(""));
  return request;
}

// All or nothing: one entry that is unlisted, not Base64 or not loadable rejects the whole
// snapshot before any file is written, and `why` then says which. Entries with empty data are left
// out of the result, so those local files stay.
std::optional<XaSnapshotCloudSync::Files> XaSnapshotCloudSync::AcceptedServerFiles(const CloudSyncData& serverData,
                                                                                  std::string& why) const {
  const std::vector<std::string>& listed = Listed();
  Files files;
  for (const CloudSyncData::CloudSyncFile& file : serverData.files) {
    const std::string key = file.key.value_or("");
    if (!cloud_files::IsSynced(listed, key)) {
      why = "the server's snapshot holds a file that is not synchronised: \"" + key.substr(0, 64) + "\"";
      return std::nullopt;
    }
    if (!file.data || file.data->empty()) continue;  // a file the other device did not have
    std::optional<engine::Bytes> bytes = engine::Base64Decode(*file.data);
    if (!bytes) {
      why = "the server's " + key + " is not Base64";
      return std::nullopt;
    }
    if (!ConflictResolverBase::IsLoadableSave(key, engine::ByteView(*bytes))) {
      why = "the server's " + key + " is no loadable save (" + std::to_string(bytes->size()) + " bytes)";
      return std::nullopt;
    }
    files.emplace_back(key, std::move(*bytes));
  }
  return files;
}

bool XaSnapshotCloudSync::WriteLocalFiles(const Files& files, const std::optional<engine::Bytes>& syncedPlayer) {
  auto* local = XaFileIO::instance();
  const std::vector<std::string>& listed = Listed();
  // Every name is checked before the first write, so an unlisted one changes nothing on disk.
  for (const auto& [name, bytes] : files) {
    if (!cloud_files::IsSynced(listed, name)) {
      engine::Log::Error("Not written: \"" + name.substr(0, 64) + "\" is not synchronised");
      return false;
    }
  }
  // Files are written one by one, so a failure can leave earlier ones replaced, with their old
  // content in backups. The callers then leave the versions and GUIDs as they were, and a later
  // try skips the files that already match.
  for (const auto& [name, bytes] : files) {
    std::optional<engine::Bytes> current = local->FileExists(name) ? local->Read(name) : std::nullopt;
    const bool withSynced = name == "player.bytes" && syncedPlayer;
    if (current && *current == bytes) {
      // Equal bytes need neither a backup nor a write, but the common state for the next merge
      // must still move to the server's save.
      if (withSynced && !cloud_files::SetLastSynced(name, engine::ByteView(*syncedPlayer))) return false;
      continue;
    }
    if (current && !current->empty()) {
      std::optional<std::string> backup = cloud_files::KeepBackup(name, engine::ByteView(*current));
      // Without a backup the local file is not overwritten.
      if (!backup) return false;
      engine::Log::Info("Kept the replaced " + name + " as " + *backup);
    }
    // The save and the common state it counts from in one commit.
    const engine::IoStatus written =
        withSynced ? cloud_files::WriteWithLastSynced(name, engine::ByteView(bytes), engine::ByteView(*syncedPlayer))
                   : local->Write(name, engine::ByteView(bytes));
    if (!written) return false;
  }
  return true;
}

// `localGuid` decides what counts as unsent afterwards: the server's GUID leaves nothing to send,
// a new one makes the kept files go out next, and the current one keeps writes made since the
// request pending.
void XaSnapshotCloudSync::UpdateLastKnownServerValues(const CloudSyncData& server, std::int32_t id,
                                                      std::optional<std::string> localGuid) {
  activeSnapshot.serverSnapAcceptedVersion = id;
  activeSnapshot.serverAcceptedGuid = server.snapshotGUID;
  // Kept with the GUID it belongs to: named again by the next upload.
  if (!server.snapshotGUID.empty() && !cloud_files::SetHolds(server.snapshotGUID, HoldsOf(server)))
    engine::Log::Warning("What the cloud save holds could not be kept");
  activeSnapshot.localGuid = std::move(localGuid);
  SaveState();
}

// Decodes and checks everything, writes the files, and only then records the agreement. After a
// failure at either step the server's snapshot still counts as new, so it can be offered again.
bool XaSnapshotCloudSync::ResolveConflictTakeTheirs(const CloudSyncData& serverData) {
  std::string why;
  std::optional<Files> files = AcceptedServerFiles(serverData, why);
  if (!files) {
    engine::Log::Error("Cloud save not taken over: " + why);
    return false;
  }
  if (!WriteLocalFiles(*files, ServerPlayer(serverData))) {
    engine::Log::Error("Cloud save not taken over: a file could not be written");
    return false;
  }
  UpdateLastKnownServerValues(serverData, serverData.snapshotId, serverData.snapshotGUID);
  if (ConflictResolverBase* resolver = ConflictResolverBase::instance()) resolver->OnConflict();
  if (XaNotificationCenter* bus = XaNotificationCenter::instance()) bus->Broadcast(std::string(MESSAGE_CONFLICT_RESOLVED));
  return true;
}

// `replaced` holds just the files to overwrite; when it is empty the local ones stay as they are.
// If the server is at 7, that becomes the accepted version and the next upload goes out as 8.
bool XaSnapshotCloudSync::ResolveConflictTakeMine(const CloudSyncData& serverData, const Files& replaced) {
  if (!WriteLocalFiles(replaced, ServerPlayer(serverData))) {
    engine::Log::Error("The merged save could not be written");
    return false;
  }
  // A new GUID, so that the kept (or merged) files are sent as the next
  // snapshot after the server's.
  UpdateLastKnownServerValues(serverData, serverData.snapshotId, NewGuid());
  if (XaNotificationCenter* bus = XaNotificationCenter::instance()) bus->Broadcast(std::string(MESSAGE_CONFLICT_RESOLVED));
  return true;
}

void XaSnapshotCloudSync::HandleSyncRequestResult(const Backend::RequestPtr& done) {
  engine::Log::Info("on cloud sync finished");
  lastSyncTime = engine::MonotonicClock::Now();
  applicationPausedTimesWhenLastSync = applicationPausedTimes;
  auto* request = dynamic_cast<Request*>(done.get());
  if (request == nullptr || request->status != Backend::ServerRequest::RequestStatus::Success) {
    // Each early return also moves the queue on, or the queued callbacks would wait for an
    // exchange that nobody starts.
    HandlePendingRequests();
    return;
  }
  const CloudSyncData* reply = request->response();
  if (reply == nullptr) {
    // Nothing to compare with: no state changes.
    engine::Log::Warning("The cloud save reply could not be read");
    HandlePendingRequests();
    return;
  }
  const CloudSyncData serverData = *reply;
  const std::string& serverGuid = serverData.snapshotGUID;
  engine::Log::Info(std::to_string(activeSnapshot.serverSnapAcceptedVersion) + " " + std::to_string(request->snapshotId) +
                    " " + std::to_string(serverData.snapshotId) + " server GUID " + serverGuid);
  const bool isRead = dynamic_cast<Backend::GetCloudSyncDataRequest*>(request) != nullptr;
  // False when a write during the exchange gave the local state another GUID. The server's files
  // are then not taken over directly, as that would replace the new write without a merge.
  const bool unchangedSinceBuilt = request->snapshotGUID == activeSnapshot.localGuid.value_or("");
  // The read was built with nothing unsent unless the state never agreed
  // with the server (a first read); then local changes meet the server's.
  const bool builtWithChanges = request->snapshotGUID != activeSnapshot.serverAcceptedGuid.value_or("");
  // The second comparison catches an upload that was stored although its reply was lost: a later
  // request carries another GUID, but the server still names the one recorded as sent.
  const bool ownGuid = !serverGuid.empty() && (serverGuid == request->snapshotGUID ||
                                                (activeSnapshot.serverSentGuid && serverGuid == *activeSnapshot.serverSentGuid));
  // A server that keeps no snapshot yet answers id 0: the first upload is
  // still snapshot 0.
  const bool nothingStored = serverGuid.empty() && serverData.files.empty();
  // With 4 and A accepted and nothing unsent, a read that returns 6 and B is taken over. The
  // takeover is the last operand, so it is tried only when all other conditions hold; if it fails,
  // a reply with a GUID goes on to the conflict branch.
  if (isRead && !ownGuid && !nothingStored && serverData.snapshotId > request->snapshotId && unchangedSinceBuilt &&
      !builtWithChanges && (engine::Log::Info("shouldTakeNewServerVesion"), ResolveConflictTakeTheirs(serverData))) {
    // taken over
  } else if (serverGuid.empty() || ownGuid) {
    engine::Log::Info("not in conflict");
    // What both hold now is the common state of a later merge; it is kept
    // before the agreement is recorded.
    if (std::optional<engine::Bytes> agreed = ServerPlayer(serverData); agreed && ownGuid)
      if (!cloud_files::SetLastSynced("player.bytes", engine::ByteView(*agreed)))
        engine::Log::Warning("The synced copy of the save could not be kept");
    // With nothing stored, id 0 becomes -1, so the next upload is version 0. The accepted GUID is
    // now set, if empty, which ends the read-first state and lets that upload happen. The local
    // GUID is kept, so unsent changes stay unsent.
    UpdateLastKnownServerValues(serverData, nothingStored ? std::min(serverData.snapshotId, -1) : serverData.snapshotId,
                                activeSnapshot.localGuid);
  } else {
    // Also a newer snapshot that could not be taken over as it is.
    engine::Log::Info("is in conflict");
    // This device's last upload went unconfirmed, but the server's copy
    // holds it (another device merged it): what was sent is what both
    // hold, or the merge would count it a second time.
    const std::string sent = activeSnapshot.serverSentGuid.value_or("");
    // For example, B was sent and its reply lost, then another device merged it into D, whose list
    // reads "B,A". The kept copy of B becomes the common state, so the merge counts only what
    // changed on each side after B.
    if (!sent.empty() && sent != activeSnapshot.serverAcceptedGuid.value_or("") && Lists(HoldsOf(serverData), sent))
      if (std::optional<engine::Bytes> kept = cloud_files::Sent("player.bytes", sent);
          kept && ConflictResolverBase::IsLoadableSave("player.bytes", engine::ByteView(*kept)) &&
          !cloud_files::SetLastSynced("player.bytes", engine::ByteView(*kept)))
        engine::Log::Warning("The synced copy of the save could not be kept");
    // An older conflict still open is closed first, so whoever holds it can see that it no longer
    // counts.
    if (conflict) conflict->isResolved = true;
    conflict = std::make_shared<Conflict>();
    conflict->serverData = serverData;
    // True only for a state that has never agreed with the server, such as a fresh install.
    conflict->preferRemoteOnTie = !activeSnapshot.serverAcceptedGuid && activeSnapshot.serverSnapAcceptedVersion < 0;
    engine::Ref<XaSnapshotCloudSync> self(this);
    // The callbacks own a copy of the server's data, so they stay usable after the request is
    // gone; once the component is destroyed they return false.
    conflict->takeTheirs = [self, serverData] { return self.IsLive() && self->ResolveConflictTakeTheirs(serverData); };
    conflict->takeMerged = [self, serverData](const Files& files) {
      return self.IsLive() && self->ResolveConflictTakeMine(serverData, files);
    };
  }
  // The queue goes first. An exchange that starts here cancels the conflict in CreateRequest(),
  // and its newer reply decides instead, so the resolver below does not work on outdated data.
  HandlePendingRequests();
  if (isInConflict() && !isSynchronizationInProgress()) {
    ConflictResolverBase* resolver = ConflictResolverBase::instance();
    // This reference keeps the conflict alive while the resolver and the listeners run, even if
    // `conflict` is replaced meanwhile.
    std::shared_ptr<Conflict> open = conflict;
    const bool resolved = resolver && resolver->ResolveConflict(*open);
    if (resolved) {
      open->isResolved = true;
      lastDecision = open->decision;
      engine::Log::Info("Cloud save conflict: " + open->decision);
    } else {
      engine::Log::Warning("Cloud save conflict left open" + (open->decision.empty() ? "" : ": " + open->decision));
      // Listeners may settle it later through its callbacks; if nobody does, Update() cancels it
      // after the longer delay and the sync tries again.
      onConflict.Invoke(*open);
    }
  }
}

void XaSnapshotCloudSync::HandlePendingRequests() {
  if (pendingSyncRequests.empty()) return;
  // The entry is taken off the queue before its exchange starts, because DoSynchronize() can
  // complete at once and come back here through the callback. Each finished exchange starts at
  // most one more, in the order asked.
  Backend::OnComplete next = std::move(pendingSyncRequests.front());
  pendingSyncRequests.pop_front();
  DoSynchronize(std::move(next));
}
