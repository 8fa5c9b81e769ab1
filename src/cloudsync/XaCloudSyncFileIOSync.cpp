#include "src/cloudsync/XaCloudSyncFileIOSync.h"

#include <algorithm>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/backend/Endpoints.h"
#include "src/cloudsync/ConflictResolver.h"
#include "src/cloudsync/SyncFiles.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/Routines.h"
#include "src/foundation/XaDebug.h"
#include "src/foundation/XaNotificationCenter.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaUID.h"

using ProtoModels::CloudSyncData;
using ProtoModels::CloudSyncInfo;

namespace {

constexpr std::string_view kConflictResolved = "MessageConflictResolved";

std::optional<engine::Bytes> BytesOf(const std::optional<CloudSyncData::CloudSyncFile>& state) {
  if (!state || !state->data) return std::nullopt;
  return engine::Base64Decode(*state->data);
}

std::string GuidOf(const std::optional<CloudSyncData::CloudSyncFile>& state) {
  return state && state->guid ? *state->guid : std::string();
}

}  // namespace

// --- the store

engine::IoStatus XaCloudSyncFileIO::Write(const std::string& path, std::string_view text) {
  XaDebug::DebugLog("CloudSyncWrite");
  sync_->SetGuid(path, XaUID::NewGuid());
  return XaFileIO::instance()->Write(path, text);
}
engine::IoStatus XaCloudSyncFileIO::Write(const std::string& path, engine::ByteView bytes) {
  XaDebug::DebugLog("CloudSyncWrite");
  sync_->SetGuid(path, XaUID::NewGuid());
  return XaFileIO::instance()->Write(path, bytes);
}
std::optional<std::string> XaCloudSyncFileIO::ReadText(const std::string& path) { return XaFileIO::instance()->ReadText(path); }
std::optional<engine::Bytes> XaCloudSyncFileIO::Read(const std::string& path) {
  return FileExists(path) ? XaFileIO::instance()->Read(path) : std::nullopt;
}
bool XaCloudSyncFileIO::FileExists(const std::string& path) { return XaFileIO::instance()->FileExists(path); }

// --- the component

XaCloudSyncFileIOSync::XaCloudSyncFileIOSync() : cloudSyncStartTime(engine::MonotonicClock::Now()) {}
XaCloudSyncFileIOSync::~XaCloudSyncFileIOSync() = default;

void XaCloudSyncFileIOSync::Init() {
  isInSync = false;
  syncFileIO_ = std::make_unique<XaCloudSyncFileIO>(this);
  std::optional<CloudSyncInfo> loaded;
  if (ProtoIO::LoadFromFile<CloudSyncInfo>(cloudSyncInfoFileName, loaded)) {
    cloudSyncInfo = std::move(*loaded);
  } else {
    cloudSyncInfo = CloudSyncInfo{};
    SaveState();
  }
  readFirst_ = std::none_of(cloudSyncInfo.files.begin(), cloudSyncInfo.files.end(),
                            [](const FileInfo& info) { return info.serverState.has_value(); });
  ConflictResolverBase* resolver = ConflictResolverBase::instance();
  if (const std::vector<std::string>* names = resolver ? resolver->FilesToSync() : nullptr) {
    for (const std::string& name : *names) {
      XaDebug::DebugLog(name);
      if (Find(name) == nullptr) {
        XaDebug::DebugLog("info is null");
        SetGuid(name, XaUID::NewGuid());
      }
    }
  }
  SyncWithDelay();
}

XaCloudSyncFileIOSync::FileInfo* XaCloudSyncFileIOSync::Find(const std::string& filename) {
  for (FileInfo& info : cloudSyncInfo.files)
    if (info.filename == filename) return &info;
  return nullptr;
}
const XaCloudSyncFileIOSync::FileInfo* XaCloudSyncFileIOSync::Find(const std::string& filename) const {
  return const_cast<XaCloudSyncFileIOSync*>(this)->Find(filename);
}
XaCloudSyncFileIOSync::FileInfo& XaCloudSyncFileIOSync::FindOrAdd(const std::string& filename) {
  if (FileInfo* info = Find(filename)) return *info;
  FileInfo info;
  info.filename = filename;
  cloudSyncInfo.files.push_back(std::move(info));
  return cloudSyncInfo.files.back();
}

void XaCloudSyncFileIOSync::SaveState() {
  if (!ProtoIO::SaveToFile(cloudSyncInfoFileName, cloudSyncInfo)) engine::Log::Error("Cannot save the cloud-sync state");
}

