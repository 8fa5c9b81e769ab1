// The cloud save of one player on two devices through the game itself:
// each device is a data folder of its own with the same install id, and
// both speak to the local backend kept in the first device's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/GameStartup.h"
#include "app/LocalServices.h"
#include "app/PracticeMatch.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/core/Loop.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "engine/net/Http.h"
#include "servers/backend/BackendServer.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"
#include "src/records/save/CloudSyncRecords.h"
#include "tests/doubles/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using ProtoModels::PlayerModel;
using Space = ProtoModels::LootCratesModel::LootSpace;

class CloudSyncGameTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  // The game's own start on `folder`, as the shell starts it.
  std::unique_ptr<shell::GameStartup> Start(const fs::path& folder) {
    engine::Loop::Reset();
    std::string error;
    std::unique_ptr<shell::GameStartup> game = shell::GameStartup::Start(folder, {}, error);
    EXPECT_NE(game, nullptr) << error;
    return game;
  }

  // The cloud's player save for this install, read from the backend.
  static std::optional<PlayerModel> Stored(const servers::backend::BackendServer& backend) {
    std::optional<engine::Bytes> bytes = StoredBytes(backend);
    std::optional<PlayerModel> model;
    if (bytes) ProtoIO::LoadFromByteStream(engine::ByteView(*bytes), model);
    return model;
  }
  static std::optional<engine::Bytes> StoredBytes(const servers::backend::BackendServer& backend) {
    std::optional<std::string> id = XaUID::InstallId();
    std::optional<std::string> pid = id ? backend.PlayerIdFor(*id) : std::nullopt;
    std::optional<std::string> bytes = pid ? backend.StoredSave(*pid) : std::nullopt;
    std::optional<ProtoModels::CloudSyncData> save;
    if (!bytes || !ProtoIO::LoadFromByteStream<ProtoModels::CloudSyncData>(engine::AsBytes(*bytes), save) || !save)
      return std::nullopt;
    const auto* file = ProtoModelExtensions::GetFile(&*save, "player.bytes");
    return file && file->data ? engine::Base64Decode(*file->data) : std::nullopt;
  }

  // The save of `folder` as its file holds it.
  static std::optional<engine::Bytes> FileOf(const fs::path& folder) {
    engine::IoResult<engine::Bytes> bytes = engine::Files::ReadBytes(folder / XaPlayerSettings::PlayerFilename);
    return bytes ? std::optional<engine::Bytes>(bytes.value) : std::nullopt;
  }
  static std::optional<PlayerModel> SaveOf(const fs::path& folder) {
    std::optional<engine::Bytes> bytes = FileOf(folder);
    std::optional<PlayerModel> model;
    if (bytes) ProtoIO::LoadFromByteStream(engine::ByteView(*bytes), model);
    return model;
  }

  // One run of the game on `folder` as a person plays it (the start, a
  // practice match, a box opened, a ball's details) with the cloud sync
  // off: the device is offline for the cloud meanwhile.
  shell::MatchReport PlayOffline(const fs::path& folder, uint32_t seed) {
    engine::Loop::Reset();
    shell::Options options;
    options.dataFolder = folder;
    options.seed = seed;
    options.localServices = true;
    options.startUp = true;
    shell::MatchReport r = shell::PlayPracticeMatch(options, nullptr);
    engine::Loop::Reset();
    return r;
  }

  // The game started on `folder`, back online with the cloud sync on: the
  // save is written once (as any change writes it) and the sync runs until
  // it has nothing left to send. The save afterwards.
  std::optional<PlayerModel> SyncOnline(const fs::path& folder) {
    std::unique_ptr<shell::GameStartup> game = Start(folder);
    if (!game) return std::nullopt;
    std::string error;
    std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({a.Path(), {}, 3}, error);
    EXPECT_TRUE(services && services->Backend()) << error;
    if (!services || !services->Backend()) return std::nullopt;
    services->PointGameAtThem();
    EXPECT_TRUE(game->Settings()->Save());
    auto* sync = dynamic_cast<XaSnapshotCloudSync*>(XaFileIOCloudSync::instance());
    EXPECT_NE(sync, nullptr);
    if (!sync) return std::nullopt;
    // The sync's delays are counted in frame time; while an exchange is out
    // each frame waits for its reply (it counts frame time too).
    const auto settled = [&] { return !sync->haveLocalChanges() && !sync->isSynchronizationInProgress(); };
    for (int frame = 0; frame < 4000 && !settled(); ++frame) {
      engine::Loop::Frame(0.25f);
      engine::HttpClient::Shared().Wait(std::chrono::milliseconds(sync->isSynchronizationInProgress() ? 100 : 1));
    }
    EXPECT_TRUE(settled()) << "the sync did not settle on " << folder;
    decisions.push_back(sync->lastDecision);
    stored = Stored(*services->Backend());
    storedBytes = StoredBytes(*services->Backend());
    std::optional<PlayerModel> model = *game->Settings()->Model();
    services.reset();
    game.reset();
    engine::Loop::Reset();
    return model;
  }

  static std::int64_t Coins(PlayerModel m) { return WalletManager(&m, {}).CurrencyCount(CurrencyType::coins); }
  static std::int64_t Cash(PlayerModel m) { return WalletManager(&m, {}).CurrencyCount(CurrencyType::xadollars); }
  static std::map<std::string, int> Cards(const PlayerModel& m) {
    std::map<std::string, int> out;
    if (m.cardData)
      for (const auto& card : m.cardData->cards)
        if (card.id) out[*card.id] += card.cardCount;
    return out;
  }

  static Space Box(int type) {
    Space box;
    box.isOccupied = true;
    box.boxType = type;
    return box;
  }

  doubles::TempFolder a, b;
  std::vector<std::string> decisions;
  std::optional<PlayerModel> stored;  // the cloud's after the last SyncOnline
  std::optional<engine::Bytes> storedBytes;
};

