#pragma once
// The application's data folder, where saves, caches and the preferences live.
//
// It is a setting: by default "$XDG_DATA_HOME/<app name>" or, when that variable
// is unset or not absolute, "~/.local/share/<app name>". Tests point it at a
// temporary folder with SetPath.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/IoStatus.h"

namespace engine {

class DataFolder {
 public:
  static constexpr std::string_view kDefaultAppName = "bocce";

  static void SetAppName(std::string name);
  static std::string AppName();

  // Replaces the folder; an empty path returns to the default.
  static void SetPath(std::filesystem::path folder);
  // The folder in use (not created by this call).
  static std::filesystem::path Path();
  // The folder in use, created with its parents (0700) when missing.
  static IoResult<std::filesystem::path> Ensure();
  // Path() / name.
  static std::filesystem::path FullPath(std::string_view name);

  // The default folder for an app name, from the environment.
  static std::filesystem::path DefaultPath(std::string_view appName);
};

// Exclusive hold of a data folder for as long as the object lives: an
// advisory lock on "<folder>/.lock", which the system drops when the
// process ends however it ends (a kill included), so a stale lock never
// blocks a later start.
class DataFolderLock {
 public:
  static constexpr std::string_view kFileName = ".lock";

  // Creates the folder when missing. Fails (Failed, "... is in use by
  // another process") while another holder has it.
  static IoResult<std::unique_ptr<DataFolderLock>> Acquire(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_;
};

}  // namespace engine
