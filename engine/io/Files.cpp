#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::system_category().message(error); }

IoStatus Fail(IoCode code, std::string_view what, const fs::path& path, int error) {
  return IoStatus::Error(code, std::string(what) + " " + path.string() + ": " + ErrnoText(error));
}

// Closes on scope exit unless released.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::atomic<long> flushes{0};

int Flush(int fd) {
  flushes.fetch_add(1, std::memory_order_relaxed);
  return ::fsync(fd);
}

constexpr std::string_view kTempMark = ".tmp.";

// A name TempNameFor makes: ".<name>.tmp.<pid>.<n>"; gives the pid.
std::optional<long> TempFilePid(const std::string& name) {
  const std::size_t mark = name.rfind(kTempMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return std::nullopt;
  const std::string rest = name.substr(mark + kTempMark.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (i != dot && (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
  return std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
}

fs::path TempNameFor(const fs::path& folder, const fs::path& name) {
  static std::atomic<unsigned> counter{0};
  return folder / ("." + name.string() + ".tmp." + std::to_string(::getpid()) + "." +
                   std::to_string(counter.fetch_add(1)));
}

template <typename Buffer>
IoResult<Buffer> ReadWhole(const fs::path& path) {
  IoResult<Buffer> result;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    result.status = Fail(error == ENOENT ? IoCode::NotFound : IoCode::Failed, "cannot open", path, error);
    return result;
  }
  Fd file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.status = Fail(IoCode::Failed, "cannot inspect", path, errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.status = IoStatus::Error(IoCode::Failed, "not a regular file: " + path.string());
    return result;
  }
  result.value.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = Fail(IoCode::Failed, "cannot read", path, errno);
      result.value.clear();
      return result;
    }
    if (n == 0) break;
    result.value.insert(result.value.end(), chunk, chunk + n);
  }
  return result;
}

}  // namespace

IoStatus Files::WriteAtomic(const fs::path& path, ByteView data, FileAccess access, FolderFlush folderFlush) {
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") {
    return IoStatus::Error(IoCode::Failed, "not a file path: " + path.string());
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

  mode_t mode = 0666;  // narrowed by the umask at creation
  bool setMode = false;
  struct stat existing {};
  const bool replaces = ::lstat(path.c_str(), &existing) == 0;
  if (access == FileAccess::OwnerOnly) {
    mode = 0600;
    setMode = true;
  } else if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
    setMode = true;
  }

  const fs::path temp = TempNameFor(folder, name);
  int fd;
  do {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, setMode ? 0600 : mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    return Fail(error == ENOENT ? IoCode::NotFound : IoCode::Failed, "cannot write", path, error);
  }
  Fd file(fd);
  auto abandon = [&](std::string_view what, int error) {
    if (file.get() >= 0) file.Close();
    ::unlink(temp.c_str());
    return Fail(IoCode::Failed, what, path, error);
  };

  if (setMode && ::fchmod(fd, mode) != 0) return abandon("cannot set permissions of", errno);
  int error = 0;
  if (!WriteAll(fd, data.data(), data.size(), error)) return abandon("cannot write", error);
  if (folderFlush != FolderFlush::Nothing && Flush(fd) != 0) return abandon("cannot flush", errno);
  if (file.Close() != 0) return abandon("cannot close", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace", errno);

  // The rename is durable only once the folder is flushed. The new content is
  // already in place, so a failure here is worth a warning, not an error.
  if (folderFlush == FolderFlush::Nothing || (folderFlush == FolderFlush::WhenNameIsNew && replaces))
    return IoStatus::Ok();
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || Flush(dirFd) != 0) {
    Log::Warning("cannot flush folder " + folder.string() + ": " + ErrnoText(errno));
  }
  if (dirFd >= 0) ::close(dirFd);
  return IoStatus::Ok();
}

long Files::FlushCount() { return flushes.load(std::memory_order_relaxed); }

IoStatus Files::WriteText(const fs::path& path, std::string_view text, FileAccess access) {
  return WriteAtomic(path, AsBytes(text), access);
}

IoStatus Files::WriteBytes(const fs::path& path, ByteView bytes, FileAccess access) {
  return WriteAtomic(path, bytes, access);
}

IoResult<std::string> Files::ReadText(const fs::path& path) { return ReadWhole<std::string>(path); }

IoResult<Bytes> Files::ReadBytes(const fs::path& path) { return ReadWhole<Bytes>(path); }

bool Files::Exists(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

IoStatus Files::Delete(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) {
    const int error = errno;
    return Fail(error == ENOENT ? IoCode::NotFound : IoCode::Failed, "cannot delete", path, error);
  }
  return IoStatus::Ok();
}

IoResult<fs::path> Files::MoveAside(const fs::path& path, std::string_view tag) {
  IoResult<fs::path> result;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    const int error = errno;
    result.status = Fail(error == ENOENT ? IoCode::NotFound : IoCode::Failed, "cannot move aside", path, error);
    return result;
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path.filename().string() + "." + std::string(tag) + "-" + stamp;
  for (int attempt = 1; attempt < 1000; ++attempt) {
    fs::path target = path.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    // Never replaces a file already there, unlike a plain rename.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      result.value = std::move(target);
      return result;
    }
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without that rename: link and unlink do the same.
      if (::link(path.c_str(), target.c_str()) == 0) {
        if (::unlink(path.c_str()) != 0) {
          const int error = errno;
          ::unlink(target.c_str());
          result.status = Fail(IoCode::Failed, "cannot move aside", path, error);
          return result;
        }
        result.value = std::move(target);
        return result;
      }
    }
    if (errno != EEXIST) {
      result.status = Fail(IoCode::Failed, "cannot move aside", path, errno);
      return result;
    }
  }
  result.status = IoStatus::Error(IoCode::Failed, "cannot move aside " + path.string() + ": no free name");
  return result;
}

IoStatus Files::CreateFolder(const fs::path& path) {
  if (path.empty()) return IoStatus::Error(IoCode::Failed, "cannot create a folder without a path");
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return IoStatus::Ok();
    return IoStatus::Error(IoCode::Failed, "cannot create folder " + path.string() + ": a file is in the way");
  }
  if (path.has_parent_path() && path.parent_path() != path) {
    IoStatus parent = CreateFolder(path.parent_path());
    if (!parent) return parent;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return Fail(IoCode::Failed, "cannot create folder", path, errno);
  }
  return IoStatus::Ok();
}

int Files::RemoveStaleTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<long> pid = TempFilePid(it->path().filename().string());
    if (!pid || *pid == ::getpid()) continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) {
      ++removed;
    } else {
      Log::Warning("cannot remove the stale temporary file " + it->path().string() + ": " + ErrnoText(errno));
    }
  }
  return removed;
}

}  // namespace engine