// Both devices play while offline for the cloud (each earns coins and
// cards from a box, plays a match, may pay a ball's upgrade), then each
// syncs in turn: both saves and the cloud's end equal, holding what either
// device earned or spent, each once.
TEST_F(CloudSyncGameTest, TwoDevicesThatPlayedOfflineEndWithOneSaveHoldingBothOnce) {
  PlayerModel fresh;  // what both devices started from: a new player's save
  {
    doubles::TempFolder c;
    std::unique_ptr<shell::GameStartup> game = Start(c.Path());
    ASSERT_NE(game, nullptr);
    fresh = *game->Settings()->Model();
  }
  engine::Loop::Reset();
  {
    std::unique_ptr<shell::GameStartup> game = Start(a.Path());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(XaUID::InstallId().has_value());
  }
  fs::copy_file(a / XaUID::filePath, b / XaUID::filePath);

  const shell::MatchReport ra = PlayOffline(a.Path(), 3);
  ASSERT_TRUE(ra.reachedWinScreen) << ra.error;
  ASSERT_TRUE(ra.box.opened) << ra.box.error;
  const shell::MatchReport rb = PlayOffline(b.Path(), 8);
  ASSERT_TRUE(rb.reachedWinScreen) << rb.error;
  ASSERT_TRUE(rb.box.opened) << rb.box.error;
  const std::optional<PlayerModel> playedA = SaveOf(a.Path()), playedB = SaveOf(b.Path());
  ASSERT_TRUE(playedA && playedB);

  // A first (the cloud is empty), then B meets A's save, then A meets the merge.
  ASSERT_TRUE(SyncOnline(a.Path()));
  const std::optional<PlayerModel> syncedB = SyncOnline(b.Path());
  ASSERT_TRUE(syncedB);
  const std::optional<PlayerModel> syncedA = SyncOnline(a.Path());
  ASSERT_TRUE(syncedA && stored);
  std::string said;
  for (const std::string& d : decisions) said += "[" + d + "] ";
  SCOPED_TRACE("the syncs decided: " + said);

  // One save on both devices and in the cloud.
  ASSERT_TRUE(FileOf(a.Path()) && FileOf(b.Path()) && storedBytes);
  EXPECT_TRUE(*FileOf(a.Path()) == *FileOf(b.Path()));
  EXPECT_TRUE(*FileOf(a.Path()) == *storedBytes);
  // Everything either earned or spent since the new player's save, once.
  EXPECT_EQ(Coins(*stored), Coins(*playedA) + Coins(*playedB) - Coins(fresh));
  EXPECT_EQ(Cash(*stored), Cash(*playedA) + Cash(*playedB) - Cash(fresh));
  const std::map<std::string, int> cardsA = Cards(*playedA), cardsB = Cards(*playedB), cardsFresh = Cards(fresh);
  std::map<std::string, int> expected = cardsA;
  for (const auto& [id, n] : cardsB) expected[id] += n;
  for (const auto& [id, n] : cardsFresh) expected[id] -= n;
  std::erase_if(expected, [](const auto& e) { return e.second == 0; });
  std::map<std::string, int> merged = Cards(*stored);
  std::erase_if(merged, [](const auto& e) { return e.second == 0; });
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(stored->rankExperienceLong,
            playedA->rankExperienceLong + playedB->rankExperienceLong - fresh.rankExperienceLong);
  EXPECT_EQ(stored->practiceModeGamesPlayed,
            playedA->practiceModeGamesPlayed + playedB->practiceModeGamesPlayed - fresh.practiceModeGamesPlayed);
  ASSERT_TRUE(stored->lootCratesModel);
  EXPECT_EQ(stored->lootCratesModel->numberOFBoxesGiven,
            playedA->lootCratesModel->numberOFBoxesGiven + playedB->lootCratesModel->numberOFBoxesGiven -
                (fresh.lootCratesModel ? fresh.lootCratesModel->numberOFBoxesGiven : 0));
  for (const Space& slot : stored->lootCratesModel->lootSpaces)
    EXPECT_FALSE(slot.isOccupied) << "each device opened the box it placed: none comes back";
}

