#pragma once
// The files the cloud sync keeps beside the synchronised saves, shared by
// both modes.
//
// - The last synced copy of a save: the bytes this device and the server
//   both held the last time they agreed, the common state a merge of two
//   changed copies counts from. It is a preferences entry ("<name>.synced",
//   owner-only like the whole store), so that a merged or taken-over save
//   and the common state it counts from land in one commit.
// - The copy of a save last sent and not yet confirmed ("<name>.sent", with
//   the GUID it went out under): when another device merged that upload,
//   it is the common state (its reply was lost, so nothing else says so).
// - The snapshots the accepted server snapshot holds ("snapshot.holds",
//   with that snapshot's GUID), named again by the next upload.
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

// The sent copy, only when it went out under `guid`.
std::optional<engine::Bytes> Sent(const std::string& name, const std::string& guid);
engine::IoStatus SetSent(const std::string& name, const std::string& guid, engine::ByteView bytes);

// What the snapshot `guid` holds (empty when not kept for that one).
std::string Holds(const std::string& guid);
engine::IoStatus SetHolds(const std::string& guid, const std::string& holds);

// Keeps `bytes` as a backup of `name` and prunes the oldest beyond
// kKeptBackups; the backup's name, or nothing when it cannot be written.
std::optional<std::string> KeepBackup(const std::string& name, engine::ByteView bytes, std::string_view tag = {});
// The backups of `name` in the data folder, oldest first.
std::vector<std::string> Backups(const std::string& name);

}  // namespace cloud_files
