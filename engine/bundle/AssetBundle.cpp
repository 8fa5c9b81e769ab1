/*
 * Opens zip archives as content bundles, checks their index, and builds text, JSON, settings
 * assets and prefab templates from them on request. A registry owns the open bundles; Unload moves
 * a bundle to a closed list that a hook empties at the end of the frame, so pointers to it do not
 * dangle before then. Loads resolve a name with Find and take the bytes from Read, and the objects
 * built from them are cached by full asset name. Scenes are registered on opening with callbacks
 * that point back at the bundle, so they must be unregistered when it closes.
 */
#include "engine/bundle/AssetBundle.h"

#include <zip.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/SceneLoading.h"

namespace engine {

namespace bf = bundle_format;

// The zip handle reads from bytes without a copy, so the two live and die together. The destructor
// body runs before the members are destroyed, so the handle is discarded while its buffer still
// exists.
struct AssetBundle::Archive {
  std::vector<std::uint8_t> bytes;
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

namespace {

// Owns every bundle from the end of a successful open until it is reclaimed.
struct Registry {
  std::vector<std::unique_ptr<AssetBundle>> open;
  std::vector<std::unique_ptr<AssetBundle>> closed;           // reclaimed at the end of the frame
  std::vector<std::unique_ptr<SettingsAsset>> orphanedAssets;  // loaded objects of bundles unloaded without them
};

Registry& R();

void Reclaim() { R().closed.clear(); }

Registry& R() {
  static Registry r;
  // A function-local static, so the hooks are added once, on the first use of the registry.
  static const bool hooked = [] {
    Loop::AddHook(LoopPhase::EndOfFrame, [] { Reclaim(); }, 1000);
    Loop::AddResetHook([] {
      // The world's objects are gone already; drop the bundles quietly.
      std::vector<AssetBundle*> open;
      // Works on a copy of the pointers, because Unload erases from the open list while this loop
      // runs.
      for (auto& b : R().open) open.push_back(b.get());
      for (AssetBundle* b : open) b->Unload(false);
      R().closed.clear();
      R().orphanedAssets.clear();
    });
    return true;
  }();
  (void)hooked;
  return r;
}

// A null error means the caller does not want the reason, and the text is dropped.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// "scenes/ArenaFlat.scene" gives "ArenaFlat". Only the last extension goes, so "a.b.scene" gives
// "a.b".
std::string FileStem(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace

// Defined here and not in the header because destroying the unique_ptr to Archive needs the
// complete type.
AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromFile(const std::filesystem::path& path, std::string* error) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Fail(error, "cannot read '" + path.string() + "'");
    return nullptr;
  }
  return LoadFromMemory(std::move(*bytes), error);
}

// Works in stages: open the zip, read the index, check each entry, then register. The registry and
// the scene list are touched only after the last check, so a refused bundle leaves nothing behind.
AssetBundle* AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string* error) {
  auto archive = std::make_unique<Archive>();
  archive->bytes = std::move(bytes);
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 tells libzip not to free the buffer. It is borrowed from the archive, which must keep it
  // unchanged while the zip is open.
  zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &zerr);
  if (source) {
    archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    // libzip takes over the source only when opening succeeds, so after a failure it has to be
    // freed here.
    if (!archive->zip) zip_source_free(source);
  }
  if (!archive->zip) {
    Fail(error, std::string("not a bundle (") + zip_error_strerror(&zerr) + ")");
    zip_error_fini(&zerr);
    return nullptr;
  }
  zip_error_fini(&zerr);