// Device A's every slot holds a box when it first meets the cloud save of
// device B, which placed a box of its own: the merge finds no free slot for
// one of them, and its loot is granted into the merged save (the game's
// start installs the granter; the box catalogue is the loader's).
TEST_F(CloudSyncGameTest, AMergedBoxWithoutAFreeSlotGivesItsLootDuringTheGame) {
  {
    std::unique_ptr<shell::GameStartup> game = Start(a.Path());
    ASSERT_NE(game, nullptr);
    PlayerModel& model = *game->Settings()->Model();
    model.lootCratesModel.emplace();
    for (int i = 0; i < 4; ++i) model.lootCratesModel->lootSpaces.push_back(Box(1));
    ASSERT_TRUE(game->Settings()->Save());
    ASSERT_TRUE(XaUID::InstallId().has_value());
  }
  fs::copy_file(a / XaUID::filePath, b / XaUID::filePath);
  {
    // B places its box and syncs it into the cloud.
    std::unique_ptr<shell::GameStartup> game = Start(b.Path());
    ASSERT_NE(game, nullptr);
    std::string error;
    std::unique_ptr<shell::LocalServices> services = shell::LocalServices::Start({a.Path(), {}, 3}, error);
    ASSERT_TRUE(services && services->Backend()) << error;
    services->PointGameAtThem();
    PlayerModel& model = *game->Settings()->Model();
    model.lootCratesModel.emplace();
    model.lootCratesModel->lootSpaces.push_back(Box(0));
    ASSERT_TRUE(game->Settings()->Save());
    auto boxStored = [&] {
      std::optional<PlayerModel> cloud = Stored(*services->Backend());
      return cloud && cloud->lootCratesModel && !cloud->lootCratesModel->lootSpaces.empty() &&
             cloud->lootCratesModel->lootSpaces[0].isOccupied;
    };
    // The sync's delays are counted in frame time: a few minutes of frames.
    for (int frame = 0; frame < 4000 && !boxStored(); ++frame) {
      engine::Loop::Frame(0.25f);
      engine::HttpClient::Shared().Wait(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(boxStored());
  }
  engine::Loop::Reset();

  // A plays: its sync meets B's save while the game runs.
  shell::Options options;
  options.dataFolder = a.Path();
  options.localServices = true;
  options.startUp = true;
  options.cloudSync = 3;
  engine::LogCapture log;
  const shell::MatchReport r = shell::PlayPracticeMatch(options, nullptr);
  ASSERT_TRUE(r.reachedWinScreen) << r.error;
  EXPECT_TRUE(log.Contains("the loot of a box without a free slot granted"));
  EXPECT_FALSE(log.Contains("a box without a free slot could not be granted"));
}

}  // namespace
