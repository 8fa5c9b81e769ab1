/*
 * Checks the SQLite-backed preference store against real files in temporary folders, first through
 * stores opened directly on a path, then through the static calls that follow the data folder.
 * Opening gives a result with a status and an owned store; writes report success, and reads fall
 * back to a default. Durability is judged from outside the writing store: by a second connection,
 * by counting commits in the write-ahead log, and by a forked child that kills itself. The
 * corruption tests damage a file, open it, and compare what was moved aside with the bytes read
 * beforehand.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "tests/doubles/TempFolder.h"
#include "tests/doubles/WriteAheadLog.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferencesStoreTest : public ::testing::Test {
 protected:
  // gtest's fatal assertions need a void function, so a failed open is only recorded here. The
  // caller still has to check the pointer before using it.
  std::unique_ptr<PreferencesStore> OpenStore() {
    auto opened = PreferencesStore::Open(file);
    EXPECT_TRUE(opened) << opened.status.message;
    return std::move(opened.value);
  }

  doubles::TempFolder folder;
  // Built from the folder, so it must stay declared after it: members are initialised in
  // declaration order.
  fs::path file = folder / "prefs.sqlite";
};

TEST_F(PreferencesStoreTest, TypedValuesAndDefaults) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_FALSE(store->HasKey("missing"));

  ASSERT_TRUE(store->SetString("name", "Ann"));
  // The smallest 32-bit int is written as a subtraction because the literal 2147483648 does not
  // fit in an int.
  ASSERT_TRUE(store->SetInt("coins", -2147483647 - 1));
  ASSERT_TRUE(store->SetFloat("volume", 0.1f));
  EXPECT_EQ(store->GetString("name"), "Ann");
  EXPECT_EQ(store->GetInt("coins"), -2147483647 - 1);
  EXPECT_EQ(store->GetFloat("volume"), 0.1f);  // exact: shortest round-trip text

  // A value that is not a whole number of the asked kind gives the default.
  EXPECT_EQ(store->GetInt("name", 3), 3);
  // The leading digits are a trap: a parser that stops at the first letter would return 12 instead
  // of the default 3.
  ASSERT_TRUE(store->SetString("half", "12abc"));
  EXPECT_EQ(store->GetInt("half", 3), 3);
  // A stored 0.1 is not cut down to 0 when read as an int; it counts as the wrong kind and gives
  // the default.
  EXPECT_EQ(store->GetInt("volume", 3), 3);
  // Reading a whole number as a float does work. The value is minus two to the 31st, which a float
  // holds exactly, so plain equality is fair.
  EXPECT_EQ(store->GetFloat("coins"), -2147483648.0f);

  ASSERT_TRUE(store->SetString("name", "Bea"));  // replaces
  EXPECT_EQ(store->GetString("name"), "Bea");
  ASSERT_TRUE(store->DeleteKey("name"));
  EXPECT_FALSE(store->HasKey("name"));
  EXPECT_TRUE(store->DeleteKey("name"));  // deleting nothing is fine
  EXPECT_TRUE(store->HasKey("coins"));
  ASSERT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_FALSE(store->HasKey("volume"));
  EXPECT_TRUE(store->Save());
}

TEST_F(PreferencesStoreTest, ValuesSurviveReopening) {
  {
    // The inner scope destroys the first store, so the second open has to find the values on disk,
    // not in a connection that is still alive.
    auto store = OpenStore();
    ASSERT_TRUE(store->SetString("player.bytes", "CgRBbm4Q"));
    ASSERT_TRUE(store->SetInt("level", 4));
  }
  auto again = OpenStore();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->MovedAside().empty());
  // It holds copies of login files: private to the owner.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries and leaves only the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(again->GetString("player.bytes"), "CgRBbm4Q");
  EXPECT_EQ(again->GetInt("level"), 4);
}

// Each write is committed when it returns: a second connection sees it at once.
TEST_F(PreferencesStoreTest, EveryWriteIsCommittedBeforeItReturns) {
  auto writer = OpenStore();
  // Opened before any write, so a reader that loaded its values once at opening would miss both v1
  // and v2.
  auto reader = OpenStore();
  ASSERT_TRUE(writer && reader);
  ASSERT_TRUE(writer->SetString("k", "v1"));
  EXPECT_EQ(reader->GetString("k"), "v1");
  ASSERT_TRUE(writer->SetString("k", "v2"));
  EXPECT_EQ(reader->GetString("k"), "v2");
  ASSERT_TRUE(writer->DeleteKey("k"));
  EXPECT_FALSE(reader->HasKey("k"));
}

// Entries set together are one commit (one flush of the log), seen whole by
// another connection; when one of them is refused, none is kept.
TEST_F(PreferencesStoreTest, EntriesSetTogetherAreOneCommitOrNone) {
  auto writer = OpenStore();
  auto reader = OpenStore();
  ASSERT_TRUE(writer && reader);
  const fs::path log = file.string() + "-wal";
  // Taken after both stores are open, so whatever opening itself committed is already in the
  // count. Only differences from this number mean anything.
  const int before = doubles::CommitsInLog(log);
  const PreferencesStore::Entry both[] = {{"player.bytes", "v1"}, {"marker", "m1"}};
  ASSERT_TRUE(writer->SetStrings(both));
  // Two entries, yet one more commit: storing them one by one would give before + 2.
  EXPECT_EQ(doubles::CommitsInLog(log), before + 1);
  EXPECT_EQ(reader->GetString("player.bytes"), "v1");
  EXPECT_EQ(reader->GetString("marker"), "m1");
  ASSERT_TRUE(writer->SetString("player.bytes", "v2"));
  EXPECT_EQ(doubles::CommitsInLog(log), before + 2) << "a single entry is a commit of its own";

  // The store refuses one key (as a full disk or a damaged page would refuse
  // a write): the entry set with it is not kept either.
  sqlite3* db = nullptr;
  // A plain connection to the same file plants the trigger, so the refusal comes from SQLite
  // itself and the store's own code runs unchanged.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. The entry
  // written before it disappears only if the store rolls the whole transaction back.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Creating the trigger was a commit too, so the count is taken afresh before the refused write.
  const int afterTrigger = doubles::CommitsInLog(log);
  // The acceptable entry stands first: when entries are written in order, v3 is already pending at
  // the moment the second one is refused.
  const PreferencesStore::Entry refused[] = {{"player.bytes", "v3"}, {"refused", "x"}};
  {
    LogCapture capture;
    EXPECT_FALSE(writer->SetStrings(refused));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "refused"));
  }
  EXPECT_EQ(doubles::CommitsInLog(log), afterTrigger);
  EXPECT_EQ(reader->GetString("player.bytes"), "v2");
  // The writer is asked as well as the reader, because a connection sees its own uncommitted
  // changes. A v3 still pending in an open transaction would show up only here.
  EXPECT_EQ(writer->GetString("player.bytes"), "v2");
  EXPECT_FALSE(writer->HasKey("refused"));
  // A transaction left open by the refusal would make this write fail, or keep it hidden from the
  // reader below.
  ASSERT_TRUE(writer->SetStrings(both)) << "the store writes on after a refused transaction";
  EXPECT_EQ(reader->GetString("player.bytes"), "v1");
}

// A process killed right after its writes returned keeps them; a commit torn
// in the store's log (cut short, or damaged, as a power cut in the middle of
// its write leaves it) is dropped whole and the value before it is read.
TEST_F(PreferencesStoreTest, AKilledWriterKeepsItsCommitsAndATornCommitLeavesThePreviousValue) {
  const fs::path log = file.string() + "-wal";
  const fs::path fresh = folder / "fresh.sqlite";
  const std::string second(3000, 's');
  int channel[2];
  // After the fork the two processes no longer share memory, so the child reports its log sizes
  // through this pipe.
  ASSERT_EQ(::pipe(channel), 0);
  // The child ends by SIGKILL, so no destructor runs. A normal close of the last connection would
  // fold the log into the database and delete it, leaving nothing to tear.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // No gtest assertions in this branch: a failure would be recorded in the child's copy of the
  // test state and lost. Sizes left at -1 tell the parent instead.
  if (child == 0) {
    // The log's size after each commit; -1 for a write that failed.
    long long sizes[2] = {-1, -1};
    auto untouched = PreferencesStore::Open(fresh);  // a new store, killed before its first write
    auto opened = PreferencesStore::Open(file);
    std::error_code ec;
    if (untouched && opened && opened.value->SetString("player.bytes", "first")) {
      // With an error code passed, file_size returns the largest unsigned value on failure, which
      // the cast turns into -1, the same mark as a failed write.
      sizes[0] = static_cast<long long>(fs::file_size(log, ec));
      if (opened.value->SetString("player.bytes", second)) sizes[1] = static_cast<long long>(fs::file_size(log, ec));
    }
    (void)!::write(channel[1], sizes, sizeof sizes);
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  ::close(channel[1]);
  long long sizes[2] = {0, 0};
  // The parent closed its own writing end first. Otherwise a child that died before writing would
  // leave this read blocked for ever instead of returning 0.
  const ssize_t got = ::read(channel[0], sizes, sizeof sizes);
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // True only for a death by signal; reaching the fallback exit in the child would fail here.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof sizes));
  ASSERT_GT(sizes[0], 0) << "the first write failed";
  ASSERT_GT(sizes[1], sizes[0]) << "the second write failed or went elsewhere";

  // The log holds the player's data too: private like the store.
  for (const fs::path& companion : {log, fs::path(file.string() + "-shm")}) {
    struct stat info {};
    // Both companions are still there because the child never closed its connection cleanly.
    ASSERT_EQ(::stat(companion.c_str(), &info), 0) << companion;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << companion;
  }

  struct Case {
    const char* what;
    // Gets the log's length after each of the two commits: the bytes from firstEnd up to secondEnd
    // belong to the second one.
    void (*tear)(const fs::path& log, long long firstEnd, long long secondEnd);
    std::string expected;
  };
  const Case cases[] = {
      {"as the kill left it", [](const fs::path&, long long, long long) {}, second},
      {"the last commit cut short",
       [](const fs::path& wal, long long firstEnd, long long secondEnd) {
         // With ends at 8000 and 12000 the log is cut at 10000: the first commit stays whole and
         // the second loses its tail.
         fs::resize_file(wal, static_cast<std::uintmax_t>(firstEnd + (secondEnd - firstEnd) / 2));
       },
       "first"},
      {"the last commit damaged",
       [](const fs::path& wal, long long, long long secondEnd) {
         std::fstream io(wal, std::ios::binary | std::ios::in | std::ios::out);
         // Lands in the page content of the log's last frame. The length stays right, so only the
         // frame's checksum can give the damage away.
         io.seekp(static_cast<std::streamoff>(secondEnd - 100));
         io.put('\x5a').put('\xa5');
       },
       "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doubles::TempFolder copy;
    const fs::path copied = copy / "prefs.sqlite";
    // Opening a store recovers its log and changes the files, so each case works on a fresh copy.
    // The -shm file is not needed, as SQLite rebuilds that index from the log.
    fs::copy_file(file, copied);
    fs::copy_file(log, copied.string() + "-wal");
    c.tear(copied.string() + "-wal", sizes[0], sizes[1]);
    auto reopened = PreferencesStore::Open(copied);
    ASSERT_TRUE(reopened) << reopened.status.message;
    // A torn log is ordinary recovery, not corruption, so the database must stay in place.
    EXPECT_TRUE(reopened.value->MovedAside().empty());
    EXPECT_EQ(reopened.value->GetString("player.bytes"), c.expected);
    ASSERT_TRUE(reopened.value->SetString("after", "yes"));
    EXPECT_EQ(reopened.value->GetString("after"), "yes");
  }

  SCOPED_TRACE("the new store");
  // The child was killed with this store open but never written to. Such a half-begun store must
  // open normally and not be taken for a corrupt one.
  auto reopened = PreferencesStore::Open(fresh);
  ASSERT_TRUE(reopened) << reopened.status.message;
  EXPECT_TRUE(reopened.value->MovedAside().empty());
  ASSERT_TRUE(reopened.value->SetString("k", "v"));
}

TEST_F(PreferencesStoreTest, KeysAndValuesAreStoredLiterally) {
  auto store = OpenStore();
  ASSERT_TRUE(store->SetString("keep", "kept"));
  // The key with a zero byte needs its length of 10 spelled out; built from the bare literal it
  // would end at "nul".
  const std::string tricky[] = {
      "'; DROP TABLE prefs; --",
      "x' OR '1'='1",
      "a\"b;c",
      "%_*",
      "",
      std::string("nul\0inside", 10),
      "\xc3\xa9t\xc3\xa9",
  };
  for (const std::string& key : tricky) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    ASSERT_TRUE(store->SetString(key, key + "=value'\"")) << key;
  }
  // Read back only after every write is done, so a key that overwrote an earlier one would be
  // noticed.
  for (const std::string& key : tricky) {
    EXPECT_EQ(store->GetString(key), key + "=value'\"") << key;
  }
  // The pattern-like key matches only itself.
  EXPECT_FALSE(store->HasKey("%"));
  // Would be found if the key holding a zero byte had been cut short there.
  EXPECT_FALSE(store->HasKey("nul"));
  // Pasted into the text of a delete between quotes, this key would give key = 'x' OR '1'='1',
  // which is true for every row. The two keys checked next would then be gone.
  ASSERT_TRUE(store->DeleteKey("x' OR '1'='1"));
  EXPECT_TRUE(store->HasKey("keep"));
  EXPECT_TRUE(store->HasKey("'; DROP TABLE prefs; --"));

  const std::string big(1 << 20, 'b');
  ASSERT_TRUE(store->SetString("big", big));
  EXPECT_EQ(store->GetString("big"), big);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The function must leave a file at the given path.
struct CorruptCase {
  const char* name;
  void (*damage)(const fs::path& file);
};

void WriteGarbage(const fs::path& file) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "this is not a database at all, just text";
}

void DamagePages(const fs::path& file) {
  // Fill the store so it spans many pages, then overwrite its middle.
  {
    // The store must be closed before the file is measured: closing the last connection moves the
    // logged pages into the main file.
    auto store = PreferencesStore::Open(file);
    ASSERT_TRUE(store);
    for (int i = 0; i < 400; ++i) {
      ASSERT_TRUE(store.value->SetString("key" + std::to_string(i), std::string(200, 'v')));
    }
  }
  const auto size = fs::file_size(file);
  // Keeps the junk inside the file. Above 20000 bytes the middle lies beyond 10000, so the header
  // is untouched, and 8192 bytes still fit before the end.
  ASSERT_GT(size, 20000u);
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(static_cast<std::streamoff>(size / 2));
  const std::string junk(8192, '\x5a');
  io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// A sound database whose "prefs" table has other columns.
void OtherLayout(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The file passes as a healthy database; only the table's columns differ. The row named key1 is
  // there to show later that nothing is carried over.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB, stamp INTEGER);"
                             "INSERT INTO prefs VALUES ('key1', 'x', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Something else of the table's name in the way.
void ViewInTheWay(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Tables and views share one set of names in SQLite, so a prefs table cannot be created beside
  // this view.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other (a); CREATE VIEW prefs AS SELECT a FROM other;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

class CorruptPreferencesTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptPreferencesTest, IsMovedAsideWithAnErrorAndReplaced) {
  doubles::TempFolder folder;
  const fs::path file = folder / "prefs.sqlite";
  GetParam().damage(file);
  // A fatal assertion inside the damage function returns only from that function, so the test has
  // to stop itself here.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // Read before opening, since opening replaces what lies at this path.
  IoResult<Bytes> damaged = Files::ReadBytes(file);
  ASSERT_TRUE(damaged);

  LogCapture log;
  auto opened = PreferencesStore::Open(file);
  ASSERT_TRUE(opened) << opened.status.message;
  PreferencesStore& store = *opened.value;
  ASSERT_FALSE(store.MovedAside().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is corrupt"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, store.MovedAside().string()));

  // The damaged bytes are kept as they were, and the new store works.
  EXPECT_EQ(Files::ReadBytes(store.MovedAside()).value, damaged.value);
  // Two of the damage cases stored a key1; the replacement starts empty instead of salvaging rows.
  EXPECT_FALSE(store.HasKey("key1"));
  ASSERT_TRUE(store.SetString("fresh", "yes"));
  // Closes the store so that the next open stands alone. The reference named store dangles from
  // here on.
  opened.value.reset();
  auto again = PreferencesStore::Open(file);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again.value->MovedAside().empty());
  EXPECT_EQ(again.value->GetString("fresh"), "yes");
}

INSTANTIATE_TEST_SUITE_P(Damage, CorruptPreferencesTest,
                         ::testing::Values(CorruptCase{"NotADatabase", &WriteGarbage},
                                           CorruptCase{"DamagedPages", &DamagePages},
                                           CorruptCase{"AnotherTableLayout", &OtherLayout},
                                           CorruptCase{"AViewInTheWay", &ViewInTheWay}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesOpenTest, AFolderInTheStoresPlaceIsMovedAsideWithWhatItHolds) {
  doubles::TempFolder folder;
  const fs::path file = folder / "prefs.sqlite";
  // Makes a folder with the store's own file name. SQLite cannot open that, and the whole folder
  // has to move, contents included.
  fs::create_directories(file);
  ASSERT_TRUE(Files::WriteText(file / "inside", "kept"));
  LogCapture log;
  auto opened = PreferencesStore::Open(file);
  ASSERT_TRUE(opened) << opened.status.message;
  const fs::path aside = opened.value->MovedAside();
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is corrupt"));
  EXPECT_EQ(Files::ReadText(aside / "inside").value, "kept");
  ASSERT_TRUE(opened.value->SetString("fresh", "yes"));
  EXPECT_TRUE(Files::Exists(file));
}

TEST(PreferencesOpenTest, UnopenableStoreIsAnErrorNotAWipe) {
  doubles::TempFolder folder;
  auto missingFolder = PreferencesStore::Open(folder / "missing" / "prefs.sqlite");
  EXPECT_FALSE(missingFolder);
  EXPECT_EQ(missingFolder.status.code, IoCode::Failed);
  EXPECT_NE(missingFolder.status.message.find("cannot open preferences store"), std::string::npos);
  // The absent parent folder is not created, and nothing is moved aside or left behind.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

class SharedPreferencesTest : public ::testing::Test {
 protected:
  // The shared store and the data folder path belong to the whole process. They are reset here,
  // before the temporary folders are destroyed, so no connection stays open on a deleted file and
  // the next test starts clean.
  void TearDown() override {
    Preferences::Close();
    DataFolder::SetPath({});
  }
  doubles::TempFolder first;
  doubles::TempFolder second;
};

TEST_F(SharedPreferencesTest, FollowsTheDataFolder) {
  DataFolder::SetPath(first / "data");
  ASSERT_TRUE(Preferences::SetString("player.bytes", "one"));
  EXPECT_TRUE(Files::Exists(first / "data" / "preferences.sqlite"));
  EXPECT_EQ(Preferences::GetString("player.bytes"), "one");

  // There is no Close between the folders: the next call has to notice the new path by itself and
  // switch stores.
  DataFolder::SetPath(second.Path());
  EXPECT_FALSE(Preferences::HasKey("player.bytes"));
  ASSERT_TRUE(Preferences::SetInt("n", 5));
  EXPECT_EQ(Preferences::GetInt("n"), 5);

  DataFolder::SetPath(first / "data");
  // Coming back finds the first folder's value again, while the 5 written in the second folder is
  // not visible.
  EXPECT_EQ(Preferences::GetString("player.bytes"), "one");
  EXPECT_FALSE(Preferences::HasKey("n"));
  ASSERT_TRUE(Preferences::SetFloat("f", 2.5f));
  EXPECT_EQ(Preferences::GetFloat("f"), 2.5f);
  ASSERT_TRUE(Preferences::DeleteKey("f"));
  ASSERT_TRUE(Preferences::DeleteAll());
  EXPECT_FALSE(Preferences::HasKey("player.bytes"));
  EXPECT_TRUE(Preferences::Save());
}

TEST_F(SharedPreferencesTest, UnusableFolderGivesDefaultsAndFailedWrites) {
  ASSERT_TRUE(Files::WriteText(first / "file", "x"));
  // The parent is a regular file, so no folder can be made below it, whatever rights the test runs
  // with.
  DataFolder::SetPath(first / "file" / "data");
  LogCapture log;
  EXPECT_EQ(Preferences::GetString("k", "d"), "d");
  EXPECT_EQ(Preferences::GetInt("k", 9), 9);
  IoStatus status = Preferences::SetString("k", "v");
  EXPECT_FALSE(status);
  EXPECT_FALSE(status.message.empty());
  // Two reads and one write have failed by now, and they share a single error line.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // logged once, not on every call
}

}  // namespace
}  // namespace engine
