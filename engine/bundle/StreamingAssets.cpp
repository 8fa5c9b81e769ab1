/*
 * Resolves the folder of shipped files and gives it as a file address. A path set by SetPath is
 * held in one static and wins over the built-in default until an empty path is set.
 */
#include "engine/bundle/StreamingAssets.h"

#include <cctype>

#ifndef BOCCE_STREAMING_ASSETS_DIR
#define BOCCE_STREAMING_ASSETS_DIR "StreamingAssets"
#endif

namespace engine {
namespace {

std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}

}  // namespace

std::filesystem::path StreamingAssets::DefaultPath() { return BOCCE_STREAMING_ASSETS_DIR; }

std::filesystem::path StreamingAssets::Path() { return Override().empty() ? DefaultPath() : Override(); }

void StreamingAssets::SetPath(std::filesystem::path path) { Override() = std::move(path); }

std::string StreamingAssets::Url() {
  std::string path = std::filesystem::absolute(Path()).generic_string();
  if (path.empty() || path.back() != '/') path += '/';
  if (path.front() != '/') path = "/" + path;
  static const char* hex = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped.push_back(static_cast<char>(c));
    } else {
      // Escaping works byte by byte, with the high half first: a space, 0x20, becomes "%20".
      escaped.push_back('%');
      escaped.push_back(hex[c >> 4]);
      escaped.push_back(hex[c & 15]);
    }
  }
  return "file://" + escaped;
}

}  // namespace engine
