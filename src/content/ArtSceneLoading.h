#pragma once
// The arena loading queue: arena loads served strictly one at a time in
// arrival order. It loads the arena's content bundle, loads the arena scene
// additively, finds its ArtScene, and keeps the last loaded arena, so that
// asking for the same arena again costs nothing while its bundle is current.
// Callers poll a request's isDone each frame and treat isError or a missing
// artScene as failure.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/content/ArtScene.h"
#include "src/content/ArtSceneDB.h"
#include "src/foundation/Singleton.h"

class ArtSceneLoading : public BehaviourSingleton<ArtSceneLoading> {
 public:
  class LoadRequest {
   public:
    // Input.
    std::string assetDBSceneName;
    engine::Ref<ArtSceneDB> artSceneDB;
    // Progress and outcome.
    float progress = 0;
    bool isStarted = false;
    bool isDone = false;
    bool isManifestError = false;
    bool isError = false;
    std::string loadedSceneName;  // empty when the load did not start
    engine::Ref<ArtScene> artScene;
    std::string bundleName;

    std::shared_ptr<LoadRequest> Clone() const;
    bool IsEqual(const LoadRequest* other) const { return other && other->assetDBSceneName == assetDBSceneName; }
  };

  std::vector<std::shared_ptr<LoadRequest>> loadQueue;
  engine::RoutineField loadAction;
  std::shared_ptr<LoadRequest> loaded;

  void QueueLoadRequest(std::shared_ptr<LoadRequest> request);
  void TryStartNextRequest(bool force);
  // True for no bundle; else whether the bundle and its dependencies are
  // loaded with the hashes the current manifest gives them.
  static bool IsActiveBundleLoaded(const std::string& bundleName);

  engine::Routine DoLoad(std::shared_ptr<LoadRequest> request);
  static engine::Routine LoadArtAssetDBScene(std::shared_ptr<LoadRequest> request);
  static engine::Routine LoadScene(std::shared_ptr<LoadRequest> request, std::string sceneName);
  static engine::Routine UnloadScene(std::shared_ptr<LoadRequest> request);
  // The set-up arena of a loaded scene: the ArtScene of its first root
  // object that has one, after its Init; null when none.
  static ArtScene* GetArtScene(engine::Scene* scene);
  // "<base>/<name>_<platform>_<hash>.bundle".
  static std::string Url(const std::string& baseUrl, const std::string& name, const std::string& hash);

 protected:
  void Update() override;
};
