// The sync mode and the snapshot sync against the local backend on loopback.
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/core/MonotonicClock.h"
#include "engine/crypto/Base64.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "src/backend/Endpoints.h"
#include "src/cloudsync/SyncFiles.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/foundation/XaNotificationCenter.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProtoIO.h"
#include "tests/cloudsync/CloudSyncTestSupport.h"

namespace cloudsync_test {
namespace {

using ProtoModels::CloudSyncData;

class ModeTest : public SyncTest {};

// A base component answers for types 0, 2 and 99, so an unknown number falls back to local saves
// instead of failing. Types 1 and 3 must each give the save store a file IO of their own; if the
// store kept the plain one, saves would pass the sync unnoticed.
TEST_F(ModeTest, EachTypeMakesItsComponentEveryOtherKeepsSavesLocal) {
  for (int type : {0, 2, 99}) {
    SCOPED_TRACE(type);
    WriteConfig(type);
    StartDevice(data_.Path());
    XaFileIOCloudSync* sync = XaFileIOCloudSync::instance();
    // typeid on the dereferenced pointer gives the object's real type, so a derived sync component
    // fails here, where a dynamic_cast would let it pass.
    EXPECT_EQ(typeid(*sync), typeid(XaFileIOCloudSync));
    EXPECT_EQ(sync->GetDefaultFileIO(), XaFileIO::instance());
    EXPECT_EQ(CloudSaveStore::GetDefaultFileIO(), XaFileIO::instance());
    EXPECT_FALSE(sync->IsInConflict("player.bytes"));
    sync->synchronize();
    SavePlayer();
    // Forty seconds of frames pass the thirty-second delay after which a change is sent, so an
    // exchange started by the save above would show up in the paths.
    RunSeconds(40);
    EXPECT_TRUE(server_->Paths().empty());
  }
  WriteConfig(1);
  StartDevice(data_.Path());
  auto* perFile = dynamic_cast<XaCloudSyncFileIOSync*>(XaFileIOCloudSync::instance());
  ASSERT_NE(perFile, nullptr);
  EXPECT_EQ(CloudSaveStore::GetDefaultFileIO(), perFile->GetDefaultFileIO());
  EXPECT_NE(perFile->GetDefaultFileIO(), XaFileIO::instance());
  WriteConfig(3);
  StartDevice(data_.Path());
  ASSERT_NE(Sync(), nullptr);
  EXPECT_EQ(CloudSaveStore::GetDefaultFileIO(), Sync()->GetCloudFileIO());
  // Without the player's consent saves stay local and nothing is marked.
  XaSnapshotCloudSync::SetSyncWithoutConsent(false);
  // The device is not restarted between this check and the one before consent was withdrawn: the
  // store asks for its file IO afresh, so withdrawal takes effect on the running component.
  EXPECT_EQ(CloudSaveStore::GetDefaultFileIO(), XaFileIO::instance());
  SavePlayer();
  EXPECT_FALSE(Sync()->haveLocalChanges());
}

class SnapshotSyncTest : public SyncTest {};

TEST_F(SnapshotSyncTest, ANewInstallWithoutWritesSendsNothing) {
  ASSERT_NE(Sync(), nullptr);
  // Four times the send delay, so silence here means nothing was marked as changed, not that a
  // send is still waiting.
  RunSeconds(120);
  EXPECT_TRUE(server_->Paths().empty());
}

TEST_F(SnapshotSyncTest, AChangeIsSentAfterThirtySecondsAsSnapshotZeroAndTheConfirmationLeavesNothingUnsent) {
  Player().coins = 777;
  SavePlayer();
  ASSERT_TRUE(Sync()->haveLocalChanges());
  RunSeconds(29.5f);
  // Both endpoints are counted because a first exchange begins with a read; counting updates alone
  // would miss one that started too early.
  EXPECT_EQ(server_->CountOf("/cs/get") + server_->CountOf("/cs/update"), 0u) << "not before 30 s";
  ASSERT_TRUE(SyncSettles());
  // A state that never agreed with the server reads first, then sends.
  EXPECT_EQ(server_->CountOf("/cs/get"), 1u);
  EXPECT_EQ(server_->CountOf("/cs/update"), 1u);
  std::optional<CloudSyncData> stored = StoredSave();
  ASSERT_TRUE(stored);
  // Zero is a real snapshot number, and the accepted version below is 0 as well. Code that treats
  // 0 as "no snapshot yet" would take this synced state for an unsynced one.
  EXPECT_EQ(stored->snapshotId, 0);
  EXPECT_EQ(stored->snapshotGUID, Sync()->activeSnapshot.localGuid.value_or(""));
  EXPECT_EQ(Sync()->activeSnapshot.serverSnapAcceptedVersion, 0);
  ASSERT_TRUE(StoredPlayer());
  EXPECT_EQ(StoredPlayer()->coins, 777);
  // Nothing more goes out while nothing changes.
  server_->ClearPaths();
  RunSeconds(120);
  EXPECT_TRUE(server_->Paths().empty());
}

TEST_F(SnapshotSyncTest, AChangeMarkedBeforeTheProcessEndsIsSentByTheNextStart) {
  SavePlayer();
  // The first save has to be settled before the second is made: otherwise the mark found after the
  // restart could come from the first save, and the test would prove nothing about the second.
  ASSERT_TRUE(SyncSettles());
  Player().coins = 606;
  SavePlayer();
  // The process ends before any exchange: the mark was saved with the write.
  StartDevice(data_.Path());
  ASSERT_NE(Sync(), nullptr);
  EXPECT_TRUE(Sync()->haveLocalChanges());
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(StoredPlayer()->coins, 606);
}

TEST_F(SnapshotSyncTest, AWriteDuringTheExchangeStaysPendingAndGoesWithTheNext) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  Player().coins = 1;
  SavePlayer();
  // RunUntil's result is ignored here, so the assertion after it is what proves that the loop
  // ended because an exchange is out. Balance 1 belongs to that exchange, and balance 2 is written
  // while it is under way.
  RunUntil([&] { return Sync()->isSynchronizationInProgress(); }, 4000, 0.5f);
  ASSERT_TRUE(Sync()->isSynchronizationInProgress());
  Player().coins = 2;
  SavePlayer();
  RunUntil([&] { return !Sync()->isSynchronizationInProgress(); });
  // The confirmation covers what was sent, not what the save holds by now. If it cleared the mark
  // regardless, balance 2 would stay on this device until some later save.
  EXPECT_TRUE(Sync()->haveLocalChanges()) << "the write made while the update was out is still unsent";
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(StoredPlayer()->coins, 2);
}

TEST_F(SnapshotSyncTest, AfterAFailedExchangeTheNextWaitsTheFailureDelay) {
  SavePlayer();
  server_->SetFault(Fault::ServerError);
  ASSERT_TRUE(RunUntil([&] { return Sync()->lastFinishedRequest != nullptr; }, 4000, 0.5f));
  EXPECT_NE(Sync()->lastFinishedRequest->status, RequestStatus::Success);
  server_->SetFault(Fault::None);
  server_->ClearPaths();
  // The change is by now far older than the ordinary thirty seconds, so the failure delay alone
  // can hold it back for these 119 seconds. Clearing the paths first keeps the failed attempt out
  // of the count.
  RunSeconds(119);
  EXPECT_EQ(server_->CountOf("/cs/get") + server_->CountOf("/cs/update"), 0u);
  ASSERT_TRUE(SyncSettles());
  EXPECT_TRUE(StoredSave());
}

TEST_F(SnapshotSyncTest, QueuedRequestsAreServedInOrderOneExchangeAtATime) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  std::vector<int> order;
  // The callback notes its turn and then passes the result to the sync's own handler, so the
  // exchange is still processed as usual while the test watches the order.
  Sync()->SynchronizeNow([&](const Backend::RequestPtr& r) {
    order.push_back(1);
    Sync()->HandleSyncRequestResult(r);
  });
  // The number is captured by value: the callbacks run long after this loop has ended, when a
  // reference to it would dangle.
  for (int i = 2; i <= 3; ++i)
    Sync()->SynchronizeNow([&, i](const Backend::RequestPtr& r) {
      order.push_back(i);
      Sync()->HandleSyncRequestResult(r);
    });
  // The first request went out at once and is no longer queued, so of the three only two wait.
  EXPECT_EQ(Sync()->pendingSyncRequests.size(), 2u);
  RunUntil([&] {
    // Checked whenever the condition is evaluated. With the first answered, the second out and the
    // third waiting, the sum is 1 + 1 = 2; it would pass 3 if a request were called back and still
    // left in the queue.
    EXPECT_LE(Sync()->pendingSyncRequests.size() + order.size(), 3u);
    return order.size() == 3 && !Sync()->isSynchronizationInProgress();
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SnapshotSyncTest, TheMenuHelpersTellWhenASyncIsDue) {
  ASSERT_NE(Sync(), nullptr);
  EXPECT_TRUE(XaSnapshotCloudSync::syncNeeded()) << "no exchange yet";
  // This call both clears the need and starts the thirty minutes again, which is why it comes
  // before each part of the test that expects a quiet state.
  XaSnapshotCloudSync::StopSyncNeeded();
  EXPECT_FALSE(XaSnapshotCloudSync::syncNeeded());
  XaSnapshotCloudSync::CallOnFocus(true);
  EXPECT_FALSE(XaSnapshotCloudSync::syncNeeded());
  XaSnapshotCloudSync::CallOnFocus(false);
  EXPECT_TRUE(XaSnapshotCloudSync::syncNeeded()) << "the focus was lost since";
  XaSnapshotCloudSync::StopSyncNeeded();
  // The clock is moved without running frames, so no exchange can reset the interval. 29 minutes
  // stay under the limit, and 29 + 2 = 31 pass it.
  engine::MonotonicClock::Advance(std::chrono::minutes(29));
  EXPECT_FALSE(XaSnapshotCloudSync::syncNeeded());
  engine::MonotonicClock::Advance(std::chrono::minutes(2));
  EXPECT_TRUE(XaSnapshotCloudSync::syncNeeded()) << "more than 30 minutes since the last exchange";
  // At this point a sync is due because of the elapsed time, so the false below shows that missing
  // consent overrides a need that exists.
  XaSnapshotCloudSync::SetSyncWithoutConsent(false);
  EXPECT_FALSE(XaSnapshotCloudSync::syncNeeded()) << "never without the player's consent";
  // The helpers are static and can be called whatever component the configuration made, so they
  // have to cope with types other than the snapshot sync.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    WriteConfig(type);
    StartDevice(data_.Path());
    XaSnapshotCloudSync::CallOnFocus(false);
    XaSnapshotCloudSync::StopSyncNeeded();
    EXPECT_FALSE(XaSnapshotCloudSync::syncNeeded());
    EXPECT_NE(XaFileIOCloudSync::instance(), nullptr) << "reading them makes the component";
  }
}

// Two devices, one player.
class TwoDeviceTest : public SyncTest {};

TEST_F(TwoDeviceTest, AFreshDeviceTakesTheCloudSaveAndAReinstallDoesNotOverwriteIt) {
  Player().coins = 4321;
  Player().rankExperience = 500;
  SavePlayer();
  ASSERT_TRUE(SyncSettles());

  StartDevice(deviceB_.Path());
  EXPECT_EQ(XaPlayerSettings::instance()->Model()->coins, 100) << "B starts with the new player's save";
  // Saving marks B's starting balance as a local change, so B meets the cloud save with something
  // of its own to send, the case in which an upload could overwrite it. The result is 4321 and not
  // 4421: the 100 a new player starts with are not earnings to be added.
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(Player().coins, 4321);
  EXPECT_EQ(Player().rankExperience, 500);
  EXPECT_EQ(StoredPlayer()->coins, 4321) << "the cloud save is not replaced by B's defaults";
  EXPECT_FALSE(Backups(deviceB_.Path(), "player.bytes").empty()) << "B's own start save is kept aside";
}

TEST_F(TwoDeviceTest, BothChangedOfflineNothingOfEitherIsLost) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  StartDevice(deviceB_.Path());
  SavePlayer();
  ASSERT_TRUE(SyncSettles());

