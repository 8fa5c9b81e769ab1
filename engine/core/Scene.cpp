/*
 * Owns all scenes and decides which one is active. LoadScene creates a scene, makes it active,
 * unloads the others in Single mode and runs the registered builder. Unloading destroys a scene's
 * root objects but keeps the Scene itself in the list, flagged as unloaded. The keep scene sits in
 * the same list and is filtered out of lookups, activation and unloading.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WorldInternal.h"

namespace engine {
namespace {

struct SceneState {
  std::vector<std::unique_ptr<Scene>> all;
  std::map<std::string, SceneManager::Builder> builders;
  Scene* active = nullptr;
  Scene* keep = nullptr;
  int nextHandle = 1;
};

}  // namespace

struct SceneFactory {
  // Takes the state as a parameter because SS() calls this while its static is still being
  // initialised; calling SS() from here would re-enter that initialisation.
  static Scene* Make(SceneState& s, const std::string& name, bool keep) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->handle_ = s.nextHandle++;
    scene->keep_ = keep;
    Scene* raw = scene.get();
    s.all.push_back(std::move(scene));
    return raw;
  }
  static void SetLoaded(Scene* scene, bool loaded) { scene->loaded_ = loaded; }
};

namespace {

SceneState& SS() {
  static SceneState s = [] {
    SceneState init;
    init.keep = SceneFactory::Make(init, "KeepAcrossSceneLoads", true);
    init.active = SceneFactory::Make(init, "Main", false);
    return init;
  }();
  return s;
}

}  // namespace

// The list entry and the object's scene pointer are set together; RemoveRoot takes out only the
// entry and leaves the pointer to its caller.
void SceneAccess::AddRoot(Scene* s, GameObject* go) {
  s->roots_.push_back(go);
  ComponentAccess::SetRootScene(go, s);
}

void SceneAccess::RemoveRoot(Scene* s, GameObject* go) {
  auto it = std::find(s->roots_.begin(), s->roots_.end(), go);
  if (it != s->roots_.end()) s->roots_.erase(it);
}

void SceneManager::Register(const std::string& name, Builder builder) { SS().builders[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return SS().builders.count(name) != 0; }

Scene* SceneManager::CreateScene(const std::string& name) { return SceneFactory::Make(SS(), name, false); }

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  SceneState& s = SS();
  auto it = s.builders.find(name);
  if (it == s.builders.end()) {
    Log::Error("Scene '" + name + "' is not registered");
    return nullptr;
  }
  // A copy, so the builder may register a new function under its own name while it runs.
  Builder builder = it->second;
  Scene* scene = CreateScene(name);
  Scene* previous = s.active;
  // Active before anything is unloaded, so UnloadScene need not pick a replacement and objects
  // made by destroy notices land in the new scene.
  s.active = scene;
  if (mode == LoadSceneMode::Single) {
    // LoadedScenes returns a fresh vector, so scenes added during the unloading do not disturb the
    // loop.
    for (Scene* other : LoadedScenes())
      if (other != scene) UnloadScene(other);
    builder(*scene);
  } else {
    try {
      builder(*scene);
    } catch (...) {
      // An additive scene is active only while its builder runs. The earlier scene returns on
      // success and on an exception alike, unless the builder unloaded it.
      if (previous && previous->IsLoaded()) s.active = previous;
      throw;
    }
    if (previous && previous->IsLoaded()) s.active = previous;
  }
  return scene;
}

void SceneManager::UnloadScene(Scene* scene) {
  if (!scene || !scene->IsLoaded()) return;
  if (scene->IsKeepScene()) {
    Log::Error("The keep scene cannot be unloaded");
    return;
  }
  SceneState& s = SS();
  // Objects created while unloading land in another scene, never in this one.
  if (s.active == scene) {
    // With scenes A, B and C loaded and B active, A takes over; with B alone, an empty "Untitled"
    // scene is created.
    s.active = nullptr;
    for (Scene* other : LoadedScenes())
      if (other != scene) {
        s.active = other;
        break;
      }
    if (!s.active) s.active = CreateScene("Untitled");
  }
  // Walks a copy, since destroying objects can change the scene's own list.
  std::vector<GameObject*> roots = scene->RootObjects();
  for (GameObject* go : roots) DestroyImmediate(go);
  // Anything a destroy notice parked here goes too.
  while (!scene->RootObjects().empty()) DestroyImmediate(scene->RootObjects().front());
  // Set last, so the scene still reports itself as loaded while its objects are being destroyed.
  SceneFactory::SetLoaded(scene, false);
}

Scene* SceneManager::GetActiveScene() { return SS().active; }

void SceneManager::SetActiveScene(Scene* scene) {
  if (scene && scene->IsLoaded() && !scene->IsKeepScene()) SS().active = scene;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : SS().all)
    if (s->IsLoaded() && !s->IsKeepScene() && s->Name() == name) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : SS().all)
    if (s->IsLoaded() && !s->IsKeepScene()) out.push_back(s.get());
  return out;
}

Scene* SceneManager::KeepScene() { return SS().keep; }

// Registered builders survive, and handles keep counting: if the first pair had 1 and 2 and no
// other scene was made, the new pair gets 3 and 4.
void SceneManager::ResetAll() {
  SceneState& s = SS();
  for (auto& scene : s.all) {
    std::vector<GameObject*> roots = scene->RootObjects();
    for (GameObject* go : roots) DestroyImmediate(go);
  }
  // Scenes are kept in memory so stale Scene pointers stay safe to read.
  for (auto& scene : s.all) SceneFactory::SetLoaded(scene.get(), false);
  s.keep = SceneFactory::Make(s, "KeepAcrossSceneLoads", true);
  s.active = SceneFactory::Make(s, "Main", false);
}

}  // namespace engine
