#pragma once
// Devices against one local backend: each device is a data folder of its
// own; switching devices is a new process's world over that folder. The
// install id is copied from the first device, so both are one player.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"
#include "tests/backend/BackendTestSupport.h"

namespace cloudsync_test {

using backend_test::Backend;
using backend_test::Fault;
using RequestStatus = XaServerRequestsBackend::ServerRequest::RequestStatus;

class SyncTest : public backend_test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    WriteConfig(Mode());
    std::filesystem::create_directories(assets_ / "XaServerAssets");
    std::ofstream(assets_ / "XaServerAssets" / "ConflictResolver.json")
        << R"({"filesToSync": ["player.bytes", "playerInventory.bytes"]})";
    StartDevice(data_.Path());
  }
  void TearDown() override {
    XaSnapshotCloudSync::SetSyncWithoutConsent(false);
    CloudSaveStore::Install({});
    BackendTest::TearDown();
  }

  // The configured cloudSyncType of the fixture.
  virtual int Mode() const { return 3; }
  void WriteConfig(int type, const std::string& more = "") {
    std::ofstream(assets_ / "Config.json") << R"({"cloudSyncType": )" << type << more << "}";
  }

  // A new process of the game on the device whose data folder this is.
  void StartDevice(const std::filesystem::path& folder) {
    const std::int64_t now = engine::Clock::UtcNowTicks();
    engine::Loop::Reset();
    engine::Preferences::Close();
    if (!installId_.empty() && !std::filesystem::exists(folder / XaUID::filePath))
      std::ofstream(folder / XaUID::filePath) << installId_;
    engine::DataFolder::SetPath(folder);
    engine::Resources::SetRoot(assets_.Path());
    engine::Clock::SetFixed(now, backend_test::kLocalOffset);
    engine::Application::SetPlaying(true);
    Online();
    XaSnapshotCloudSync::SetSyncWithoutConsent(true);
    XaFileIOCloudSync::Install();
    if (installId_.empty())
      if (std::optional<std::string> id = XaUID::InstallId()) installId_ = *id;
  }

  // The resolver asset away (as if none shipped) and back.
  void HideResolver() {
    std::filesystem::rename(ResolverFile(), ResolverFile().string() + ".away");
    engine::Resources::DestroyAsset(ConflictResolverBase::instance());
    ConflictResolverBase::ResetInstance();
  }
  void RestoreResolver() { std::filesystem::rename(ResolverFile().string() + ".away", ResolverFile()); }
  std::filesystem::path ResolverFile() { return assets_ / "XaServerAssets" / "ConflictResolver.json"; }

  XaSnapshotCloudSync* Sync() { return dynamic_cast<XaSnapshotCloudSync*>(XaFileIOCloudSync::instance()); }
  ProtoModels::PlayerModel& Player() { return *XaPlayerSettings::instance()->Model(); }
  void SavePlayer() { ASSERT_TRUE(XaPlayerSettings::instance()->Save()); }

  // Frames of `dt` unscaled seconds for `seconds`; waits briefly for the
  // network while an exchange is out.
  void RunSeconds(float seconds, float dt = 0.25f) {
    for (float t = 0; t < seconds; t += dt) Step(dt);
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000, float dt = 0.05f) {
    for (int i = 0; i < maxFrames; ++i) {
      Step(dt);
      if (done()) return true;
    }
    return done();
  }
  virtual void Step(float dt) {
    engine::Loop::Frame(dt);
    // A request's time-out counts frame time, so a busy machine's slow reply
    // must not be overtaken by frames: wait for the reply (Wait returns as
    // soon as it comes) rather than a fixed sliver of time.
    if (Exchanging()) engine::HttpClient::Shared().Wait(std::chrono::milliseconds(100));
  }
  static bool Exchanging() {
    XaFileIOCloudSync* sync = XaFileIOCloudSync::instance();
    if (auto* snapshot = dynamic_cast<XaSnapshotCloudSync*>(sync)) return snapshot->isSynchronizationInProgress();
    if (auto* perFile = dynamic_cast<XaCloudSyncFileIOSync*>(sync)) return perFile->isSynchronizationInProgress();
    return false;
  }
  // Until the sync has nothing to send and no exchange out.
  bool SyncSettles(int maxFrames = 4000) {
    return RunUntil([&] { return !Sync()->haveLocalChanges() && !Sync()->isSynchronizationInProgress(); }, maxFrames, 0.5f);
  }

  std::optional<ProtoModels::CloudSyncData> StoredSave() {
    std::optional<std::string> bytes = server_->StoredSave(*server_->PlayerIdFor(installId_));
    if (!bytes) return std::nullopt;
    std::optional<ProtoModels::CloudSyncData> record;
    ProtoIO::LoadFromByteStream<ProtoModels::CloudSyncData>(engine::AsBytes(*bytes), record);
    return record;
  }
  std::optional<ProtoModels::PlayerModel> StoredPlayer() {
    std::optional<ProtoModels::CloudSyncData> save = StoredSave();
    const auto* file = ProtoModelExtensions::GetFile(save ? &*save : nullptr, "player.bytes");
    std::optional<ProtoModels::PlayerModel> model;
    if (file) ProtoIO::LoadFromBase64String<ProtoModels::PlayerModel>(file->data, model);
    return model;
  }
  // The local files kept aside by a conflict.
  std::vector<std::filesystem::path> Backups(const std::filesystem::path& folder, const std::string& name) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind(name + ".backup-", 0) == 0) found.push_back(entry.path());
    return found;
  }

  std::string installId_;
  doubles::TempFolder deviceB_;
};

}  // namespace cloudsync_test
