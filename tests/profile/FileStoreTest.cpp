/*
 * Checks the local file store, which keeps each file twice, as an entry in the SQLite preferences
 * store and as a file in the data folder, and the ProtoIO layer that saves records through it. The
 * tests write through the store's own interface, then damage, remove or lock one copy directly and
 * look at what reads and further writes do. Helper classes open the preferences database on a
 * second SQLite connection, to hold its lock or to notice commits. The last group covers encoding,
 * decoding and cloning of records, including absent and undecodable ones.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/XaFileIO.h"
#include "src/records/save/SaveRecords.h"
#include "tests/profile/ProfileTestSupport.h"

namespace {

using profile_test::ProfileTest;
using ProtoModels::XaUserLogin;

// Both fields derive from the user, so Login("ann") has the device id "device-ann" and two logins
// for different users differ in both.
XaUserLogin Login(const std::string& user) {
  XaUserLogin login;
  login.deviceId = "device-" + user;
  login.userId = user;
  return login;
}

// Holds the preferences store's write lock while it lives, as another
// process writing the store at the same moment would.
class PreferencesLock {
 public:
  explicit PreferencesLock(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once instead of at the first write, so the store is
    // blocked as soon as the constructor returns.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~PreferencesLock() {
    // Nothing was written in the transaction, so the rollback only releases the lock and leaves
    // the entries as they were.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

// A store of its own, holding files in memory (as the cloud-sync stores
// hold their state).
class MemoryStore : public XaFileIO {
 public:
  std::map<std::string, engine::Bytes> files;
  // Only Read and FileExists are overridden; the inherited FileReadStream builds its stream from
  // what Read returns, and an unknown path gives nullopt, not empty bytes.
  std::optional<engine::Bytes> Read(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool FileExists(const std::string& path) override { return files.count(path) > 0; }
};

class FileStoreTest : public ProfileTest {
 protected:
  XaFileIO& store() { return *XaFileIO::instance(); }
};

TEST_F(FileStoreTest, EveryWriteGoesToTheEntryAndTheFileInTheirOwnForms) {
  // The zero byte and 0xff would be lost or altered if binary data were handled as text anywhere
  // on the way.
  const engine::Bytes bytes = {0x00, 0xff, 0x10, 0x41};
  ASSERT_TRUE(store().Write("data.bytes", engine::ByteView(bytes)));
  EXPECT_EQ(PreferencesEntry("data.bytes"), engine::Base64Encode(engine::ByteView(bytes)));
  EXPECT_EQ(DataFolderBytes("data.bytes"), bytes);

  // Text goes into the entry as it is, while the binary write above is stored there as Base64; the
  // data-folder file has the raw bytes in both cases.
  ASSERT_TRUE(store().Write("note.txt", std::string_view("hello there")));
  EXPECT_EQ(PreferencesEntry("note.txt"), "hello there");
  EXPECT_EQ(DataFolderBytes("note.txt"), engine::ToBytes("hello there"));
  EXPECT_EQ(XaFileIOLocal::FullPath("note.txt"), DataFile("note.txt"));
}

TEST_F(FileStoreTest, ReadsFindWhicheverCopyIsLeftAndPreferTheEntry) {
  const engine::Bytes written = {1, 2, 3};
  const engine::Bytes other = {9, 9};
  struct Case {
    const char* what;
    bool dropEntry, dropFile, changeFile;
    engine::Bytes expected;
  };
  // In the last row the entry still decodes to {1, 2, 3} while the file holds {9, 9}, and {1, 2,
  // 3} is expected, so the entry wins.
  const Case cases[] = {
      {"only the preferences entry", false, true, false, written},
      {"only the data-folder file", true, false, false, written},
      {"both, differing", false, false, true, written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writing again at the start of each row restores both copies, so what the previous row
    // removed or changed has no effect on this one.
    ASSERT_TRUE(store().Write("f.bytes", engine::ByteView(written)));
    if (c.dropEntry) {
      ASSERT_TRUE(engine::Preferences::DeleteKey("f.bytes"));
    }
    if (c.dropFile) {
      ASSERT_TRUE(engine::Files::Delete(DataFile("f.bytes")));
    }
    if (c.changeFile) {
      ASSERT_TRUE(engine::Files::WriteBytes(DataFile("f.bytes"), engine::ByteView(other)));
    }

    EXPECT_TRUE(store().FileExists("f.bytes"));
    EXPECT_EQ(store().Read("f.bytes"), c.expected);
    // The stream must follow the same choice of copy as Read, so its whole content is compared
    // with the same expected bytes.
    XaFileIO::ReadStream stream = store().FileReadStream("f.bytes");
    ASSERT_NE(stream, nullptr);
    const std::string streamed{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
    EXPECT_EQ(engine::ToBytes(streamed), c.expected);
  }
  // With both copies gone, each way of reading must report absence: nullopt for bytes and text,
  // null for the stream.
  ASSERT_TRUE(engine::Preferences::DeleteKey("f.bytes"));
  ASSERT_TRUE(engine::Files::Delete(DataFile("f.bytes")));
  EXPECT_FALSE(store().FileExists("f.bytes"));
  EXPECT_EQ(store().Read("f.bytes"), std::nullopt);
  EXPECT_EQ(store().ReadText("f.bytes"), std::nullopt);
  EXPECT_EQ(store().FileReadStream("f.bytes"), nullptr);
}

TEST_F(FileStoreTest, AnEntryThatIsNotBase64ReadsAsAbsentEvenWithAnIntactFile) {
  ASSERT_TRUE(ProtoIO::SaveToFile("l.test", Login("ann")));
  const std::optional<engine::Bytes> intact = DataFolderBytes("l.test");
  // The space and the exclamation mark are outside the Base64 alphabet, so the entry cannot be
  // decoded. The store must then not fall back to the file, unlike the case where the entry is
  // missing altogether.
  ASSERT_TRUE(engine::Preferences::SetString("l.test", "not base64!"));

  engine::LogCapture log;
  EXPECT_EQ(store().Read("l.test"), std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "PROBLEM WITH LOADING l.test "));
  EXPECT_EQ(store().FileReadStream("l.test"), nullptr);
  // The record starts with a value so that the test can tell a failed load that clears it from one
  // that leaves stale data behind.
  std::optional<XaUserLogin> loaded = Login("stale");
  EXPECT_FALSE(ProtoIO::LoadFromFile("l.test", loaded));
  EXPECT_FALSE(loaded.has_value());
  // The data-folder copy is still there for whoever recovers it.
  auto* local = dynamic_cast<XaFileIOLocal*>(&store());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->ReadDataFolderFile("l.test"), intact);
}

TEST_F(FileStoreTest, NamesWithFoldersOrRelativeStepsAreRefused) {
  // The names cover an empty one, the two relative steps, both kinds of slash and a control
  // character. Each is refused for reading as well as for writing.
  for (const char* name : {"", ".", "..", "../escape.bytes", "sub/file.bytes", "sub\\file.bytes", "line\nbreak"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store().Write(name, std::string_view("x")));
    EXPECT_FALSE(store().FileExists(name));
    EXPECT_EQ(store().ReadText(name), std::nullopt);
  }
  // A refused name must also leave no trace on disk, neither a file beside the data folder nor a
  // new folder inside it.
  EXPECT_FALSE(std::filesystem::exists(data_.Path().parent_path() / "escape.bytes"));
  EXPECT_FALSE(std::filesystem::exists(data_ / "sub"));
}

TEST_F(FileStoreTest, PrivateFilesAreReadableByTheirOwnerOnly) {
  // The name is registered before the first write, so the file already has its restricted mode
  // when it is created.
  XaFileIOLocal::KeepPrivate("secret.bytes");
  ASSERT_TRUE(store().Write("secret.bytes", std::string_view("token")));
  ASSERT_TRUE(store().Write("public.txt", std::string_view("hello")));
  struct stat info {};
  ASSERT_EQ(::stat(DataFile("secret.bytes").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((data_ / std::string(engine::Preferences::kFileName)).c_str(), &info), 0);
  // The mask 0077 looks at the group and other bits only, so the owner's own bits are left open
  // here, whereas the file above must be exactly 0600.
  EXPECT_EQ(info.st_mode & 0077, 0u) << "the preferences store holds the entries too";
}

TEST_F(FileStoreTest, AWriteThatCannotReachThePreferencesLeavesBothOldCopies) {
  ASSERT_TRUE(ProtoIO::SaveToFile("l.test", Login("old")));
  const std::optional<engine::Bytes> oldFile = DataFolderBytes("l.test");
  const std::optional<std::string> oldEntry = PreferencesEntry("l.test");
  {
    // The inner block ends the lock's life before the checks below, which need to read the
    // preferences again.
    PreferencesLock lock(data_ / std::string(engine::Preferences::kFileName));
    EXPECT_FALSE(ProtoIO::SaveToFile("l.test", Login("new")));
  }
  // The entry and the file must stay in step: if the file were replaced although the entry could
  // not be, the two would hold different logins.
  EXPECT_EQ(PreferencesEntry("l.test"), oldEntry);
  EXPECT_EQ(DataFolderBytes("l.test"), oldFile);
  std::optional<XaUserLogin> loaded;
  ASSERT_TRUE(ProtoIO::LoadFromFile("l.test", loaded));
  EXPECT_EQ(loaded->userId, "old");
}

// The preferences store's commit count as another connection sees it: it
// moves only when some other connection commits.
class CommitWatch {
 public:
  explicit CommitWatch(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  ~CommitWatch() { sqlite3_close(db_); }
  std::int64_t Version() const {
    // The query starts as null and the version as -1, so a failed prepare returns -1, and
    // sqlite3_finalize accepts the null pointer.
    sqlite3_stmt* query = nullptr;
    std::int64_t version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      version = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    return version;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Repeats an identical write after one copy has been disturbed and checks which copies are
// touched. An untouched pair must see neither a commit nor a new file, and each disturbance must
// be repaired.
TEST_F(FileStoreTest, AWriteOfWhatBothCopiesHoldTouchesNeitherAndAnyDifferenceWritesBoth) {
  XaFileIOLocal::KeepPrivate("kept.bytes");
  const engine::Bytes bytes = {0x08, 0x01, 0x12, 0x03, 0x61, 0x62, 0x63};
  const std::string entry = engine::Base64Encode(engine::ByteView(bytes));
  const std::filesystem::path file = DataFile("kept.bytes");
  // The inode number tells a replaced file from one left in place, even when the bytes are equal.
  // An absent file gives 0.
  auto inode = [&] {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  struct Case {
    const char* what;
    std::function<void()> change;  // what happens to the copies before the same write again
    bool writes;                   // the file is replaced
    bool commits;                  // the entry is written (the store skips an equal value by itself)
  };
  // The file rows expect no commit because the entry still has the right value; the entry rows
  // expect both, so the file is rewritten although it was correct. The second row fills the file
  // with seven 'x' characters, as many as there are bytes, so comparing sizes alone would miss it.
  const Case cases[] = {
      {"both copies hold it", [] {}, false, false},
      {"the file holds other bytes of the same size",
       [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(bytes.size(), 'x'); }, true,
       false},
      {"the file is cut short", [&] { std::filesystem::resize_file(file, 3); }, true, false},
      {"the file is gone", [&] { std::filesystem::remove(file); }, true, false},
      {"the private file is readable by others",
       [&] { std::filesystem::permissions(file, std::filesystem::perms::others_read, std::filesystem::perm_options::add); },
       true, false},
      {"the entry holds something else", [] { ASSERT_TRUE(engine::Preferences::SetString("kept.bytes", "AAAA")); },
       true, true},
      {"the entry is gone", [] { ASSERT_TRUE(engine::Preferences::DeleteKey("kept.bytes")); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This first write brings both copies to the known state, whatever the previous row did to
    // them.
    ASSERT_TRUE(store().Write("kept.bytes", engine::ByteView(bytes)));
    c.change();
    // The watch opens after the disturbance and asks for its version before the second write, so a
    // commit made by the change itself is not counted. The two versions can be compared because
    // they come from the same connection.
    CommitWatch watch(data_ / std::string(engine::Preferences::kFileName));
    const std::int64_t version = watch.Version();
    const ino_t before = inode();
    ASSERT_TRUE(store().Write("kept.bytes", engine::ByteView(bytes)));
    EXPECT_EQ(watch.Version() != version, c.commits) << "the preferences entry was (not) written";
    // When the file was removed, the earlier inode is 0 and there is nothing to compare with; the
    // byte check below then proves that the file was written.
    if (!c.writes) {
      EXPECT_EQ(inode(), before) << "the file was replaced";
    } else if (before != 0) {
      EXPECT_NE(inode(), before) << "the file was not replaced";
    }
    // Whatever the disturbance was, the result is the same: right entry, right bytes and mode
    // 0600, which also covers the row that made the file readable by others.
    EXPECT_EQ(PreferencesEntry("kept.bytes"), entry);
    EXPECT_EQ(DataFolderBytes("kept.bytes"), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

TEST_F(FileStoreTest, TheBaseStoreHoldsNothingAndStreamsWhatReadGives) {
  XaFileIO empty;
  // The base store reports success for a write it does not keep, so a true result from Write here
  // is no promise that the data can be read back.
  EXPECT_TRUE(empty.Write("x", std::string_view("y")));
  EXPECT_FALSE(empty.FileExists("x"));
  EXPECT_EQ(empty.Read("x"), std::nullopt);
  EXPECT_EQ(empty.FileReadStream("x"), nullptr);

  MemoryStore memory;
  memory.files["m"] = {7, 8};
  XaFileIO::ReadStream stream = memory.FileReadStream("m");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()), "\x07\x08");
}

// ---------------------------------------------------------------- ProtoIO

class ProtoIOTest : public ProfileTest {};

TEST_F(ProtoIOTest, AnAbsentRecordIsSavedAsAnEmptyOneAndLoadsBack) {
  // The type has to be named because nullptr gives the template nothing to deduce it from. A
  // record with no fields set encodes to zero bytes, so both the Base64 entry and the file are
  // empty, and loading them gives a present record without fields.
  ASSERT_TRUE(ProtoIO::SaveToFile<XaUserLogin>("empty.bytes", nullptr));
  EXPECT_EQ(PreferencesEntry("empty.bytes"), "");
  EXPECT_EQ(DataFolderBytes("empty.bytes"), engine::Bytes{});
  std::optional<XaUserLogin> loaded;
  ASSERT_TRUE(ProtoIO::LoadFromFile("empty.bytes", loaded));
  EXPECT_FALSE(loaded->deviceId.has_value());
  EXPECT_FALSE(loaded->userId.has_value());
}

TEST_F(ProtoIOTest, LoadingThroughAnotherStoreNeedsTheLocalStoreToHaveTheFile) {
  MemoryStore cloud;
  cloud.files["l.test"] = *ProtoIO::SerializeToByteArray(Login("cloud"));
  std::optional<XaUserLogin> loaded;
  // The bytes exist in the store passed in, but the load fails until the local store has a file of
  // that name as well.
  EXPECT_FALSE(ProtoIO::LoadFromFile("l.test", &cloud, loaded));
  EXPECT_FALSE(loaded.has_value());

  ASSERT_TRUE(ProtoIO::SaveToFile("l.test", Login("local")));
  ASSERT_TRUE(ProtoIO::LoadFromFile("l.test", &cloud, loaded));
  EXPECT_EQ(loaded->userId, "cloud") << "the bytes come from the store given";
}

TEST_F(ProtoIOTest, BytesThatDoNotDecodeLeaveTheRecordAbsent) {
  ASSERT_TRUE(XaFileIO::instance()->Write("bad.bytes", engine::ByteView(engine::Bytes{0x0a, 0x05, 0x41})));
  std::optional<XaUserLogin> loaded = Login("stale");
  EXPECT_FALSE(ProtoIO::LoadFromFile("bad.bytes", loaded));
  EXPECT_FALSE(loaded.has_value());
  // The byte-stream path rejects the same bytes as the file path, and a missing file fails like a
  // damaged one.
  EXPECT_FALSE(ProtoIO::LoadFromByteStream(engine::ByteView(engine::Bytes{0x0a, 0x05, 0x41}), loaded));
  EXPECT_FALSE(loaded.has_value());
  EXPECT_FALSE(ProtoIO::LoadFromFile("missing.bytes", loaded));
}

TEST_F(ProtoIOTest, Base64TextForms) {
  std::optional<XaUserLogin> loaded;
  EXPECT_FALSE(ProtoIO::LoadFromBase64String(std::nullopt, loaded));
  // Empty text is a valid record with no fields, while nullopt above is a failure; callers must
  // keep the two apart.
  EXPECT_TRUE(ProtoIO::LoadFromBase64String(std::string(""), loaded));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_FALSE(loaded->userId.has_value());
  // The at sign is not a Base64 character, and the record left by the successful load above must
  // be cleared by this failure.
  EXPECT_FALSE(ProtoIO::LoadFromBase64String(std::string("@@@@"), loaded));
  EXPECT_FALSE(loaded.has_value());

  const std::string text = ProtoIO::SerializeToByte64(Login("bob"));
  ASSERT_TRUE(ProtoIO::LoadFromBase64String(text, loaded));
  EXPECT_EQ(loaded->userId, "bob");
  EXPECT_EQ(loaded->deviceId, "device-bob");
}

TEST_F(ProtoIOTest, ACloneSharesNothingWithItsOriginal) {
  ProtoModels::PlayerModel original;
  original.name = "Ann";
  // The name sits inside an optional, a list and a room record, so changing it in the copy would
  // show up in the original if any of those levels were shared.
  original.multiplayerRoomsData.emplace().rooms.emplace_back().roomName = "Rome";
  std::optional<ProtoModels::PlayerModel> copy = ProtoIO::Clone(original);
  ASSERT_TRUE(copy.has_value());
  ASSERT_EQ(copy->multiplayerRoomsData->rooms.size(), 1u);
  EXPECT_EQ(copy->multiplayerRoomsData->rooms[0].roomName, "Rome");
  copy->multiplayerRoomsData->rooms[0].roomName = "Milan";
  copy->name = "Bea";
  EXPECT_EQ(original.multiplayerRoomsData->rooms[0].roomName, "Rome");
  EXPECT_EQ(original.name, "Ann");
  EXPECT_FALSE(ProtoIO::Clone<ProtoModels::PlayerModel>(nullptr).has_value());
}

}  // namespace
