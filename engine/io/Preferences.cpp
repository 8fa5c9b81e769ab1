#include "engine/io/Preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

namespace engine {
namespace fs = std::filesystem;

struct PreferencesStore::Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Statements() {
    sqlite3_finalize(get);
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
  }
};

// The outcome of preparing the statements: a table of that name with other
// columns makes them fail with a plain SQL error.
struct PreferencesStore::Prepared {
  int rc = SQLITE_OK;
  std::string reason;
};

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct OpenOutcome {
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  bool corrupt = false;
  std::string reason;
};

void Fail(OpenOutcome& out, int rc, bool corrupt, std::string reason) {
  out.rc = rc == SQLITE_OK ? SQLITE_ERROR : rc;
  out.corrupt = corrupt;
  out.reason = std::move(reason);
  sqlite3_close(out.db);
  out.db = nullptr;
}

// A new store starts as an empty file of the owner's: SQLite gives its
// write-ahead log and index the database file's permissions, and the log
// holds the same login copies.
void CreatePrivately(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

// The write-ahead log: a commit is one flush of the log instead of the
// rollback journal's four (journal, its header, the database, the folder),
// and it stays as durable, since the log is flushed before the commit
// returns (synchronous FULL). A torn commit fails the log's checksums and
// is not played back, so the store keeps its previous state. A file system
// without the log's shared memory keeps the rollback journal.
//
// A new, empty store has nothing a crash could cost: its header goes to disk
// without a rollback journal (one flush instead of four), and a write torn
// there leaves a damaged empty store, moved aside at the next open.
void UseWriteAheadLog(sqlite3* db, const fs::path& file, bool empty) {
  // Should this fail, the switch below goes through the journal, as for any store.
  if (empty) (void)sqlite3_exec(db, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
  sqlite3_stmt* mode = nullptr;
  std::string journal;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(mode, 0);
    journal = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(mode);
  if (journal != "wal")
    Log::Warning("preferences store " + file.string() + " keeps its rollback journal (" +
                 (journal.empty() ? std::string(sqlite3_errmsg(db)) : journal) + ")");
}

// Opens the file and checks that it is a readable store with the table in place.
OpenOutcome OpenChecked(const fs::path& file) {
  OpenOutcome out;
  CreatePrivately(file);
  struct stat info {};
  const bool empty = ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
  int rc = sqlite3_open_v2(file.c_str(), &out.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Fail(out, rc, IsCorruption(rc), out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc));
    return out;
  }
  sqlite3_extended_result_codes(out.db, 1);
  sqlite3_busy_timeout(out.db, 2000);

  // The first read of the file happens here, so this is where a file that is
  // not a database, or a damaged one, shows itself.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(out.db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const unsigned char* verdict = sqlite3_column_text(check, 0);
      std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
      sqlite3_finalize(check);
      if (text != "ok") {
        Fail(out, SQLITE_CORRUPT, true, "integrity check failed: " + text);
        return out;
      }
      rc = SQLITE_OK;
    } else {
      sqlite3_finalize(check);
    }
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    Fail(out, rc, IsCorruption(rc), sqlite3_errmsg(out.db));
    return out;
  }
  char* message = nullptr;
  rc = sqlite3_exec(out.db, "PRAGMA synchronous = FULL", nullptr, nullptr, &message);
  bool layout = false;
  if (rc == SQLITE_OK) {
    // A file with content switches only once it proved to be a store of ours
    // (see Open): one moved aside must keep its bytes as they were.
    if (empty) UseWriteAheadLog(out.db, file, true);
    rc = sqlite3_exec(out.db, kCreateTable, nullptr, nullptr, &message);
    // Something else of that name (a view, an index) is in the way.
    layout = (rc & 0xff) == SQLITE_ERROR;
  }
  if (rc != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    Fail(out, rc, IsCorruption(rc) || layout, std::move(reason));
  }
  return out;
}


