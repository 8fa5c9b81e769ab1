// The per-file sync against the local backend on loopback.
#include <gtest/gtest.h>

#include "engine/core/MonotonicClock.h"
#include "engine/crypto/Base64.h"
#include "src/backend/Endpoints.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/profile/ProtoIO.h"
#include "tests/cloudsync/CloudSyncTestSupport.h"

namespace cloudsync_test {
namespace {

using ProtoModels::CloudSyncData;

// Runs the per-file sync of one or two simulated devices against the local backend, with time that
// moves by frames. A test changes the player, saves, and steps frames until the delayed exchange
// has gone out and its reply is handled, then compares the device's records with what the server
// stores. A second device is either a restart over another data folder or an upload made directly
// through the backend. Request counts accumulate on the server, so tests clear them after the
// first settling and count just the step they examine.
class FileSyncTest : public SyncTest {
 protected:
  // SetUp writes this into the config before it starts the device, so the right sync class is
  // there from the first start. The inherited Sync and SyncSettles expect the snapshot class;
  // tests here use FileSync and FileSyncSettles.
  int Mode() const override { return 1; }

  // Looked up anew on each call because StartDevice installs the sync again. Don't carry the
  // pointer across a StartDevice.
  XaCloudSyncFileIOSync* FileSync() { return dynamic_cast<XaCloudSyncFileIOSync*>(XaFileIOCloudSync::instance()); }

  // The per-file delay runs on unscaled real time and its window on the
  // monotonic clock: both move with the frames.
  void Step(float dt) override {
    // The clock moves before the frame, so code run by the frame already sees the new time. The
    // cast is needed because a float duration doesn't convert implicitly to the clock's own.
    engine::MonotonicClock::Advance(std::chrono::duration_cast<engine::MonotonicClock::duration>(
        std::chrono::duration<float>(dt)));
    engine::Loop::Frame(dt);
    XaCloudSyncFileIOSync* sync = FileSync();
    // The request's time-out counts frame time: give a busy machine's
    // loopback some real time per frame.
    if (sync && sync->isSynchronizationInProgress()) engine::HttpClient::Shared().Wait(std::chrono::milliseconds(25));
  }

  // Relies on the per-file sync being installed; the pointer is not checked here.
  bool Staged() {
    XaCloudSyncFileIOSync* sync = FileSync();
    for (const auto& info : sync->cloudSyncInfo.files)
      if (sync->HasStagedChanges(info)) return true;
    return false;
  }
  // Until nothing waits, nothing is out and nothing is staged.
  bool FileSyncSettles(int maxFrames = 4000) {
    // isInSync means that a delayed exchange is waiting, not that one is running, so all three
    // conditions are needed. Steps of 0.5 s let 4000 frames cover 2000 s, far more than the 30 s
    // delay. At least one frame runs even if everything is settled already.
    return RunUntil(
        [&] { return !FileSync()->isInSync && !FileSync()->isSynchronizationInProgress() && !Staged(); }, maxFrames,
        0.5f);
  }
  std::size_t Exchanges() { return server_->CountOf("/cs/get") + server_->CountOf("/cs/update"); }

