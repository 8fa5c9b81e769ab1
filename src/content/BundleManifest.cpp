/*
 * Turns manifest text into bundle descriptions and works out which file of a bundle the running
 * platform needs. Parse fills plain structs from JSON, and a standard exception thrown on the way
 * becomes an empty result with a reason. Lookups then go from a bundle name to its description, to
 * the entry for the normalized platform code, and on to a BundleId with file name and hash.
 * AssetBundleDescription holds similar facts in a map keyed by platform code; its platform folding
 * and file naming serve both classes.
 */
#include "src/content/BundleManifest.h"

#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Platform.h"
#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Log.h"

namespace XarvelGames::BundleLoader {
namespace {

// An absent or null key leaves the field untouched, so the struct's default stands. A value of the
// wrong kind makes get throw, which Parse turns into a failure.
template <class T>
void Read(const nlohmann::json& object, const char* key, T& field) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  field = it->get<T>();
}

// A number an int cannot hold is refused: converting it would be undefined
// (a huge number is read as a float) or wrap to another value.
void Read(const nlohmann::json& object, const char* key, int& field) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  if (it->is_number()) {
    const double value = it->get<double>();
    // Both int limits are exact as doubles, so 2147483647 passes and 2147483648 throws. A fraction
    // within range passes and loses its fractional part in the conversion below.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
      throw std::out_of_range(std::string("\"") + key + "\" is out of range");
  }
  field = it->get<int>();
}

}  // namespace

const BundleManifest::PlatformHash* BundleManifest::BundleDescrption::GetPlatformHash() const {
  return GetPlatformHash(LumoraGames::AssetBundle::AssetBundleDescription::NormalizedPlatform());
}

// Compares the code as given, and the first match wins. The overload above passes a normalized
// code: on platform 16 it searches for 13, so an entry listed under 16 is not found. The pointer
// refers into the hash vector and lasts only while that is unchanged.
const BundleManifest::PlatformHash* BundleManifest::BundleDescrption::GetPlatformHash(int platform) const {
  for (const PlatformHash& h : hash)
    if (h.platform == platform) return &h;
  return nullptr;
}

engine::Hash128 BundleManifest::BundleDescrption::Hash128() const {
  const PlatformHash* entry = GetPlatformHash();
  if (!entry) return {};
  if (auto parsed = engine::Hash128::Parse(entry->hash)) return *parsed;
  engine::Log::Error("Problem calculating hash " + entry->hash);
  return {};
}

BundleManifest::BundleId BundleManifest::BundleDescrption::GetBundleId() const {
  const PlatformHash* entry = GetPlatformHash();
  if (!entry) return {name, {}, {}};
  // A hash text that does not parse gives zero here, and the file name is then built from that
  // zero hash.
  const engine::Hash128 h = Hash128();
  return {name, LumoraGames::AssetBundle::AssetBundleDescription::BuildFileName(name, entry->platform, h), h};
}

const BundleManifest::BundleDescrption* BundleManifest::GetBundleDescription(std::string_view bundleName) const {
  for (const BundleDescrption& d : bundles)
    if (d.name == bundleName) return &d;
  return nullptr;
}

std::optional<BundleManifest> BundleManifest::Parse(std::string_view text, std::string* error) {
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) throw std::invalid_argument("a manifest is a JSON object");
    BundleManifest m;
    Read(json, "minAppVersion", m.minAppVersion);
    Read(json, "downloadMessage", m.downloadMessage);
    // A missing or null list is accepted and gives a manifest without bundles.
    if (auto it = json.find("bundles"); it != json.end() && !it->is_null()) {
      if (!it->is_array()) throw std::invalid_argument("\"bundles\" must be a list");
      for (const auto& b : *it) {
        if (!b.is_object()) throw std::invalid_argument("a bundle must be an object");
        BundleDescrption d;
        Read(b, "name", d.name);
        if (auto h = b.find("hash"); h != b.end() && !h->is_null()) {
          if (!h->is_array()) throw std::invalid_argument("\"hash\" must be a list");
          for (const auto& e : *h) {
            if (!e.is_object()) throw std::invalid_argument("a hash entry must be an object");
            PlatformHash ph;
            Read(e, "platform", ph.platform);
            Read(e, "hash", ph.hash);
            Read(e, "sha256", ph.sha256);
            d.hash.push_back(std::move(ph));
          }
        }
        Read(b, "dependencies", d.dependencies);
        m.bundles.push_back(std::move(d));
      }
    }
    return m;
  } catch (const std::exception& e) {
    // The reason is written only on failure, and the caller may pass null to ignore it.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace XarvelGames::BundleLoader

namespace LumoraGames::AssetBundle {

AssetBundleDescription::AssetBundleDescription(std::string name, std::map<int, engine::Hash128> hashes,
                                               std::set<std::string> dependencies)
    : _hashes(std::move(hashes)), _dependencies(std::move(dependencies)), Name_(std::move(name)) {}

// Folding twice is harmless, because the results 1, 2 and 13 map to themselves.
int AssetBundleDescription::NormalizePlatform(int platform) {
  switch (platform) {
    case 0:
    case 1: return 1;
    case 7: return 2;
    case 16: return 13;
    default: return platform;
  }
}

int AssetBundleDescription::NormalizedPlatform() { return NormalizePlatform(static_cast<int>(engine::RunningPlatform())); }

std::string AssetBundleDescription::BuildFileName(const std::string& bundleName, int platform,
                                                  const engine::Hash128& hash) {
  return engine::BundleWriter::FileName(bundleName, platform, hash);
}

std::optional<std::string> AssetBundleDescription::GetFileNameForPlatform(int platform) const {
  const int code = NormalizePlatform(platform);
  // The map must be keyed by normalized codes: a request for 16 looks under 13.
  auto it = _hashes.find(code);
  if (it == _hashes.end()) return std::nullopt;
  return BuildFileName(Name_, code, it->second);
}

std::optional<engine::Hash128> AssetBundleDescription::Hash() const {
  auto it = _hashes.find(NormalizedPlatform());
  if (it == _hashes.end()) return std::nullopt;
  return it->second;
}

std::string AssetBundleDescription::EmbeddedPath() const {
  return (engine::StreamingAssets::Path() / "EmbeddedAssetBundles" / Name_).string();
}

bool AssetBundleDescription::Equals(const AssetBundleDescription& other) const {
  return Name_ == other.Name_ && _hashes == other._hashes && _dependencies == other._dependencies;
}

// Dependencies are left out, which keeps the rule that equal descriptions hash equally. The mixing
// depends on order, hence the fixed list of codes; a platform without a hash adds nothing.
size_t AssetBundleDescription::GetHashCode() const {
  auto combine = [](size_t running, int code, const engine::Hash128& hash) {
    size_t h = running;
    h ^= std::hash<int>()(code) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<std::string>()(hash.ToString()) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  };
  size_t h = std::hash<std::string>()(Name_);
  for (int code : {0, 1, 2, 7, 8, 11, 13, 16, 17})  // the platform codes in declaration order
    if (auto it = _hashes.find(code); it != _hashes.end()) h = combine(h, code, it->second);
  return h;
}

}  // namespace LumoraGames::AssetBundle