// The journal of a damaged file must go with it: left behind, it would be
// played into the fresh store.
void MoveCompanions(const fs::path& file, const fs::path& movedTo) {
  for (const char* suffix : {"-journal", "-wal"}) {
    const fs::path companion = file.string() + suffix;
    if (Files::Exists(companion)) {
      const fs::path target = movedTo.string() + suffix;
      if (std::rename(companion.c_str(), target.c_str()) != 0)
        if (IoStatus s = Files::Delete(companion); !s) Log::Error("preferences store journal left behind: " + s.message);
    }
  }
  if (Files::Exists(file.string() + "-shm"))
    if (IoStatus s = Files::Delete(file.string() + "-shm"); !s) Log::Error("preferences store index left behind: " + s.message);
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may have no data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

template <typename Number>
std::optional<Number> ParseWhole(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

template <typename Number>
std::string FormatNumber(Number value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

}  // namespace

IoResult<std::unique_ptr<PreferencesStore>> PreferencesStore::Open(const fs::path& file) {
  IoResult<std::unique_ptr<PreferencesStore>> result;
  std::unique_ptr<PreferencesStore> store(new PreferencesStore());
  store->path_ = file;

  // A file that is no store of ours (not a database, damaged, a folder in its
  // place, a table of another layout) is moved aside once and replaced by an
  // empty store; it would otherwise block every write of every run.
  for (int attempt = 0;; ++attempt) {
    std::string unsound;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      unsound = "not a regular file";
    } else {
      OpenOutcome opened = OpenChecked(file);
      if (opened.db) {
        store->db_ = opened.db;
        const Prepared prepared = store->PrepareStatements();
        if (prepared.rc == SQLITE_OK) {
          UseWriteAheadLog(store->db_, file, false);  // nothing to do for a store already on its log
          break;
        }
        store->statements_.reset();
        sqlite3_close(store->db_);
        store->db_ = nullptr;
        if ((prepared.rc & 0xff) != SQLITE_ERROR && !IsCorruption(prepared.rc)) {
          result.status = IoStatus::Error(IoCode::Failed, "cannot open preferences store " + file.string() + ": " +
                                                              prepared.reason);
          return result;
        }
        unsound = "unexpected layout: " + prepared.reason;
      } else if (opened.corrupt) {
        unsound = opened.reason;
      } else {
        result.status = IoStatus::Error(IoCode::Failed,
                                        "cannot open preferences store " + file.string() + ": " + opened.reason);
        return result;
      }
    }
    if (attempt > 0) {
      result.status = IoStatus::Error(IoCode::Corrupt, "preferences store " + file.string() +
                                                           " cannot be started afresh (" + unsound + ")");
      Log::Error(result.status.message);
      return result;
    }
    IoResult<fs::path> moved = Files::MoveAside(file, "corrupt");
    if (!moved) {
      result.status = IoStatus::Error(IoCode::Corrupt, "preferences store " + file.string() + " is corrupt (" +
                                                           unsound + ") and " + moved.status.message);
      Log::Error(result.status.message);
      return result;
    }
    MoveCompanions(file, moved.value);
    store->movedAside_ = moved.value;
    Log::Error("preferences store " + file.string() + " is corrupt (" + unsound + "); moved to " +
               moved.value.string() + ", starting an empty store");
  }
  // The store holds copies of login files, so it is private like them; SQLite
  // gives the journals it makes later the same permissions, and a store of
  // an earlier, wider mode already has its log and index.
  if (::chmod(file.c_str(), 0600) != 0) {
    Log::Warning("cannot make preferences store " + file.string() + " private: " + std::strerror(errno));
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = file.string() + suffix;
    if (Files::Exists(companion) && ::chmod(companion.c_str(), 0600) != 0)
      Log::Warning("cannot make " + companion.string() + " private: " + std::strerror(errno));
  }
  result.value = std::move(store);
  return result;
}

PreferencesStore::Prepared PreferencesStore::PrepareStatements() {
  statements_ = std::make_unique<Statements>();
  Statements& s = *statements_;
  const struct {
    sqlite3_stmt** target;
    const char* sql;
  } prepared[] = {
      {&s.get, "SELECT value FROM prefs WHERE key = ?1"},
      {&s.upsert, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&s.remove, "DELETE FROM prefs WHERE key = ?1"},
      {&s.removeAll, "DELETE FROM prefs"},
  };
  for (const auto& p : prepared) {
    const int rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.target, nullptr);
    if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db_)};
  }
  return {};
}