  // Another device's upload of one file, straight through the backend.
  void UploadAsAnotherDevice(const std::string& key, const std::string& data, int revision, const std::string& guid) {
    // Goes around the device's sync object, so its records learn of the new revision and GUID from
    // a later reply.
    CloudSyncData upload;
    CloudSyncData::CloudSyncFile file;
    file.key = key;
    file.data = data;
    file.revision = revision;
    file.guid = guid;
    upload.files.push_back(file);
    auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
    request->AddData(upload);
    Backend::RequestPtr done =
        RunToCallback([&](Backend::OnComplete cb) { Facade().UpdateCSData(request, cb); }, 3000, 0.05f);
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(done->status, RequestStatus::Success);
  }
  std::string PlayerBase64(const std::function<void(ProtoModels::PlayerModel&)>& change) {
    // Works on a copy, so the change reaches the server's data without touching the loaded save.
    ProtoModels::PlayerModel model = Player();
    change(model);
    return engine::Base64Encode(engine::ByteView(*ProtoIO::SerializeToByteArray(&model)));
  }
  // The result points into the save passed in, so the caller must keep that optional in a variable
  // while using it.
  const CloudSyncData::CloudSyncFile* StoredFile(const std::optional<CloudSyncData>& save, const std::string& key) {
    return ProtoModelExtensions::GetFile(save ? &*save : nullptr, key);
  }
  int StoredRevision(const std::string& key) {
    std::optional<CloudSyncData> save = StoredSave();
    const auto* file = StoredFile(save, key);
    // -1 stands for no stored file, since 0 is a real revision: the one a first upload gets.
    return file ? file->revision : -1;
  }
};

TEST_F(FileSyncTest, AFreshInstallReadsFirstThenUploadsEveryListedFileAtRevisionZero) {
  XaCloudSyncFileIOSync* sync = FileSync();
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->GetDefaultFileIO(), CloudSaveStore::GetDefaultFileIO());
  EXPECT_EQ(sync->GetCloudFileIO(), nullptr);
  for (const char* name : {"player.bytes", "playerInventory.bytes"}) {
    SCOPED_TRACE(name);
    // 36 is the length of a GUID written with hyphens. The server's GUID stays empty until an
    // exchange has agreed on one.
    EXPECT_EQ(sync->GetLocalFileGuid(name).size(), 36u) << "every listed file has a record and a GUID";
    EXPECT_EQ(sync->GetServerFileGuid(name), "");
  }
  EXPECT_TRUE(std::filesystem::exists(data_ / XaCloudSyncFileIOSync::cloudSyncInfoFileName));
  RunSeconds(29.5f);
  EXPECT_EQ(Exchanges(), 0u) << "not before 30 s";
  ASSERT_TRUE(RunUntil([&] { return Exchanges() > 0; }, 400, 0.5f));
  // Reading first protects a save that another device may have stored; uploading at once could put
  // this install's defaults over it.
  EXPECT_EQ(server_->CountOf("/cs/get"), 1u) << "a state that never agreed with the server reads first";
  EXPECT_EQ(server_->CountOf("/cs/update"), 0u);
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(server_->CountOf("/cs/update"), 1u);
  std::optional<CloudSyncData> save = StoredSave();
  ASSERT_TRUE(save);
  for (const char* name : {"player.bytes", "playerInventory.bytes"}) {
    SCOPED_TRACE(name);
    const auto* file = StoredFile(save, name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->revision, 0);
    EXPECT_EQ(file->guid.value_or(""), sync->GetLocalFileGuid(name));
    EXPECT_EQ(sync->GetServerFileGuid(name), sync->GetLocalFileGuid(name));
    EXPECT_FALSE(sync->IsInConflict(name)) << "what this device sent is no conflict";
  }
  ASSERT_TRUE(StoredPlayer());
  // Nothing more goes out while nothing changes.
  server_->ClearPaths();
  // 120 s is four times the normal delay, so an exchange that kept rescheduling itself would show
  // up.
  RunSeconds(120);
  EXPECT_EQ(Exchanges(), 0u);
}

TEST_F(FileSyncTest, AWriteWhileWaitingAddsNoSecondExchangeAndTheExchangeCarriesTheNewContent) {
  SavePlayer();
  // Settling first gets the fresh install's read and first upload out of the way, so the counts
  // below belong to the two writes.
  ASSERT_TRUE(FileSyncSettles());
  server_->ClearPaths();
  Player().coins = 1;
  SavePlayer();
  ASSERT_TRUE(FileSync()->isInSync);
  const int count = FileSync()->syncCountForMinute;
  RunSeconds(10);
  Player().coins = 2;
  SavePlayer();
  EXPECT_EQ(FileSync()->syncCountForMinute, count) << "no second delayed exchange";
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(server_->CountOf("/cs/update"), 1u);
  // The second value arrives although the exchange was scheduled by the first write: content is
  // taken when the exchange goes out.
  EXPECT_EQ(StoredPlayer()->coins, 2);
  // Settling stored revision 0, and both writes share the one upload that follows, hence 1 and not
  // 2.
  EXPECT_EQ(StoredRevision("player.bytes"), 1) << "the next revision after the server's";
  // The change is marked before the file is written: a new process still
  // finds it marked.
  Player().coins = 3;
  SavePlayer();
  // No frame runs between the save and the restart, so the mark can come from nowhere but the
  // disk.
  StartDevice(data_.Path());
  EXPECT_TRUE(Staged());
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(StoredPlayer()->coins, 3);
}

TEST_F(FileSyncTest, ResumeSchedulesAnExchangeUnlessOneIsWaiting) {
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  server_->ClearPaths();
  // Going into the background schedules nothing; the call with false, the resume, does.
  FileSync()->OnApplicationPause(true);
  EXPECT_FALSE(FileSync()->isInSync);
  FileSync()->OnApplicationPause(false);
  EXPECT_TRUE(FileSync()->isInSync);
  const int count = FileSync()->syncCountForMinute;
  FileSync()->OnApplicationPause(false);
  EXPECT_EQ(FileSync()->syncCountForMinute, count) << "one is waiting already";
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(server_->CountOf("/cs/get"), 1u) << "nothing staged: the resume reads the server's states";
  EXPECT_EQ(server_->CountOf("/cs/update"), 0u);
}

TEST_F(FileSyncTest, TheTenthDelayedExchangeOfAMinuteWaitsForTheWindowsEnd) {
  WriteConfig(1, R"(, "cloudSyncTimeDelay": 1)");
  const auto start = engine::MonotonicClock::Now();
  // The shorter delay needs a new process, as the sync of SetUp was started with the earlier
  // config.
  StartDevice(data_.Path());
  ASSERT_NE(FileSync(), nullptr);
  std::vector<double> started;  // seconds from the window's start
  std::size_t seen = 0;
  RunUntil(
      [&] {
        // Looked at once per frame, so a recorded start can be up to 0.25 s late. The upper limits
        // below leave room for that.
        if (Exchanges() > seen) {
          seen = Exchanges();
          started.push_back(std::chrono::duration<double>(engine::MonotonicClock::Now() - start).count());
        }
        // A change after every exchange, so each reply is followed by the
        // next delayed exchange.
        if (!FileSync()->isInSync && !FileSync()->isSynchronizationInProgress()) {
          ++Player().coins;
          SavePlayer();
        }
        return started.size() >= 11;
      },
      2000, 0.25f);
  ASSERT_GE(started.size(), 11u);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_LT(started[i], 30.0) << "exchange " << i + 1 << " waits 1 s";
  // Index 9 is the tenth exchange. Nine short delays take it to roughly 10 s, so a start at 60 s
  // or later shows that it was held back.
  EXPECT_GE(started[9], 60.0) << "the 10th waits for the window's end";
  EXPECT_LT(started[9], 62.0);
  EXPECT_LT(started[10] - started[9], 5.0) << "a new window starts with the short delay";
}

TEST_F(FileSyncTest, AServerChangeFromAnotherDeviceIsAppliedAndAFileWithoutRecordIsNeverWritten) {
  Player().coins = 10;
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  int raised = 0;
  FileSync()->onNewCloudData += [&](XaCloudSyncFileIOSync&) { ++raised; };
  // Read before the other device's upload, because applying the reply moves this GUID into the
  // previous-server slot checked below.
  const std::string sentGuid = FileSync()->GetServerFileGuid("player.bytes");
  UploadAsAnotherDevice("player.bytes", PlayerBase64([](auto& m) { m.coins = 555; }), 5, "guid-of-device-b");
  // This name is not in the resolver's filesToSync, so the device has neither a local file nor a
  // record for it yet.
  UploadAsAnotherDevice("other.bytes", engine::Base64Encode(engine::AsBytes("abc")), 0, "guid-other");
  FileSync()->synchronize();
  ASSERT_TRUE(RunUntil([&] { return raised > 0 && !FileSync()->isSynchronizationInProgress(); }));
  XaCloudSyncFileIOSync* sync = FileSync();
  EXPECT_EQ(Player().coins, 555) << "the server's file is written and the loaded save reloaded";
  EXPECT_FALSE(sync->IsInConflict("player.bytes"));
  EXPECT_EQ(sync->GetLocalFileGuid("player.bytes"), "guid-of-device-b");
  EXPECT_EQ(sync->GetPreviousServerFileGuid("player.bytes"), sentGuid);
  ASSERT_TRUE(sync->GetServerBytes("player.bytes"));
  EXPECT_EQ(*sync->GetServerBytes("player.bytes"), *sync->GetLocalBytes("player.bytes"));
  EXPECT_FALSE(Backups(data_.Path(), "player.bytes").empty()) << "the replaced local copy is kept";
  // The unlisted file: recorded, not written, not staged, never sent back.
  EXPECT_FALSE(XaFileIO::instance()->FileExists("other.bytes"));
  EXPECT_FALSE(sync->IsInConflict("other.bytes"));
  EXPECT_EQ(sync->GetLocalFileGuid("other.bytes"), "guid-other");
  EXPECT_FALSE(Staged());
  // The record survives a restart.
  StartDevice(data_.Path());
  EXPECT_EQ(FileSync()->GetServerFileGuid("player.bytes"), "guid-of-device-b");
  EXPECT_EQ(Player().coins, 555);
}

TEST_F(FileSyncTest, WithoutAResolverAFlaggedFileStaysFlaggedAndIsNeverUploaded) {
  Player().coins = 10;
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  // Removed before the restart, so the new process starts without a resolver. The conflict is then
  // flagged but nobody settles it.
  std::filesystem::remove(assets_ / "XaServerAssets" / "ConflictResolver.json");
  StartDevice(data_.Path());
  UploadAsAnotherDevice("player.bytes", PlayerBase64([](auto& m) { m.coins = 555; }), 5, "guid-of-device-b");
  // Settling can succeed here because a flagged file doesn't count as staged; otherwise this would
  // run out of frames.
  ASSERT_TRUE(FileSyncSettles());
  ASSERT_TRUE(FileSync()->IsInConflict("player.bytes"));
  // A local change of the flagged file goes nowhere, also after later replies.
  Player().coins = 11;
  SavePlayer();
  // 40 s outlasts the 30 s delay, so the exchange scheduled by the save has had its chance. The
  // explicit synchronize then adds another.
  RunSeconds(40);
  FileSync()->synchronize();
  RunSeconds(10);
  EXPECT_TRUE(FileSync()->IsInConflict("player.bytes"));
  EXPECT_EQ(StoredPlayer()->coins, 555);
  EXPECT_TRUE(FileSync()->GetDataListForChangesSinceLastSync().files.empty());
  EXPECT_EQ(Player().coins, 11) << "nor is the local save replaced";
  // Marked resolved, it goes over the server's at the next revision.
  FileSync()->MarkResolved("player.bytes");
  FileSync()->synchronize();
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(StoredPlayer()->coins, 11);
  // The other device stored revision 5, so the resolved local copy goes up as 6.
  EXPECT_EQ(StoredRevision("player.bytes"), 6);
}

TEST_F(FileSyncTest, AFailedExchangeChangesNoRecordAndStillRaisesNewCloudData) {
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  struct Case {
    const char* name;
    Fault fault;
  };
  for (const Case& c : {Case{"500", Fault::ServerError}, Case{"empty body", Fault::EmptyOk},
                        Case{"undecodable", Fault::Undecodable}, Case{"dropped", Fault::DropConnection}}) {
    SCOPED_TRACE(c.name);
    Player().coins += 10;
    SavePlayer();
    // Read after the save, since saving itself marks the change in this file. From here on the
    // failed exchange must leave it byte for byte the same.
    const std::optional<engine::Bytes> state = XaFileIO::instance()->Read(XaCloudSyncFileIOSync::cloudSyncInfoFileName);
    int raised = 0;
    FileSync()->onNewCloudData += [&](XaCloudSyncFileIOSync&) { ++raised; };
    server_->SetFault(c.fault, "cs/update");
    ASSERT_TRUE(RunUntil([&] { return raised > 0; }, 4000, 0.5f));
    EXPECT_EQ(XaFileIO::instance()->Read(XaCloudSyncFileIOSync::cloudSyncInfoFileName), state);
    EXPECT_TRUE(Staged());
    server_->SetFault(Fault::None, "cs/update");
    // The change goes with the next exchange, which the next write schedules.
    SavePlayer();
    ASSERT_TRUE(FileSyncSettles());
    EXPECT_EQ(StoredPlayer()->coins, Player().coins);
    // The handler holds a reference to this iteration's counter, so it must go before the
    // iteration ends.
    FileSync()->onNewCloudData.Clear();
  }
}

// Two devices, one player.
TEST_F(FileSyncTest, TwoDevicesAFreshOneTakesTheSaveAndBothOfflineChangesAreMerged) {
  Player().coins = 4321;
  Player().rankExperience = 500;
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());

