/*
 * Turns asset names into files under a root folder and keeps the settings assets and prefabs it
 * makes, so a repeated request gives the same object while it lives. For a settings asset, the
 * parsed JSON goes to an object from the type's factory, which fills itself while this resolver is
 * the current one. Prefabs are built from scene text beneath one inactive holder. A name enters
 * its cache only after the load succeeds, so a failed name is tried again on the next request.
 */
#include "engine/scenefile/Assets.h"

#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/scenefile/BuiltinTypes.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {
namespace {

// The function-local static is built on first use, so a registration made during static
// initialisation works whatever the start-up order.
std::map<std::string, AssetTypes::Factory>& Factories() {
  static std::map<std::string, AssetTypes::Factory> factories;
  return factories;
}

AssetResolver*& CurrentResolver() {
  static AssetResolver* current = nullptr;
  return current;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void AssetTypes::Register(const std::string& typeName, Factory factory) { Factories()[typeName] = std::move(factory); }

bool AssetTypes::IsRegistered(const std::string& typeName) {
  RegisterBuiltinTypes();
  return Factories().count(typeName) != 0;
}

std::unique_ptr<SettingsAsset> AssetTypes::Create(const std::string& typeName) {
  RegisterBuiltinTypes();
  auto it = Factories().find(typeName);
  // An empty factory counts as none and also ends in a JsonAsset.
  if (it != Factories().end() && it->second) return it->second();
  return std::make_unique<JsonAsset>();
}

AssetResolver* AssetContext::Current() { return CurrentResolver(); }

AssetContext::Scope::Scope(AssetResolver* resolver) : previous_(CurrentResolver()) { CurrentResolver() = resolver; }
// Putting back the earlier resolver, not null, lets reads nest: when one asset's FromJson loads
// another, the outer read carries on with its own resolver, even after an exception.
AssetContext::Scope::~Scope() { CurrentResolver() = previous_; }

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
  std::error_code ec;
  // Tested first because some platforms let a stream open a directory. An empty file gives an
  // empty list, not nothing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- folder

FolderAssetResolver::~FolderAssetResolver() = default;

std::string FolderAssetResolver::Describe() const { return "folder '" + root_.string() + "'"; }

std::optional<nlohmann::json> FolderAssetResolver::LoadJson(const std::string& name) {
  for (const char* ext : {".json", ""}) {
    std::filesystem::path p = root_ / name;
    // += adds no separator, so "ui/Main" becomes "ui/Main.json" under the root.
    p += ext;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    auto text = ReadFileText(p);
    // A file that exists but cannot be read or parsed ends the search; the bare name is not tried
    // after it.
    if (!text) break;
    try {
      return nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
      Log::Error("Asset '" + name + "' in " + Describe() + " is not valid JSON: " + e.what());
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> FolderAssetResolver::LoadBytes(const std::string& name) {
  for (const char* ext : {"", ".bytes"}) {
    std::filesystem::path p = root_ / name;
    p += ext;
    if (auto bytes = ReadFileBytes(p)) return bytes;
  }
  return std::nullopt;
}

SettingsAsset* FolderAssetResolver::LoadSettingsAsset(const std::string& name, const std::string& typeName) {
  // Matches the full name only, so typeName counts just on the first load. A dead asset is passed
  // over and loaded afresh; assets_ still owns it, which keeps the IsAlive call on its old entry
  // valid.
  for (auto& [n, a] : byName_)
    if (n == name && a->IsAlive()) return a;
  auto json = LoadJson(name);
  if (!json) return nullptr;
  std::unique_ptr<SettingsAsset> asset = AssetTypes::Create(typeName);
  // The object gets the last part of the name: "ui/menus/Main" gives "Main".
  const size_t slash = name.find_last_of('/');
  asset->SetName(slash == std::string::npos ? name : name.substr(slash + 1));
  try {
    AssetContext::Scope scope(this);
    asset->FromJson(*json);
  } catch (const std::exception& e) {
    Log::Error("Asset '" + name + "' in " + Describe() + " does not fit " + typeName + ": " + e.what());
    return nullptr;
  }
  SettingsAsset* raw = asset.get();
  assets_.push_back(std::move(asset));
  byName_.emplace_back(name, raw);
  return raw;
}

GameObject* FolderAssetResolver::LoadPrefab(const std::string& name) {
  for (auto& [n, p] : prefabs_)
    if (n == name && p) return p.Get();
  std::filesystem::path path = root_ / name;
  path += ".prefab";
  auto text = ReadFileText(path);
  if (!text) return nullptr;
  if (!holder_) {
    GameObject* holder = GameObject::Create("Prefabs of " + root_.filename().string());
    // Switched off before anything is built beneath it, so that the templates are never active in
    // the hierarchy.
    holder->SetActive(false);
    KeepAcrossSceneLoads(holder);
    holder_ = holder;
  }
  try {
    const nlohmann::json doc = SceneFile::Parse(*text, path.string());
    std::vector<GameObject*> roots = SceneFile::Build(doc, holder_->GetTransform(), this, path.string());
    if (roots.empty()) throw SceneReadError(path.string() + ": a prefab needs one object");
    // A prefab is one object: of three roots, the first is kept and the other two are destroyed.
    for (size_t i = 1; i < roots.size(); ++i) DestroyImmediate(roots[i]);
    prefabs_.emplace_back(name, roots.front());
    return roots.front();
  } catch (const SceneReadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

}  // namespace engine
