#pragma once
// The content the app ships, read the way the game reads it: the packed
// bundles in the streaming-assets folder with their manifest, the main
// configuration loaded from them, the arena catalogue and the ball
// catalogue. A test holds one as a member: it points the engine at the
// shipped bundles, and points it back at them when it goes, so a test that
// swapped in a copy of its own leaves nothing behind for the next.
#include <filesystem>
#include <memory>
#include <string>

#include "src/content/MainConfig.h"
#include "tests/common/FramePump.h"

class ArtSceneDB;
class BocceBallsDB;

namespace test_common {

class ShippedContent {
 public:
  ShippedContent();
  ~ShippedContent();
  ShippedContent(const ShippedContent&) = delete;
  ShippedContent& operator=(const ShippedContent&) = delete;

  // The folder of the shipped packed bundles and their manifest.
  static std::filesystem::path EmbeddedFolder();

  // Copies the shipped bundles into `folder`'s "EmbeddedAssetBundles" with a
  // manifest asking for `minAppVersion` (and telling `message`), and makes
  // `folder` the streaming-assets folder.
  void UseCopyAskingFor(const std::filesystem::path& folder, int minAppVersion, const std::string& message = "");

  // Steps `loader` through a local load (the game's first start) to its end;
  // the loaded configuration, or nullptr with a failed expectation.
  MainConfig* LoadMainConfig(MainConfig::Loader& loader);

  // Reads the shipped manifest into the bundle loader, so arenas load from
  // the shipped bundles; false (with a failed expectation) when it does not.
  bool ReadManifest();
  // The shipped arena catalogue, read from the resources root.
  static std::unique_ptr<ArtSceneDB> Arenas();
  // The shipped ball catalogue (the resource cache owns it), or nullptr.
  static BocceBallsDB* Balls();
};

}  // namespace test_common
