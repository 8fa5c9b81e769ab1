/*
 * Reads the arena catalogue from JSON and loads one arena at a time as an additive scene, either
 * by scene name or out of a downloaded bundle. Load is the coroutine that drives the rest: it
 * unloads what earlier loads left, calls LoadScene or LoadAssetBundle, adds the optional location
 * scene, then finds and initialises the ArtScene. The helpers record on the definition what they
 * loaded, and Load relies on those flags and names both to find the new scene and to unload it
 * next time. Callers follow the shared request, whose isDone is set on failure as well as on
 * success.
 */
#include "src/content/ArtSceneDB.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

#include "engine/bundle/BundleDownload.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scenefile/SceneLoading.h"

using engine::RuntimePlatform;

namespace {

// A missing or null key leaves the field at its default. A value of the wrong kind, such as text
// for a number, makes the JSON library throw.
template <class T>
void Read(const nlohmann::json& object, const char* key, T& field) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // A number the field cannot hold is refused: converting it would be
    // undefined (a huge number is read as a float) or wrap to another value.
    if (it->is_number()) {
      const double value = it->get<double>();
      if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) &&
            value <= static_cast<double>(std::numeric_limits<T>::max())))
        throw std::out_of_range(std::string("\"") + key + "\" is out of range");
    }
  }
  field = it->get<T>();
}

// Drops the folders and the last extension: "Assets/Arenas/Beach.unity" gives "Beach", and
// "a.b.unity" gives "a.b".
std::string FileStem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// The cache name of a direct download: the address's file name, when the
// cache accepts it.
std::string CacheName(const std::string& url) {
  // Query and fragment go first, since either may contain a slash or dot that would mislead
  // FileStem: "arenas/beach.bundle?v=1.2" gives "beach". Without them find_first_of returns npos
  // and the whole address is kept.
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::string name = FileStem(path);
  return engine::bundle_format::IsValidBundleName(name) ? name : std::string();
}

// The name is taken by value because the coroutine outlives the call expression and needs its own
// copy. A scene that is no longer found counts as unloaded.
engine::Routine Unload(std::string sceneName) {
  engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName);
  if (!scene) co_return;
  auto op = engine::SceneFiles::UnloadSceneAsync(scene);
  while (op && !op->IsDone()) co_yield engine::NextFrame{};
}

}  // namespace

const std::string& ArtSceneDB::ArtSceneDef::assetBundleURL() const {
  switch (engine::RunningPlatform()) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer: return assetBundleURLOSX;
    case RuntimePlatform::IPhonePlayer: return assetBundleURLIOS;
    // Every platform not named above, not just Android, gets the Android address.
    default: return assetBundleURLAndroid;
  }
}

ArtSceneDB::BundleDownloadURL ArtSceneDB::ArtSceneDef::downloadUrl() const {
  // The hash is the same for every arena, so only the address tells two results apart.
  return {assetBundleURL(), engine::Hash128::Compute("Assets"), 0};
}

// The first of several equal names wins, and arenas marked isOnlyForEditor are found too, unlike
// in artScenes. The list owns the result, so the pointer dies at the next FromJson.
ArtSceneDB::ArtSceneDef* ArtSceneDB::Get(const std::string& artSceneName) const {
  for (const auto& d : artSceneList)
    if (d->name == artSceneName) return d.get();
  return nullptr;
}

// Each call refills the one shared member vector, so a caller that holds the result across another
// call, or across a suspension, must copy it.
const std::vector<ArtSceneDB::ArtSceneDef*>& ArtSceneDB::artScenes() {
  artScenes_.clear();
  for (const auto& d : artSceneList)
    if (!d->isOnlyForEditor) artScenes_.push_back(d.get());
  return artScenes_;
}

