// Opens a content bundle made from the input and reads everything in it the
// way the game does: the index, every asset's bytes, the object templates
// (the main configuration's among them, with the catalogues its fields
// name), the scenes by name, and the other JSON documents as the settings
// assets their names suggest. The component types are the game's (content
// and ball physics).
//
// The input is text: lines "== <path>" start the entries of the archive,
// each holding the lines up to the next header. Without an entry
// "bundle.json" an index naming every entry is written (bundle "fuzz").
// Lines before the first header may say "deflate" (compress the entries)
// or "flip <offset>" (damage one byte of the finished archive).
//
// Checked: nothing throws out of the bundle or the scene loading; a refused
// archive gives a reason; an open bundle has a valid name and is found by
// it; each asset of an undamaged archive reads back as the bytes packed; an
// asset is a JSON document exactly when its bytes are JSON; settings assets
// and templates are loaded once; unloading closes the bundle and leaves no
// component of it behind.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/SceneLoading.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/AvatarsDB.h"
#include "src/content/BPCEMVisualisation.h"
#include "src/content/ContentTypes.h"
#include "src/content/MainConfig.h"
#include "src/physics/PhysicsTypes.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

namespace bf = engine::bundle_format;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Input {
  std::vector<std::pair<std::string, std::string>> entries;  // path, data
  std::vector<std::size_t> flips;
  bool deflate = false;
};

Input Split(std::string_view text) {
  Input in;
  bool header = true;
  bool fresh = false;  // no line of the current entry yet
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.substr(0, 3) == "== ") {
      header = false;
      in.entries.push_back({std::string(line.substr(3)), std::string()});
      fresh = true;
    } else if (header) {
      if (line == "deflate") in.deflate = true;
      if (line.substr(0, 5) == "flip ") in.flips.push_back(std::strtoul(std::string(line.substr(5)).c_str(), nullptr, 10));
    } else {
      std::string& data = in.entries.back().second;
      if (!fresh) data += '\n';
      data.append(line);
      fresh = false;
    }
  }
  return in;
}

// The archive, entries in input order; nothing when libzip refuses a path.
std::optional<std::vector<std::uint8_t>> Zip(const Input& in) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  zip_error_fini(&zerr);
  if (!target) return std::nullopt;
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  if (!za) {
    zip_source_free(target);
    return std::nullopt;
  }
  zip_source_keep(target);
  bool ok = true;
  for (const auto& [path, data] : in.entries) {
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    const zip_int64_t index = s ? zip_file_add(za, path.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (s) zip_source_free(s);
      ok = false;
      break;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), in.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
  }
  if (!ok || zip_close(za) != 0) {
    zip_discard(za);
    zip_source_free(target);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  if (zip_source_open(target) == 0) {
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      if (zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size)) != size) bytes.clear();
    }
    zip_source_close(target);
  }
  zip_source_free(target);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::size_t LiveComponents() {
  std::size_t n = 0;
  for (const engine::Component* c : engine::detail::ComponentRegistry()) n += c != nullptr;
  return n;
}

std::string TypeFor(const std::string& name) {
  const std::string base = name.substr(name.find_last_of('/') + 1);
  if (base == "BocceBallsDB") return engine::FullTypeName<BocceBallsDB>();
  if (base == "AvatarsDB") return engine::FullTypeName<AvatarsDB>();
  if (base == "ArtSceneDB") return engine::FullTypeName<ArtSceneDB>();
  if (name.rfind("materials/", 0) == 0) return engine::FullTypeName<engine::Material>();
  if (name.rfind("lighting/", 0) == 0) return engine::FullTypeName<IBLDescription>();
  return "FuzzUnregisteredType";
}

void UseCatalogue(BocceBallsDB& db) {
  db.GetPlayingBalls();
  db.BallByTypeMap();
  db.GetAvailablePalinasWithLevels();
  (void)db.maxSeason();
  for (auto* ball : db.GetAllBalls()) {
    Check(ball->ballsDb() == &db);
    for (int level = -1; level <= ball->maxLevel() + 1; ++level) Check(ball->GetBallProperties(level) != nullptr);
  }
}

void UseMainConfig(MainConfig& config) {
  config.Init();
  if (BocceBallsDB* balls = config.balls.Get()) UseCatalogue(*balls);
  if (AvatarsDB* avatars = config.avatarsDB.Get()) (void)avatars;
}

