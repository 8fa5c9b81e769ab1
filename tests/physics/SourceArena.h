#pragma once
// The shipped arenas and ball catalogue read straight from the content
// sources (assets/bundles/...), set up for play as the match screen does:
// the arena's colliders become physics bodies (its terrain a height-field
// collider), its props are cloned and become bodies. Used by the physics
// tests and the game physics benchmark.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/Assets.h"
#include "engine/scenefile/BuiltinTypes.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Terrain.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtScene.h"
#include "src/content/ContentTypes.h"
#include "src/physics/BocceProp.h"
#include "src/physics/PhysicsTerrain.h"
#include "src/physics/PhysicsTypes.h"

namespace source_arena {

inline std::filesystem::path BundleSource(const std::string& bundle) {
  return std::filesystem::path(BOCCE_ASSETS_DIR) / "bundles" / bundle;
}

// Height maps are authored as text; the packer makes them binary.
class SourceAssets : public engine::FolderAssetResolver {
 public:
  explicit SourceAssets(std::filesystem::path root) : FolderAssetResolver(root), root_(std::move(root)) {}
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) override {
    if (auto text = engine::ReadFileBytes(root_ / (name + ".heights.txt"))) {
      std::string error;
      auto data = engine::TerrainData::ParseText(std::string(text->begin(), text->end()), &error);
      if (!data) {
        engine::Log::Error(name + ": " + error);
        return std::nullopt;
      }
      return data->Encode();
    }
    return FolderAssetResolver::LoadBytes(name);
  }

 private:
  std::filesystem::path root_;
};

inline void RegisterTypes() {
  engine::RegisterBuiltinTypes();
  RegisterContentTypes();
  RegisterPhysicsTypes();
}

// The shipped ball catalogue ("mainconfig"), or null.
inline BocceBallsDB* LoadCatalogue() {
  engine::Resources::SetRoot(BundleSource("mainconfig"));
  BocceBallsDB* db = engine::Resources::Load<BocceBallsDB>("BocceBallsDB");
  engine::Resources::SetRoot(engine::Resources::DefaultRoot());
  return db;
}

struct Arena {
  ArtScene* scene = nullptr;
  std::vector<BocceProp*> props;  // the clones in play
};

// Builds the arena scene of a bundle, initialises it, turns its colliders
// into bodies of the default physics world and puts its props into play.
inline Arena LoadArenaForPlay(const std::string& bundle, const std::string& sceneName, SourceAssets& assets) {
  RegisterTypes();
  Arena arena;
  auto text = engine::ReadFileBytes(BundleSource(bundle) / "scenes" / (sceneName + ".scene"));
  if (!text) return arena;
  const auto doc = engine::SceneFile::Parse(std::string(text->begin(), text->end()), sceneName);
  const auto roots = engine::SceneFile::Build(doc, nullptr, &assets, sceneName);
  if (roots.empty()) return arena;
  arena.scene = roots[0]->GetComponent<ArtScene>();
  if (!arena.scene) return arena;
  arena.scene->Init();
  arena.scene->Show();
  arena.scene->ClearBeforeGame();
  engine::Transform* physicsRoot = arena.scene->PhysicsTransform();
  for (engine::Transform* child : physicsRoot->Children()) {
    engine::GameObject* go = child->GetGameObject();
    if (go->GetComponent<BocceProp>()) continue;
    if (go->GetComponent<engine::Terrain>()) go->AddComponent<PhysicsTerrain>();
    if (!go->GetComponent<engine::Terrain>() && !go->GetComponent<engine::physics::PhysicsShapeAuthoring>()) continue;
    auto* convert = go->AddComponent<engine::physics::ConvertToEntity>();
    convert->conversionMode = engine::physics::ConversionMode::ConvertAndInjectGameObject;
  }
  for (auto& source : arena.scene->props) {
    auto* prop = dynamic_cast<BocceProp*>(source.Get());
    if (!prop) continue;
    BocceProp* clone = prop->CreateNew(prop->GetTransform()->Parent());
    clone->InitForGame(arena.scene);
    arena.props.push_back(clone);
  }
  return arena;
}

}  // namespace source_arena
