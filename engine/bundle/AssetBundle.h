#pragma once
// An open content bundle (BundleFormat.h): the engine object through which
// its assets are loaded. Opening checks the archive and its index; the
// assets are read on demand. While a bundle is open, its scenes can be
// loaded by name (engine/scenefile SceneFiles), and only one bundle of a
// name can be open at a time.
//
// Objects loaded from a bundle (settings assets, object templates) belong
// to it: Unload(true) destroys them with the bundle, Unload(false) drops
// only the file data and leaves them alive for the rest of the run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleFormat.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scenefile/Assets.h"

namespace engine {

class AssetBundle final : public Object, public AssetResolver {
 public:
  ~AssetBundle() override;

  // Opens bundle bytes. Nothing, with the reason, when they are not a
  // bundle this build reads, or when a bundle of the same name is open.
  static AssetBundle* LoadFromMemory(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
  static AssetBundle* LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);
  // The open bundles, in the order they were opened.
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  static AssetBundle* FindLoaded(const std::string& name);
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  // The name the bundle was built with.
  std::string Name() const override { return name_; }
  std::vector<std::string> GetAllAssetNames() const;
  // The scene files it holds ("scenes/ArenaFlat.scene"); a scene's name is
  // the file name without folders and extension.
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(const std::string& assetName) const;
  std::optional<std::string> LoadText(const std::string& assetName);

  // AssetResolver: names are asset names, or a file name without folders
  // when only one asset has it.
  std::string Describe() const override;
  std::optional<nlohmann::json> LoadJson(const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) override;
  SettingsAsset* LoadSettingsAsset(const std::string& name, const std::string& typeName) override;
  GameObject* LoadPrefab(const std::string& name) override;

  void Unload(bool unloadAllLoadedObjects);

 private:
  struct Asset {
    std::string name;
    bundle_format::AssetKind kind;
    std::string file;
  };
  struct Archive;

  AssetBundle();
  const Asset* Find(const std::string& name) const;
  std::optional<std::vector<std::uint8_t>> Read(const Asset& asset);

  std::string name_;
  std::vector<Asset> assets_;
  std::unique_ptr<Archive> archive_;
  std::vector<std::string> registeredScenes_;
  std::vector<std::unique_ptr<SettingsAsset>> ownedAssets_;
  std::map<std::string, SettingsAsset*> loadedAssets_;  // by asset name
  std::map<std::string, Ref<GameObject>> prefabs_;
  Ref<GameObject> prefabHolder_;
};

}  // namespace engine