  auto bundle = std::unique_ptr<AssetBundle>(new AssetBundle());
  bundle->archive_ = std::move(archive);
  // The asset list is still empty, so the index entry is described by hand. That lets it pass
  // through the same size and damage checks as any asset.
  const Asset index{std::string(bf::kIndexEntry), bf::AssetKind::Json, std::string(bf::kIndexEntry)};
  auto indexBytes = bundle->Read(index);
  if (!indexBytes) {
    Fail(error, "not a bundle (no readable index)");
    return nullptr;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(indexBytes->begin(), indexBytes->end());
    // Broken JSON, missing keys and wrong types throw as well, so every defect in the index ends
    // in the one catch below.
    if (!doc.is_object() || doc.value("format", "") != bf::kFormat) throw std::invalid_argument("not a bundle index");
    // Range first: converting a number an int cannot hold is undefined, or
    // wraps it into the range.
    const nlohmann::json& versionValue = doc.at("version");
    if (versionValue.is_number() && !(versionValue.get<double>() >= 1 && versionValue.get<double>() <= bf::kVersion))
      throw std::invalid_argument("bundle version " + versionValue.dump() + " is not one this build reads");
    const int version = versionValue.get<int>();
    // Catches what the numeric test lets by: a JSON false is not a number there, yet it converts
    // to 0.
    if (version < 1 || version > bf::kVersion)
      throw std::invalid_argument("bundle version " + std::to_string(version) + " is not one this build reads");
    bundle->name_ = doc.at("name").get<std::string>();
    if (!bf::IsValidBundleName(bundle->name_)) throw std::invalid_argument("bad bundle name");
    for (const auto& a : doc.at("assets")) {
      Asset asset;
      asset.name = a.at("name").get<std::string>();
      asset.file = a.at("file").get<std::string>();
      // The name must be the one derived from the file, and the kind is derived from it too, so
      // the index cannot describe an asset differently from its path.
      if (!bf::IsValidAssetFile(asset.file) || asset.name != bf::AssetNameForFile(asset.file))
        throw std::invalid_argument("bad asset entry '" + asset.file + "'");
      asset.kind = bf::KindForFile(asset.file);
      // Only the entry's presence is checked on opening. Damaged contents show up when Read is
      // called for that asset.
      if (zip_name_locate(bundle->archive_->zip, asset.file.c_str(), 0) < 0)
        throw std::invalid_argument("the index names '" + asset.file + "', which the bundle lacks");
      bundle->assets_.push_back(std::move(asset));
    }
  } catch (const std::exception& e) {
    Fail(error, std::string("not a bundle this build reads: ") + e.what());
    return nullptr;
  }
  // This check has to wait until here because the name is known only from the index.
  if (FindLoaded(bundle->name_)) {
    Fail(error, "another bundle named '" + bundle->name_ + "' is already open");
    return nullptr;
  }
  AssetBundle* raw = bundle.get();
  for (const Asset& a : raw->assets_) {
    if (a.kind != bf::AssetKind::Scene) continue;
    const std::string sceneName = FileStem(a.file);
    const std::string file = a.file;
    // The callback copies the pointer and the file name. The pointer stays good when the
    // unique_ptr moves into the registry, since the bundle itself does not move, and the text is
    // read only when the scene is asked for.
    SceneFiles::Register(
        sceneName, [raw, file]() -> std::optional<std::string> { return raw->LoadText(file); }, raw);
    raw->registeredScenes_.push_back(sceneName);
  }
  R().open.push_back(std::move(bundle));
  return raw;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<AssetBundle*> out;
  for (auto& b : R().open) out.push_back(b.get());
  return out;
}

AssetBundle* AssetBundle::FindLoaded(const std::string& name) {
  for (auto& b : R().open)
    if (b->name_ == name) return b.get();
  return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // GetAllLoadedAssetBundles returns a copy, which is needed because each Unload shortens the open
  // list.
  for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const Asset& a : assets_) out.push_back(a.name);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  for (const Asset& a : assets_)
    if (a.kind == bf::AssetKind::Scene) out.push_back(a.file);
  return out;
}

// Full names and file paths are tried over all assets first, so an exact match wins over a short
// one. With "a/Main" and "b/Main" in the bundle, "Main" finds nothing while "a/Main" finds its
// asset.
const AssetBundle::Asset* AssetBundle::Find(const std::string& name) const {
  for (const Asset& a : assets_)
    if (a.name == name || a.file == name) return &a;
  const Asset* match = nullptr;
  for (const Asset& a : assets_) {
    const size_t slash = a.name.find_last_of('/');
    if (slash != std::string::npos && a.name.compare(slash + 1, std::string::npos, name) == 0) {
      if (match) return nullptr;  // ambiguous
      match = &a;
    }
  }
  return match;
}

bool AssetBundle::Contains(const std::string& assetName) const { return Find(assetName) != nullptr; }

