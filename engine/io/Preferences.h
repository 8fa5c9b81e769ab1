#pragma once
// The key-value preferences store: text values by key in one SQLite table.
//
// Every write is its own transaction and is committed to disk before the call
// returns, so Save has nothing left to do. The store keeps a write-ahead log
// next to it ("-wal", "-shm"): a commit costs one flush of the log, a crash
// or a power cut keeps every commit that returned, and a commit torn by one
// is dropped whole. Keys and values are bound as
// parameters, never spliced into SQL. Numbers are kept as their text.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/io/IoStatus.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferencesStore {
 public:
  // Opens the store, creating the file when missing. A file that is not a sound
  // store (not a database, damaged, a folder in its place, a table of another
  // layout) is moved aside ("<name>.corrupt-<time>", see MovedAside), an error
  // is logged and an empty store takes its place; nothing is wiped. Other
  // failures (a missing folder, no permission) give an error and no store.
  static IoResult<std::unique_ptr<PreferencesStore>> Open(const std::filesystem::path& file);

  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  const std::filesystem::path& FilePath() const { return path_; }
  // Where a corrupt file found by Open was moved; empty otherwise.
  const std::filesystem::path& MovedAside() const { return movedAside_; }

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // The value, or nothing when the key is missing or the store cannot be read.
  std::optional<std::string> FindString(std::string_view key) const;
  // The default also when the stored text is not a whole number of that kind.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  bool HasKey(std::string_view key) const;

  IoStatus SetString(std::string_view key, std::string_view value);
  // Sets every entry in one transaction: all of them are committed, with one
  // flush of the log, or none is.
  using Entry = std::pair<std::string_view, std::string_view>;
  IoStatus SetStrings(std::span<const Entry> entries);
  IoStatus SetInt(std::string_view key, int value);
  IoStatus SetFloat(std::string_view key, float value);
  IoStatus DeleteKey(std::string_view key);
  IoStatus DeleteAll();
  // Every write has already been committed; kept for the usual preferences API.
  IoStatus Save() { return IoStatus::Ok(); }

 private:
  PreferencesStore() = default;
  struct Statements;
  struct Prepared;
  Prepared PrepareStatements();

  IoStatus Run(sqlite3_stmt* statement, std::string_view key, std::optional<std::string_view> value,
               std::string_view action);
  // Run's step, with the lock held.
  IoStatus Step(sqlite3_stmt* statement, std::string_view key, std::optional<std::string_view> value,
                std::string_view action);

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  mutable std::mutex mutex_;
};

// The process-wide store "preferences.sqlite" in the data folder, opened on
// first use and opened again when the data folder changes. When it cannot be
// opened, reads give their defaults and writes fail with the reason.
class Preferences {
 public:
  static constexpr std::string_view kFileName = "preferences.sqlite";

  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static bool HasKey(std::string_view key);
  static IoStatus SetString(std::string_view key, std::string_view value);
  static IoStatus SetInt(std::string_view key, int value);
  static IoStatus SetFloat(std::string_view key, float value);
  static IoStatus DeleteKey(std::string_view key);
  static IoStatus DeleteAll();
  static IoStatus Save();

  // The open store (opening it when needed), or nothing with the reason in `error`.
  static PreferencesStore* Store(IoStatus* error = nullptr);
  // Closes the store; the next use opens it again.
  static void Close();
};

}  // namespace engine
