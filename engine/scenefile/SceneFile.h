#pragma once
// Scene files: scenes and object templates ("prefabs") as JSON text.
//
//   {"format": "bocce-scene", "version": 1,
//    "objects": [
//      {"name": "Root", "id": "root", "active": true, "layer": 0,
//       "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [{"type": "Light", "enabled": true, "fields": {"intensity": 1.2}}],
//       "children": [ ...objects... ]}]}
//
// "rotation" holds Euler angles in degrees or a quaternion (x y z w). An
// object's "id" lets fields refer to it ({"ref": "root"}); ids are unique in
// a file. Component types come from ComponentTypes; see docs/CONTENT.md.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/scenefile/Assets.h"
#include "engine/scenefile/ComponentTypes.h"

namespace engine {

class SceneFile {
 public:
  static constexpr std::string_view kFormat = "bocce-scene";
  static constexpr int kVersion = 1;

  // The document of a scene-file text; throws SceneReadError for text that
  // is not JSON or not a scene file of a version this build reads.
  static nlohmann::json Parse(std::string_view text, const std::string& source);

  // Builds the document's objects, its roots under `parent` (in the active
  // scene when there is none), and returns the roots in file order. Every
  // object is made first, then every component is added, then the fields
  // are read (so references between objects always resolve), and only then
  // do the roots take their authored active flags: components wake with
  // their fields set. `assets` answers asset references (may be null).
  // On an error, everything built is destroyed and SceneReadError thrown.
  static std::vector<GameObject*> Build(const nlohmann::json& document, Transform* parent, AssetResolver* assets,
                                        const std::string& source);
};

}  // namespace engine
