#include "src/profile/XaFileIO.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <span>
#include <vector>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"

using engine::IoCode;
using engine::IoStatus;

namespace {

// The player's save, the process-wide login file, the install ids and the
// backend's stored player id (the player's credential there) are private
// from the start, whoever writes them first (the settings, a login object or
// a cloud restore), like their copies in the preferences store; other login
// files are added by their login objects.
std::set<std::string>& PrivateNames() {
  static std::set<std::string> names = {"player.bytes", "l.byte", "xauid.txt", "xauid_private.txt",
                                        "backendStorage.bytes"};
  return names;
}

std::set<std::string>& CheckedNames() {
  static std::set<std::string> names = {"player.bytes"};
  return names;
}

std::string Checksum(engine::ByteView bytes) { return engine::Sha256Hex(engine::AsText(bytes)); }

// The checksums the side file accepts, newest first.
std::vector<std::string> SideFileSums(const std::string& path) {
  std::vector<std::string> sums;
  engine::IoResult<std::string> side = engine::Files::ReadText(XaFileIOLocal::FullPath(XaFileIOLocal::ChecksumName(path)));
  if (!side) return sums;
  std::istringstream lines(side.value);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) sums.push_back(line);
  return sums;
}

IoStatus RefuseName(const std::string& path) {
  return IoStatus::Error(IoCode::Failed, "not a plain file name: \"" + path.substr(0, 64) + "\"");
}

engine::FileAccess AccessFor(const std::string& path) {
  return XaFileIOLocal::IsPrivate(path) ? engine::FileAccess::OwnerOnly : engine::FileAccess::Default;
}

// The preferences entry, or nothing when the key is missing (or the store
// cannot be opened, in which case the data folder is all there is).
std::optional<std::string> PreferencesEntry(const std::string& path) {
  engine::PreferencesStore* store = engine::Preferences::Store();
  if (store == nullptr) return std::nullopt;
  return store->FindString(path);
}

std::optional<engine::Bytes> DecodeEntry(const std::string& path, const std::string& entry) {
  std::string error;
  std::optional<engine::Bytes> bytes = engine::Base64Decode(entry, &error);
  if (!bytes) engine::Log::Info("PROBLEM WITH LOADING " + path + " " + error);
  return bytes;
}

IoStatus WriteDataFolderCopy(const std::string& path, engine::ByteView bytes, engine::FileAccess access,
                             engine::FolderFlush flush = engine::FolderFlush::Always) {
  engine::IoResult<std::filesystem::path> folder = engine::DataFolder::Ensure();
  if (!folder) return folder.status;
  return engine::Files::WriteAtomic(XaFileIOLocal::FullPath(path), bytes, access, flush);
}

}  // namespace

// ---------------------------------------------------------------- XaFileIO

XaFileIO* XaFileIO::instance() {
  static XaFileIOLocal local;
  return &local;
}

IoStatus XaFileIO::Write(const std::string&, std::string_view) { return IoStatus::Ok(); }
IoStatus XaFileIO::Write(const std::string&, engine::ByteView) { return IoStatus::Ok(); }
std::optional<std::string> XaFileIO::ReadText(const std::string&) { return std::nullopt; }
std::optional<engine::Bytes> XaFileIO::Read(const std::string&) { return std::nullopt; }
bool XaFileIO::FileExists(const std::string&) { return false; }

XaFileIO::ReadStream XaFileIO::FileReadStream(const std::string& path) {
  std::optional<engine::Bytes> bytes = Read(path);
  if (!bytes) return nullptr;
  return std::make_unique<std::istringstream>(engine::ToText(*bytes), std::ios::in | std::ios::binary);
}

// ---------------------------------------------------------------- XaFileIOLocal

std::filesystem::path XaFileIOLocal::GetInternalPath() { return engine::DataFolder::Path(); }

std::filesystem::path XaFileIOLocal::FullPath(std::string_view name) { return engine::DataFolder::FullPath(name); }

bool XaFileIOLocal::IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

void XaFileIOLocal::KeepPrivate(const std::string& name) { PrivateNames().insert(name); }

void XaFileIOLocal::KeepChecked(const std::string& name) { CheckedNames().insert(name); }

bool XaFileIOLocal::IsChecked(const std::string& name) { return CheckedNames().count(name) > 0; }

bool XaFileIOLocal::IsPrivate(const std::string& name) { return PrivateNames().count(name) > 0; }

namespace {

// Both copies already hold exactly this (and the file has the access it
// must have): writing them again would only cost disk flushes.
bool BothCopiesHold(engine::PreferencesStore& store, const std::string& path, std::string_view entry,
                    engine::ByteView bytes, engine::FileAccess access) {
  const std::optional<std::string> stored = store.FindString(path);
  if (!stored || *stored != entry) return false;
  const std::filesystem::path file = XaFileIOLocal::FullPath(path);
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) != bytes.size())
    return false;
  if (access == engine::FileAccess::OwnerOnly && (info.st_mode & 07777) != 0600) return false;
  engine::IoResult<engine::Bytes> held = engine::Files::ReadBytes(file);
  if (!held || engine::AsText(engine::ByteView(held.value)) != engine::AsText(bytes)) return false;
  if (!XaFileIOLocal::IsChecked(path)) return true;
  const std::string sum = Checksum(bytes);
  const std::vector<std::string> side = SideFileSums(path);
  return store.FindString(XaFileIOLocal::ChecksumName(path)) == sum && !side.empty() && side.front() == sum;
}

