/*
 * Holds the naming rules for bundles and the assets in them, as functions without state. A file's
 * extension decides its kind, and its path without that extension becomes the asset name. Asset
 * paths are checked segment by segment with the bundle name rule.
 */
#include "engine/bundle/BundleFormat.h"

namespace engine::bundle_format {
namespace {

bool SafeChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

const char* KindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Json: return "json";
    case AssetKind::Prefab: return "prefab";
    case AssetKind::Scene: return "scene";
    case AssetKind::Bytes: return "bytes";
  }
  return "bytes";
}

AssetKind KindForFile(std::string_view file) {
  if (EndsWith(file, ".json")) return AssetKind::Json;
  if (EndsWith(file, ".prefab")) return AssetKind::Prefab;
  if (EndsWith(file, ".scene")) return AssetKind::Scene;
  // Unknown extensions are plain bytes, and the match is case-sensitive: "a.JSON" counts as bytes.
  return AssetKind::Bytes;
}

std::string AssetNameForFile(std::string_view file) {
  const size_t slash = file.find_last_of('/');
  const size_t dot = file.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "maps.v2/arena" stays whole, while
  // "maps/arena.scene" becomes "maps/arena".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(file);
  return std::string(file.substr(0, dot));
}

bool IsValidBundleName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (char c : name)
    if (!SafeChar(c)) return false;
  return true;
}

bool IsValidAssetFile(std::string_view file) {
  if (file.empty() || file.size() > 400) return false;
  size_t start = 0;
  // Using <= lets the loop see the empty segment after a trailing slash: for "a/" the start
  // becomes 2, equal to the size, and the empty segment is refused. "/a" and "a//b" fail the same
  // way.
  while (start <= file.size()) {
    const size_t end = file.find('/', start);
    const std::string_view segment = file.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!IsValidBundleName(segment)) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace engine::bundle_format
