#pragma once
// The download cache of content bundles in the data folder, one file per
// bundle name and version hash:
//   <data folder>/AssetBundleCache/<name>/<hash>.bundle
// Only names that BundleFormat accepts are cached (a name from a manifest
// never reaches outside the cache folder).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/Hash128.h"
#include "engine/crypto/Bytes.h"
#include "engine/io/IoStatus.h"

namespace engine {

class BundleCache {
 public:
  static std::filesystem::path Folder();
  // Nothing for a name the cache does not accept.
  static std::optional<std::filesystem::path> PathFor(const std::string& name, const Hash128& hash);
  static bool IsCached(const std::string& name, const Hash128& hash);
  static std::optional<Bytes> Read(const std::string& name, const Hash128& hash);
  // Written whole or not at all.
  static IoStatus Write(const std::string& name, const Hash128& hash, ByteView bytes);
  static void Remove(const std::string& name, const Hash128& hash);
  // The versions cached for a name, in hash order.
  static std::vector<Hash128> CachedVersions(const std::string& name);
  // Removes every cached version of the name except `keep`; returns how
  // many went.
  static int ClearOtherCachedVersions(const std::string& name, const Hash128& keep);
};

}  // namespace engine