  StartDevice(deviceB_.Path());
  // Writes B's default save before its first exchange, which makes the following checks
  // meaningful: the defaults must lose against the stored 4321 coins.
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(Player().coins, 4321) << "B takes A's save";
  EXPECT_EQ(StoredPlayer()->coins, 4321) << "B's defaults never went over it";

  StartDevice(data_.Path());
  // Must follow StartDevice, which puts the device online again. The 40 s below let the delayed
  // exchange come due while there is no network, so the change stays staged.
  Offline();
  Player().multiplayerWins = 7;
  Player().coins = 900;
  SavePlayer();
  RunSeconds(40);
  StartDevice(deviceB_.Path());
  Offline();
  Player().rankExperience = 2000;
  Player().practiceModeGamesPlayed = 30;
  Player().coins = 50;
  SavePlayer();
  RunSeconds(40);

  // The order matters: A uploads its change first, so B then meets a server copy that differs from
  // its own and has to merge.
  StartDevice(data_.Path());
  ASSERT_TRUE(FileSyncSettles());
  StartDevice(deviceB_.Path());
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(Player().rankExperience, 2000);
  EXPECT_EQ(Player().multiplayerWins, 7);
  EXPECT_EQ(StoredPlayer()->multiplayerWins, 7);
  EXPECT_EQ(StoredPlayer()->rankExperience, 2000);
  // The losing wallet is kept: A's upload of 900 coins is B's backup of the
  // server's copy.
  bool kept900 = false;
  // There may be several backups, so the loop looks for one with 900 coins and doesn't rely on
  // order or number.
  for (const auto& path : Backups(deviceB_.Path(), "player.bytes")) {
    engine::IoResult<engine::Bytes> bytes = engine::Files::ReadBytes(path);
    std::optional<ProtoModels::PlayerModel> old;
    if (bytes && ProtoIO::LoadFromByteStream<ProtoModels::PlayerModel>(engine::ByteView(bytes.value), old) && old)
      kept900 = kept900 || old->coins == 900;
  }
  EXPECT_TRUE(kept900);
  StartDevice(data_.Path());
  // A has no change of its own left, so it asks directly and must end up with the same merged
  // values as B.
  FileSync()->synchronize();
  ASSERT_TRUE(FileSyncSettles());
  EXPECT_EQ(Player().rankExperience, 2000);
  EXPECT_EQ(Player().multiplayerWins, 7);
}

