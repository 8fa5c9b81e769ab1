// Reads arbitrary text as each of the other documents the main
// configuration and the arena bundles carry: the avatar catalogue
// "AvatarsDB.json", the arena catalogue "ArtSceneDB.json" (named by the
// rooms catalogue), an arena's lighting settings and a material. (The ball
// catalogue has fuzz_balls; the main configuration template that names
// these documents is read by fuzz_bundle.)
//
// Checked: a document a reader refuses throws a standard exception (the
// bundle logs it and keeps nothing), never anything else; what reads
// answers its look-ups: every avatar and arena is found by its name, the
// lists offered to the player hold only what they should, every arena
// gives an address and a cache key for its bundle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scenefile/Rendering.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/AvatarsDB.h"
#include "src/content/BPCEMVisualisation.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads into a fresh asset; false when the reader refused the document.
template <class T>
bool Read(T& asset, const nlohmann::json& doc) {
  try {
    asset.FromJson(doc);
    return true;
  } catch (const std::exception& e) {
    // Anything that is not a standard exception escapes and fails the run.
    engine::Log::Info(std::string("refused: ") + e.what());
    return false;
  }
}

void UseAvatars(AvatarsDB& db) {
  for (const auto& a : db.avatars) {
    AvatarsDB::Avatar* found = db.GetAvatar(a.id);
    Check(found != nullptr && found->id == a.id);
    (void)db.GetSprite(a.id);
  }
  for (const AvatarsDB::Avatar* a : db.avatarsAvailableToPick()) Check(a != nullptr && !a->isComputerAvatar);
  (void)db.computerAvatar();
  (void)db.randomAvatar();
  (void)db.selectedAvatar();
}

void UseArenas(ArtSceneDB& db) {
  for (const ArtSceneDB::ArtSceneDef* d : db.artScenes()) {
    Check(d != nullptr && !d->isOnlyForEditor);
    const ArtSceneDB::ArtSceneDef* found = db.Get(d->name);
    Check(found != nullptr && found->name == d->name);
    const ArtSceneDB::BundleDownloadURL url = d->downloadUrl();
    Check(url.url == d->assetBundleURL());
    (void)d->hasLocationScene();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // BOCCE_FUZZ_LOG=1 keeps the log, to see what an input does.
    if (!std::getenv("BOCCE_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;

  AvatarsDB avatars;
  if (Read(avatars, doc)) UseAvatars(avatars);
  ArtSceneDB arenas;
  if (Read(arenas, doc)) UseArenas(arenas);
  IBLDescription lighting;
  Read(lighting, doc);
  engine::Material material;
  if (Read(material, doc))
    for (const auto& [name, value] : material.floats) Check(material.HasProperty(name) && material.GetFloat(name) == value);
  return 0;
}