  // A plays online and buys; B plays practice matches and levels up.
  StartDevice(data_.Path());
  Offline();
  Player().multiplayerWins = 7;
  Player().coins = 900;
  ProtoModels::InAppPurchaseDAO bought;
  bought.productId = "coins_pack";
  bought.timeUtc = 11;
  Player().purchases.push_back(bought);
  SavePlayer();
  // Long enough for the thirty-second delay to run out while the device is offline, so the change
  // also has to survive an attempt that cannot reach the backend.
  RunSeconds(40);
  StartDevice(deviceB_.Path());
  Offline();
  Player().rankExperience = 2000;
  Player().rankLevel = 4;
  Player().practiceModeGamesPlayed = 30;
  Player().coins = 50;
  SavePlayer();
  RunSeconds(40);

  // The order matters: A uploads first, so B finds a newer snapshot while holding changes of its
  // own and does the merge. The reverse order would leave the merge, and the backup checked below,
  // to A.
  StartDevice(data_.Path());
  ASSERT_TRUE(SyncSettles());
  StartDevice(deviceB_.Path());
  ASSERT_TRUE(SyncSettles());
  // B's copy had more progress: it is the base, A's wins and purchase merged.
  EXPECT_EQ(Player().rankExperience, 2000);
  EXPECT_EQ(Player().multiplayerWins, 7);
  ASSERT_EQ(Player().purchases.size(), 1u);
  EXPECT_EQ(Player().purchases[0].productId, "coins_pack");
  // Both devices last agreed on 100 coins. A's difference, 900 - 100 = 800, is added to B's 50 and
  // gives 850; adding the two balances would count the shared 100 twice.
  EXPECT_EQ(Player().coins, 50 + (900 - 100)) << "B's balance and what A earned and bought since they agreed";
  EXPECT_EQ(StoredPlayer()->coins, 850);
  EXPECT_EQ(StoredPlayer()->multiplayerWins, 7);
  EXPECT_EQ(StoredPlayer()->rankExperience, 2000);
  EXPECT_FALSE(Backups(deviceB_.Path(), "player.bytes").empty());
  // A reads the merged save.
  StartDevice(data_.Path());
  // A has nothing unsent that would start an exchange by itself, so one is requested to fetch B's
  // merge.
  Sync()->SynchronizeIfPossible();
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(Player().rankExperience, 2000);
  EXPECT_EQ(Player().multiplayerWins, 7);
  EXPECT_EQ(Player().coins, 850);
  // The copy A replaced is kept whole beside it.
  std::vector<std::filesystem::path> kept = Backups(data_.Path(), "player.bytes");
  ASSERT_FALSE(kept.empty());
  std::optional<ProtoModels::PlayerModel> old;
  engine::IoResult<engine::Bytes> bytes = engine::Files::ReadBytes(kept.back());
  ASSERT_TRUE(bytes);
  // The backup is parsed, not just found, which proves that it is a complete save. Its 900 coins
  // are A's balance from before the merged 850 took its place.
  ASSERT_TRUE(ProtoIO::LoadFromByteStream<ProtoModels::PlayerModel>(engine::ByteView(bytes.value), old));
  EXPECT_EQ(old->coins, 900);
}