PreferencesStore::~PreferencesStore() {
  statements_.reset();
  if (db_) sqlite3_close(db_);
}

std::optional<std::string> PreferencesStore::FindString(std::string_view key) const {
  if (key.size() > INT_MAX) return std::nullopt;
  std::lock_guard lock(mutex_);
  sqlite3_stmt* get = statements_->get;
  BindText(get, 1, key);
  std::optional<std::string> value;
  const int rc = sqlite3_step(get);
  if (rc == SQLITE_ROW) {
    const void* data = sqlite3_column_blob(get, 0);
    const int size = sqlite3_column_bytes(get, 0);
    value.emplace(data ? static_cast<const char*>(data) : "", static_cast<std::size_t>(size));
  } else if (rc != SQLITE_DONE) {
    Log::Error("cannot read preference \"" + std::string(key) + "\" from " + path_.string() + ": " +
               sqlite3_errmsg(db_));
  }
  sqlite3_reset(get);
  sqlite3_clear_bindings(get);
  return value;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::optional<std::string> value = FindString(key);
  return value ? std::move(*value) : std::string(defaultValue);
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
  std::optional<std::string> text = FindString(key);
  if (!text) return defaultValue;
  return ParseWhole<int>(*text).value_or(defaultValue);
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
  std::optional<std::string> text = FindString(key);
  if (!text) return defaultValue;
  return ParseWhole<float>(*text).value_or(defaultValue);
}

bool PreferencesStore::HasKey(std::string_view key) const { return FindString(key).has_value(); }

IoStatus PreferencesStore::Run(sqlite3_stmt* statement, std::string_view key,
                               std::optional<std::string_view> value, std::string_view action) {
  std::lock_guard lock(mutex_);
  return Step(statement, key, value, action);
}

