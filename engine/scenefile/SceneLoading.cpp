/*
 * Turns a scene name into a loaded scene: it finds the text and the asset resolver for the name,
 * parses the text, creates a scene and builds the objects into it. Registrations, the built-in
 * folder and a cached resolver share one function-local state. The work finishes inside the call,
 * so a returned operation is already done. A load gives null when it gets no text to parse, and a
 * failed operation when parsing or building throws SceneReadError.
 */
#include "engine/scenefile/SceneLoading.h"

#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {
namespace {

struct Registered {
  SceneFiles::Source source;
  AssetResolver* assets = nullptr;
};

struct State {
  std::map<std::string, Registered> scenes;
  std::filesystem::path builtinFolder;
  std::unique_ptr<FolderAssetResolver> builtinAssets;
  std::filesystem::path builtinAssetsRoot;
};

State& S() {
  static State s;
  // The static makes the hook register once, on the first call. A reset drops just the cached
  // resolver; registrations and the folder setting stay.
  static const bool resetHooked = (Loop::AddResetHook([] { S().builtinAssets.reset(); }), true);
  (void)resetHooked;
  return s;
}

std::filesystem::path BuiltinFile(const std::string& name) {
  std::filesystem::path p = SceneFiles::BuiltinFolder() / name;
  // Appends to the file name rather than replacing an extension, so a scene named "Level.1" maps
  // to "Level.1.scene".
  p += ".scene";
  return p;
}

AssetResolver* BuiltinAssets() {
  State& s = S();
  const std::filesystem::path root = Resources::Root();
  // Rebuilt when the resources root has changed since the last call. The returned pointer is
  // borrowed and ends with that rebuild or a loop reset.
  if (!s.builtinAssets || s.builtinAssetsRoot != root) {
    s.builtinAssets = std::make_unique<FolderAssetResolver>(root);
    s.builtinAssetsRoot = root;
  }
  return s.builtinAssets.get();
}

}  // namespace

void SceneFiles::Register(const std::string& sceneName, Source source, AssetResolver* assets) {
  S().scenes[sceneName] = Registered{std::move(source), assets};
}

void SceneFiles::Unregister(const std::string& sceneName) { S().scenes.erase(sceneName); }

bool SceneFiles::IsKnown(const std::string& sceneName) {
  // An empty name would otherwise test for a file called just ".scene".
  if (sceneName.empty()) return false;
  std::error_code ec;
  return S().scenes.count(sceneName) || std::filesystem::is_regular_file(BuiltinFile(sceneName), ec) ||
         SceneManager::IsRegistered(sceneName);
}

void SceneFiles::SetBuiltinFolder(std::filesystem::path folder) { S().builtinFolder = std::move(folder); }

std::filesystem::path SceneFiles::BuiltinFolder() {
  return S().builtinFolder.empty() ? Resources::Root() / "Scenes" : S().builtinFolder;
}

std::shared_ptr<SceneOperation> SceneFiles::LoadSceneAsync(const std::string& sceneName, LoadSceneMode mode) {
  State& s = S();
  std::optional<std::string> text;
  AssetResolver* assets = nullptr;
  std::string source;
  if (auto it = s.scenes.find(sceneName); it != s.scenes.end()) {
    // A registration hides a built-in file of the same name, even when its source is empty or
    // yields nothing.
    text = it->second.source ? it->second.source() : std::nullopt;
    assets = it->second.assets;
    source = assets ? "scene '" + sceneName + "' of " + assets->Describe() : "scene '" + sceneName + "'";
  } else if (std::error_code ec; std::filesystem::is_regular_file(BuiltinFile(sceneName), ec)) {
    std::ifstream in(BuiltinFile(sceneName), std::ios::binary);
    if (in) text = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    assets = BuiltinAssets();
    source = BuiltinFile(sceneName).string();
  } else if (SceneManager::IsRegistered(sceneName)) {
    auto op = std::make_shared<SceneOperation>();
    op->scene_ = SceneManager::LoadScene(sceneName, mode);
    op->done_ = true;
    op->progress_ = 1;
    return op;
  } else {
    Log::Error("Scene '" + sceneName + "' is not known: it is in no open content bundle and no built-in scene file");
    return nullptr;
  }
  // Tests for missing text, not empty text: an empty string still goes on to Parse.
  if (!text) {
    Log::Error("The file of " + source + " cannot be read");
    return nullptr;
  }

  auto op = std::make_shared<SceneOperation>();
  op->done_ = true;
  op->progress_ = 1;
  nlohmann::json doc;
  try {
    // Parsing comes before any scene is touched, so text that Parse rejects leaves the loaded
    // scenes as they were, in Single mode too.
    doc = SceneFile::Parse(*text, source);
  } catch (const SceneReadError& e) {
    op->error_ = e.what();
    Log::Error(op->error_);
    return op;
  }
  // The scene is made directly rather than through SceneManager's builder
  // registry, which cannot forget a name once a bundle is closed.
  Scene* previous = SceneManager::GetActiveScene();
  Scene* scene = SceneManager::CreateScene(sceneName);
  // Build gets no parent below and so puts its roots in the active scene; the new scene must be
  // active by then.
  SceneManager::SetActiveScene(scene);
  if (mode == LoadSceneMode::Single)
    for (Scene* other : SceneManager::LoadedScenes())
      if (other != scene) SceneManager::UnloadScene(other);
  std::string buildError;
  try {
    SceneFile::Build(doc, nullptr, assets, source);
  } catch (const SceneReadError& e) {
    buildError = e.what();
  }
  // An additive load hands the active role back whether or not the build succeeded, and before a
  // failed scene is unloaded.
  if (mode == LoadSceneMode::Additive && previous && previous->IsLoaded()) SceneManager::SetActiveScene(previous);
  if (!buildError.empty()) {
    SceneManager::UnloadScene(scene);
    op->error_ = buildError;
    Log::Error(buildError);
    return op;
  }
  op->scene_ = scene;
  return op;
}

std::shared_ptr<SceneOperation> SceneFiles::UnloadSceneAsync(Scene* scene) {
  if (!scene || !scene->IsLoaded() || scene->IsKeepScene()) return nullptr;
  SceneManager::UnloadScene(scene);
  auto op = std::make_shared<SceneOperation>();
  op->done_ = true;
  op->progress_ = 1;
  return op;
}

}  // namespace engine
