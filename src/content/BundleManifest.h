#pragma once
// The content-bundle manifest "AssetBundleManifest.bmani" (UTF-8 JSON) and
// the bundle file names it leads to.
//
//   {"minAppVersion": 1, "downloadMessage": "",
//    "bundles": [{"name": "mainconfig",
//                 "hash": [{"platform": 13, "hash": "<32 hex>", "sha256": "<64 hex>"}],
//                 "dependencies": []}]}
//
// "sha256" is the checksum of the bundle file; a bundle is opened only when
// its file matches it. Keys the file lacks keep their defaults; other keys
// are ignored.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/Hash128.h"

namespace XarvelGames::BundleLoader {

class BundleManifest {
 public:
  struct PlatformHash {
    int platform = 0;
    std::string hash;
    std::string sha256;  // of the bundle file; empty when the manifest gives none
  };

  // Computed from a description, not read from the file.
  struct BundleId {
    std::string name;
    std::string uriName;  // the file name; empty without an entry for the platform
    engine::Hash128 hash;
  };

  class BundleDescrption {
   public:
    std::string name;
    std::vector<PlatformHash> hash;
    std::vector<std::string> dependencies;

    // The running platform's entry, or null.
    const PlatformHash* GetPlatformHash() const;
    const PlatformHash* GetPlatformHash(int platform) const;
    // The running platform's hash; zero without an entry, and zero (with
    // "Problem calculating hash <text>" logged) for a text that does not parse.
    engine::Hash128 Hash128() const;
    BundleId GetBundleId() const;
  };

  int minAppVersion = 0;
  std::string downloadMessage;
  std::vector<BundleDescrption> bundles;

  // The first description of that name, or null.
  const BundleDescrption* GetBundleDescription(std::string_view bundleName) const;

  // Nothing, with the reason, for text that is not a manifest (not JSON, or
  // a known key of the wrong kind).
  static std::optional<BundleManifest> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace XarvelGames::BundleLoader

namespace LumoraGames::AssetBundle {

// A bundle's name, its hash per platform and its dependencies, as the
// bundle build tool describes them.
class AssetBundleDescription {
 public:
  AssetBundleDescription() = default;
  AssetBundleDescription(std::string name, std::map<int, engine::Hash128> hashes, std::set<std::string> dependencies);

  const std::string& Name() const { return Name_; }
  const std::map<int, engine::Hash128>& Hashes() const { return _hashes; }
  const std::set<std::string>& Dependencies() const { return _dependencies; }

  // 0 and 1 give 1, 7 gives 2, 16 gives 13; other codes stay.
  static int NormalizePlatform(int platform);
  static int NormalizedPlatform();
  // "<name>_<platform name>_<hash>" with the bundle file suffix.
  static std::string BuildFileName(const std::string& bundleName, int platform, const engine::Hash128& hash);

  std::optional<std::string> FileName() const { return GetFileNameForPlatform(NormalizedPlatform()); }
  std::optional<std::string> GetFileNameForPlatform(int platform) const;
  std::optional<engine::Hash128> Hash() const;
  std::string EmbeddedPath() const;

  bool Equals(const AssetBundleDescription& other) const;
  friend bool operator==(const AssetBundleDescription& a, const AssetBundleDescription& b) { return a.Equals(b); }
  size_t GetHashCode() const;
  std::string ToString() const { return "{ Name = " + Name_ + " }"; }

 private:
  std::map<int, engine::Hash128> _hashes;
  std::set<std::string> _dependencies;
  std::string Name_;
};

}  // namespace LumoraGames::AssetBundle
