#pragma once
// The files the cloud sync keeps beside the synchronised saves, shared by
// both modes.
//
// - The last synced copy of a save: the bytes this device and the server
//   both held the last time they agreed, the common state a merge of two
//   changed copies counts from. It is a preferences entry ("<name>.synced",
//   owner-only like the whole store), so that a merged or taken-over save
//   and the common state it counts from land in one commit.
// - Backups of replaced files: owner-only data-folder files
//   "<name>.backup-<ticks><tag>", the newest kKeptBackups of each name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/Bytes.h"
#include "engine/io/IoStatus.h"

namespace cloud_files {

inline constexpr std::size_t kKeptBackups = 5;

// True when a name from the server may be written here: a plain file name
// of the sync list.
bool IsSynced(const std::vector<std::string>& listed, const std::string& name);

std::optional<engine::Bytes> LastSynced(const std::string& name);
engine::IoStatus SetLastSynced(const std::string& name, engine::ByteView bytes);
// The file and its last synced copy in one commit.
engine::IoStatus WriteWithLastSynced(const std::string& name, engine::ByteView bytes, engine::ByteView synced);

// Keeps `bytes` as a backup of `name` and prunes the oldest beyond
// kKeptBackups; the backup's name, or nothing when it cannot be written.
std::optional<std::string> KeepBackup(const std::string& name, engine::ByteView bytes, std::string_view tag = {});
// The backups of `name` in the data folder, oldest first.
std::vector<std::string> Backups(const std::string& name);

}  // namespace cloud_files
