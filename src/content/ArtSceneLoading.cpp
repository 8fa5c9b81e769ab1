/*
 * Loads arenas one at a time from a queue and keeps the last good one for reuse. QueueLoadRequest
 * appends and TryStartNextRequest starts DoLoad, which Update then steps once a frame. DoLoad
 * either answers from the loaded arena or unloads it, loads the new bundle and scene through
 * LoadArtAssetDBScene, and starts the next request as it ends. Outcomes are reported through the
 * fields of the shared request; loaded holds the names needed to unload the arena later.
 */
#include "src/content/ArtSceneLoading.h"

#include <cctype>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Platform.h"
#include "engine/scenefile/SceneLoading.h"
#include "src/content/BundleLoader.h"
#include "src/content/BundleManifest.h"
#include "src/content/ContentTypes.h"
#include "src/foundation/Routines.h"

using XarvelGames::BundleLoader::BundleLoader;

namespace {

bool HasText(const std::string& text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

engine::Scene* LoadedScene(const std::string& name) {
  if (name.empty()) return nullptr;
  engine::Scene* scene = engine::SceneManager::GetSceneByName(name);
  return scene && scene->IsLoaded() ? scene : nullptr;
}

}  // namespace

// Copies the input alone, so the copy starts with fresh progress and outcome and can be queued
// even after the first one failed.
std::shared_ptr<ArtSceneLoading::LoadRequest> ArtSceneLoading::LoadRequest::Clone() const {
  auto copy = std::make_shared<LoadRequest>();
  copy->assetDBSceneName = assetDBSceneName;
  copy->artSceneDB = artSceneDB;
  return copy;
}

void ArtSceneLoading::QueueLoadRequest(std::shared_ptr<LoadRequest> request) {
  if (!request) return;
  loadQueue.push_back(std::move(request));
  TryStartNextRequest(false);
}

void ArtSceneLoading::TryStartNextRequest(bool force) {
  // force is for the routine that is ending: loadAction still holds it, and without clearing the
  // field the HasRoutine test would refuse the next start.
  if (force) loadAction = nullptr;
  if (loadQueue.empty() || loadAction.HasRoutine()) return;
  std::shared_ptr<LoadRequest> next = loadQueue.front();
  loadQueue.erase(loadQueue.begin());
  loadAction = DoLoad(std::move(next));
  Xa::UpdateEnumerator(loadAction);
}

bool ArtSceneLoading::IsActiveBundleLoaded(const std::string& bundleName) {
  if (bundleName.empty()) return true;
  BundleLoader* loader = BundleLoader::instance();
  return loader != nullptr && loader->IsActiveBundleOK(bundleName);
}

void ArtSceneLoading::Update() { Xa::UpdateEnumerator(loadAction); }

engine::Routine ArtSceneLoading::DoLoad(std::shared_ptr<LoadRequest> request) {
  RegisterContentTypes();
  request->isStarted = true;
  bool served = false;
  // Reuse needs the same arena name, a scene still loaded and a bundle that matches the current
  // manifest; after a manifest change with a new hash the arena is loaded again.
  if (loaded && loaded->assetDBSceneName == request->assetDBSceneName && request->artSceneDB) {
    if (const ArtSceneDB::ArtSceneDef* definition = request->artSceneDB->Get(loaded->assetDBSceneName))
      if (LoadedScene(definition->sceneName) && IsActiveBundleLoaded(definition->bundleName)) {
        request->isDone = true;
        request->isError = false;
        request->progress = loaded->progress;
        request->artScene = loaded->artScene;
        // loaded stays the earlier request: this one has no loadedSceneName or bundleName, which a
        // later unload needs.
        served = true;
      }
  }
  if (!served) {
    if (loaded) {
      std::shared_ptr<LoadRequest> previous = loaded;
      // The scene goes before the bundle it came from, and both before the new load begins.
      co_await UnloadScene(previous);
      if (!previous->bundleName.empty())
        if (BundleLoader* loader = BundleLoader::instance()) loader->UnloadBundle(previous->bundleName);
      loaded.reset();
    }
    co_await LoadArtAssetDBScene(request);
    // After a failure loaded stays null, so the next request for that arena loads it afresh.
    if (!request->isError) loaded = request;
  }
  TryStartNextRequest(true);
}

engine::Routine ArtSceneLoading::LoadArtAssetDBScene(std::shared_ptr<LoadRequest> request) {
  ArtSceneDB::ArtSceneDef* definition =
      request->artSceneDB ? request->artSceneDB->Get(request->assetDBSceneName) : nullptr;
  if (!definition) {
    request->isError = true;
    request->isDone = true;
    co_return;
  }
  // A name of white space only counts as no bundle.
  if (HasText(definition->bundleName)) {
    request->bundleName = definition->bundleName;
    BundleLoader* loader = BundleLoader::instance();
    if (!loader) {
      request->isError = true;
      request->isDone = true;
      co_return;
    }
    std::shared_ptr<BundleLoader::AssetBundleRequest> bundle = loader->LoadBundle(definition->bundleName);
    while (!bundle->IsDone) {
      request->progress = bundle->progress;
      co_yield engine::NextFrame{};
    }
    if (bundle->IsError) {
      request->isError = true;
      request->isDone = true;
      request->isManifestError = bundle->IsManifestError;
      co_return;
    }
  }
  co_await LoadScene(request, definition->sceneName);
  engine::Scene* scene = LoadedScene(request->loadedSceneName);
  // The lookup gets one more frame before a missing scene counts as an error; a load that failed
  // to start left the name empty and also ends there.
  if (!scene) {
    co_yield engine::NextFrame{};
    scene = LoadedScene(request->loadedSceneName);
  }
  request->artScene = GetArtScene(scene);
  if (!request->artScene) {
    request->isError = true;
    co_await UnloadScene(request);
  }
  request->isDone = true;
}

engine::Routine ArtSceneLoading::LoadScene(std::shared_ptr<LoadRequest> request, std::string sceneName) {
  std::shared_ptr<engine::SceneOperation> op = engine::SceneFiles::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  if (!op || op->Failed()) {
    request->loadedSceneName.clear();
    co_return;
  }
  while (!op->IsDone()) {
    // Overwrites the bundle's progress, so a request with a bundle reports two runs, not one
    // continuous one.
    request->progress = op->Progress();
    co_yield engine::NextFrame{};
  }
  request->loadedSceneName = sceneName;
}

engine::Routine ArtSceneLoading::UnloadScene(std::shared_ptr<LoadRequest> request) {
  if (!request) co_return;
  engine::Scene* scene = LoadedScene(request->loadedSceneName);
  if (!scene) co_return;
  std::shared_ptr<engine::SceneOperation> op = engine::SceneFiles::UnloadSceneAsync(scene);
  while (op && !op->IsDone()) co_yield engine::NextFrame{};
}

ArtScene* ArtSceneLoading::GetArtScene(engine::Scene* scene) {
  if (!scene || !scene->IsLoaded()) return nullptr;
  for (engine::GameObject* root : scene->RootObjects())
    if (ArtScene* art = root->GetComponent<ArtScene>()) {
      art->Init();
      return art;
    }
  return nullptr;
}

std::string ArtSceneLoading::Url(const std::string& baseUrl, const std::string& name, const std::string& hash) {
  std::string base = baseUrl;
  if (base.empty() || base.back() != '/') base += '/';
  const int platform = LumoraGames::AssetBundle::AssetBundleDescription::NormalizedPlatform();
  return base + name + "_" + engine::PlatformName(platform) + "_" + hash + std::string(engine::bundle_format::kFileSuffix);
}
