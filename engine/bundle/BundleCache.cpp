/*
 * Maps a bundle name and version hash to one file in the data folder, and reads, writes, lists and
 * deletes those files. The calls that take a hash get their path from PathFor, so a refused name
 * stops there before the disk is touched. CachedVersions lists a whole folder instead and makes
 * the same name check itself. Nothing is remembered between calls, so the files themselves are the
 * only state.
 */
#include "engine/bundle/BundleCache.h"

#include <algorithm>

#include "engine/bundle/BundleFormat.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

constexpr const char* kFolder = "AssetBundleCache";
constexpr const char* kSuffix = ".bundle";

}  // namespace

std::filesystem::path BundleCache::Folder() { return DataFolder::Path() / kFolder; }

std::optional<std::filesystem::path> BundleCache::PathFor(const std::string& name, const Hash128& hash) {
  if (!bundle_format::IsValidBundleName(name)) return std::nullopt;
  return Folder() / name / (hash.ToString() + kSuffix);
}

bool BundleCache::IsCached(const std::string& name, const Hash128& hash) {
  auto path = PathFor(name, hash);
  return path && Files::Exists(*path);
}

std::optional<Bytes> BundleCache::Read(const std::string& name, const Hash128& hash) {
  auto path = PathFor(name, hash);
  if (!path) return std::nullopt;
  IoResult<Bytes> r = Files::ReadBytes(*path);
  // A missing file and an unreadable one look the same to the caller, which can treat both as not
  // cached.
  if (!r) return std::nullopt;
  return std::move(r.value);
}

IoStatus BundleCache::Write(const std::string& name, const Hash128& hash, ByteView bytes) {
  auto path = PathFor(name, hash);
  if (!path) return IoStatus::Error(IoCode::Failed, "'" + name + "' is not a bundle name the cache accepts");
  // The name's folder may not exist before its first version is stored.
  if (IoStatus s = Files::CreateFolder(path->parent_path()); !s) return s;
  return Files::WriteAtomic(*path, bytes);
}

void BundleCache::Remove(const std::string& name, const Hash128& hash) {
  // A copy that cannot be removed is replaced when the next copy of the same
  // version is written to the same place.
  if (auto path = PathFor(name, hash)) (void)Files::Delete(*path);
}

std::vector<Hash128> BundleCache::CachedVersions(const std::string& name) {
  std::vector<Hash128> out;
  if (!bundle_format::IsValidBundleName(name)) return out;
  // With an error code a missing folder gives an empty range instead of an exception, so an
  // uncached name yields an empty list.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder() / name, ec)) {
    const std::filesystem::path p = entry.path();
    if (p.extension() != kSuffix) continue;
    // Files whose stem is not exactly 32 hexadecimal digits are skipped.
    if (auto h = Hash128::Parse(p.stem().string())) out.push_back(*h);
  }
  std::sort(out.begin(), out.end());
  return out;
}

int BundleCache::ClearOtherCachedVersions(const std::string& name, const Hash128& keep) {
  int removed = 0;
  // The list is complete before the first removal, so no folder is changed while it is being
  // iterated.
  for (const Hash128& h : CachedVersions(name))
    if (h != keep) {
      Remove(name, h);
      ++removed;
    }
  return removed;
}

}  // namespace engine
