#pragma once
// Scenes: named sets of root objects. Scenes are built by C++ functions
// registered under a name (there is no editor). Objects created without a
// parent go into the active scene. One extra scene, the keep scene, holds
// the objects marked to survive scene loads; it is always loaded and is
// searched by FindObjectOfType, but it is never active and never unloaded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& Name() const { return name_; }
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  bool IsKeepScene() const { return keep_; }
  // Root objects in the order they entered the scene.
  const std::vector<GameObject*>& RootObjects() const { return roots_; }

 private:
  friend class SceneManager;
  friend struct SceneAccess;
  friend struct SceneFactory;
  std::string name_;
  int handle_ = 0;
  bool loaded_ = true;
  bool keep_ = false;
  std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registers (or replaces) the function that builds a scene.
  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);

  // Builds a registered scene. Single: every other loaded scene is unloaded
  // first (their objects destroyed, kept objects excepted) and the new
  // scene becomes active. Additive: the others stay and the active scene
  // does not change. Objects the builder creates go into the new scene.
  // An unknown name logs an error and returns nullptr.
  static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // A new empty, loaded scene (not made active).
  static Scene* CreateScene(const std::string& name);
  // Destroys the scene's objects at once and marks it unloaded. When it was
  // the active scene, the first other loaded scene becomes active (a new
  // empty "Untitled" scene when none is left).
  static void UnloadScene(Scene* scene);

  static Scene* GetActiveScene();
  static void SetActiveScene(Scene* scene);
  // The first loaded scene of that name.
  static Scene* GetSceneByName(const std::string& name);
  // Loaded scenes in load order, the keep scene excluded.
  static std::vector<Scene*> LoadedScenes();
  static Scene* KeepScene();

  // Engine internals.
  static void ResetAll();
};

}  // namespace engine