std::optional<std::vector<std::uint8_t>> AssetBundle::Read(const Asset& asset) {
  // Unload drops the archive before the bundle is reclaimed, so a read in between gives nothing.
  if (!archive_ || !archive_->zip) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive_->zip, asset.file.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
  // The size comes from the archive itself, so it is held against the limit before a buffer of
  // that size is allocated.
  if (st.size > bf::kMaxAssetSize) {
    Log::Error("Bundle '" + name_ + "': asset '" + asset.file + "' is too large");
    return std::nullopt;
  }
  zip_file_t* f = zip_fopen(archive_->zip, asset.file.c_str(), 0);
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<size_t>(st.size));
  const zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
  // A short read or a failed checksum at the end means damaged data.
  std::uint8_t extra = 0;
  // Asks for one byte beyond the stated size. Getting one means the entry is longer than stated,
  // and the attempt takes the reader to the end of the data, where libzip compares the checksum;
  // zip_fclose then reports a failure.
  const bool more = zip_fread(f, &extra, 1) > 0;
  const bool closed = zip_fclose(f) == 0;
  if (got != static_cast<zip_int64_t>(out.size()) || more || !closed) {
    Log::Error("Bundle '" + name_ + "': asset '" + asset.file + "' is damaged");
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> AssetBundle::LoadText(const std::string& assetName) {
  const Asset* a = Find(assetName);
  if (!a) return std::nullopt;
  auto bytes = Read(*a);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::string AssetBundle::Describe() const { return "bundle '" + name_ + "'"; }

// A name that is not found gives nothing without a log line, while contents that do not parse are
// logged.
std::optional<nlohmann::json> AssetBundle::LoadJson(const std::string& name) {
  const Asset* a = Find(name);
  if (!a) return std::nullopt;
  auto bytes = Read(*a);
  if (!bytes) return std::nullopt;
  try {
    return nlohmann::json::parse(bytes->begin(), bytes->end());
  } catch (const std::exception& e) {
    Log::Error("Bundle '" + name_ + "': asset '" + a->file + "' is not valid JSON: " + e.what());
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> AssetBundle::LoadBytes(const std::string& name) {
  const Asset* a = Find(name);
  if (!a) return std::nullopt;
  return Read(*a);
}

SettingsAsset* AssetBundle::LoadSettingsAsset(const std::string& name, const std::string& typeName) {
  const Asset* a = Find(name);
  if (!a || a->kind != bf::AssetKind::Json) return nullptr;
  // A cached object that has been destroyed is not handed out again; the asset is read anew and
  // takes its place in the map.
  if (auto it = loadedAssets_.find(a->name); it != loadedAssets_.end() && it->second->IsAlive()) return it->second;
  auto json = LoadJson(a->name);
  if (!json) return nullptr;
  std::unique_ptr<SettingsAsset> asset = AssetTypes::Create(typeName);
  const size_t slash = a->name.find_last_of('/');
  asset->SetName(slash == std::string::npos ? a->name : a->name.substr(slash + 1));
  try {
    // Makes this bundle the current asset context while the fields are read. The scope ends with
    // the block, also when FromJson throws.
    AssetContext::Scope scope(this);
    asset->FromJson(*json);
  } catch (const std::exception& e) {
    Log::Error("Bundle '" + name_ + "': asset '" + a->name + "' does not fit " + typeName + ": " + e.what());
    return nullptr;
  }
  SettingsAsset* raw = asset.get();
  // Ownership and the cache entry come only after FromJson succeeded, so an asset that does not
  // fit is freed on return and the next call tries again.
  ownedAssets_.push_back(std::move(asset));
  loadedAssets_[a->name] = raw;
  return raw;
}

GameObject* AssetBundle::LoadPrefab(const std::string& name) {
  const Asset* a = Find(name);
  if (!a || a->kind != bf::AssetKind::Prefab) return nullptr;
  // The cached reference is tested as well as found, so a template that was destroyed meanwhile is
  // built again.
  if (auto it = prefabs_.find(a->name); it != prefabs_.end() && it->second) return it->second.Get();
  auto text = LoadText(a->name);
  if (!text) return nullptr;
  // All templates of the bundle hang under one inactive holder, made for the first prefab. It is
  // kept across scene loads so that changing scenes does not take the cached templates away.
  if (!prefabHolder_) {
    GameObject* holder = GameObject::Create("AssetBundle " + name_);
    holder->SetActive(false);  // templates never wake
    KeepAcrossSceneLoads(holder);
    prefabHolder_ = holder;
  }
  const std::string source = "bundle '" + name_ + "' asset '" + a->file + "'";
  try {
    const nlohmann::json doc = SceneFile::Parse(*text, source);
    std::vector<GameObject*> roots = SceneFile::Build(doc, prefabHolder_->GetTransform(), this, source);
    // The roots are already attached to the holder at this point, so a file with several must have
    // them destroyed before it is refused. The throw lands in the catch below, which logs it.
    if (roots.size() != 1) {
      for (GameObject* r : roots) DestroyImmediate(r);
      throw SceneReadError(source + ": a prefab holds exactly one root object");
    }
    prefabs_[a->name] = roots.front();
    return roots.front();
  } catch (const SceneReadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  Registry& r = R();
  auto it = std::find_if(r.open.begin(), r.open.end(), [this](const auto& b) { return b.get() == this; });
  // A bundle that is already closed is no longer in the open list, so a second Unload in the same
  // frame does nothing.
  if (it == r.open.end()) return;
  // Scenes go first because their callbacks read through this bundle's archive.
  for (const std::string& scene : registeredScenes_) SceneFiles::Unregister(scene);
  registeredScenes_.clear();
  archive_.reset();
  if (unloadAllLoadedObjects) {
    if (prefabHolder_) DestroyImmediate(prefabHolder_.Get());
    for (auto& [n, asset] : loadedAssets_) DestroyImmediate(asset);
    // Their memory goes with the bundle at the end of the frame.
  } else {
    // The registry takes over the assets, because they would otherwise be freed with the bundle
    // although callers may go on using them.
    for (auto& asset : ownedAssets_) r.orphanedAssets.push_back(std::move(asset));
    ownedAssets_.clear();
  }
  loadedAssets_.clear();
  prefabs_.clear();
  prefabHolder_.Reset();
  detail::KillObject(*this);
  // The bundle is moved to the closed list before its slot is erased. Erasing a slot that still
  // owned it would destroy this object inside its own method.
  r.closed.push_back(std::move(*it));
  r.open.erase(it);
}

}  // namespace engine
