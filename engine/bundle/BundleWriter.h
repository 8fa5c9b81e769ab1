#pragma once
// Writes content-bundle files (the packer's half of BundleFormat.h). The
// same entries always give the same bytes, so a bundle's file checksum
// changes only when its content does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/Hash128.h"

namespace engine {

struct BundleEntry {
  std::string file;  // path inside the bundle, e.g. "scenes/ArenaFlat.scene"
  std::vector<std::uint8_t> data;
};

struct BuiltBundle {
  std::vector<std::uint8_t> bytes;  // the bundle file
  Hash128 hash;                     // version: a digest of the name and the entries
  std::string sha256;               // of the file, 64 lower-case hex digits
};

class BundleWriter {
 public:
  // Nothing, with the reason, for a bad name, a bad or repeated file path,
  // an entry too large, or a JSON, prefab or scene entry that does not parse.
  static std::optional<BuiltBundle> Build(const std::string& name, std::vector<BundleEntry> entries,
                                          std::string* error = nullptr);
  // The file name of a bundle: "<name>_<platform name>_<hash>.bundle".
  static std::string FileName(const std::string& name, int platform, const Hash128& hash);
};

}  // namespace engine