bool XaCloudSyncFileIOSync::IsInConflict(const std::string& filename) {
  const FileInfo* info = Find(filename);
  return info && info->isInConflict;
}

void XaCloudSyncFileIOSync::SetGuid(const std::string& filename, const std::string& guid) {
  FindOrAdd(filename).localGuid = guid;
  SaveState();
  SyncWithDelay();
}

void XaCloudSyncFileIOSync::MarkResolved(const std::string& filename) {
  if (FileInfo* info = Find(filename)) info->isInConflict = false;
}

// --- accessors

std::optional<engine::Bytes> XaCloudSyncFileIOSync::GetLocalBytes(const std::string& filename) {
  return syncFileIO_->Read(filename);
}
std::optional<engine::Bytes> XaCloudSyncFileIOSync::GetServerBytes(const std::string& filename) const {
  const FileInfo* info = Find(filename);
  return info ? BytesOf(info->serverState) : std::nullopt;
}
std::optional<engine::Bytes> XaCloudSyncFileIOSync::GetPreviousServerBytes(const std::string& filename) const {
  const FileInfo* info = Find(filename);
  return info ? BytesOf(info->previousServerState) : std::nullopt;
}
std::string XaCloudSyncFileIOSync::GetLocalFileGuid(const std::string& filename) const {
  const FileInfo* info = Find(filename);
  return info && info->localGuid ? *info->localGuid : std::string();
}
std::string XaCloudSyncFileIOSync::GetServerFileGuid(const std::string& filename) const {
  const FileInfo* info = Find(filename);
  return info ? GuidOf(info->serverState) : std::string();
}
std::string XaCloudSyncFileIOSync::GetPreviousServerFileGuid(const std::string& filename) const {
  const FileInfo* info = Find(filename);
  return info ? GuidOf(info->previousServerState) : std::string();
}

std::vector<std::string> XaCloudSyncFileIOSync::ConflictedFiles() const {
  std::vector<std::string> names;
  for (const FileInfo& info : cloudSyncInfo.files)
    if (info.isInConflict && info.filename) names.push_back(*info.filename);
  return names;
}

bool XaCloudSyncFileIOSync::LocalChangedSinceLastSync(const std::string& filename) const {
  const FileInfo* info = Find(filename);
  if (info == nullptr || !info->localGuid) return false;
  if (!info->previousServerState) return XaFileIO::instance()->FileExists(filename);
  return info->localGuid != info->previousServerState->guid;
}

// --- resolving a flagged file

bool XaCloudSyncFileIOSync::KeepBackup(const std::string& filename, engine::ByteView bytes, const char* tag) {
  std::optional<std::string> name = cloud_files::KeepBackup(filename, bytes, tag);
  if (!name) return false;
  engine::Log::Info("Kept a copy of " + filename + " (" + std::to_string(bytes.size()) + " bytes) as " + *name);
  return true;
}

bool XaCloudSyncFileIOSync::WriteResolved(const std::string& filename, const engine::Bytes& bytes,
                                          const std::optional<engine::Bytes>& server) {
  ConflictResolverBase* resolver = ConflictResolverBase::instance();
  const std::vector<std::string>* listed = resolver ? resolver->FilesToSync() : nullptr;
  if (listed == nullptr || !cloud_files::IsSynced(*listed, filename)) {
    engine::Log::Error("Not written: \"" + filename.substr(0, 64) + "\" is not synchronised");
    return false;
  }
  // The player save and the server's copy it now counts from in one commit.
  if (filename == "player.bytes" && server && ConflictResolverBase::IsLoadableSave(filename, engine::ByteView(*server)))
    return static_cast<bool>(cloud_files::WriteWithLastSynced(filename, engine::ByteView(bytes), engine::ByteView(*server)));
  return static_cast<bool>(XaFileIO::instance()->Write(filename, engine::ByteView(bytes)));
}

bool XaCloudSyncFileIOSync::TakeServerFile(const std::string& filename, const engine::Bytes& serverBytes) {
  FileInfo* info = Find(filename);
  if (info == nullptr || !info->serverState) return false;
  XaFileIO* local = XaFileIO::instance();
  std::optional<engine::Bytes> current = local->FileExists(filename) ? local->Read(filename) : std::nullopt;
  if (!current || *current != serverBytes) {
    if (current && !current->empty() && !KeepBackup(filename, engine::ByteView(*current), "")) return false;
    if (!WriteResolved(filename, serverBytes, serverBytes)) return false;
    appliedLocally_ = true;
  }
  info->localGuid = info->serverState->guid;
  info->isInConflict = false;
  engine::Log::Info("Took the server's " + filename + " (" + std::to_string(serverBytes.size()) + " bytes)");
  return true;
}