void ArtSceneDB::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the arena catalogue must be a JSON object");
  Read(json, "selectedIndex", selectedIndex);
  // Destroys all previous definitions, so pointers from Get or artScenes must not be kept across
  // this call. If a later entry throws, the arenas read before it stay in the list.
  artSceneList.clear();
  if (auto it = json.find("artSceneList"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) throw std::invalid_argument("\"artSceneList\" must be a list");
    for (const auto& a : *it) {
      if (!a.is_object()) throw std::invalid_argument("an arena must be an object");
      auto d = std::make_unique<ArtSceneDef>();
      Read(a, "name", d->name);
      Read(a, "version", d->version);
      Read(a, "bundleName", d->bundleName);
      Read(a, "sceneName", d->sceneName);
      Read(a, "locationSceneName", d->locationSceneName);
      Read(a, "displaySprite", d->displaySprite_);
      Read(a, "displayName", d->displayName);
      Read(a, "description", d->description);
      Read(a, "getFromAssetBundleOnEditor", d->getFromAssetBundleOnEditor);
      Read(a, "assetBundleURLOSX", d->assetBundleURLOSX);
      Read(a, "assetBundleURLAndroid", d->assetBundleURLAndroid);
      Read(a, "assetBundleURLIOS", d->assetBundleURLIOS);
      Read(a, "isOnlyForEditor", d->isOnlyForEditor);
      Read(a, "editorAssetPath", d->editorAssetPath);
      if (auto u = a.find("bundleDownloadURL"); u != a.end() && u->is_object()) {
        Read(*u, "url", d->bundleDownloadURL.url);
        // A hash that is absent or not text keeps its default; text that does not parse rejects
        // the catalogue.
        if (auto h = u->find("hash"); h != u->end() && h->is_string()) {
          auto parsed = engine::Hash128::Parse(h->get<std::string>());
          if (!parsed) throw std::invalid_argument("bundleDownloadURL.hash must be 32 hexadecimal digits");
          d->bundleDownloadURL.hash = *parsed;
        }
        Read(*u, "version", d->bundleDownloadURL.version);
      }
      artSceneList.push_back(std::move(d));
    }
  }
}

engine::Routine ArtSceneDB::Load(std::shared_ptr<LoadRequest> request) {
  ArtSceneDef* definition = request->artScene;
  // Iterates over a copy because other code may call artScenes, which refills the shared vector,
  // while this coroutine waits. The requested arena is unloaded as well, so it always starts from
  // a fresh scene.
  for (ArtSceneDef* d : std::vector<ArtSceneDef*>(artScenes())) {
    if (d->isSceneLoaded) {
      co_await Unload(d->loadedSceneName);
      d->isSceneLoaded = false;
    }
    if (d->isLocationSceneLoaded) {
      co_await Unload(d->loadedLocationSceneName);
      d->isLocationSceneLoaded = false;
    }
    // Comes after the scenes are gone, because Unload(true) also destroys the assets that they
    // were using.
    if (engine::AssetBundle* bundle = d->loadedAssetBundle.Get()) bundle->Unload(true);
    d->loadedAssetBundle.Reset();
  }
  // A request without an arena still unloads the previous ones before it ends as an error.
  if (!definition) {
    request->isError = true;
    request->isDone = true;
    co_return;
  }
  const float share = definition->hasLocationScene() ? 0.5f : 1.0f;
  engine::Scene* arena = nullptr;
  // An address given with the request takes precedence over the definition's own scene name and
  // bundle address. A failed download ends the load without trying those, and LoadAssetBundle has
  // by then already marked the request as done.
  if (request->downloadUrl) {
    co_await LoadAssetBundle(*request->downloadUrl, request, definition);
    if (request->isError) co_return;
    if (definition->isSceneLoaded) arena = engine::SceneManager::GetSceneByName(definition->loadedSceneName);
  }
  if (!arena) {
    if (!definition->sceneName.empty())
      co_await LoadScene(request, definition);
    else if (!definition->bundleDownloadURL.url.empty())
      co_await LoadAssetBundle(definition->bundleDownloadURL, request, definition);
    if (request->isError) co_return;
    if (definition->isSceneLoaded) arena = engine::SceneManager::GetSceneByName(definition->loadedSceneName);
  }
  if (!arena) {
    // Gives a scene that is flagged as loaded but not yet found by name one more frame before the
    // load is declared failed.
    co_yield engine::NextFrame{};
    if (definition->isSceneLoaded) arena = engine::SceneManager::GetSceneByName(definition->loadedSceneName);
  }
  if (!arena) {
    // Nothing to load, or the scene did not load.
    engine::Log::Error("Arena '" + definition->name + "' has no scene that could be loaded");
    request->isError = true;
    request->isDone = true;
    co_return;
  }
  // The location scene is optional: if it does not load, its flag stays false and the arena goes
  // on without an error.
  if (definition->hasLocationScene()) {
    auto op = engine::SceneFiles::LoadSceneAsync(definition->locationSceneName, engine::LoadSceneMode::Additive);
    if (op) {
      while (!op->IsDone()) {
        request->progress = share + (1.0f - share) * op->Progress();
        co_yield engine::NextFrame{};
      }
      if (engine::Scene* location = op->GetScene()) {
        definition->isLocationSceneLoaded = true;
        definition->loadedLocationSceneName = location->Name();
      }
    }
  }
  // The root transform is that of the first root object, while the ArtScene may sit on any root;
  // the first one found is initialised, which leaves it hidden until Show.
  const auto& roots = arena->RootObjects();
  definition->rootTransform = roots.empty() ? nullptr : roots.front()->GetTransform();
  definition->sceneBehaviour = nullptr;
  for (engine::GameObject* root : roots)
    if (ArtScene* art = root->GetComponent<ArtScene>()) {
      definition->sceneBehaviour = art;
      art->Init();
      break;
    }
  // The scene stays loaded and flagged in this case, so the next Load removes it.
  if (!definition->sceneBehaviour) {
    engine::Log::Error("Arena '" + definition->name + "' has no ArtScene on a root object");
    request->isError = true;
  }
  // Set last, so a caller polling isDone finds the definition's root and behaviour already filled
  // in.
  request->isDone = true;
}

