/*
 * Builds a four-entry bundle in memory: a settings file, a raw blob, a prefab and a scene named
 * after the bundle.
 */
#pragma once
// Small bundles made on the spot for the bundle tests.
#include <string>
#include <vector>

#include "engine/bundle/BundleWriter.h"

namespace bundle_test {

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// payload goes into the JSON unquoted, so a string value must bring its own quotes; the default
// gives {"value": 1}.
inline engine::BuiltBundle MakeBundle(const std::string& name, const std::string& payload = "1") {
  std::string error;
  auto built = engine::BundleWriter::Build(
      name,
      {{"settings/Numbers.json", Bytes(R"({"value": )" + payload + "}")},
       {"raw/blob.bin", Bytes("\x01\x02\x03")},
       {"Holder.prefab", Bytes(R"({"format": "bocce-scene", "version": 1, "objects": [{"name": "Holder", "children": [{"name": "Child"}]}]})")},
       {"scenes/" + name + "Scene.scene", Bytes(R"({"format": "bocce-scene", "version": 1, "objects": [{"name": "SceneRoot"}]})")}},
      &error);
  if (!built) throw std::runtime_error(error);
  return *built;
}

}  // namespace bundle_test