// What the server holds is refused unless all of it is a save of the list.
class ServerDataFaultTest : public SyncTest {
 protected:
  // Another device's snapshot, uploaded straight through the backend.
  void StoreOnServer(CloudSyncData save, int id) {
    // The request goes through the backend facade and not through the device's sync, whose state
    // therefore knows nothing of it. Callers pass an id above the last one the device agreed on,
    // so that the snapshot counts as newer. A failed assertion in here leaves this helper only,
    // not the calling test.
    auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
    request->AddData(save);
    request->SetVersionInfo(id, "guid-of-another-device-" + std::to_string(id));
    Backend::RequestPtr done =
        RunToCallback([&](Backend::OnComplete cb) { Facade().UpdateCSData(request, cb); }, 3000, 0.05f);
    ASSERT_EQ(done->status, RequestStatus::Success);
  }
  static CloudSyncData::CloudSyncFile File(const std::string& key, const std::string& data) {
    CloudSyncData::CloudSyncFile file;
    file.key = key;
    file.data = data;
    return file;
  }
  std::string PlayerBytesBase64(std::int32_t coins) {
    // A copy, so the running player stays unchanged. The high experience makes this save the one
    // with more progress, and so the base of a merge, whatever the device has reached.
    ProtoModels::PlayerModel model = Player();
    model.coins = coins;
    model.rankExperience = 99999;
    return engine::Base64Encode(engine::ByteView(*ProtoIO::SerializeToByteArray(&model)));
  }
  // A save of 321 coins that the server holds too; its local bytes.
  std::optional<engine::Bytes> SyncedSaveWith321Coins() {
    // Two rounds are needed so that 321 becomes the balance both sides agreed on; later merges
    // count the device's earnings from there. An empty result means that a round did not settle,
    // so callers assert on it before going on.
    SavePlayer();
    if (!SyncSettles()) return std::nullopt;
    Player().coins = 321;
    SavePlayer();
    if (!SyncSettles()) return std::nullopt;
    return XaFileIO::instance()->Read("player.bytes");
  }
};

