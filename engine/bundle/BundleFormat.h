#pragma once
// The content-bundle file: a zip archive of named assets (docs/CONTENT.md).
//
//   bundle.json              the index: {"format": "bocce-bundle", "version": 1,
//                            "name": "<bundle>", "assets": [{"name", "kind", "file"}]}
//   <path>.json              a JSON document (settings asset, catalogue)
//   <path>.prefab            an object template in the scene-file format
//   <path>.scene             a scene in the scene-file format
//   <path>.<other>           bytes (height maps: ".heights")
//
// An asset's name is its file path without the last extension. Bundle
// files are named "<name>_<platform>_<hash>.bundle".
#include <string>
#include <string_view>

namespace engine::bundle_format {

inline constexpr std::string_view kIndexEntry = "bundle.json";
inline constexpr std::string_view kFormat = "bocce-bundle";
inline constexpr int kVersion = 1;
inline constexpr std::string_view kFileSuffix = ".bundle";
// Largest asset a bundle may hold once unpacked.
inline constexpr unsigned long long kMaxAssetSize = 256ull * 1024 * 1024;

enum class AssetKind { Json, Prefab, Scene, Bytes };

const char* KindName(AssetKind kind);
AssetKind KindForFile(std::string_view file);
// The asset name of a file: the path without its last extension.
std::string AssetNameForFile(std::string_view file);
// A bundle name that is safe in a file name and an address: 1 to 100 of
// A-Z a-z 0-9 _ - ., not starting with ".".
bool IsValidBundleName(std::string_view name);
// A relative path of such segments joined by "/".
bool IsValidAssetFile(std::string_view file);

}  // namespace engine::bundle_format
