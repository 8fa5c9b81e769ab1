#pragma once
// Loading and unloading scenes that are data files, by scene name.
//
// A scene name is found, in this order, among the scenes registered here (a
// content bundle registers the scenes it holds while it is open), as a file
// "<name>.scene" in the built-in scenes folder (the resources folder's
// "Scenes", whose assets are the resources folder's files), and among the
// scenes that C++ code registered with SceneManager.
//
// Loads and unloads are operations with a progress and a done flag, as
// callers poll them once per frame. Reading a scene takes one call here, so
// an operation is done when it is handed out; callers that poll still work
// when reading becomes incremental.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/scenefile/Assets.h"

namespace engine {

class SceneOperation {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return progress_; }
  // The loaded scene; null after an unload or a failure.
  Scene* GetScene() const { return scene_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  friend class SceneFiles;
  bool done_ = false;
  float progress_ = 0;
  Scene* scene_ = nullptr;
  std::string error_;
};

class SceneFiles {
 public:
  // Gives the scene file's text, or nothing when it cannot be read.
  using Source = std::function<std::optional<std::string>()>;

  // Registers (or replaces) a scene read from `source`, whose asset
  // references `assets` answers (it must outlive the registration).
  static void Register(const std::string& sceneName, Source source, AssetResolver* assets);
  static void Unregister(const std::string& sceneName);
  // Registered here, present as a built-in file, or built by code.
  static bool IsKnown(const std::string& sceneName);

  static void SetBuiltinFolder(std::filesystem::path folder);  // empty: the default
  static std::filesystem::path BuiltinFolder();

  // Starts loading the scene. Nothing (with an error logged) when the name
  // is unknown or its file cannot be read; otherwise an operation, which
  // has failed (Error()) when the file's content was bad — nothing of it is
  // left loaded then.
  static std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& sceneName,
                                                        LoadSceneMode mode = LoadSceneMode::Additive);
  // Starts unloading a loaded scene; nothing for a null or unloaded one.
  static std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);
};

}  // namespace engine