TEST_F(ServerDataFaultTest, AnEmptyOrUndecodableSaveIsNeverWritten) {
  const std::optional<engine::Bytes> before = SyncedSaveWith321Coins();
  ASSERT_TRUE(before);
  struct Case {
    const char* name;
    std::vector<CloudSyncData::CloudSyncFile> files;
  };
  const std::string good = PlayerBytesBase64(5000);
  const std::vector<Case> cases = {
      {"a save that is no save", {File("player.bytes", engine::Base64Encode(engine::AsBytes("\xff\xff\xff")))}},
      {"a save that is not Base64", {File("player.bytes", "!!!")}},
      {"an empty save", {File("player.bytes", "")}},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloudSyncData save;
    for (const auto& f : c.files) save.files.push_back(f);
    StoreOnServer(save, ++id);
    StartDevice(data_.Path());
    int raised = 0;
    Sync()->onConflict += [&](ConflictResolverBase::Conflict&) { ++raised; };
    Sync()->SynchronizeIfPossible();
    // The wait ends with the exchange, before a following one can send the kept save; that is why
    // the change mark can still be seen below.
    RunUntil([&] { return !Sync()->isSynchronizationInProgress(); });
    std::optional<engine::Bytes> now = XaFileIO::instance()->Read("player.bytes");
    ASSERT_TRUE(now);
    std::optional<ProtoModels::PlayerModel> model;
    ASSERT_TRUE(ProtoIO::LoadFromByteStream<ProtoModels::PlayerModel>(engine::ByteView(*now), model));
    EXPECT_GE(model->coins, 321) << "the local save is never replaced by what cannot be loaded";
    // Equal bytes are a stricter test than equal coins: even rewriting the same model in another
    // form would fail.
    EXPECT_EQ(*now, *before);
    // Nothing loadable on the server: the local save is kept and sent.
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(Sync()->haveLocalChanges());
  }
}