bool XaCloudSyncFileIOSync::KeepLocalFile(const std::string& filename, const std::optional<engine::Bytes>& replacement) {
  FileInfo* info = Find(filename);
  if (info == nullptr) return false;
  // The server's copy is about to be overwritten by this device's.
  if (std::optional<engine::Bytes> server = GetServerBytes(filename); server && !server->empty())
    if (!KeepBackup(filename, engine::ByteView(*server), "-server")) return false;
  XaFileIO* local = XaFileIO::instance();
  if (replacement) {
    std::optional<engine::Bytes> current = local->FileExists(filename) ? local->Read(filename) : std::nullopt;
    if (!current || *current != *replacement) {
      if (current && !current->empty() && !KeepBackup(filename, engine::ByteView(*current), "")) return false;
      if (!WriteResolved(filename, *replacement, GetServerBytes(filename))) return false;
      appliedLocally_ = true;
    } else if (std::optional<engine::Bytes> server = GetServerBytes(filename); server && filename == "player.bytes") {
      if (!cloud_files::SetLastSynced(filename, engine::ByteView(*server))) return false;
    }
  }
  if (local->FileExists(filename)) {
    info->localGuid = XaUID::NewGuid();  // staged over the server's copy
  } else if (info->serverState) {
    info->localGuid = info->serverState->guid;  // nothing here to send
  }
  info->isInConflict = false;
  return true;
}

void XaCloudSyncFileIOSync::KeepServerOnly(const std::string& filename) {
  FileInfo* info = Find(filename);
  if (info == nullptr) return;
  if (info->serverState) info->localGuid = info->serverState->guid;
  info->isInConflict = false;
}

// --- scheduling

void XaCloudSyncFileIOSync::SyncWithDelay() {
  if (isInSync) return;
  isInSync = true;
  ++syncCountForMinute;
  const auto now = engine::MonotonicClock::Now();
  if (cloudSyncStartTime + std::chrono::minutes(1) < now) {
    syncCountForMinute = 0;
    cloudSyncStartTime = now;
  }
  delayChosen_ = false;
  StepDelayedSync(0);
}

void XaCloudSyncFileIOSync::StepDelayedSync(float dt) {
  if (!isInSync) return;
  if (!delayChosen_) {
    XaDebug::DebugLog("Starting sync");
    waited_ = 0;
    ConfigBase* config = ConfigBase::instance();
    const int most = config ? config->maxSyncFrequency : 10;
    if (syncCountForMinute < most) {
      delay_ = config ? config->cloudSyncTimeDelay : 30.0f;
    } else {
      const auto left = cloudSyncStartTime + std::chrono::minutes(1) - engine::MonotonicClock::Now();
      delay_ = std::max(0.0f, std::chrono::duration<float>(left).count());
    }
    delayChosen_ = true;
  } else {
    waited_ += dt;
  }
  if (waited_ >= delay_) {
    isInSync = false;
    delayChosen_ = false;
    synchronize();
  }
}

void XaCloudSyncFileIOSync::Update() { StepDelayedSync(RealTime::deltaTime()); }

void XaCloudSyncFileIOSync::OnApplicationPause(bool paused) {
  if (!paused) SyncWithDelay();
}

// --- the exchange

bool XaCloudSyncFileIOSync::HasStagedChanges(const FileInfo& info) const {
  if (info.isInConflict) return false;  // never sent over a copy not yet resolved
  return !info.serverState || info.localGuid != info.serverState->guid;
}

CloudSyncData XaCloudSyncFileIOSync::GetDataListForChangesSinceLastSync() {
  XaDebug::DebugLog("changes list");
  CloudSyncData data;
  for (const FileInfo& info : cloudSyncInfo.files) {
    if (!info.filename || !HasStagedChanges(info)) continue;
    CloudSyncData::CloudSyncFile file;
    file.key = *info.filename;
    file.guid = info.localGuid.value_or("");
    file.revision = info.serverState ? info.serverState->revision + 1 : 0;
    std::optional<engine::Bytes> bytes = syncFileIO_->Read(*info.filename);
    file.data = bytes ? engine::Base64Encode(engine::ByteView(*bytes)) : std::string();
    XaDebug::DebugLog(*info.filename + " " + std::to_string(bytes ? bytes->size() : 0) + " bytes");
    data.files.push_back(std::move(file));
  }
  return data;
}

