#pragma once
// What the content tests share: frames stepped the way the game steps
// them, and content bundles with their manifest made on the spot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleWriter.h"
#include "engine/io/Files.h"
#include "servers/storagehost/StorageHost.h"
#include "tests/common/FramePump.h"

namespace content_test {

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Steps 1/60 s frames until `done` holds (a failed expectation when it
// never does); gives the loopback servers a few milliseconds between
// frames. The wall-clock limit only keeps a broken build from hanging.
inline void RunFrames(const std::function<bool()>& done, int maxFrames = 20000) {
  EXPECT_TRUE(test_common::FramesUntil(done, {.maxFrames = maxFrames,
                                              .realTimeLimit = std::chrono::seconds(60),
                                              .between = test_common::Between::Network(std::chrono::milliseconds(2)),
                                              .ask = test_common::Ask::AroundEachFrame}))
      << "gave up after " << maxFrames << " frames or a minute";
}

// A scene file with one root carrying an ArtScene.
inline std::string ArenaScene(const std::string& rootName, float velocityMult = 1) {
  nlohmann::json doc = {
      {"format", "bocce-scene"},
      {"version", 1},
      {"objects",
       {{{"name", rootName},
         {"id", "root"},
         {"components",
          {{{"type", "ArtScene"},
            {"fields", {{"velocityMult", velocityMult}, {"floorTransform", {{"ref", "floor"}}}}}}}},
         {"children", {{{"name", "Floor"}, {"id", "floor"}, {"position", {0, 0.25, 0}}}}}}}}};
  return doc.dump();
}

// Bundles written to a folder (and, when asked, put on a storage host),
// with the manifest that names them.
class BundleSet {
 public:
  struct Spec {
    std::vector<std::string> dependencies;
    std::vector<engine::BundleEntry> entries;
  };

  explicit BundleSet(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
  }

  // Adds or replaces a bundle; a different payload gives a different hash.
  engine::BuiltBundle Add(const std::string& name, std::vector<std::string> dependencies = {},
                          std::string payload = "1", std::vector<engine::BundleEntry> extra = {}) {
    extra.push_back({"settings/Payload.json", Bytes("{\"value\": " + payload + "}")});
    std::string error;
    auto built = engine::BundleWriter::Build(name, extra, &error);
    EXPECT_TRUE(built) << error;
    if (!built) return {};
    if (auto old = built_.find(name); old != built_.end())
      std::filesystem::remove(folder_ / FileName(name));
    built_[name] = *built;
    dependencies_[name] = std::move(dependencies);
    EXPECT_TRUE(engine::Files::WriteAtomic(folder_ / FileName(name), engine::ByteView(built->bytes)));
    if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    return *built;
  }

  std::string FileName(const std::string& name) const {
    return engine::BundleWriter::FileName(name, 13, built_.at(name).hash);
  }
  const engine::BuiltBundle& Built(const std::string& name) const { return built_.at(name); }

  nlohmann::json Manifest(int minAppVersion = 0, const std::string& message = "") const {
    nlohmann::json bundles = nlohmann::json::array();
    for (const std::string& name : order_) {
      const engine::BuiltBundle& b = built_.at(name);
      bundles.push_back({{"name", name},
                         {"hash", {{{"platform", 13}, {"hash", b.hash.ToString()}, {"sha256", b.sha256}}}},
                         {"dependencies", dependencies_.at(name)}});
    }
    return {{"minAppVersion", minAppVersion}, {"downloadMessage", message}, {"bundles", bundles}};
  }

  void WriteManifest(const nlohmann::json& manifest) const {
    EXPECT_TRUE(engine::Files::WriteText(folder_ / "AssetBundleManifest.bmani", manifest.dump()));
  }
  void WriteManifest() const { WriteManifest(Manifest()); }

  // Puts the manifest and every bundle file on the host.
  void Publish(servers::StorageHost& host, const nlohmann::json& manifest) const {
    host.Put("AssetBundleManifest.bmani", manifest.dump());
    for (const auto& [name, b] : built_) host.Put(FileName(name), std::string(b.bytes.begin(), b.bytes.end()));
  }
  void Publish(servers::StorageHost& host) const { Publish(host, Manifest()); }

  const std::filesystem::path& Folder() const { return folder_; }
  std::string Url() const { return "file://" + std::filesystem::absolute(folder_).generic_string() + "/"; }

 private:
  std::filesystem::path folder_;
  std::map<std::string, engine::BuiltBundle> built_;
  std::map<std::string, std::vector<std::string>> dependencies_;
  std::vector<std::string> order_;
};

}  // namespace content_test