// Names outside the sync list are never written, on any path: the
// server's save is merged and nothing else of the snapshot lands.
TEST_F(ServerDataFaultTest, ASnapshotNamingFilesOutsideTheListWritesNoneOfThem) {
  ASSERT_TRUE(SyncedSaveWith321Coins());
  const std::filesystem::path folder = data_.Path();
  // Reads straight from the folder, past the game's file IO. A missing file gives a fixed text, so
  // comparing before and after also catches a file that did not exist and was then created.
  const auto text = [&](const std::string& name) {
    engine::IoResult<std::string> t = engine::Files::ReadText(folder / name);
    return t ? t.value : std::string("<none>");
  };
  const std::string uid = text(XaUID::filePath), lock = text(".lock");
  const std::string junk = engine::Base64Encode(engine::AsBytes("junk"));
  CloudSyncData save;
  save.files.push_back(File("player.bytes", PlayerBytesBase64(5000)));
  // The list covers the game's own files, a subfolder, the parent folder with either kind of
  // slash, an unlisted plain name and the key kept beside a save. A check for just one of these
  // forms would let the others through.
  for (const char* name : {XaUID::filePath, "preferences.sqlite", ".lock", "sub/player.bytes", "../player.bytes",
                           "..\\player.bytes", "other.bytes", "player.bytes.synced"})
    save.files.push_back(File(name, junk));
  StoreOnServer(save, 30);
  StartDevice(data_.Path());
  int raised = 0;
  Sync()->onConflict += [&](ConflictResolverBase::Conflict&) { ++raised; };
  Sync()->SynchronizeIfPossible();
  RunUntil([&] { return !Sync()->isSynchronizationInProgress(); });
  EXPECT_EQ(raised, 0) << "settled by the rule";
  // The device has earned nothing since the agreed 321, so the merge adds 321 - 321 = 0 to the
  // server's 5000.
  EXPECT_EQ(Player().coins, 5000) << "the server's save merged in";
  EXPECT_EQ(text(XaUID::filePath), uid);
  EXPECT_EQ(text(".lock"), lock);
  EXPECT_FALSE(std::filesystem::exists(folder / "sub"));
  EXPECT_FALSE(std::filesystem::exists(folder / "other.bytes"));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "player.bytes"));
  EXPECT_FALSE(XaFileIO::instance()->FileExists("other.bytes"));
  EXPECT_NE(XaFileIO::instance()->ReadText(XaUID::filePath), std::optional<std::string>("junk"));
  // The preferences store is still the device's, with the save in it.
  EXPECT_TRUE(engine::Preferences::HasKey("player.bytes"));
  EXPECT_NE(engine::Preferences::GetString("player.bytes.synced"), junk);
  ASSERT_TRUE(SyncSettles());
  const std::optional<CloudSyncData> stored = StoredSave();
  ASSERT_TRUE(stored);
  // Once settled, the server holds what this device sent, so the unlisted names were not carried
  // over into its upload either.
  for (const auto& file : stored->files)
    EXPECT_TRUE(*file.key == "player.bytes" || *file.key == "playerInventory.bytes") << *file.key;
}

