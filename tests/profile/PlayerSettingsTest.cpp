/*
 * Tests the player's save through its whole life: first start, change, save, reload, damage and
 * reset. The settings object is a singleton that loads or creates the save when it is first asked
 * for, so a test lays out configuration, stored copies or a counting store before it calls
 * Settings(). The save lives twice, as a file in the data folder and as a Base64 entry in the
 * preferences store, and the tests compare both with the model in memory. Restart() stands for a
 * new process: it drops what is in memory and leaves the data folder as it is, so the next
 * Settings() shows what was really stored.
 */
#include "src/profile/XaPlayerSettings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/AvatarsDB.h"
#include "src/foundation/XaNotificationCenter.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/SecureNumbers.h"
#include "src/profile/XaUser.h"
#include "tests/doubles/WriteAheadLog.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using profile_test::ProfileTest;
using ProtoModels::PlayerModel;

// Serves as the file name in the data folder, as the key in the preferences store and as the file
// key in the cloud envelope.
constexpr const char* kSave = "player.bytes";

// Adds to the base fixture a restart over kept data, and helpers that write a save or compare its
// two copies.
class PlayerSettingsTest : public ProfileTest {
 protected:
  // A new process over the same data folder.
  void Restart() {
    // Unlike SetUp(), this keeps the data folder's path and contents. The clock goes back to
    // kNowUtc, which undoes an earlier Advance(). Tests call Settings() again afterwards and do
    // not use a reference taken before.
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::Resources::SetRoot(assets_.Path());
    engine::Clock::SetFixed(profile_test::kNowUtc, profile_test::kLocalOffset);
  }

  // The first call in a test or after Restart() runs the load or the first start, so whatever that
  // start should see must be in place before it.
  XaPlayerSettings& Settings() {
    XaPlayerSettings* settings = XaPlayerSettings::instance();
    EXPECT_NE(settings, nullptr);
    return *settings;
  }

  // Reads a balance from its protected record, which the save keeps beside the plain number. A
  // record that was never written is passed on as null.
  static std::int64_t Protected(const std::optional<ProtoModels::SecureLong>& record) {
    SecureLong value(record ? &*record : nullptr, -1);
    return value.Evaluate();
  }

  // Both stored copies decode to exactly the model in memory.
  void ExpectBothCopiesHold(const PlayerModel& model) {
    // The model is encoded anew and compared byte for byte, so a change made in memory but not
    // saved fails here. A copy that is absent reads as nullopt and fails as well.
    const engine::wire::Result<records::Bytes> expected = records::Encode(model);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(DataFolderBytes(kSave), expected.value()) << "data-folder copy";
    EXPECT_EQ(PreferencesBytes(kSave), expected.value()) << "preferences copy";
  }

  // A save an earlier run left, told from a new one by all of its fields.
  static PlayerModel KeepersSave() {
    // A new save has 100 coins, version 3, the test clock's creation time and no name, so each of
    // the four fields tells the two apart. Version 9 also keeps the version rule from changing the
    // record.
    PlayerModel model;
    model.coins = 777;
    model.version = 9;
    model.creationTime = 42;
    model.name = "Keeper";
    return model;
  }

  // Writes a save the way an earlier run would have left it.
  void StoreSave(const PlayerModel& model) { ASSERT_TRUE(ProtoIO::SaveToFile(kSave, model)); }

  // Finds backups, whose names go on after the prefix with a part the tests do not know. rfind
  // with position 0 matches only at the start of a name.
  std::vector<std::string> EntriesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& name : data_.Entries())
      if (name.rfind(prefix, 0) == 0) found.push_back(name);
    return found;
  }
};

TEST_F(PlayerSettingsTest, AFirstStartWritesTheStartValuesOnce) {
  XaPlayerSettings& settings = Settings();
  PlayerModel& model = *settings.Model();
  EXPECT_EQ(model.coins, 100);
  EXPECT_EQ(model.xarvelDollars, 3);
  EXPECT_EQ(model.diamonds, 0);
  EXPECT_EQ(Protected(model.secCoins), 100);
  EXPECT_EQ(Protected(model.secXarvelDollars), 3);
  EXPECT_EQ(settings.walletManager()->CurrencyCount(CurrencyType::coins), 100);
  EXPECT_EQ(model.version, 3);
  EXPECT_EQ(model.musicVolume, 50.0f);
  EXPECT_EQ(model.sfxVolume, 50.0f);
  EXPECT_EQ(model.ambientVolume, 50.0f);
  EXPECT_EQ(model.mood, 0.5f);
  EXPECT_EQ(model.creationTime, profile_test::kNowUtc);
  // This field is in local time, one hour ahead of creationTime, which is in UTC.
  EXPECT_EQ(model.lastTimeMoodBoost, profile_test::kNowUtc + profile_test::kLocalOffset);
  ExpectBothCopiesHold(model);

  // 100 + 50 = 150 has to survive the restart; a second run of the first-start code would put 100
  // back.
  settings.walletManager()->AddCurrency(CurrencyType::coins, 50);
  Restart();
  EXPECT_EQ(Settings().Model()->coins, 150) << "the start values are not written again";
  EXPECT_EQ(Settings().Model()->creationTime, profile_test::kNowUtc);
}