TEST_F(FileSyncTest, AnEmptyOrUndecodableServerFileNeverReplacesTheLocalSave) {
  Player().coins = 321;
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  struct Case {
    const char* name;
    std::string data;
  };
  int revision = 10;
  for (const Case& c : {Case{"empty", ""}, Case{"not Base64", "!!!"},
                        Case{"no save", engine::Base64Encode(engine::AsBytes("\xff\xff\xff"))}}) {
    SCOPED_TRACE(c.name);
    // The whole file is compared, not just the coins, so even a rewrite with slightly different
    // bytes would be noticed.
    const std::optional<engine::Bytes> before = XaFileIO::instance()->Read("player.bytes");
    UploadAsAnotherDevice("player.bytes", c.data, ++revision, std::string("guid-") + c.name);
    FileSync()->synchronize();
    ASSERT_TRUE(FileSyncSettles());
    EXPECT_EQ(XaFileIO::instance()->Read("player.bytes"), before);
    // The player was not changed in this loop, so a stored 321 means that the device sent its copy
    // again by itself to replace the unusable one.
    EXPECT_EQ(StoredPlayer()->coins, 321) << "the device's save goes back over the broken copy";
    EXPECT_FALSE(FileSync()->IsInConflict("player.bytes"));
  }
}

}  // namespace
}  // namespace cloudsync_test