TEST_F(ServerDataFaultTest, AnOpenConflictIsSettledThroughItsOwnOperations) {
  const std::optional<engine::Bytes> before = SyncedSaveWith321Coins();
  ASSERT_TRUE(before);
  // A snapshot that cannot be taken over stays open to the player.
  CloudSyncData refused;
  refused.files.push_back(File("player.bytes", PlayerBytesBase64(5000)));
  // One unlisted file beside a good save is enough to make the whole snapshot impossible to take
  // over, which is what keeps the server choice from succeeding below.
  refused.files.push_back(File("other.bytes", "AAAA"));
  int id = 20;
  for (const char* choice : {"cancel", "server", "local"}) {
    SCOPED_TRACE(choice);
    StoreOnServer(refused, ++id);
    StartDevice(data_.Path());
    Sync()->SynchronizeIfPossible();
    // No resolver when the reply comes: the conflict stays open.
      HideResolver();
    RunUntil([&] { return !Sync()->isSynchronizationInProgress(); });
    RestoreResolver();
    // The shared pointer keeps the conflict alive after the sync has let go of it, so the second
    // resolve call in the local branch still has an object to act on.
    std::shared_ptr<XaSnapshotCloudSync::CloudSyncConflict> open = Sync()->conflict;
    ASSERT_TRUE(open && !open->isResolved);
    ASSERT_TRUE(Sync()->isInConflict());
    if (std::string(choice) == "cancel") {
      open->CancelConflict();
      EXPECT_FALSE(Sync()->isInConflict());
      EXPECT_LT(Sync()->activeSnapshot.serverSnapAcceptedVersion, id) << "nothing accepted";
    } else if (std::string(choice) == "server") {
      EXPECT_FALSE(open->ResolveConflictUsingServerVersion()) << "a file outside the list is never written";
      EXPECT_TRUE(Sync()->isInConflict());
      EXPECT_FALSE(XaFileIO::instance()->FileExists("other.bytes"));
      open->CancelConflict();
    } else {
      EXPECT_TRUE(open->ResolveConflictUsingLocalVersion());
      EXPECT_FALSE(open->ResolveConflictUsingLocalVersion()) << "once resolved it does nothing";
      EXPECT_FALSE(Sync()->isInConflict());
      // Keeping the local save still accepts the server's version number. The upload that follows
      // then builds on that snapshot instead of meeting it as a new conflict.
      EXPECT_EQ(Sync()->activeSnapshot.serverSnapAcceptedVersion, id);
      EXPECT_TRUE(Sync()->haveLocalChanges()) << "the kept save goes over the server's";
      ASSERT_TRUE(SyncSettles());
      EXPECT_EQ(StoredPlayer()->coins, 321);
      EXPECT_EQ(StoredSave()->files.size(), 2u);
    }
    // Holds for all three choices, as none of them may change the local save, not even the refused
    // attempt to take the server's.
    EXPECT_EQ(XaFileIO::instance()->Read("player.bytes"), before);
  }
}

TEST_F(ServerDataFaultTest, ANoResolverSendsNothingAndLeavesTheConflictOpen) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  std::filesystem::remove(assets_ / "XaServerAssets" / "ConflictResolver.json");
  StartDevice(data_.Path());
  Player().coins = 9;
  SavePlayer();
  server_->ClearPaths();
  RunSeconds(100);
  // Only updates are counted: a read may go out without a resolver, but an upload may not, even
  // long after the send delay.
  EXPECT_EQ(server_->CountOf("/cs/update"), 0u);
  EXPECT_TRUE(Sync()->haveLocalChanges()) << "the change stays marked for when a resolver is there";
}

// A read answered with a newer snapshot is taken over, also when the
// snapshot carries no GUID.
TEST_F(ServerDataFaultTest, ANewerSnapshotWithoutAGuidIsTakenOver) {
  ASSERT_TRUE(SyncedSaveWith321Coins());
  CloudSyncData save;
  save.files.push_back(File("player.bytes", PlayerBytesBase64(4000)));
  // Built by hand because StoreOnServer gives each snapshot a GUID, and here it has to be empty.
  // With no local change to merge, the device takes the 4000 coins as they are and has nothing
  // left to send.
  auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
  request->AddData(save);
  request->SetVersionInfo(40, "");
  ASSERT_EQ(RunToCallback([&](Backend::OnComplete cb) { Facade().UpdateCSData(request, cb); }, 3000, 0.05f)->status,
            RequestStatus::Success);
  StartDevice(data_.Path());
  Sync()->SynchronizeIfPossible();
  RunUntil([&] { return !Sync()->isSynchronizationInProgress(); });
  EXPECT_EQ(Player().coins, 4000);
  EXPECT_EQ(Sync()->activeSnapshot.serverSnapAcceptedVersion, 40);
  EXPECT_FALSE(Sync()->haveLocalChanges());
}

// A conflict nobody settles does not stop the sync: after the failure
// delay it is cancelled and the next exchange settles it by the rule.
TEST_F(ServerDataFaultTest, AConflictLeftOpenIsTriedAgainLater) {
  ASSERT_TRUE(SyncedSaveWith321Coins());
  CloudSyncData save;
  save.files.push_back(File("player.bytes", PlayerBytesBase64(5000)));
  StoreOnServer(save, 50);
  StartDevice(data_.Path());
  Player().coins = 400;
  SavePlayer();
  // The resolver is hidden only after the exchange has started, so it is missing when the reply is
  // handled and not when the request is built.
  ASSERT_TRUE(RunUntil([&] { return Sync()->isSynchronizationInProgress(); }, 4000, 0.25f));
  HideResolver();
  RunUntil([&] { return !Sync()->isSynchronizationInProgress(); });
  RestoreResolver();
  ASSERT_TRUE(Sync()->isInConflict());
  // All three conditions are needed: between the cancelled conflict and the exchange that settles
  // it, the conflict alone would already look closed while the change is still unsent.
  ASSERT_TRUE(RunUntil([&] { return !Sync()->isInConflict() && !Sync()->haveLocalChanges() &&
                                    !Sync()->isSynchronizationInProgress(); }, 4000, 0.5f));
  // The device earned 79 since the agreed 321, and these are added to the server's 5000, giving
  // 5079. The cancelled conflict must not add them a second time.
  EXPECT_EQ(Player().coins, 5000 + (400 - 321));
  EXPECT_EQ(StoredPlayer()->coins, 5079);
}