void XaCloudSyncFileIOSync::synchronize() {
  XaDebug::DebugLog("Sending sync");
  if (inFlight_) {
    syncAgain_ = true;
    return;
  }
  ConflictResolverBase* resolver = ConflictResolverBase::instance();
  if (resolver) resolver->OnBeginSync();
  Backend* backend = Backend::instance();
  engine::Ref<XaCloudSyncFileIOSync> self(this);
  auto completion = [self](const Backend::RequestPtr& done) {
    if (self.IsLive()) self->OnCloudSyncFinished(done);
  };
  CloudSyncData changes = readFirst_ ? CloudSyncData{} : GetDataListForChangesSinceLastSync();
  inFlight_ = true;
  if (!changes.files.empty()) {
    auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
    request->AddData(changes);
    if (backend == nullptr) return completion(request);
    backend->UpdateCSData(request, completion);
  } else {
    auto request = std::make_shared<Backend::GetCloudSyncDataRequest>();
    if (backend == nullptr) return completion(request);
    backend->GetCSData(request, completion);
  }
}

void XaCloudSyncFileIOSync::OnCloudSyncFinished(const Backend::RequestPtr& done) {
  XaDebug::DebugLog("on cloud sync finished");
  inFlight_ = false;
  auto* request = dynamic_cast<Backend::CloudSyncRequest*>(done.get());
  const CloudSyncData* reply =
      request && request->status == Backend::ServerRequest::RequestStatus::Success ? request->response() : nullptr;
  if (reply != nullptr) {
    const std::optional<CloudSyncData> sent = request->GetRequestData();
    for (const CloudSyncData::CloudSyncFile& file : reply->files) {
      if (!file.key || file.key->empty()) continue;
      const bool known = Find(*file.key) != nullptr;
      FileInfo& info = FindOrAdd(*file.key);
      // A record made from a reply holds the server's content: nothing of
      // it is staged, so nothing empty goes over the server's copy.
      if (!known) info.localGuid = file.guid;
      const bool changed = !info.serverState || info.serverState->guid != file.guid;
      info.previousServerState = std::move(info.serverState);
      info.serverState = file;
      const CloudSyncData::CloudSyncFile* mine = ProtoModelExtensions::GetFile(sent ? &*sent : nullptr, *file.key);
      // Also what this device sent before a reply was lost: its local GUID.
      const bool own = (mine && mine->guid == file.guid) || (info.localGuid && info.localGuid == file.guid);
      if (own && *file.key == "player.bytes" && file.data) {
        // What both hold now is the common state of a later merge.
        std::optional<engine::Bytes> agreed = engine::Base64Decode(*file.data);
        if (agreed && ConflictResolverBase::IsLoadableSave(*file.key, engine::ByteView(*agreed)) &&
            !cloud_files::SetLastSynced(*file.key, engine::ByteView(*agreed)))
          engine::Log::Warning("The synced copy of the save could not be kept");
      }
      if (own)
        info.isInConflict = false;
      else if (changed)
        info.isInConflict = true;
      // else a flag stays until the file is resolved
    }
    readFirst_ = false;
    appliedLocally_ = false;
    if (ConflictResolverBase* resolver = ConflictResolverBase::instance()) resolver->OnConflict(*this);
    // The records and the resolved files are saved together after the
    // files: a process killed before this sees the same reply again.
    SaveState();
    if (appliedLocally_) {
      appliedLocally_ = false;
      if (XaNotificationCenter* bus = XaNotificationCenter::instance()) bus->Broadcast(std::string(kConflictResolved));
    }
  } else if (request && request->status == Backend::ServerRequest::RequestStatus::Success) {
    engine::Log::Warning("The cloud save reply could not be read");
  }
  onNewCloudData.Invoke(*this);
  if (syncAgain_) {
    syncAgain_ = false;
    synchronize();
  } else if (reply != nullptr && std::any_of(cloudSyncInfo.files.begin(), cloudSyncInfo.files.end(),
                                             [&](const FileInfo& info) { return HasStagedChanges(info); })) {
    // What the first read or the resolver left staged goes next.
    SyncWithDelay();
  }
}