// Counts the writes of each file through the cloud-aware store and passes
// them on to the local store.
class CountingStore : public XaFileIO {
 public:
  // Without a folder, Inode() gives 0 before and after a write, so `replaced` stays empty and only
  // `writes` counts.
  explicit CountingStore(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
  engine::IoStatus Write(const std::string& path, engine::ByteView bytes) override {
    // Counts the attempt before its result is known, so a write that fails is counted too.
    ++writes[path];
    // The old file still exists while its replacement is made, so the two cannot share an inode
    // number. A changed number therefore proves a replacement, and an unchanged one shows that the
    // file was left alone.
    const ino_t before = Inode(path);
    engine::IoStatus written = XaFileIO::instance()->Write(path, bytes);
    if (Inode(path) != before) ++replaced[path];  // every write of the file replaces it by a rename
    return written;
  }
  std::optional<engine::Bytes> Read(const std::string& path) override { return XaFileIO::instance()->Read(path); }
  bool FileExists(const std::string& path) override { return XaFileIO::instance()->FileExists(path); }
  std::map<std::string, int> writes;
  // Writes that replaced the data-folder file (counted only with a folder).
  std::map<std::string, int> replaced;

 private:
  ino_t Inode(const std::string& path) const {
    // A file that does not exist gives 0, so a write that creates the file counts as a replacement
    // as well.
    struct stat info {};
    return !folder_.empty() && ::stat((folder_ / path).c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  }
  std::filesystem::path folder_;
};

TEST_F(PlayerSettingsTest, AFirstStartWritesTheSaveOnceLocallyAndOnceThroughTheCloudAwareStore) {
  CountingStore store;
  // Installed before the first Settings() call, or the first start's write would be missed. The
  // lambda refers to the local `store`, so the store is uninstalled again before the test ends.
  CloudSaveStore::Install([&] { return &store; });
  ASSERT_FALSE(DataFolderBytes(kSave).has_value());
  XaPlayerSettings& settings = Settings();
  CloudSaveStore::Install({});
  EXPECT_EQ(store.writes[kSave], 1) << "the start balances set through the wallet are one save";
  ExpectBothCopiesHold(*settings.Model());
  EXPECT_EQ(settings.Model()->coins, 100);
  EXPECT_EQ(settings.Model()->xarvelDollars, 3);
}

TEST_F(PlayerSettingsTest, AFirstStartPutsTheSaveOnDiskOnceAndItsCloudAwareSaveFindsItThere) {
  // An empty name makes DataFile() give the data folder itself, which turns on the counting of
  // replacements.
  CountingStore store(DataFile(""));
  CloudSaveStore::Install([&] { return &store; });
  XaPlayerSettings& settings = Settings();
  CloudSaveStore::Install({});
  ASSERT_EQ(store.writes[kSave], 1);
  // One write came through this store and replaced nothing: the file already held these bytes from
  // the local write made before it. Had the balances been added between the two writes, the bytes
  // would differ and the count would be 1.
  EXPECT_EQ(store.replaced[kSave], 0) << "the balances set through the wallet were already in the first write";
  ExpectBothCopiesHold(*settings.Model());
  EXPECT_EQ(Protected(settings.Model()->secCoins), 100);
  EXPECT_EQ(Protected(settings.Model()->secXarvelDollars), 3);

  // Any later change is a write of its own.
  CloudSaveStore::Install([&] { return &store; });
  settings.walletManager()->AddCurrency(CurrencyType::coins, 5);
  CloudSaveStore::Install({});
  EXPECT_EQ(store.replaced[kSave], 1);
  ExpectBothCopiesHold(*settings.Model());
}

// The save-version rule's marker says which save holds the rule's result, so
// it goes into the store in the commit of the save's first write (one flush
// of the store's log, and neither without the other).
TEST_F(PlayerSettingsTest, AFirstStartCommitsTheSaveAndTheVersionRuleMarkerTogether) {
  // SetUp() closed the store, so it is opened here, ahead of the count; commits that belong to
  // opening it are then not taken for the first start's.
  ASSERT_NE(engine::Preferences::Store(), nullptr);
  // SQLite keeps its write-ahead log beside the database, under the same name with "-wal" added.
  // Counting commits there shows how many transactions a start really made.
  const std::filesystem::path log = DataFile(std::string(engine::Preferences::kFileName) + "-wal");
  const int before = doubles::CommitsInLog(log);
  const long fileFlushes = engine::Files::FlushCount();
  XaPlayerSettings& settings = Settings();
  EXPECT_EQ(doubles::CommitsInLog(log), before + 1);
  EXPECT_EQ(engine::Files::FlushCount(), fileFlushes) << "the commit is the write's one flush: the data-folder copy makes none";
  // The marker's value is the creation time of the save it belongs to, written as decimal text.
  EXPECT_EQ(PreferencesEntry("XaPlayerSettings.versionRuleApplied"), std::to_string(profile_test::kNowUtc));
  ExpectBothCopiesHold(*settings.Model());
  // The rule copies the sound-effects level, 50 here, to the ambient level. Any value other than
  // 50 therefore shows after the restart whether the rule ran again.
  settings.Model()->ambientVolume = 20;
  settings.Save();
  // An ordinary save is one commit too, so the total is two after the first start and this save.
  EXPECT_EQ(doubles::CommitsInLog(log), before + 2);
  Restart();
  EXPECT_EQ(Settings().Model()->ambientVolume, 20.0f) << "the rule ran once, in the first start";
}

TEST_F(PlayerSettingsTest, SavesInsideABatchAreOneSaveWhenTheOutermostBatchCloses) {
  XaPlayerSettings& settings = Settings();
  CountingStore store;
  // Installed after the first start, so that start's own write is not in the counts.
  CloudSaveStore::Install([&] { return &store; });
  int changes = 0;
  settings.onChange += [&] { ++changes; };
  {
    // Batches nest: closing the inner one must not save while the outer one is open. The name and
    // the diamonds would be two saves without a batch; here they become one write and one
    // onChange.
    XaPlayerSettings::SaveBatch outer(settings);
    settings.SetName("Ann");
    {
      XaPlayerSettings::SaveBatch inner(settings);
      settings.walletManager()->AddCurrency(CurrencyType::diamonds, 2);
    }
    EXPECT_EQ(store.writes[kSave], 0) << "nothing written while the outer batch is open";
    EXPECT_EQ(changes, 0);
  }
  EXPECT_EQ(store.writes[kSave], 1);
  EXPECT_EQ(changes, 1);
  ExpectBothCopiesHold(*settings.Model());
  { XaPlayerSettings::SaveBatch unused(settings); }
  EXPECT_EQ(store.writes[kSave], 1) << "a batch without a save writes nothing";
  CloudSaveStore::Install({});
  Restart();
  EXPECT_EQ(Settings().GetName(), "Ann");
  EXPECT_EQ(Settings().Model()->diamonds, 2);
}

TEST_F(PlayerSettingsTest, TheStartValuesComeFromTheConfiguration) {
  // Has to come before Settings(), since the start values are read during the first start. Each
  // number differs from the default seen in the first test (100, 3, 50 and 3).
  WriteConfig(R"({"initialCoins": 250, "initialCash": 7, "initialVolumeLevel": 80, "initialPlayerVersion": 9})");
  PlayerModel& model = *Settings().Model();
  EXPECT_EQ(model.coins, 250);
  EXPECT_EQ(model.xarvelDollars, 7);
  EXPECT_EQ(model.ambientVolume, 80.0f);
  EXPECT_EQ(model.version, 9);
}

TEST_F(PlayerSettingsTest, EveryChangeSavesTheWholeRecord) {
  XaPlayerSettings& settings = Settings();
  int changes = 0;
  settings.onChange += [&] { ++changes; };

  settings.SetName("Ann");
  ExpectBothCopiesHold(*settings.Model());
  // DataForRoom() adds the missing room and saves, then returns a pointer into the model. The
  // trophies set through that pointer are only in memory until the next save, which AddCurrency()
  // makes.
  settings.DataForRoom("Rome")->trophiesWon = 4;  // the append saves; this change waits
  settings.walletManager()->AddCurrency(CurrencyType::diamonds, 2);
  ExpectBothCopiesHold(*settings.Model());
  // One change each for the name, the added room and the diamonds; setting the trophies through
  // the pointer raises none.
  EXPECT_EQ(changes, 3);

  Restart();
  XaPlayerSettings& again = Settings();
  EXPECT_EQ(again.GetName(), "Ann");
  EXPECT_EQ(again.totalTrophyCount(), 4);
  EXPECT_EQ(again.Model()->diamonds, 2);
}

TEST_F(PlayerSettingsTest, AnUnreadablePreferencesEntryDoesNotLoseTheSave) {
  struct Case {
    const char* what;
    std::string entry;
  };
  const Case cases[] = {
      {"not Base64", "this is not base64!"},
      {"Base64 of bytes that are no record", engine::Base64Encode(engine::ToBytes("\x0a\x7f"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerModel stored;
    stored.coins = 777;
    stored.version = 9;
    stored.name = "Keeper";
    // Writes both copies. The next step spoils only the preferences entry, so the data-folder file
    // is the one good source left.
    StoreSave(stored);
    ASSERT_TRUE(engine::Preferences::SetString(kSave, c.entry));
    Restart();

    engine::LogCapture log;
    XaPlayerSettings& settings = Settings();
    EXPECT_EQ(settings.Model()->coins, 777);
    EXPECT_EQ(settings.GetName(), "Keeper");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the data-folder copy is used"));
    // Written back to both places.
    EXPECT_EQ(PreferencesBytes(kSave), DataFolderBytes(kSave));
    std::optional<PlayerModel> reread;
    ASSERT_TRUE(ProtoIO::LoadFromFile(kSave, reread));
    EXPECT_EQ(reread->coins, 777);
    Restart();
  }
}

TEST_F(PlayerSettingsTest, ASaveWithNoReadableCopyIsKeptAsideBeforeAFreshStart) {
  const engine::Bytes garbage = {0x0a, 0x7f, 0x01};
  ASSERT_TRUE(XaFileIO::instance()->Write(kSave, engine::ByteView(garbage)));
  // Set after the file so that neither place holds a readable save when the settings start.
  ASSERT_TRUE(engine::Preferences::SetString(kSave, "!!not base64"));

  engine::LogCapture log;
  XaPlayerSettings& settings = Settings();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "moved aside"));
  EXPECT_EQ(settings.Model()->coins, 100);

  // The two prefixes cannot match each other's files, so each backup is counted on its own.
  const std::vector<std::string> fileBackup = EntriesStartingWith("player.bytes.unreadable-");
  const std::vector<std::string> entryBackup = EntriesStartingWith("player.bytes.preferences.unreadable-");
  ASSERT_EQ(fileBackup.size(), 1u);
  ASSERT_EQ(entryBackup.size(), 1u);
  EXPECT_EQ(DataFolderBytes(fileBackup[0]), garbage);
  // The entry cannot be decoded, so its text is kept exactly as it was stored.
  EXPECT_EQ(DataFolderBytes(entryBackup[0]), engine::ToBytes("!!not base64"));
  ExpectBothCopiesHold(*settings.Model());
}

TEST_F(PlayerSettingsTest, AnEmptyCopyNeverWinsOverAReadableOneNorCountsAsASave) {
  PlayerModel stored;
  stored.coins = 555;
  stored.version = 9;
  stored.creationTime = 42;
  const engine::wire::Result<records::Bytes> good = records::Encode(stored);
  ASSERT_TRUE(good.ok());
  struct Case {
    const char* what;
    std::optional<std::string> entry;  // nothing: no preferences entry
    std::optional<engine::Bytes> file;  // nothing: no data-folder file
    bool keepsTheSave;                  // else a fresh save with the start balance
  };
  // An empty string and nullopt are different cases here: the first stores an entry with nothing
  // in it, the second stores no entry.
  const Case cases[] = {
      {"an empty preferences entry over a good file", "", good.value(), true},
      {"a good entry over an empty file", engine::Base64Encode(good.value()), engine::Bytes{}, true},
      {"an entry of an empty record over a good file", engine::Base64Encode(engine::ToBytes("")), good.value(), true},
      {"only a zero-length file", std::nullopt, engine::Bytes{}, false},
      {"an empty entry and an empty file", "", engine::Bytes{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the settings loaded for the previous case before their stored copies are cleared, so
    // that each case starts from its own data.
    Restart();
    ASSERT_TRUE(engine::Preferences::DeleteAll());
    // The prefix also covers what is stored beside the save, such as its checksum and backups, so
    // nothing from an earlier case affects this one.
    for (const std::string& name : data_.Entries())
      if (name.rfind("player.bytes", 0) == 0) std::filesystem::remove(DataFile(name));
    if (c.entry) {
      ASSERT_TRUE(engine::Preferences::SetString(kSave, *c.entry));
    }
    if (c.file) {
      // Writes the bytes directly instead of through the save code. A good file placed this way
      // has no checksum beside it and still has to load.
      ASSERT_TRUE(engine::Files::WriteBytes(DataFile(kSave), engine::ByteView(*c.file)));
    }

    XaPlayerSettings& settings = Settings();
    if (c.keepsTheSave) {
      // 555 coins and creation time 42 can only come from the stored save; a fresh one has 100 and
      // the clock's time.
      EXPECT_EQ(settings.Model()->coins, 555);
      EXPECT_EQ(settings.Model()->creationTime, 42);
    } else {
      EXPECT_EQ(settings.Model()->coins, 100);
      EXPECT_EQ(settings.Model()->xarvelDollars, 3);
      EXPECT_EQ(settings.Model()->creationTime, profile_test::kNowUtc);
      ExpectBothCopiesHold(*settings.Model());
    }
    // Whatever won is what the next start reads.
    const int coins = settings.Model()->coins;
    Restart();
    EXPECT_EQ(Settings().Model()->coins, coins);
  }

}

TEST_F(PlayerSettingsTest, TheFirstSaveIsWholeInItsFirstWrite) {
  // Only the very first write reaches the disk, as when the process dies
  // right after it: later saves through the cloud-aware store are lost.
  XaFileIO dropsEverything;
  // The first start writes locally before it saves through this store, so only that local write is
  // kept.
  CloudSaveStore::Install([&] { return &dropsEverything; });
  Settings();
  CloudSaveStore::Install({});
  // The store is uninstalled by now, so this second start runs normally and sees just what the
  // first write left behind.
  Restart();
  XaPlayerSettings& settings = Settings();
  EXPECT_EQ(settings.Model()->coins, 100);
  EXPECT_EQ(settings.Model()->xarvelDollars, 3);
  EXPECT_EQ(Protected(settings.Model()->secCoins), 100);
  EXPECT_EQ(settings.Model()->creationTime, profile_test::kNowUtc);
}

TEST_F(PlayerSettingsTest, TheSaveIsOwnerOnlyLikeItsCopyInTheStore) {
  // Under mask 022 a file created with the usual 0666 ends up as 0644. Getting 0600 therefore
  // means the save code limits the mode itself and does not depend on the user's mask.
  const mode_t before = ::umask(022);
  Settings();
  ::umask(before);
  struct stat info {};
  ASSERT_EQ(::stat(DataFile(kSave).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlayerSettingsTest, EveryLoadGrantsTheExperienceOfOnlineResults) {
  PlayerModel old;
  // Keeps the version rule out, so the load changes the experience and not the volume or version.
  old.version = 9;
  old.creationTime = 7;
  old.multiplayerWins = 6;
  StoreSave(old);
  Restart();
  XaPlayerSettings& settings = Settings();
  // The six wins give 65 at load, in memory only; the load alone is not expected to store it.
  EXPECT_EQ(settings.Model()->rankExperienceLong, 65);
  settings.SetName("Ann");  // the next save of anything stores it
  Restart();
  std::optional<PlayerModel> reread;
  // Reads the file without calling Settings(). Another load could grant the experience afresh and
  // hide that it had not been stored.
  ASSERT_TRUE(ProtoIO::LoadFromFile(kSave, reread));
  EXPECT_EQ(reread->rankExperienceLong, 65);
}

TEST_F(PlayerSettingsTest, TheAvatarChoiceIsStoredInTheSaveByTheSettingsOwnWiring) {
  // The test connects nothing between this object and the settings; the choice has to reach the
  // save without help.
  AvatarsDB avatars;
  avatars.FromJson(nlohmann::json::parse(R"({"avatars": [{"id": "a"}, {"id": "b"}]})"));
  XaPlayerSettings& settings = Settings();
  int changes = 0;
  settings.onChange += [&] { ++changes; };
  // With nothing chosen yet, the first avatar in the list is the selected one.
  EXPECT_EQ(avatars.selectedAvatar()->id, "a");
  avatars.SetSelectedAvatar(avatars.GetAvatar("b"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(settings.Model()->selectedAvatar, "b");
  ExpectBothCopiesHold(*settings.Model());
  Restart();
  // Loads the save after the restart, which is where the same AvatarsDB object must find "b"
  // again.
  Settings();
  EXPECT_EQ(avatars.selectedAvatar()->id, "b");
}

TEST_F(PlayerSettingsTest, AFailedWriteIsReportedAndTheChangeStaysInMemory) {
  XaPlayerSettings& settings = Settings();
  int changes = 0;
  settings.onChange += [&] { ++changes; };
  // The data-folder copy cannot be replaced: a folder stands in its place.
  ASSERT_TRUE(engine::Files::Delete(DataFile(kSave)));
  // A file cannot be renamed over a folder, and the entry inside also keeps the folder from being
  // removed as an empty one.
  std::filesystem::create_directories(DataFile(kSave) / "blocker");

  engine::LogCapture log;
  settings.Model()->coins = 555;
  EXPECT_FALSE(settings.Save());
  // onChange tells of completed saves, so a failed one must not raise it.
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Saving player.bytes failed"));
  EXPECT_EQ(settings.Model()->coins, 555);
  EXPECT_TRUE(settings.lastSaveFailed());

  std::filesystem::remove_all(DataFile(kSave));
  // No value is changed in between: the 555 kept in memory is what this second attempt writes.
  EXPECT_TRUE(settings.Save());
  EXPECT_FALSE(settings.lastSaveFailed());
  EXPECT_EQ(changes, 1);
  ExpectBothCopiesHold(*settings.Model());
}

TEST_F(PlayerSettingsTest, AWriteThatFailsMidwayLeavesTheOldSaveReadable) {
  XaPlayerSettings& settings = Settings();
  const std::optional<engine::Bytes> oldFile = DataFolderBytes(kSave);
  const std::optional<engine::Bytes> oldEntry = PreferencesBytes(kSave);
  {
    // Another writer holds the preferences store: the write cannot start.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_ / std::string(engine::Preferences::kFileName)).c_str(), &db), SQLITE_OK);
    // The second connection holds SQLite's write lock until the ROLLBACK, so the store cannot
    // begin its transaction. The save then has to fail before it touches the data-folder file, or
    // the two copies would differ.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    settings.Model()->coins = 9000;
    EXPECT_FALSE(settings.Save());
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  EXPECT_EQ(DataFolderBytes(kSave), oldFile);
  EXPECT_EQ(PreferencesBytes(kSave), oldEntry);
  Restart();
  // The 9000 was only in memory; the restart brings back the 100 of the last completed save.
  EXPECT_EQ(Settings().Model()->coins, 100);
}

TEST_F(PlayerSettingsTest, TheVersionRuleRunsOncePerSave) {
  {
    SCOPED_TRACE("an old save");
    PlayerModel old;
    // An old version makes the rule apply: ambient takes the effects level of 40 and the version
    // goes from 2 to 3.
    old.version = 2;
    old.creationTime = 1234;
    old.sfxVolume = 40;
    StoreSave(old);
    Restart();
    XaPlayerSettings& settings = Settings();
    EXPECT_EQ(settings.Model()->ambientVolume, 40.0f);
    EXPECT_EQ(settings.Model()->version, 3);
    // Differs from the effects level of 40, so a second run of the rule would show as 40 after the
    // restart.
    settings.Model()->ambientVolume = 10;
    settings.Save();
    Restart();
    EXPECT_EQ(Settings().Model()->ambientVolume, 10.0f) << "the player's own level survives the next start";
  }
  {
    SCOPED_TRACE("a fresh save");
    // Removes the rule's marker together with the preferences copy. The file has to go too, or the
    // next start would load it instead of creating a save.
    ASSERT_TRUE(engine::Preferences::DeleteAll());
    std::filesystem::remove(DataFile(kSave));
    Restart();
    // A fresh save has version 3, low enough for the rule. Only the marker set at the first start
    // keeps the effects level of 50 from replacing this 20.
    Settings().Model()->ambientVolume = 20;
    Settings().Save();
    Restart();
    EXPECT_EQ(Settings().Model()->ambientVolume, 20.0f);
  }
  {
    SCOPED_TRACE("a save of version 8 or more");
    PlayerModel recent;
    // At version 8 the rule leaves the record alone: ambient stays 5 although the effects level is
    // 40, and the version stays 8.
    recent.version = 8;
    recent.sfxVolume = 40;
    recent.ambientVolume = 5;
    StoreSave(recent);
    Restart();
    EXPECT_EQ(Settings().Model()->ambientVolume, 5.0f);
    EXPECT_EQ(Settings().Model()->version, 8);
  }
}

TEST_F(PlayerSettingsTest, AResetStartsWithTheBalancesOfANewSave) {
  WriteConfig(R"({"initialStars": 40})");
  XaPlayerSettings& settings = Settings();
  settings.walletManager()->SetCurrency(CurrencyType::coins, 999);
  settings.walletManager()->SetCurrency(CurrencyType::diamonds, 50);
  settings.SetName("Old");
  // Moves the clock so that the reset's creation time differs from the first start's; otherwise an
  // old time left in place would pass.
  engine::Clock::Advance(engine::TimeSpan(1, 0, 0));

  settings.ResetEverything();
  // Fetched after the reset, so the checks do not depend on whether the reset replaces the model
  // object.
  PlayerModel& model = *settings.Model();
  EXPECT_EQ(model.coins, 100);
  EXPECT_EQ(model.xarvelDollars, 3);
  EXPECT_EQ(model.diamonds, 0);
  // SetCurrency() gave diamonds before the reset. The protected record must be gone afterwards,
  // not merely hold zero, for the save to equal a new one.
  EXPECT_FALSE(model.secDiamonds.has_value()) << "diamonds were never given";
  EXPECT_FALSE(model.name.has_value());
  EXPECT_EQ(model.creationTime, profile_test::kNowUtc + engine::TimeSpan::TicksPerHour);
  ExpectBothCopiesHold(model);
}

TEST_F(PlayerSettingsTest, AccessorsReadAndSaveAsTheyShould) {
  XaPlayerSettings& settings = Settings();
  int changes = 0;
  settings.onChange += [&] { ++changes; };

  ProtoModels::MultiplayerRoomsData::MultiplayerRoomData* rome = settings.DataForRoom("Rome");
  EXPECT_EQ(changes, 1);
  // A second lookup finds the room added by the first, so it returns the same pointer and neither
  // adds nor saves.
  EXPECT_EQ(settings.DataForRoom("Rome"), rome);
  EXPECT_EQ(changes, 1);

  XaBoccePlayer::PlayerData data = settings.boccePlayerData();
  EXPECT_EQ(data.Name, "You");
  EXPECT_EQ(data.Trophies, 0);
  EXPECT_EQ(data.TotalCoinsWon, 0);

  // UpdateEnergy() stops at 0 when the change would take the energy below it, while SetEnergy()
  // stores the given value, even -3.
  settings.UpdateEnergy(-5, engine::DateTime(77));
  EXPECT_EQ(settings.Model()->energy, 0.0f);
  EXPECT_EQ(settings.Model()->lastTimeTookEnergy, 77);
  settings.SetEnergy(-3, engine::DateTime(78));
  EXPECT_EQ(settings.Model()->energy, -3.0f);

  // The model stores the opposite flag: visible = false becomes disableProfileImageInMultiplayer =
  // true.
  settings.SetIsAvatarVisibleToOtherUsers(false);
  EXPECT_TRUE(settings.Model()->disableProfileImageInMultiplayer);
  EXPECT_FALSE(settings.isAvatarVisibleToOtherUsers());
  const int before = changes;
  EXPECT_EQ(settings.IdOfUsedItem(4), "");
  EXPECT_EQ(changes, before) << "looking up an item does not save";
  settings.SetUsedItem(4, "gold");
  EXPECT_EQ(settings.IdOfUsedItem(4), "gold");
  EXPECT_EQ(changes, before + 1);
}

TEST_F(PlayerSettingsTest, TheShownNameIsTheLoginsUserIdWhenThereIsOne) {
  XaPlayerSettings& settings = Settings();
  EXPECT_EQ(settings.GetName(), "You");
  // An empty name counts as no name, so the default "You" is shown.
  settings.SetName("");
  EXPECT_EQ(settings.GetName(), "You");
  settings.SetName("Ann");
  EXPECT_EQ(settings.GetName(), "Ann");
  // A user id of spaces only counts as no login, so the player's own name stays.
  XaUser::instance()->model.userId = "   ";
  EXPECT_EQ(settings.GetName(), "Ann");
  // A real id takes precedence over the chosen name: "u42" is shown as "Guest-u42" although "Ann"
  // is still set.
  XaUser::instance()->model.userId = "u42";
  EXPECT_EQ(settings.GetName(), "Guest-u42");
}

TEST_F(PlayerSettingsTest, DetachedSettingsOverTheServersCopyNeverWrite) {
  XaPlayerSettings& settings = Settings();
  PlayerModel server;
  server.coins = 5;
  ProtoModels::CloudSyncData envelope;
  // The reference stays valid for the later change of `data`, because no further file is appended
  // to the envelope.
  auto& file = envelope.files.emplace_back();
  file.key = kSave;
  file.data = ProtoIO::SerializeToByte64(server);

  std::unique_ptr<XaPlayerSettings> detached = settings.CreateFromData(&envelope);
  EXPECT_EQ(detached->walletManager()->CurrencyCount(CurrencyType::coins), 5);
  int changes = 0;
  detached->onChange += [&] { ++changes; };
  const std::optional<engine::Bytes> before = DataFolderBytes(kSave);
  // The wallet works on the detached model, 5 + 10 = 15, but its save is refused: no onChange is
  // raised and the file on disk stays the same.
  detached->walletManager()->AddCurrency(CurrencyType::coins, 10);
  EXPECT_FALSE(detached->Save());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(DataFolderBytes(kSave), before);
  EXPECT_EQ(detached->savedCards(), nullptr);
  EXPECT_EQ(detached->Model()->coins, 15) << "the copy is not replaced by the local save";

  // Changes the envelope in place. Data that cannot be decoded, like a null envelope below, falls
  // back to a copy of the local save with its 100 coins.
  file.data = "not base64";
  EXPECT_EQ(settings.CreateFromData(&envelope)->Model()->coins, 100) << "a copy of the local save";
  EXPECT_EQ(settings.CreateFromData(nullptr)->Model()->coins, 100);
}

TEST_F(PlayerSettingsTest, TheSelectedBallsReadTheirLevelsFromTheSettingsOwnCollectionAcrossAReload) {
  XaPlayerSettings& settings = Settings();
  // Compares addresses, not contents: the balls must read the very collection these settings own.
  // It is checked again after the reload, which could leave a reference to the old one.
  EXPECT_EQ(&XaPlayerSettings::PlayerCards(), settings.cardsData());
  BocceBallsDB db;
  for (const char* name : {"a", "b"}) {
    auto ball = std::make_unique<BocceBallsDB::Ball>();
    ball->name = name;
    ball->levels.resize(3);
    db.AddBall(std::move(ball));
  }
  // Only ball "a" has a card, at level 2. Ball "b" has none and must come out at level 0.
  PlayerModel server;
  server.cardData.emplace();
  ProtoModels::CardData::Card card;
  card.id = "a";
  card.level = 2;
  server.cardData->cards.push_back(card);
  StoreSave(server);
  // Reloads within the running settings object, unlike Restart(), so references held elsewhere
  // have to follow the new data.
  XaNotificationCenter::instance()->Broadcast("MessageConflictResolved");

  EXPECT_EQ(&XaPlayerSettings::PlayerCards(), settings.cardsData());
  const std::vector<BallIdAndLevel> chosen = settings.savedCards()->GetBallAndLevels(db);
  // Stops the test if the list is shorter, since the elements are indexed below. Six places are
  // returned although the database has two balls.
  ASSERT_EQ(chosen.size(), 6u);
  EXPECT_EQ(chosen[0].blId, "a");
  EXPECT_EQ(chosen[0].blLevel, 2) << "the reloaded save's level";
  EXPECT_EQ(chosen[1].blId, "b");
  EXPECT_EQ(chosen[1].blLevel, 0);
}

TEST_F(PlayerSettingsTest, AResolvedCloudConflictReloadsTheSave) {
  XaPlayerSettings& settings = Settings();
  int currencyEvents = 0;
  settings.walletManager()->onCurrencyChanged += [&] { ++currencyEvents; };
  PlayerModel server;
  server.coins = 42;
  server.version = 9;
  // Written past the settings object, whose model keeps the old balance until the message arrives.
  StoreSave(server);

  engine::LogCapture log;
  XaNotificationCenter::instance()->Broadcast("MessageConflictResolved");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Reload Models"));
  EXPECT_EQ(settings.Model()->coins, 42);
  EXPECT_EQ(settings.walletManager()->CurrencyCount(CurrencyType::coins), 42);
  EXPECT_EQ(currencyEvents, 1);
  // Other messages must not reload, so the count stays at the one event from the conflict.
  XaNotificationCenter::instance()->Broadcast("SomethingElse");
  EXPECT_EQ(currencyEvents, 1);
}

}  // namespace

// Every single-bit flip and every truncation of each copy, one copy at a
// time and both at once: the start loads the last good save or, with no
// good copy left, says so and starts a new one; a damaged copy is never
// loaded, and a good copy is never written over.
TEST_F(PlayerSettingsTest, ADamagedCopyNeverWinsNorReplacesAGoodOne) {
  PlayerModel good = KeepersSave();
  good.cardData.emplace();
  for (const char* id : {"ball-a", "ball-b"}) {
    ProtoModels::CardData::Card& card = good.cardData->cards.emplace_back();
    card.id = id;
    card.level = 3;
    card.cardCount = 12;
  }
  const engine::wire::Result<records::Bytes> encoded = records::Encode(good);
  ASSERT_TRUE(encoded.ok());
  const engine::Bytes goodBytes = encoded.value();
  // The good save as a start loads it (the load fills in parts it creates).
  StoreSave(good);
  // Loading adds parts the stored record lacks, so a loaded model is compared with these bytes and
  // the stored copies with goodBytes.
  const engine::Bytes goodLoaded = records::Encode(*Settings().Model()).value();

  std::vector<std::pair<std::string, engine::Bytes>> damages;
  // For n bytes this gives 8n flips, and the cuts below add n more. With three placements that
  // makes 27n starts, so the record is kept small.
  for (std::size_t bit = 0; bit < goodBytes.size() * 8; ++bit) {
    engine::Bytes flipped = goodBytes;
    // Bit 10, for example, is in byte 10 / 8 = 1 with mask 1 << 2 = 4.
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    damages.emplace_back("bit " + std::to_string(bit) + " flipped", std::move(flipped));
  }
  // Goes from the empty copy up to one byte short of the whole; the full length would be no
  // damage.
  for (std::size_t length = 0; length < goodBytes.size(); ++length)
    damages.emplace_back("cut to " + std::to_string(length) + " bytes",
                         engine::Bytes(goodBytes.begin(), goodBytes.begin() + static_cast<std::ptrdiff_t>(length)));

  enum class Where { Preferences, DataFolder, Both };
  for (Where where : {Where::Preferences, Where::DataFolder, Where::Both}) {
    for (const auto& [what, damaged] : damages) {
      SCOPED_TRACE(std::string(where == Where::Preferences ? "preferences copy, "
                               : where == Where::DataFolder ? "data-folder copy, "
                                                            : "both copies, ") +
                   what);
      Restart();
      // Clears the backups of earlier rounds, since exactly one is expected below. The prefix ends
      // in a dot and so spares the save itself, and the checksum file is skipped by name.
      for (const std::string& name : data_.Entries())
        if (name.rfind("player.bytes.", 0) == 0 && name != "player.bytes.sum") std::filesystem::remove(DataFile(name));
      // Makes both copies good again before the chosen ones are damaged, so no damage carries over
      // from the previous round.
      StoreSave(good);
      if (where != Where::DataFolder) {
        ASSERT_TRUE(engine::Preferences::SetString(kSave, engine::Base64Encode(engine::ByteView(damaged))));
      }
      if (where != Where::Preferences) {
        ASSERT_TRUE(engine::Files::WriteBytes(DataFile(kSave), engine::ByteView(damaged)));
      }

      engine::LogCapture log;
      PlayerModel& loaded = *Settings().Model();
      if (where != Where::Both) {
        ASSERT_EQ(records::Encode(loaded).value(), goodLoaded) << "the good copy is the one loaded";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, where == Where::Preferences
                                                                ? "the data-folder copy is used"
                                                                : "the preferences copy is used"));
        // The damaged copy is restored with the good copy's exact bytes, not with a new encoding
        // of the model that the load has filled in.
        EXPECT_EQ(DataFolderBytes(kSave), goodBytes) << "data-folder copy";
        EXPECT_EQ(PreferencesBytes(kSave), goodBytes) << "preferences copy";
      } else {
        // Some flips, such as one inside a number, still give a record that decodes. Decoding
        // alone is therefore not enough to accept a copy, and the name "Keeper" must not show up
        // here.
        EXPECT_EQ(loaded.name, std::nullopt) << "no damaged copy is loaded";
        EXPECT_EQ(loaded.coins, 100);
        EXPECT_EQ(loaded.creationTime, profile_test::kNowUtc);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a new save is started"));
        EXPECT_EQ(EntriesStartingWith("player.bytes.unreadable-").size(), 1u) << "the damaged file is kept";
        ExpectBothCopiesHold(loaded);
      }
    }
  }
}

// A copy cut short on a field boundary still decodes as a record; with the
// preferences store gone, the data-folder copy's own checksum refuses it.
TEST_F(PlayerSettingsTest, ATruncatedDataFolderCopyIsRefusedWithoutThePreferencesStore) {
  const PlayerModel good = KeepersSave();
  StoreSave(good);
  const engine::Bytes goodBytes = records::Encode(good).value();
  std::size_t boundaries = 0;
  for (std::size_t length = 1; length < goodBytes.size(); ++length) {
    const engine::Bytes prefix(goodBytes.begin(), goodBytes.begin() + static_cast<std::ptrdiff_t>(length));
    std::optional<PlayerModel> decoded;
    // Cuts in the middle of a field fail to decode and would be refused anyway; only the cuts that
    // decode put the checksum to the test.
    if (!ProtoIO::LoadFromByteStream(engine::ByteView(prefix), decoded)) continue;
    ++boundaries;
    SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
    Restart();
    // Stores the whole save again along with its checksum; the shortened file written below then
    // no longer matches it.
    StoreSave(good);
    // Closed before its file is deleted, because an open database would go on using the deleted
    // file.
    engine::Preferences::Close();
    std::filesystem::remove(DataFile(std::string(engine::Preferences::kFileName)));
    ASSERT_TRUE(engine::Files::WriteBytes(DataFile(kSave), engine::ByteView(prefix)));
    engine::LogCapture log;
    PlayerModel& loaded = *Settings().Model();
    // A prefix may still carry the 777 coins or creation time 42, so loading it would pass off a
    // partial save as the player's own.
    EXPECT_EQ(loaded.name, std::nullopt);
    EXPECT_EQ(loaded.creationTime, profile_test::kNowUtc);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "its checksum does not match"));
  }
  // Without this the test would pass having checked nothing, should no prefix ever decode.
  EXPECT_GT(boundaries, 0u) << "the record has prefixes that decode";
}