// Backups of replaced saves hold player data: owner-only, and a bounded
// number of them.
TEST_F(ServerDataFaultTest, BackupsAreOwnerOnlyAndBounded) {
  ASSERT_TRUE(SyncedSaveWith321Coins());
  // The steps of 100 leave room for the device's own uploads, which raise the number between
  // rounds; with steps of 1 the next stored snapshot might not be newer.
  for (int id = 100; id <= 800; id += 100) {
    // Each a snapshot newer than what this device sent since.
    CloudSyncData save;
    save.files.push_back(File("player.bytes", PlayerBytesBase64(1000 + id)));
    StoreOnServer(save, id);
    StartDevice(data_.Path());
    // Without a local change the server's save would simply be taken over; the extra coin makes
    // the two sides differ, so that a merge has to replace the local save.
    Player().coins += 1;
    SavePlayer();
    ASSERT_TRUE(SyncSettles());
  }
  std::vector<std::filesystem::path> kept = Backups(data_.Path(), "player.bytes");
  EXPECT_GE(kept.size(), 2u);
  EXPECT_LE(kept.size(), cloud_files::kKeptBackups);
  for (const auto& file : kept)
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
}

// A list without the player's save never sends a snapshot, whoever asks.
TEST_F(ServerDataFaultTest, AnEmptySyncListNeverReplacesTheCloudSave) {
  ASSERT_TRUE(SyncedSaveWith321Coins());
  std::ofstream(assets_ / "XaServerAssets" / "ConflictResolver.json") << R"({"filesToSync": []})";
  // The loaded resolver still holds the old list, so it is destroyed and then forgotten. Resetting
  // first would make the instance call load a new one just to destroy it.
  engine::Resources::DestroyAsset(ConflictResolverBase::instance());
  ConflictResolverBase::ResetInstance();
  StartDevice(data_.Path());
  Player().coins = 1;
  SavePlayer();
  bool called = false;
  // An explicit request skips the waiting time, yet it must not get round the empty list. Its
  // callback still has to come, or the caller would wait forever.
  Sync()->SynchronizeNow([&](const Backend::RequestPtr&) { called = true; });
  RunUntil([&] { return called && !Sync()->isSynchronizationInProgress(); });
  EXPECT_TRUE(called);
  // Covers the ordinary delay and more than the 119 seconds checked for the failure delay, so a
  // later automatic attempt would also be seen. The stored 321 would then have become 1.
  RunSeconds(200, 0.5f);
  ASSERT_TRUE(StoredPlayer());
  EXPECT_EQ(StoredPlayer()->coins, 321);
  EXPECT_FALSE(StoredSave()->files.empty());
}

class BackendFaultTest : public SyncTest {
 protected:
  // The device sends its update and the server stores it, but the reply
  // never arrives: the request goes out as the sync builds it, its answer
  // is dropped.
  void SendWithTheReplyLost() {
    // Needs a device that has already agreed with the server and has an unsent change; otherwise
    // the sync would build a read first, and the cast below fails. The answer ends the wait but is
    // not given to the sync's result handler, so the device does not learn that the upload was
    // stored.
    auto lost = Sync()->CreateRequest();
    ASSERT_NE(dynamic_cast<Backend::UpdateCloudSyncDataRequest*>(lost.get()), nullptr);
    ASSERT_EQ(RunToCallback([&](Backend::OnComplete cb) { Facade().GetCSData(lost, cb); }, 3000, 0.05f)->status,
              RequestStatus::Success);
  }
};

TEST_F(BackendFaultTest, EveryBackendFaultLeavesTheSaveAndTheStateAsTheyWere) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  struct Case {
    const char* name;
    Fault fault;
  };
  for (const Case& c : {Case{"500", Fault::ServerError}, Case{"empty body", Fault::EmptyOk},
                        Case{"undecodable", Fault::Undecodable}, Case{"dropped", Fault::DropConnection},
                        Case{"slow past the time-out", Fault::Delay}}) {
    SCOPED_TRACE(c.name);
    Player().coins += 10;
    SavePlayer();
    // Copied before the fault, since the sync goes on changing its own state. A failed update must
    // leave the version, the GUID and the save bytes as they are here.
    const ProtoModels::SnapshotSyncInfo state = Sync()->activeSnapshot;
    const std::optional<engine::Bytes> save = XaFileIO::instance()->Read("player.bytes");
    // The slow answer comes after the time-out's frames have passed even
    // though each frame waits up to 100 ms for it (15 s at 0.5 s a frame).
    server_->SetFaultDelay(std::chrono::milliseconds(6000));
    server_->SetFault(c.fault, "cs/update");
    // Forgets the result of the round before; otherwise the wait below would end at once on that
    // old request and the checks would run before this fault had struck.
    Sync()->lastFinishedRequest.reset();
    // Real requests with a time-out counted in frame time: 16 s of frames.
    ASSERT_TRUE(RunUntil([&] { return Sync()->lastFinishedRequest != nullptr; }, 4000, 0.5f));
    EXPECT_EQ(Sync()->activeSnapshot.serverSnapAcceptedVersion, state.serverSnapAcceptedVersion);
    EXPECT_EQ(Sync()->activeSnapshot.localGuid, state.localGuid);
    EXPECT_EQ(XaFileIO::instance()->Read("player.bytes"), save);
    EXPECT_TRUE(Sync()->haveLocalChanges());
    server_->SetFault(Fault::None, "cs/update");
    ASSERT_TRUE(SyncSettles());
    EXPECT_EQ(StoredPlayer()->coins, Player().coins);
  }
}