namespace cloudsync_test {
namespace {

// Adds nothing to the fixture; the separate name makes these tests a suite that can be filtered on
// its own.
class FileSyncRecordTest : public FileSyncTest {};

// A file this device never had, met in a reply, holds the server's content:
// nothing of it is staged, so no empty copy goes over the server's.
TEST_F(FileSyncRecordTest, ARecordMadeFromAReplyStagesNothing) {
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  const std::string data = engine::Base64Encode(engine::AsBytes("the other device's"));
  UploadAsAnotherDevice("notes.bytes", data, 0, "guid-of-the-other-device");
  // No resolver looks at the reply; one that later marks the file resolved
  // leaves the server's content as it is.
  HideResolver();
  FileSync()->synchronize();
  // The result is not checked; the frames just give the reply time to arrive while the resolver is
  // still hidden.
  RunUntil([&] { return !FileSync()->isSynchronizationInProgress(); });
  RestoreResolver();
  EXPECT_EQ(FileSync()->GetLocalFileGuid("notes.bytes"), "guid-of-the-other-device");
  // Marking a file resolved can send the local copy over the server's. Here the local GUID already
  // equals the server's, so there must be nothing to send.
  FileSync()->MarkResolved("notes.bytes");
  SavePlayer();
  ASSERT_TRUE(FileSyncSettles());
  std::optional<CloudSyncData> stored = StoredSave();
  const auto* file = StoredFile(stored, "notes.bytes");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->data, data) << "the server's copy is not replaced by an empty one";
  // Any upload by this device would have moved the file on to revision 1.
  EXPECT_EQ(file->revision, 0);
}

}  // namespace
}  // namespace cloudsync_test
