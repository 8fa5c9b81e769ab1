#pragma once
// The file interface every file the game keeps on the device goes through,
// and its local store.
//
// XaFileIO itself is a store that holds nothing. XaFileIOLocal keeps each
// file twice: as an entry of the key-value preferences store (the text
// itself, or the standard Base64 text of the bytes) and as a file of the same
// name in the data folder. Every write sets the preferences entry first (each
// write there is committed before it returns), then replaces the data-folder
// file crash-safely, also when the preferences store cannot be opened (the
// result is then that failure); every read prefers the preferences entry and falls back
// to the data-folder file only when the key is missing.
//
// A file is addressed by a plain name without folders ("player.bytes"); a
// name with a folder separator or a relative step is refused, so a name that
// arrives from outside cannot reach beyond the data folder.
//
// Operations never throw: writes return a status, reads return nothing when
// there is no such file or it cannot be read.
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"
#include "engine/io/IoStatus.h"

class XaFileIO {
 public:
  using ReadStream = std::unique_ptr<std::istream>;

  virtual ~XaFileIO() = default;

  // The process-wide local store, made on first read and kept.
  static XaFileIO* instance();

  virtual engine::IoStatus Write(const std::string& path, std::string_view text);
  virtual engine::IoStatus Write(const std::string& path, engine::ByteView bytes);
  virtual std::optional<std::string> ReadText(const std::string& path);
  virtual std::optional<engine::Bytes> Read(const std::string& path);
  virtual bool FileExists(const std::string& path);
  // A stream over the whole file from its start, or nullptr. The base wraps
  // whatever Read returns in an in-memory stream.
  virtual ReadStream FileReadStream(const std::string& path);
};

class XaFileIOLocal : public XaFileIO {
 public:
  engine::IoStatus Write(const std::string& path, std::string_view text) override;
  engine::IoStatus Write(const std::string& path, engine::ByteView bytes) override;
  std::optional<std::string> ReadText(const std::string& path) override;
  std::optional<engine::Bytes> Read(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  ReadStream FileReadStream(const std::string& path) override;

  // Write(path, bytes), with the preferences entry `key` set to `value` in
  // the same commit as the file's own entry (one flush for both, and neither
  // without the other). When both copies already hold the bytes, only `key`
  // is set; when the store cannot be opened, neither is, and the result is
  // that failure.
  engine::IoStatus WriteWithEntry(const std::string& path, engine::ByteView bytes, std::string_view key,
                                  std::string_view value);

  // The persistent data folder, and the folder, "/" and a name.
  static std::filesystem::path GetInternalPath();
  static std::filesystem::path FullPath(std::string_view name);

  // True for a plain file name: not empty, no folder separator, not "." or
  // "..", no control characters.
  static bool IsPlainName(std::string_view name);

  // Names whose data-folder copy is readable and writable by the owning
  // user only (the save and the login files). The preferences store is
  // owner-only as a whole.
  static void KeepPrivate(const std::string& name);
  static bool IsPrivate(const std::string& name);

  // Names whose copies each carry a checksum of their bytes (the save), so
  // that a damaged copy is told from a good one. The record's own bytes stay
  // as they are for every reader: the preferences copy's checksum is the
  // entry "<name>.sum", committed with it; the data-folder copy's is the
  // side file "<name>.sum", written just before it and holding the new
  // checksum and the one before (so a write cut short between the two still
  // leaves a file that matches), without a flush of its own.
  static void KeepChecked(const std::string& name);
  static bool IsChecked(const std::string& name);
  static std::string ChecksumName(const std::string& name) { return name + ".sum"; }

  enum class CopyCheck {
    Missing,    // no such copy
    Passes,     // its checksum matches
    Fails,      // its checksum does not match, or it cannot be read
    Unchecked,  // no checksum beside it (written before checksums were kept)
  };
  struct CheckedCopy {
    std::optional<engine::Bytes> bytes;  // present unless Missing (or unreadable)
    CopyCheck check = CopyCheck::Missing;
    std::string why;  // for the log: what the check found
  };
  CheckedCopy CheckPreferencesCopy(const std::string& path);
  CheckedCopy CheckDataFolderCopy(const std::string& path);

  // The two copies on their own, for recovering a file whose preferred copy
  // cannot be read.
  std::optional<std::string> ReadPreferencesEntry(const std::string& path);
  std::optional<engine::Bytes> ReadDataFolderFile(const std::string& path);

  // Keeps both copies of an unreadable file for inspection: the data-folder
  // file is renamed to "<name>.<tag>-<time>" and the preferences entry is
  // written to "<name>.preferences.<tag>-<time>" in the data folder. Returns
  // the first failure; nothing is deleted.
  engine::IoStatus MoveAside(const std::string& path, std::string_view tag);
  // Keeps only the preferences entry aside, as MoveAside does.
  engine::IoStatus KeepPreferencesEntryAside(const std::string& path, std::string_view tag);
  // Moves only the data-folder file aside, as MoveAside does.
  engine::IoStatus MoveDataFolderFileAside(const std::string& path, std::string_view tag);
};