TEST_F(BackendFaultTest, TheBackendDownChangesNothingAndTheChangeGoesOnceItIsBack) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  Player().coins = 4444;
  SavePlayer();
  const std::string url = server_->BaseUrl();
  server_->Stop();
  // The request that settled the first save may still be recorded here as a success, so the status
  // is tested as well as the pointer.
  ASSERT_TRUE(RunUntil([&] { return Sync()->lastFinishedRequest != nullptr &&
                                    Sync()->lastFinishedRequest->status != RequestStatus::Success; }, 4000, 0.5f));
  EXPECT_TRUE(Sync()->haveLocalChanges());
  RestartServer();
  StartDevice(data_.Path());
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(StoredPlayer()->coins, 4444);
}

TEST_F(BackendFaultTest, ALostConfirmationIsNoConflictWithTheDevicesOwnUpload) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  Player().coins = 1000;
  SavePlayer();
  // A fatal failure inside the helper ends only the helper; this wrapper passes it on, so the test
  // does not continue without the stored upload.
  ASSERT_NO_FATAL_FAILURE(SendWithTheReplyLost());
  ASSERT_EQ(StoredPlayer()->coins, 1000);
  server_->SetFault(Fault::None);
  Player().coins = 2000;
  SavePlayer();
  // The server now holds 1000 coins under a snapshot the device sent but never saw confirmed. It
  // has to recognise that snapshot as its own and send 2000 over it; a merge would leave a backup,
  // which the last check rules out.
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(StoredPlayer()->coins, 2000);
  EXPECT_TRUE(Backups(data_.Path(), "player.bytes").empty()) << "no conflict was opened";
}

// A's upload is stored but its reply is lost; B merges it with its own
// play and uploads the merge (and plays on); A, still unconfirmed, meets
// that merge: what A sent is in it once, what A earned after is added.
TEST_F(BackendFaultTest, AnUploadWhoseReplyWasLostAndThatAnotherDeviceMergedCountsOnce) {
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  StartDevice(deviceB_.Path());
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  ASSERT_EQ(Player().coins, 100);

  StartDevice(data_.Path());
  Player().coins = 1000;  // A earns 900
  SavePlayer();
  ASSERT_NO_FATAL_FAILURE(SendWithTheReplyLost());
  ASSERT_EQ(StoredPlayer()->coins, 1000);
  Player().coins = 1007;  // and 7 more after the send
  SavePlayer();

  StartDevice(deviceB_.Path());
  Player().coins = 150;  // B earns 50 meanwhile
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  // B's 150 plus what A earned since the agreed 100, so 150 + (1000 - 100) = 1050. A's later 7
  // coins are not on the server yet and cannot be part of it.
  ASSERT_EQ(Player().coins, 1050) << "B merged A's stored upload";
  ASSERT_EQ(StoredPlayer()->coins, 1050);
  Player().coins = 1053;  // B plays on and uploads again
  SavePlayer();
  ASSERT_TRUE(SyncSettles());
  ASSERT_EQ(StoredPlayer()->coins, 1053);

  StartDevice(data_.Path());
  ASSERT_TRUE(SyncSettles());
  // A must count from the 1000 it sent, though unconfirmed: 1053 + (1007 - 1000) = 1060. Counting
  // from the last confirmed 100 would add 907 and give 1960, with the 900 in it twice.
  EXPECT_EQ(Player().coins, 1060) << "B's 1053 and A's 7 since its send; A's 900 once";
  EXPECT_EQ(StoredPlayer()->coins, 1060);
  StartDevice(deviceB_.Path());
  Sync()->SynchronizeIfPossible();
  ASSERT_TRUE(SyncSettles());
  EXPECT_EQ(Player().coins, 1060) << "B takes the merge over";
}

}  // namespace
}  // namespace cloudsync_test