// The data-folder copy's checksum goes first, with the one the file matches
// until it is replaced: a write cut short between the two leaves a pair that
// still agrees. Not flushed while the store holds the preferences copy and
// its checksum durably: a side file a power cut leaves stale only fails the
// copy it checks, which the next start brings up to date from there.
IoStatus WriteSideFile(const std::string& path, engine::ByteView bytes, engine::FolderFlush flush) {
  const std::string sum = Checksum(bytes);
  std::string text = sum + "\n";
  const std::vector<std::string> before = SideFileSums(path);
  if (!before.empty() && before.front() != sum) text += before.front() + "\n";
  return WriteDataFolderCopy(XaFileIOLocal::ChecksumName(path), engine::AsBytes(text), AccessFor(path), flush);
}

IoStatus WriteDataFolderCopies(const std::string& path, engine::ByteView bytes, engine::FileAccess access,
                               engine::FolderFlush flush) {
  if (XaFileIOLocal::IsChecked(path)) {
    // Flushed like the copy it checks: without the store, that copy is the durable one.
    if (IoStatus side = WriteSideFile(path, bytes, flush); !side) return side;
  }
  return WriteDataFolderCopy(path, bytes, access, flush);
}

// A preferences store that cannot be opened must not cost the data-folder
// copy too: reads then see that copy alone, so it is kept current (the write
// still reports the store's failure). A store that is open but refuses the
// write keeps both old copies, which still agree. The store's entry is the
// copy reads prefer and is durable once set (its commit is the write's one
// flush to disk), so the data-folder copy is written without flushes: a copy
// a power cut undoes or cuts short is not read while the entry stands (the
// save's is brought up to date from it at the next start).
IoStatus WriteBoth(const std::string& path, std::string_view entry, engine::ByteView bytes,
                   const engine::PreferencesStore::Entry* alongside = nullptr) {
  IoStatus unavailable;
  engine::PreferencesStore* store = engine::Preferences::Store(&unavailable);
  const engine::FileAccess access = AccessFor(path);
  if (store == nullptr) {
    const IoStatus file = WriteDataFolderCopies(path, bytes, access, engine::FolderFlush::Always);
    return file ? unavailable : file;
  }
  if (BothCopiesHold(*store, path, entry, bytes, access))
    return alongside != nullptr ? store->SetString(alongside->first, alongside->second) : IoStatus::Ok();
  // An entry that goes with this file's (and its checksum) is committed with it.
  using Entry = engine::PreferencesStore::Entry;
  std::vector<Entry> entries = {{path, entry}};
  const std::string sumName = XaFileIOLocal::ChecksumName(path);
  const std::string sum = XaFileIOLocal::IsChecked(path) ? Checksum(bytes) : std::string();
  if (XaFileIOLocal::IsChecked(path)) entries.emplace_back(sumName, sum);
  if (alongside != nullptr) entries.push_back(*alongside);
  if (IoStatus set = store->SetStrings(entries); !set) return set;
  return WriteDataFolderCopies(path, bytes, access, engine::FolderFlush::Nothing);
}

}  // namespace

IoStatus XaFileIOLocal::Write(const std::string& path, std::string_view text) {
  if (!IsPlainName(path)) return RefuseName(path);
  return WriteBoth(path, text, engine::AsBytes(text));
}

IoStatus XaFileIOLocal::Write(const std::string& path, engine::ByteView bytes) {
  if (!IsPlainName(path)) return RefuseName(path);
  return WriteBoth(path, engine::Base64Encode(bytes), bytes);
}

IoStatus XaFileIOLocal::WriteWithEntry(const std::string& path, engine::ByteView bytes, std::string_view key,
                                       std::string_view value) {
  if (!IsPlainName(path)) return RefuseName(path);
  const engine::PreferencesStore::Entry alongside{key, value};
  return WriteBoth(path, engine::Base64Encode(bytes), bytes, &alongside);
}

std::optional<std::string> XaFileIOLocal::ReadText(const std::string& path) {
  if (!IsPlainName(path)) return std::nullopt;
  if (std::optional<std::string> entry = PreferencesEntry(path)) return entry;
  engine::IoResult<std::string> file = engine::Files::ReadText(FullPath(path));
  if (!file) return std::nullopt;
  return std::move(file.value);
}

std::optional<engine::Bytes> XaFileIOLocal::Read(const std::string& path) {
  if (!IsPlainName(path)) return std::nullopt;
  if (std::optional<std::string> entry = PreferencesEntry(path)) return DecodeEntry(path, *entry);
  return ReadDataFolderFile(path);
}

