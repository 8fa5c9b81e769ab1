/*
 * Checks file writing that replaces content as a whole, the cleanup around it, and the private
 * data folder with its lock. Tests work in a temporary folder and often list its entries, so a
 * left-over temporary file fails them. Operations report through a status with a code and message
 * instead of throwing. Several tests change process-wide settings such as limits, the umask or the
 * environment, and must restore them for the tests that follow.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "tests/doubles/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives only the permission bits, without the file type. If stat fails, the test is marked failed
// and the zeroed struct gives 0.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

class FilesTest : public ::testing::Test {
 protected:
  doubles::TempFolder folder;
};

TEST_F(FilesTest, WritesAndReadsTextAndBytesWhole) {
  const fs::path text = folder / "player.txt";
  ASSERT_TRUE(Files::WriteText(text, "a longer first version"));
  // The second text is shorter on purpose: overwriting in place without truncating would leave the
  // tail of the first.
  ASSERT_TRUE(Files::WriteText(text, "short"));
  IoResult<std::string> readText = Files::ReadText(text);
  ASSERT_TRUE(readText) << readText.status.message;
  EXPECT_EQ(readText.value, "short");

  // NUL, line feed, carriage return and 0xff would show any text conversion or cut at a zero byte.
  const Bytes bytes = {0x00, 0xff, 0x0a, 0x0d, 0x00, 0x7f};
  const fs::path binary = folder / "player.bytes";
  ASSERT_TRUE(Files::WriteBytes(binary, bytes));
  IoResult<Bytes> readBytes = Files::ReadBytes(binary);
  ASSERT_TRUE(readBytes);
  EXPECT_EQ(readBytes.value, bytes);

  // Writing nothing still creates an empty file, which differs from a missing one.
  ASSERT_TRUE(Files::WriteBytes(binary, Bytes{}));
  EXPECT_TRUE(Files::Exists(binary));
  EXPECT_TRUE(Files::ReadBytes(binary).value.empty());
  // Only the two files: no temporary names are left behind.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"player.bytes", "player.txt"}));
}

// The flushes each mode costs, for a new name and for a replacement; the
// content is whole either way.
TEST_F(FilesTest, EachFlushModeFlushesWhatItSays) {
  struct Case {
    FolderFlush mode;
    long newName;      // file and folder
    long replacement;
  };
  const Case cases[] = {
      {FolderFlush::Always, 2, 2},
      {FolderFlush::WhenNameIsNew, 2, 1},
      {FolderFlush::Nothing, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path file = folder / ("copy" + std::to_string(n++) + ".bytes");
    // FlushCount is a running total, so only the difference around one write counts.
    long before = Files::FlushCount();
    ASSERT_TRUE(Files::WriteAtomic(file, AsBytes("first"), FileAccess::Default, c.mode));
    EXPECT_EQ(Files::FlushCount() - before, c.newName) << static_cast<int>(c.mode);
    before = Files::FlushCount();
    // The name exists by now, so WhenNameIsNew flushes just the file: one flush, where the first
    // write needed two.
    ASSERT_TRUE(Files::WriteAtomic(file, AsBytes("second, longer"), FileAccess::Default, c.mode));
    EXPECT_EQ(Files::FlushCount() - before, c.replacement) << static_cast<int>(c.mode);
    EXPECT_EQ(Files::ReadText(file).value, "second, longer");
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"copy0.bytes", "copy1.bytes", "copy2.bytes"}));
}

TEST_F(FilesTest, MissingFilesAndFoldersGiveClearStatuses) {
  const fs::path missing = folder / "nothing.bytes";
  EXPECT_FALSE(Files::Exists(missing));
  IoResult<std::string> read = Files::ReadText(missing);
  EXPECT_EQ(read.status.code, IoCode::NotFound);
  EXPECT_NE(read.status.message.find(missing.string()), std::string::npos);
  EXPECT_EQ(Files::Delete(missing).code, IoCode::NotFound);

  // A folder is not a file.
  EXPECT_FALSE(Files::Exists(folder.Path()));
  // The path exists, so the code is Failed and not NotFound. Callers can thus tell a missing file
  // from an unreadable one.
  EXPECT_EQ(Files::ReadBytes(folder.Path()).status.code, IoCode::Failed);

  // Writing into a folder that does not exist fails and creates nothing.
  IoStatus status = Files::WriteText(folder / "no-such-folder" / "x.txt", "x");
  EXPECT_FALSE(status);
  EXPECT_NE(status.message.find("no-such-folder"), std::string::npos);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{});

  ASSERT_TRUE(Files::WriteText(folder / "x.txt", "x"));
  EXPECT_TRUE(Files::Delete(folder / "x.txt"));
  EXPECT_FALSE(Files::Exists(folder / "x.txt"));
}

// A write that fails part way (here the file-size limit, as a full disk would)
// leaves the old content whole and no temporary file behind.
TEST_F(FilesTest, FailedWriteKeepsTheOldContent) {
  const fs::path save = folder / "player.bytes";
  const std::string old(1000, 'o');
  ASSERT_TRUE(Files::WriteText(save, old));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an ordinary "File too large" error.
  auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The limit lies between the old 1,000 bytes and the new 100,000, so the write starts and then
  // breaks off. Only the soft limit is lowered, as an unprivileged process may raise that again.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and handler are back, since both apply to
  // the whole process, including the test's own output.
  IoStatus status = Files::WriteText(save, std::string(100000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(status);
  EXPECT_EQ(status.code, IoCode::Failed);
  EXPECT_NE(status.message.find("File too large"), std::string::npos) << status.message;
  EXPECT_EQ(Files::ReadText(save).value, old);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"player.bytes"});
}

TEST_F(FilesTest, FailedReplaceRemovesTheTemporaryFile) {
  // A non-empty folder cannot be replaced by a file.
  const fs::path blocked = folder / "blocked";
  fs::create_directory(blocked);
  ASSERT_TRUE(Files::WriteText(blocked / "inner.txt", "keep"));
  // The content can be written here, and the failure comes at the final replace step, when a
  // temporary file already exists and has to be removed.
  IoStatus status = Files::WriteText(blocked, "new");
  EXPECT_FALSE(status);
  EXPECT_NE(status.message.find("cannot replace"), std::string::npos) << status.message;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"blocked"});
  EXPECT_EQ(Files::ReadText(blocked / "inner.txt").value, "keep");
}

TEST_F(FilesTest, OwnerOnlyFilesAndKeptPermissions) {
  // A fixed umask makes the default mode predictable: 0666 without 022 is 0644, whatever the
  // caller's shell had set.
  const mode_t previousMask = ::umask(022);
  const fs::path login = folder / "l.byte";
  ASSERT_TRUE(Files::WriteText(login, "token", FileAccess::OwnerOnly));
  EXPECT_EQ(ModeOf(login), 0600u);
  // Rewriting without asking again keeps the file private.
  ASSERT_TRUE(Files::WriteText(login, "token2"));
  EXPECT_EQ(ModeOf(login), 0600u);

  // An existing shared file turns private when written owner-only.
  const fs::path shared = folder / "shared.txt";
  ASSERT_TRUE(Files::WriteText(shared, "x"));
  EXPECT_EQ(ModeOf(shared), 0644u);
  ASSERT_TRUE(Files::WriteText(shared, "y", FileAccess::OwnerOnly));
  EXPECT_EQ(ModeOf(shared), 0600u);
  ::umask(previousMask);
}

TEST_F(FilesTest, OnlyTheTemporaryFilesOfOtherWritersAreRemovedAsStale) {
  // Temporary names have the form dot, file name, ".tmp.", process id, dot, counter. This one
  // carries the test's own process id, so it may belong to a write still under way and must stay.
  const std::string own = ".player.bytes.tmp." + std::to_string(::getpid()) + ".0";
  // Each of these misses the pattern in one point: no leading dot and ".tmp." part at all, a
  // process id that is not a number, no file name, no leading dot, our own process id, and no
  // counter.
  const std::vector<std::string> kept = {"player.bytes", ".player.bytes.tmp.12x.1", ".tmp.5.1",
                                         "notes.tmp.77.1", own, ".x.tmp.5."};
  const std::vector<std::string> stale = {".player.bytes.tmp.999999.3", ".l.byte.tmp.1.0"};
  for (const std::string& name : kept) ASSERT_TRUE(Files::WriteText(folder / name, "k"));
  for (const std::string& name : stale) ASSERT_TRUE(Files::WriteText(folder / name, "s"));
  fs::create_directories(folder / ".a.tmp.3.4");  // a folder is no temporary file of ours

  // The return value counts the removed files, so neither the kept names nor the matching folder
  // are in it.
  EXPECT_EQ(Files::RemoveStaleTemporaries(folder.Path()), 2);
  for (const std::string& name : kept) EXPECT_TRUE(Files::Exists(folder / name)) << name;
  for (const std::string& name : stale) EXPECT_FALSE(Files::Exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_directory(folder / ".a.tmp.3.4"));
  EXPECT_EQ(Files::RemoveStaleTemporaries(folder / "missing"), 0);
}

TEST_F(FilesTest, MoveAsideKeepsTheBytesUnderAFreeName) {
  const fs::path bad = folder / "player.bytes";
  ASSERT_TRUE(Files::WriteText(bad, "first"));
  IoResult<fs::path> first = Files::MoveAside(bad, "unreadable");
  ASSERT_TRUE(first) << first.status.message;
  EXPECT_FALSE(Files::Exists(bad));
  EXPECT_EQ(first.value.parent_path(), folder.Path());
  // rfind with position 0 can match only at the start, so this tests a prefix: original name, dot,
  // the given label and a dash.
  EXPECT_EQ(first.value.filename().string().rfind("player.bytes.unreadable-", 0), 0u);
  EXPECT_EQ(Files::ReadText(first.value).value, "first");

  // A second one in the same second does not replace the first.
  ASSERT_TRUE(Files::WriteText(bad, "second"));
  // The name is taken if the suffix is the same as before, so MoveAside has to find another free
  // one to keep both contents.
  IoResult<fs::path> second = Files::MoveAside(bad, "unreadable");
  ASSERT_TRUE(second);
  EXPECT_NE(second.value, first.value);
  EXPECT_EQ(Files::ReadText(first.value).value, "first");
  EXPECT_EQ(Files::ReadText(second.value).value, "second");

  EXPECT_EQ(Files::MoveAside(folder / "missing", "x").status.code, IoCode::NotFound);
}

// Saves both environment variables before a test and restores them after, along with the static
// path and app name in DataFolder. SetUp and TearDown must list the variables in the same order,
// as the saved values are matched by index.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty text, so TearDown
      // knows whether to set or unset it.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    const char* names[] = {"XDG_DATA_HOME", "HOME"};
    for (std::size_t i = 0; i < 2; ++i) {
      if (saved_[i]) ::setenv(names[i], saved_[i]->c_str(), 1);
      else ::unsetenv(names[i]);
    }
    // An empty path withdraws the chosen folder, so that Path follows the environment and the app
    // name again.
    DataFolder::SetPath({});
    DataFolder::SetAppName(std::string(DataFolder::kDefaultAppName));
  }
  std::vector<std::optional<std::string>> saved_;
  doubles::TempFolder folder;
};

TEST_F(DataFolderTest, DefaultFollowsTheXdgRules) {
  ::setenv("HOME", "/home/ann", 1);
  ::setenv("XDG_DATA_HOME", "/data/ann", 1);
  EXPECT_EQ(DataFolder::DefaultPath("bocce"), fs::path("/data/ann/bocce"));
  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // ignored, as the rules say
  EXPECT_EQ(DataFolder::DefaultPath("bocce"), fs::path("/home/ann/.local/share/bocce"));
  ::unsetenv("XDG_DATA_HOME");
  DataFolder::SetAppName("other");
  // With XDG_DATA_HOME unset and no path chosen, Path joins the home folder, ".local/share" and
  // the app name just set.
  EXPECT_EQ(DataFolder::Path(), fs::path("/home/ann/.local/share/other"));
  EXPECT_EQ(DataFolder::FullPath("player.bytes"), fs::path("/home/ann/.local/share/other/player.bytes"));
}

TEST_F(DataFolderTest, SettingWinsAndEnsureCreatesThePrivateFolder) {
  const fs::path chosen = folder / "a" / "b";
  DataFolder::SetPath(chosen);
  EXPECT_EQ(DataFolder::Path(), chosen);
  // SetPath only records the choice. The folder and its missing parent are made by Ensure, with
  // access for the owner alone.
  EXPECT_FALSE(fs::exists(chosen));
  IoResult<fs::path> ensured = DataFolder::Ensure();
  ASSERT_TRUE(ensured) << ensured.status.message;
  EXPECT_EQ(ensured.value, chosen);
  EXPECT_TRUE(fs::is_directory(chosen));
  EXPECT_EQ(ModeOf(chosen), 0700u);
  EXPECT_TRUE(DataFolder::Ensure());  // already there

  // A file where the folder should be is an error, not a crash.
  ASSERT_TRUE(Files::WriteText(folder / "file", "x"));
  // Nothing can be created below a regular file, so the lock fails here and Ensure fails the same
  // way further down.
  EXPECT_FALSE(DataFolderLock::Acquire(folder / "file" / "sub"));
  ASSERT_TRUE(Files::WriteText(folder / "file", "x"));
  DataFolder::SetPath(folder / "file" / "sub");
  EXPECT_FALSE(DataFolder::Ensure());
}


TEST(DataFolderLockTest, OneHolderAtATimeAndFreeAgainOnceReleased) {
  doubles::TempFolder folder;
  const fs::path data = folder / "data";
  auto first = DataFolderLock::Acquire(data);
  ASSERT_TRUE(first) << first.status.message;
  EXPECT_TRUE(fs::is_directory(data));

  // The first lock is still held by this same process, and the second attempt is refused all the
  // same, at once and without waiting.
  auto second = DataFolderLock::Acquire(data);
  EXPECT_FALSE(second);
  EXPECT_NE(second.status.message.find("is in use by another process"), std::string::npos) << second.status.message;
  EXPECT_NE(second.status.message.find(data.string()), std::string::npos);
  EXPECT_TRUE(DataFolderLock::Acquire(folder / "elsewhere")) << "only that folder is held";

  // The lock lives as long as the value in the result, so resetting that value frees the folder
  // for the next Acquire.
  first.value.reset();
  EXPECT_TRUE(DataFolderLock::Acquire(data));
}

}  // namespace
}  // namespace engine
