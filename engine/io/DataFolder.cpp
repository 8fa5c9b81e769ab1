#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/io/Files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct Settings {
  std::mutex mutex;
  std::string appName{DataFolder::kDefaultAppName};
  fs::path folder;  // empty: the default
};

Settings& State() {
  static Settings settings;
  return settings;
}

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::temp_directory_path();
}

}  // namespace

void DataFolder::SetAppName(std::string name) {
  std::lock_guard lock(State().mutex);
  State().appName = std::move(name);
}

std::string DataFolder::AppName() {
  std::lock_guard lock(State().mutex);
  return State().appName;
}

void DataFolder::SetPath(fs::path folder) {
  std::lock_guard lock(State().mutex);
  State().folder = std::move(folder);
}

fs::path DataFolder::Path() {
  std::lock_guard lock(State().mutex);
  if (!State().folder.empty()) return State().folder;
  return DefaultPath(State().appName);
}

IoResult<fs::path> DataFolder::Ensure() {
  IoResult<fs::path> result;
  result.value = Path();
  result.status = Files::CreateFolder(result.value);
  return result;
}

fs::path DataFolder::FullPath(std::string_view name) { return Path() / fs::path(name); }

fs::path DataFolder::DefaultPath(std::string_view appName) {
  // The XDG rules ignore a relative value.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base = (xdg && *xdg && fs::path(xdg).is_absolute()) ? fs::path(xdg)
                                                               : HomeFolder() / ".local" / "share";
  return base / fs::path(appName);
}

IoResult<std::unique_ptr<DataFolderLock>> DataFolderLock::Acquire(const fs::path& folder) {
  IoResult<std::unique_ptr<DataFolderLock>> result;
  result.status = Files::CreateFolder(folder);
  if (!result.status) return result;
  const fs::path file = folder / kFileName;
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.status = IoStatus::Error(IoCode::Failed, "cannot lock the data folder " + folder.string() + ": " +
                                                        std::strerror(errno));
    return result;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    result.status = IoStatus::Error(
        IoCode::Failed, error == EWOULDBLOCK ? "the data folder " + folder.string() + " is in use by another process"
                                             : "cannot lock the data folder " + folder.string() + ": " +
                                                   std::strerror(error));
    return result;
  }
  result.value.reset(new DataFolderLock(folder, fd));
  return result;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
