#include "src/cloudsync/SyncFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "src/profile/XaFileIO.h"

namespace cloud_files {

namespace {

std::string SyncedKey(const std::string& name) { return name + ".synced"; }
std::string SentKey(const std::string& name) { return name + ".sent"; }
std::string BackupPrefix(const std::string& name) { return name + ".backup-"; }

// The order of a backup name: its ticks, then its number within them.
std::tuple<long long, long long> BackupOrder(const std::string& prefix, const std::string& file) {
  long long ticks = 0, n = 0;
  std::size_t i = prefix.size();
  while (i < file.size() && file[i] >= '0' && file[i] <= '9' && ticks < (1LL << 58)) ticks = ticks * 10 + (file[i++] - '0');
  if (i < file.size() && file[i] == '.')
    for (++i; i < file.size() && file[i] >= '0' && file[i] <= '9' && n < (1LL << 58); ++i) n = n * 10 + (file[i] - '0');
  return {ticks, n};
}

}  // namespace

bool IsSynced(const std::vector<std::string>& listed, const std::string& name) {
  return XaFileIOLocal::IsPlainName(name) && std::find(listed.begin(), listed.end(), name) != listed.end();
}

std::optional<engine::Bytes> LastSynced(const std::string& name) {
  engine::PreferencesStore* store = engine::Preferences::Store();
  std::optional<std::string> text = store ? store->FindString(SyncedKey(name)) : std::nullopt;
  if (!text) return std::nullopt;
  return engine::Base64Decode(*text);
}

engine::IoStatus SetLastSynced(const std::string& name, engine::ByteView bytes) {
  engine::IoStatus unavailable;
  engine::PreferencesStore* store = engine::Preferences::Store(&unavailable);
  if (store == nullptr) return unavailable;
  return store->SetString(SyncedKey(name), engine::Base64Encode(bytes));
}

engine::IoStatus WriteWithLastSynced(const std::string& name, engine::ByteView bytes, engine::ByteView synced) {
  auto* local = static_cast<XaFileIOLocal*>(XaFileIO::instance());
  return local->WriteWithEntry(name, bytes, SyncedKey(name), engine::Base64Encode(synced));
}

namespace {

// "<tag>\n<value>": a value and what it belongs to in one entry, so that
// a kill between two writes never pairs a value with the wrong one.
std::optional<std::string> Tagged(const std::string& key, const std::string& tag) {
  engine::PreferencesStore* store = engine::Preferences::Store();
  std::optional<std::string> text = store ? store->FindString(key) : std::nullopt;
  const std::size_t end = text ? text->find('\n') : std::string::npos;
  if (tag.empty() || end == std::string::npos || std::string_view(*text).substr(0, end) != tag) return std::nullopt;
  return text->substr(end + 1);
}

engine::IoStatus SetTagged(const std::string& key, const std::string& tag, std::string_view value) {
  engine::IoStatus unavailable;
  engine::PreferencesStore* store = engine::Preferences::Store(&unavailable);
  if (store == nullptr) return unavailable;
  return store->SetString(key, tag + "\n" + std::string(value));
}

}  // namespace

std::optional<engine::Bytes> Sent(const std::string& name, const std::string& guid) {
  std::optional<std::string> text = Tagged(SentKey(name), guid);
  return text ? engine::Base64Decode(*text) : std::nullopt;
}

engine::IoStatus SetSent(const std::string& name, const std::string& guid, engine::ByteView bytes) {
  return SetTagged(SentKey(name), guid, engine::Base64Encode(bytes));
}

std::string Holds(const std::string& guid) { return Tagged("snapshot.holds", guid).value_or(""); }

engine::IoStatus SetHolds(const std::string& guid, const std::string& holds) {
  return SetTagged("snapshot.holds", guid, holds);
}

std::vector<std::string> Backups(const std::string& name) {
  const std::string prefix = BackupPrefix(name);
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(engine::DataFolder::Path(), error)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) == 0 && file.size() > prefix.size() && file[prefix.size()] >= '0' &&
        file[prefix.size()] <= '9')
      found.push_back(file);
  }
  std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
    return BackupOrder(prefix, a) < BackupOrder(prefix, b);
  });
  return found;
}

std::optional<std::string> KeepBackup(const std::string& name, engine::ByteView bytes, std::string_view tag) {
  if (!XaFileIOLocal::IsPlainName(name)) return std::nullopt;
  const std::string stamp = BackupPrefix(name) + std::to_string(engine::Clock::UtcNowTicks());
  std::string backup = stamp + std::string(tag);
  for (int n = 2; std::filesystem::exists(XaFileIOLocal::FullPath(backup)); ++n)
    backup = stamp + "." + std::to_string(n) + std::string(tag);
  if (engine::IoStatus written = engine::Files::WriteAtomic(XaFileIOLocal::FullPath(backup), bytes,
                                                            engine::FileAccess::OwnerOnly);
      !written) {
    engine::Log::Error("Cannot keep a backup of " + name + ": " + written.message);
    return std::nullopt;
  }
  std::vector<std::string> all = Backups(name);
  for (std::size_t i = 0; i + kKeptBackups < all.size(); ++i) {
    std::error_code error;
    std::filesystem::remove(XaFileIOLocal::FullPath(all[i]), error);
    // Backups of earlier versions were kept in the preferences store too.
    if (engine::Preferences::HasKey(all[i])) (void)engine::Preferences::DeleteKey(all[i]);
  }
  return backup;
}

}  // namespace cloud_files
