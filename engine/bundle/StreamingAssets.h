#pragma once
// The folder of files shipped beside the application that it reads as they
// are (the packed embedded bundles live in its "EmbeddedAssetBundles").
// A setting: by default the build's own output folder; tests point it at
// a folder of their own.
#include <filesystem>
#include <string>

namespace engine {

class StreamingAssets {
 public:
  static std::filesystem::path Path();
  static void SetPath(std::filesystem::path path);  // empty: the default
  static std::filesystem::path DefaultPath();
  // The folder as a "file://" address ending in "/".
  static std::string Url();
};

}  // namespace engine