IoStatus PreferencesStore::Step(sqlite3_stmt* statement, std::string_view key,
                                std::optional<std::string_view> value, std::string_view action) {
  if (key.size() > INT_MAX || (value && value->size() > INT_MAX)) {
    return IoStatus::Error(IoCode::Failed, "preference \"" + std::string(key.substr(0, 64)) + "\" is too large");
  }
  if (sqlite3_bind_parameter_count(statement) >= 1) BindText(statement, 1, key);
  if (value) BindText(statement, 2, *value);
  // Outside an explicit transaction each statement commits (and syncs) on its own.
  const int rc = sqlite3_step(statement);
  IoStatus status;
  if (rc != SQLITE_DONE) {
    status = IoStatus::Error(IsCorruption(rc) ? IoCode::Corrupt : IoCode::Failed,
                             "cannot " + std::string(action) + " preference \"" + std::string(key) + "\" in " +
                                 path_.string() + ": " + sqlite3_errmsg(db_));
    Log::Error(status.message);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return status;
}

IoStatus PreferencesStore::SetString(std::string_view key, std::string_view value) {
  return Run(statements_->upsert, key, value, "store");
}

IoStatus PreferencesStore::SetStrings(std::span<const Entry> entries) {
  if (entries.size() == 1) return SetString(entries[0].first, entries[0].second);
  std::lock_guard lock(mutex_);
  auto failed = [&](std::string_view what) {
    IoStatus status = IoStatus::Error(IsCorruption(sqlite3_extended_errcode(db_)) ? IoCode::Corrupt : IoCode::Failed,
                                      "cannot " + std::string(what) + " in " + path_.string() + ": " +
                                          sqlite3_errmsg(db_));
    Log::Error(status.message);
    return status;
  };
  // Taken for writing at once, so no other writer can come between the
  // entries and the commit.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return failed("begin a write of " + std::to_string(entries.size()) + " preferences");
  for (const Entry& entry : entries) {
    if (IoStatus set = Step(statements_->upsert, entry.first, entry.second, "store"); !set) {
      (void)sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return set;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    IoStatus status = failed("commit " + std::to_string(entries.size()) + " preferences");
    // A commit that failed leaves the transaction open: none of it stays.
    if (!sqlite3_get_autocommit(db_)) (void)sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return status;
  }
  return IoStatus::Ok();
}

IoStatus PreferencesStore::SetInt(std::string_view key, int value) {
  return SetString(key, FormatNumber(value));
}

IoStatus PreferencesStore::SetFloat(std::string_view key, float value) {
  return SetString(key, FormatNumber(value));
}

IoStatus PreferencesStore::DeleteKey(std::string_view key) {
  return Run(statements_->remove, key, std::nullopt, "delete");
}

IoStatus PreferencesStore::DeleteAll() { return Run(statements_->removeAll, "*", std::nullopt, "delete"); }

// ---- the process-wide store ----

namespace {

struct Shared {
  std::mutex mutex;
  std::unique_ptr<PreferencesStore> store;
  fs::path failedPath;  // the last path that could not be opened, logged once
  IoStatus failure;
};

Shared& SharedState() {
  static Shared shared;
  return shared;
}

}  // namespace

PreferencesStore* Preferences::Store(IoStatus* error) {
  Shared& shared = SharedState();
  std::lock_guard lock(shared.mutex);
  const fs::path target = DataFolder::FullPath(kFileName);
  if (shared.store && shared.store->FilePath() == target) return shared.store.get();
  shared.store.reset();

  IoStatus status = Files::CreateFolder(target.parent_path());
  if (status) {
    auto opened = PreferencesStore::Open(target);
    status = opened.status;
    if (opened) {
      shared.store = std::move(opened.value);
      shared.failedPath.clear();
      return shared.store.get();
    }
  }
  if (shared.failedPath != target) {
    Log::Error(status.message);
    shared.failedPath = target;
  }
  if (error) *error = status;
  return nullptr;
}

void Preferences::Close() {
  Shared& shared = SharedState();
  std::lock_guard lock(shared.mutex);
  shared.store.reset();
  shared.failedPath.clear();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  PreferencesStore* store = Store();
  return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  PreferencesStore* store = Store();
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  PreferencesStore* store = Store();
  return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

bool Preferences::HasKey(std::string_view key) {
  PreferencesStore* store = Store();
  return store && store->HasKey(key);
}

namespace {

template <typename Write>
IoStatus WithStore(Write write) {
  IoStatus error;
  PreferencesStore* store = Preferences::Store(&error);
  return store ? write(*store) : error;
}

}  // namespace

IoStatus Preferences::SetString(std::string_view key, std::string_view value) {
  return WithStore([&](PreferencesStore& s) { return s.SetString(key, value); });
}
IoStatus Preferences::SetInt(std::string_view key, int value) {
  return WithStore([&](PreferencesStore& s) { return s.SetInt(key, value); });
}
IoStatus Preferences::SetFloat(std::string_view key, float value) {
  return WithStore([&](PreferencesStore& s) { return s.SetFloat(key, value); });
}
IoStatus Preferences::DeleteKey(std::string_view key) {
  return WithStore([&](PreferencesStore& s) { return s.DeleteKey(key); });
}
IoStatus Preferences::DeleteAll() {
  return WithStore([](PreferencesStore& s) { return s.DeleteAll(); });
}
IoStatus Preferences::Save() {
  return WithStore([](PreferencesStore& s) { return s.Save(); });
}

}  // namespace engine
