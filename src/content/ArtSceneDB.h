#pragma once
// The arena catalogue: every arena by name, where its scene comes from,
// and the direct loader of the developer stage screens.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Hash128.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "src/content/ArtScene.h"
#include "src/foundation/Singleton.h"

class ArtSceneDB : public SettingsAssetSingleton<ArtSceneDB> {
 public:
  struct BundleDownloadURL {
    std::string url;
    engine::Hash128 hash;       // the download cache's key
    std::uint32_t version = 0;  // the file's expected CRC-32; 0: none
  };

  struct ArtSceneDef {
    std::string name;
    std::string version = "1";
    std::string bundleName;  // empty: the scene is built into the application
    std::string sceneName;
    std::string locationSceneName;
    std::string displaySprite_;
    std::string displayName, description;
    bool getFromAssetBundleOnEditor = false;  // not read
    std::string assetBundleURLOSX, assetBundleURLAndroid, assetBundleURLIOS;
    bool isOnlyForEditor = false;
    std::string editorAssetPath;  // not read

    // Run-time state of the direct loader.
    engine::Ref<ArtScene> sceneBehaviour;
    engine::Ref<engine::Transform> rootTransform;
    bool isSceneLoaded = false;
    std::string loadedSceneName;
    bool isLocationSceneLoaded = false;
    std::string loadedLocationSceneName;
    engine::Ref<engine::AssetBundle> loadedAssetBundle;
    BundleDownloadURL bundleDownloadURL;

    bool hasLocationScene() const { return !locationSceneName.empty(); }
    const std::string& displaySprite() const { return displaySprite_; }
    // The macOS address on macOS, the iPhone one on an iPhone, else the Android one.
    const std::string& assetBundleURL() const;
    BundleDownloadURL downloadUrl() const;
  };

  // A request of the direct loader.
  struct LoadRequest {
    explicit LoadRequest(ArtSceneDef* def) : artScene(def) {}
    ArtSceneDef* artScene;
    float progress = 0;
    bool isDone = false;
    bool isError = false;
    std::optional<BundleDownloadURL> downloadUrl;
  };

  int selectedIndex = 0;
  std::vector<std::unique_ptr<ArtSceneDef>> artSceneList;
  std::vector<ArtSceneDef*> artScenes_;

  // The first definition of that name (editor-only ones too), or null.
  ArtSceneDef* Get(const std::string& artSceneName) const;
  // Refills and returns the same list: the definitions not only for the editor.
  const std::vector<ArtSceneDef*>& artScenes();

  // The direct loading routine (not yet stepped): unloads every arena it
  // loaded before, then loads the requested one.
  engine::Routine Load(std::shared_ptr<LoadRequest> request);
  static engine::Routine LoadScene(std::shared_ptr<LoadRequest> request, ArtSceneDef* definition);
  static engine::Routine LoadAssetBundle(BundleDownloadURL address, std::shared_ptr<LoadRequest> request,
                                         ArtSceneDef* definition);

  // {"selectedIndex": 0, "artSceneList": [{"name", "version", "bundleName", "sceneName", ...}]}
  void FromJson(const nlohmann::json& json) override;
};
