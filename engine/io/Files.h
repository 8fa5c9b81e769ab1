#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// Writes go to a temporary file in the same folder, are flushed to disk and
// then renamed over the target, and the folder itself is flushed, so after a
// crash or a failed write (full disk, quota, I/O error) the target holds
// either its old content or the new one, never a mix.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"
#include "engine/io/IoStatus.h"

namespace engine {

enum class FileAccess {
  Default,    // a new file gets the usual permissions; a replaced file keeps its own
  OwnerOnly,  // readable and writable by the owning user only (0600), e.g. login files
};

// When a write flushes the folder after its rename. The rename of a file
// over an existing one may, without the folder's flush, come undone in a
// power cut (the old content comes back, whole); a new name may vanish.
enum class FolderFlush {
  Always,
  // Only when the name is new: for a file whose content is also kept
  // durably elsewhere, from where a start brings it up to date.
  WhenNameIsNew,
  // Neither the folder nor the file itself: for a second copy of content
  // committed durably elsewhere in the same step, read only when that is
  // missing, and brought up to date from there by a start.
  Nothing,
};

class Files {
 public:
  static IoStatus WriteAtomic(const std::filesystem::path& path, ByteView data,
                              FileAccess access = FileAccess::Default, FolderFlush folder = FolderFlush::Always);
  static IoStatus WriteText(const std::filesystem::path& path, std::string_view text,
                            FileAccess access = FileAccess::Default);
  static IoStatus WriteBytes(const std::filesystem::path& path, ByteView bytes,
                             FileAccess access = FileAccess::Default);

  // NotFound when the file does not exist; Failed for folders and read errors.
  static IoResult<std::string> ReadText(const std::filesystem::path& path);
  static IoResult<Bytes> ReadBytes(const std::filesystem::path& path);

  // True for an existing regular file (or a link to one).
  static bool Exists(const std::filesystem::path& path);
  // NotFound when there was nothing to delete.
  static IoStatus Delete(const std::filesystem::path& path);

  // Renames the file to "<name>.<tag>-<UTC yyyymmdd-hhmmss>" (with "-2", "-3", ... when
  // taken) in the same folder and returns the new path. Used to keep unreadable data
  // for inspection instead of overwriting it.
  static IoResult<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                   std::string_view tag);

  // Creates the folder and any missing parents (new folders are 0700).
  static IoStatus CreateFolder(const std::filesystem::path& path);

  // The flushes to disk (of a file or a folder) the writes of this process
  // have made so far.
  static long FlushCount();

  // Deletes the temporary files that writes of other processes left in the
  // folder (".<name>.tmp.<pid>.<n>", from a write killed before its rename)
  // and returns how many went. Only for a folder this process holds
  // exclusively (DataFolderLock): a live writer's file would go too.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);
};

}  // namespace engine