void ReadBundle(engine::AssetBundle& bundle, const Input& in, bool intact) {
  const std::string name = bundle.Name();
  Check(bf::IsValidBundleName(name));
  Check(engine::AssetBundle::FindLoaded(name) == &bundle);
  Check(bundle.Describe().find(name) != std::string::npos);

  const std::vector<std::string> names = bundle.GetAllAssetNames();
  // Where no name of one asset is the file of another, a name reads its own entry.
  std::map<std::string, std::string> packed(in.entries.begin(), in.entries.end());
  std::set<std::string> keys;
  bool distinct = in.entries.size() == packed.size();
  for (const std::string& n : names) distinct = keys.insert(n).second && distinct;

  for (const std::string& n : names) {
    Check(bundle.Contains(n));
    const auto bytes = bundle.LoadBytes(n);
    if (!intact || !distinct) continue;
    // The entry is the one file that gives this name.
    std::string file;
    int files = 0;
    for (const auto& [path, data] : packed)
      if (bf::AssetNameForFile(path) == n) file = path, ++files;
    if (files == 1 && !keys.count(file)) Check(bytes && std::string(bytes->begin(), bytes->end()) == packed[file]);
  }
  if (!names.empty()) {
    // Text and JSON read the same bytes (one asset: each read parses again).
    const auto bytes = bundle.LoadBytes(names.front());
    const auto text = bundle.LoadText(names.front());
    Check(bytes.has_value() == text.has_value());
    if (bytes) Check(std::string(bytes->begin(), bytes->end()) == *text);
    if (bytes)
      Check(bundle.LoadJson(names.front()).has_value() == nlohmann::json::accept(bytes->begin(), bytes->end()));
  }

  // Scenes and templates first, so their fields ask for the assets by the types they need.
  for (const std::string& path : bundle.GetAllScenePaths()) {
    std::string scene = path.substr(path.find_last_of('/') + 1);
    scene = scene.substr(0, scene.find_last_of('.'));
    const auto op = engine::SceneFiles::LoadSceneAsync(scene);
    if (!op) continue;  // its text could not be read
    Check(op->IsDone());
    Check(op->Failed() == (op->GetScene() == nullptr));
    if (op->Failed()) Check(!op->Error().empty());
    if (engine::Scene* loaded = op->GetScene()) engine::SceneFiles::UnloadSceneAsync(loaded);
  }

  for (const std::string& n : names) {
    engine::GameObject* prefab = bundle.LoadPrefab(n);
    if (!prefab) continue;
    Check(bundle.LoadPrefab(n) == prefab);
    Check(!prefab->ActiveInHierarchy());
    if (auto* config = prefab->GetComponent<MainConfig>()) UseMainConfig(*config);
  }
  for (const std::string& n : names) {
    engine::SettingsAsset* asset = bundle.LoadSettingsAsset(n, TypeFor(n));
    if (!asset) continue;
    Check(bundle.LoadSettingsAsset(n, TypeFor(n)) == asset);
    if (auto* db = dynamic_cast<BocceBallsDB*>(asset)) UseCatalogue(*db);
  }
  bundle.Unload(true);
  Check(engine::AssetBundle::FindLoaded(name) == nullptr);
  Check(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool setUp = [] {
    // BOCCE_FUZZ_LOG=1 keeps the log, to see what an input does.
    if (!std::getenv("BOCCE_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    RegisterContentTypes();
    RegisterPhysicsTypes();
    return true;
  }();
  (void)setUp;

  Input in = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  bool hasIndex = false;
  for (const auto& e : in.entries) hasIndex = hasIndex || e.first == bf::kIndexEntry;
  if (!hasIndex) {
    nlohmann::json assets = nlohmann::json::array();
    for (const auto& e : in.entries)
      assets.push_back({{"name", bf::AssetNameForFile(e.first)}, {"kind", bf::KindName(bf::KindForFile(e.first))}, {"file", e.first}});
    const nlohmann::json index = {{"format", bf::kFormat}, {"version", bf::kVersion}, {"name", "fuzz"}, {"assets", assets}};
    // Paths are taken as they come; one that is not UTF-8 cannot be indexed.
    in.entries.insert(in.entries.begin(),
                      {std::string(bf::kIndexEntry), index.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
  }
  auto archive = Zip(in);
  if (!archive) return 0;
  for (std::size_t at : in.flips) (*archive)[at % archive->size()] ^= 0xff;

  const std::size_t before = LiveComponents();
  std::string error;
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(std::move(*archive), &error);
  if (!bundle) {
    Check(!error.empty());
  } else {
    ReadBundle(*bundle, in, in.flips.empty());
  }
  // Unloading with its objects leaves nothing of the bundle in the world.
  // (A frame reclaims the closed bundle; Loop::Reset would cost more with
  // every scene ever made.)
  engine::Loop::Frame(0);
  Check(LiveComponents() == before);
  return 0;
}