// Reports no error itself: on failure isSceneLoaded stays false, and Load turns the missing scene
// into the request's error.
engine::Routine ArtSceneDB::LoadScene(std::shared_ptr<LoadRequest> request, ArtSceneDef* definition) {
  if (definition->sceneName.empty()) co_return;
  auto op = engine::SceneFiles::LoadSceneAsync(definition->sceneName, engine::LoadSceneMode::Additive);
  if (!op) co_return;
  while (!op->IsDone()) {
    request->progress = op->Progress();
    co_yield engine::NextFrame{};
  }
  request->progress = op->Progress();
  if (engine::Scene* scene = op->GetScene()) {
    definition->isSceneLoaded = true;
    // The scene's own name is stored because both the lookup in Load and the later Unload search
    // by it.
    definition->loadedSceneName = scene->Name();
  }
}

// The address is a copy, since it may come from the same definition whose bundleDownloadURL is
// overwritten at the end.
engine::Routine ArtSceneDB::LoadAssetBundle(BundleDownloadURL address, std::shared_ptr<LoadRequest> request,
                                            ArtSceneDef* definition) {
  engine::Log::Info("Start load asset bundle");
  engine::BundleDownloadOptions options;
  options.url = address.url;
  options.cacheName = CacheName(address.url);
  options.cacheHash = address.hash;
  // The address's version serves as the expected checksum of the file, not as a running number.
  options.expectedCrc32 = address.version;
  // Released on every way out: the download cancels itself when dropped.
  std::shared_ptr<engine::BundleDownload> download = engine::BundleDownload::Start(std::move(options));
  while (!download->IsDone()) {
    request->progress = download->Progress();
    co_yield engine::NextFrame{};
    // The download is advanced from here, once a frame, so it depends on this coroutine being
    // resumed.
    download->Update();
  }
  engine::Ref<engine::AssetBundle> bundle = download->GetBundle();
  const std::vector<std::string> scenes = bundle ? bundle->GetAllScenePaths() : std::vector<std::string>{};
  // A bundle that arrives intact but lists no scene is a failure too. isDone has to be set here
  // because Load returns at once when it sees isError.
  if (!download->Succeeded() || scenes.empty()) {
    if (bundle) bundle->Unload(true);
    request->isDone = true;
    request->isError = true;
    engine::Log::Error("Request error");
    download->Release();
    co_return;
  }
  // Only the first scene in the bundle is used, addressed by its file name without folders or
  // extension. The bundle must stay loaded until this scene has finished loading.
  const std::string sceneName = FileStem(scenes.front());
  auto op = engine::SceneFiles::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  while (op && !op->IsDone()) {
    request->progress = op->Progress();
    co_yield engine::NextFrame{};
  }
  if (!op || !op->GetScene()) {
    if (bundle) bundle->Unload(true);
    request->isDone = true;
    request->isError = true;
    engine::Log::Error("Request error");
    co_return;
  }
  engine::Log::Info("Loading Scene " + sceneName);
  definition->isSceneLoaded = true;
  definition->loadedSceneName = op->GetScene()->Name();
  definition->loadedAssetBundle = bundle;
  // Remembers the address that worked, so a later request without one can reuse it when the
  // definition has no scene name.
  definition->bundleDownloadURL = address;
  if (bundle) bundle->Unload(false);  // the file data goes; the loaded scene stays
  download->Release();
}
