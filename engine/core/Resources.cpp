/*
 * Turns resource names into files below a root folder and reads them as text, JSON or settings
 * assets. LoadAsset goes through LoadJson, LoadText and Resolve in turn, then builds an object
 * with a factory and caches it by name. A destroyed asset moves from the cache to a holding list,
 * which UnloadAll empties. Root, factories and both asset lists share one static state.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

#ifndef BOCCE_ASSETS_DIR
#define BOCCE_ASSETS_DIR "assets"
#endif

namespace engine {

// SettingsAsset declares this struct a friend, which lets DestroyAsset reach the protected
// OnDestroy.
struct AssetAccess {
  static void CallOnDestroy(SettingsAsset* a) { a->OnDestroy(); }
};

namespace {

struct ResourceState {
  std::filesystem::path root = BOCCE_ASSETS_DIR;
  std::map<std::string, Resources::Factory> factories;
  std::map<std::string, std::unique_ptr<SettingsAsset>> loaded;  // by name
  std::vector<std::unique_ptr<SettingsAsset>> dead;
};
ResourceState& R() {
  static ResourceState r;
  return r;
}

}  // namespace

SettingsAsset::~SettingsAsset() = default;

void Resources::SetRoot(std::filesystem::path root) { R().root = std::move(root); }
std::filesystem::path Resources::Root() { return R().root; }
std::filesystem::path Resources::DefaultRoot() { return BOCCE_ASSETS_DIR; }

std::optional<std::filesystem::path> Resources::Resolve(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const std::filesystem::path base = R().root / name;
  for (const char* ext : {"", ".json", ".txt"}) {
    std::filesystem::path p = base;
    // Appends to the name instead of replacing an extension: "a.b" is tried as "a.b", "a.b.json"
    // and "a.b.txt".
    p += ext;
    std::error_code ec;
    // With the error code overload a path that cannot be queried counts as no file instead of
    // throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
  const auto path = Resolve(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    Log::Error("Resources: cannot read " + path->string());
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& name) {
  const auto text = LoadText(name);
  if (!text) return std::nullopt;
  try {
    return nlohmann::json::parse(*text);
  } catch (const std::exception& e) {
    Log::Error("Resources: '" + name + "' is not valid JSON: " + e.what());
    return std::nullopt;
  }
}

void Resources::RegisterAssetType(const std::string& typeName, Factory factory) {
  // An empty factory withdraws the registration, so the type's own default
  // builds it again.
  if (!factory) {
    R().factories.erase(typeName);
    return;
  }
  R().factories[typeName] = std::move(factory);
}

SettingsAsset* Resources::LoadAsset(const std::string& name, const std::string& typeName, const Factory& fallback) {
  ResourceState& r = R();
  // The key is the name alone, so typeName and fallback matter only when the asset has to be
  // built.
  if (auto it = r.loaded.find(name); it != r.loaded.end() && it->second->IsAlive()) return it->second.get();
  const auto json = LoadJson(name);
  if (!json) return nullptr;
  // Held as a copy, so a factory that changes its own registration does not destroy the function
  // being run.
  Factory factory;
  if (auto f = r.factories.find(typeName); f != r.factories.end()) factory = f->second;
  else factory = fallback;
  if (!factory) {
    Log::Error("Resources: no settings asset type '" + typeName + "' for '" + name + "'");
    return nullptr;
  }
  std::unique_ptr<SettingsAsset> asset = factory();
  if (!asset) return nullptr;
  // "XaServerAssets/XaServerConstants" gives the object name "XaServerConstants"; the cache key
  // stays the full name.
  const size_t slash = name.find_last_of('/');
  asset->SetName(slash == std::string::npos ? name : name.substr(slash + 1));
  // An asset that fails to read is freed here and never cached, so the next call tries the file
  // again.
  try {
    asset->FromJson(*json);
  } catch (const std::exception& e) {
    Log::Error("Resources: '" + name + "' does not fit " + typeName + ": " + e.what());
    return nullptr;
  }
  SettingsAsset* raw = asset.get();
  r.loaded[name] = std::move(asset);
  return raw;
}

// OnDestroy runs while the asset still counts as alive, and an exception from it does not stop the
// destruction. Null and already destroyed assets are ignored.
void Resources::DestroyAsset(SettingsAsset* asset) {
  if (!asset || !asset->IsAlive()) return;
  ResourceState& r = R();
  try {
    AssetAccess::CallOnDestroy(asset);
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in OnDestroy of ") + asset->ToString() + ": " + e.what());
  }
  detail::KillObject(*asset);
  for (auto it = r.loaded.begin(); it != r.loaded.end(); ++it)
    if (it->second.get() == asset) {
      // Kept until the world is reset, so raw pointers stay testable.
      r.dead.push_back(std::move(it->second));
      r.loaded.erase(it);
      break;
    }
}

void Resources::UnloadAll() {
  ResourceState& r = R();
  // Gathered first, because DestroyAsset erases entries from the map this loop would be walking.
  std::vector<SettingsAsset*> all;
  for (auto& [name, a] : r.loaded) all.push_back(a.get());
  for (SettingsAsset* a : all) DestroyAsset(a);
  r.loaded.clear();
  // Frees the destroyed assets, so raw pointers to them must not be used after this.
  r.dead.clear();
}

}  // namespace engine