bool XaFileIOLocal::FileExists(const std::string& path) {
  if (!IsPlainName(path)) return false;
  if (engine::Preferences::HasKey(path)) return true;
  return engine::Files::Exists(FullPath(path));
}

XaFileIO::ReadStream XaFileIOLocal::FileReadStream(const std::string& path) {
  if (!IsPlainName(path)) return nullptr;
  if (std::optional<std::string> entry = PreferencesEntry(path)) {
    std::optional<engine::Bytes> bytes = DecodeEntry(path, *entry);
    if (!bytes) return nullptr;
    return std::make_unique<std::istringstream>(engine::ToText(*bytes), std::ios::in | std::ios::binary);
  }
  auto file = std::make_unique<std::ifstream>(FullPath(path), std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

std::optional<std::string> XaFileIOLocal::ReadPreferencesEntry(const std::string& path) {
  if (!IsPlainName(path)) return std::nullopt;
  return PreferencesEntry(path);
}

std::optional<engine::Bytes> XaFileIOLocal::ReadDataFolderFile(const std::string& path) {
  if (!IsPlainName(path)) return std::nullopt;
  engine::IoResult<engine::Bytes> file = engine::Files::ReadBytes(FullPath(path));
  if (!file) {
    if (file.status.code != IoCode::NotFound) engine::Log::Warning(file.status.message);
    return std::nullopt;
  }
  return std::move(file.value);
}

namespace {

// A read copy against the checksums it may match (none: written before
// checksums were kept).
void Judge(XaFileIOLocal::CheckedCopy& copy, const std::vector<std::string>& sums) {
  using Check = XaFileIOLocal::CopyCheck;
  if (sums.empty()) {
    copy.check = Check::Unchecked;
    copy.why = "it has no checksum";
  } else if (std::find(sums.begin(), sums.end(), Checksum(engine::ByteView(*copy.bytes))) != sums.end()) {
    copy.check = Check::Passes;
    copy.why = "its checksum matches";
  } else {
    copy.check = Check::Fails;
    copy.why = "its checksum does not match";
  }
}

}  // namespace

XaFileIOLocal::CheckedCopy XaFileIOLocal::CheckPreferencesCopy(const std::string& path) {
  CheckedCopy copy;
  if (!IsPlainName(path)) return copy;
  const std::optional<std::string> entry = PreferencesEntry(path);
  if (!entry) return copy;
  std::string error;
  copy.bytes = engine::Base64Decode(*entry, &error);
  if (!copy.bytes) {
    copy.check = CopyCheck::Fails;
    copy.why = "it is not Base64 (" + error + ")";
    return copy;
  }
  const std::optional<std::string> sum = PreferencesEntry(ChecksumName(path));
  Judge(copy, sum ? std::vector<std::string>{*sum} : std::vector<std::string>{});
  return copy;
}

XaFileIOLocal::CheckedCopy XaFileIOLocal::CheckDataFolderCopy(const std::string& path) {
  CheckedCopy copy;
  if (!IsPlainName(path)) return copy;
  engine::IoResult<engine::Bytes> file = engine::Files::ReadBytes(FullPath(path));
  if (!file) {
    if (file.status.code == IoCode::NotFound) return copy;
    copy.check = CopyCheck::Fails;
    copy.why = "it cannot be read (" + file.status.message + ")";
    return copy;
  }
  copy.bytes = std::move(file.value);
  Judge(copy, SideFileSums(path));
  return copy;
}

IoStatus XaFileIOLocal::MoveDataFolderFileAside(const std::string& path, std::string_view tag) {
  if (!IsPlainName(path)) return RefuseName(path);
  if (!engine::Files::Exists(FullPath(path))) return IoStatus::Ok();
  engine::IoResult<std::filesystem::path> moved = engine::Files::MoveAside(FullPath(path), tag);
  return moved ? IoStatus::Ok() : moved.status;
}

IoStatus XaFileIOLocal::MoveAside(const std::string& path, std::string_view tag) {
  if (!IsPlainName(path)) return RefuseName(path);
  IoStatus result = MoveDataFolderFileAside(path, tag);
  if (IoStatus kept = KeepPreferencesEntryAside(path, tag); !kept && result) result = kept;
  return result;
}

IoStatus XaFileIOLocal::KeepPreferencesEntryAside(const std::string& path, std::string_view tag) {
  if (!IsPlainName(path)) return RefuseName(path);
  std::optional<std::string> entry = PreferencesEntry(path);
  if (!entry) return IoStatus::Ok();
  // Backups hold player data: owner-only whatever the file was.
  const std::string copyName = path + ".preferences";
  IoStatus written = WriteDataFolderCopy(copyName, engine::AsBytes(*entry), engine::FileAccess::OwnerOnly);
  if (!written) return written;
  engine::IoResult<std::filesystem::path> moved = engine::Files::MoveAside(FullPath(copyName), tag);
  return moved ? IoStatus::Ok() : moved.status;
}
