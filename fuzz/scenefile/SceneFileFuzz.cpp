// Reads arbitrary text as a scene file arriving in a downloaded bundle, or
// as a height map (input starting "BHMP": the binary form; "bocce-heights":
// the text form the packer reads).
//
// Scene files are read twice, once built under a holder object and once
// loaded by name as a scene, with the engine's component types and a small
// fixed set of assets (every "materials/..." a material, every
// "terrain/..." a height map, every "looks/..." one object template, and
// the document "doc"). Checked: only SceneReadError leaves the reader; a file that
// fails leaves no object and no component behind and names its source; a
// file that builds gives exactly its objects, names, active flags and
// components; building and loading agree on success; unloading the scene
// and dropping its assets leaves no component behind. The authored shapes
// and height maps are handed to the physics layer as an arena's would be.
// Height maps: what decodes is valid and encodes to the very same bytes;
// what the text gives encodes and decodes to the same samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/Assets.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/SceneLoading.h"
#include "engine/scenefile/Terrain.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kSource = "fuzz scene";

std::vector<std::uint8_t> SmallHeights() {
  engine::TerrainData t;
  t.sizeX = 3;
  t.sizeZ = 3;
  t.scale = {0.5f, 1, 0.5f};
  t.heights = {0, 0.1f, 0.2f, 0, 0.1f, 0.2f, 0, 0.1f, 0.3f};
  return t.Encode();
}

// The assets a bundle would hold, kept off the disk.
class FixedAssets : public engine::AssetResolver {
 public:
  ~FixedAssets() override {
    if (holder_) engine::DestroyImmediate(holder_.Get());
  }
  std::string Describe() const override { return "the fuzz assets"; }
  std::optional<nlohmann::json> LoadJson(const std::string& name) override {
    if (name.rfind("materials/", 0) == 0)
      return nlohmann::json{{"shader", "Court"}, {"color", {0.8, 0.7, 0.5, 1}}, {"floats", {{"_Glossiness", 0.2}}}};
    if (name == "doc") return nlohmann::json{{"value", 1}};
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) override {
    if (name.rfind("terrain/", 0) == 0) return SmallHeights();
    return std::nullopt;
  }
  engine::SettingsAsset* LoadSettingsAsset(const std::string& name, const std::string& typeName) override {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
    auto json = LoadJson(name);
    if (!json) return nullptr;
    auto asset = engine::AssetTypes::Create(typeName);
    try {
      asset->FromJson(*json);
    } catch (const std::exception&) {
      return nullptr;
    }
    return (assets_[name] = std::move(asset)).get();
  }
  engine::GameObject* LoadPrefab(const std::string& name) override {
    if (name.rfind("looks/", 0) != 0) return nullptr;
    if (prefab_) return prefab_.Get();  // one template serves every look
    engine::GameObject* holder = engine::GameObject::Create("Prefabs");
    holder->SetActive(false);
    holder_ = holder;
    const auto doc = engine::SceneFile::Parse(
        R"({"format": "bocce-scene", "version": 1, "objects": [{"name": "ball", "components": [{"type": "MeshRenderer", "fields": {"mesh": "ball", "material": {"asset": "materials/court"}}}]}]})",
        "fuzz prefab");
    prefab_ = engine::SceneFile::Build(doc, holder->GetTransform(), this, "fuzz prefab").front();
    return prefab_.Get();
  }

 private:
  std::map<std::string, std::unique_ptr<engine::SettingsAsset>> assets_;
  engine::Ref<engine::GameObject> prefab_;
  engine::Ref<engine::GameObject> holder_;
};

std::size_t LiveComponents() {
  std::size_t n = 0;
  for (const engine::Component* c : engine::detail::ComponentRegistry()) n += c != nullptr;
  return n;
}

// The built object matches its entry of the file.
void CheckObject(const engine::GameObject& go, const nlohmann::json& objectDoc, std::size_t baseComponents) {
  Check(go.Name() == objectDoc.at("name").get<std::string>());
  const auto active = objectDoc.find("active");
  Check(go.ActiveSelf() == (active == objectDoc.end() || active->get<bool>()));
  const auto components = objectDoc.find("components");
  const std::size_t authored = components == objectDoc.end() ? 0 : components->size();
  Check(go.AllComponents().size() == baseComponents + authored);
  const auto children = objectDoc.find("children");
  const auto& built = go.GetTransform()->Children();
  Check(built.size() == (children == objectDoc.end() ? 0 : children->size()));
  for (std::size_t i = 0; i < built.size(); ++i) CheckObject(*built[i]->GetGameObject(), (*children)[i], baseComponents);
}

void FuzzScene(std::string_view text) {
  static const std::size_t baseComponents = [] {
    engine::GameObject* probe = engine::GameObject::Create("probe");
    const std::size_t n = probe->AllComponents().size();
    engine::DestroyImmediate(probe);
    return n;
  }();

  nlohmann::json doc;
  try {
    doc = engine::SceneFile::Parse(text, kSource);
  } catch (const engine::SceneReadError& e) {
    Check(std::string_view(e.what()).substr(0, std::strlen(kSource)) == kSource);
    return;
  }

  const std::size_t atStart = LiveComponents();
  auto assets = std::make_unique<FixedAssets>();
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  holder->SetActive(false);  // nothing of the file wakes here
  const std::size_t before = LiveComponents();
  bool built = false;
  try {
    const std::vector<engine::GameObject*> roots = engine::SceneFile::Build(doc, holder->GetTransform(), assets.get(), kSource);
    built = true;
    const auto& objects = doc.at("objects");
    Check(roots.size() == objects.size());
    Check(holder->GetTransform()->ChildCount() == static_cast<int>(roots.size()));
    for (std::size_t i = 0; i < roots.size(); ++i) {
      Check(roots[i]->GetTransform()->Parent() == holder->GetTransform());
      CheckObject(*roots[i], objects[i], baseComponents);
      // The physics layer takes the shapes as authored (and refuses what it cannot use).
      for (const auto* shape : roots[i]->GetComponentsInChildren<engine::physics::PhysicsShapeAuthoring>(true))
        (void)shape->CreateCollider(shape->GetTransform()->LossyScale());
    }
  } catch (const engine::SceneReadError& e) {
    Check(std::string_view(e.what()).substr(0, std::strlen(kSource)) == kSource);
    Check(holder->GetTransform()->ChildCount() == 0);
    Check(LiveComponents() == before);
  }
  engine::DestroyImmediate(holder);

  // The same file by name, as a bundle's scene is loaded.
  engine::SceneFiles::Register("FuzzScene", [&text] { return std::optional<std::string>(std::string(text)); }, assets.get());
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  const auto op = engine::SceneFiles::LoadSceneAsync("FuzzScene");
  Check(op != nullptr && op->IsDone());
  Check(engine::SceneManager::GetActiveScene() == active);
  Check(op->Failed() == !built);
  if (op->Failed()) {
    Check(!op->Error().empty() && op->GetScene() == nullptr);
    Check(engine::SceneManager::GetSceneByName("FuzzScene") == nullptr);
  } else {
    Check(op->GetScene()->RootObjects().size() == doc.at("objects").size());
    engine::SceneFiles::UnloadSceneAsync(op->GetScene());
  }
  engine::SceneFiles::Unregister("FuzzScene");
  // Nothing of the file outlives its scene and its assets. (A frame reclaims
  // the memory; Loop::Reset would cost more with every scene ever made.)
  assets.reset();
  engine::Loop::Frame(0);
  Check(LiveComponents() == atStart);
}

bool SameData(const engine::TerrainData& a, const engine::TerrainData& b) {
  return a.sizeX == b.sizeX && a.sizeZ == b.sizeZ && std::memcmp(&a.scale, &b.scale, sizeof a.scale) == 0 &&
         a.heights.size() == b.heights.size() &&
         std::memcmp(a.heights.data(), b.heights.data(), a.heights.size() * sizeof(float)) == 0;
}

void UseTerrain(const engine::TerrainData& t) {
  Check(t.IsValid());
  (void)engine::physics::Collider::CreateTerrain(t.heights, t.sizeX, t.sizeZ, t.scale);
  const engine::Vector3 size = t.Size();
  for (float fx : {-1.0f, 0.0f, 0.37f, 1.0f, 2.0f})
    for (float fz : {-1.0f, 0.0f, 0.61f, 1.0f, 2.0f}) (void)t.SampleLocal(fx * size.x, fz * size.z);
}

void FuzzBinaryHeights(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  const auto t = engine::TerrainData::Decode(bytes, &error);
  if (!t) {
    Check(!error.empty());
    return;
  }
  UseTerrain(*t);
  Check(t->Encode() == bytes);
}

void FuzzTextHeights(std::string_view text) {
  std::string error;
  const auto t = engine::TerrainData::ParseText(text, &error);
  if (!t) {
    Check(!error.empty());
    return;
  }
  UseTerrain(*t);
  const auto again = engine::TerrainData::Decode(t->Encode(), &error);
  Check(again.has_value() && SameData(*t, *again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // BOCCE_FUZZ_LOG=1 keeps the log, to see what an input does.
    if (!std::getenv("BOCCE_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.substr(0, 4) == "BHMP") {
    FuzzBinaryHeights(data, size);
  } else if (text.substr(0, 13) == "bocce-heights") {
    FuzzTextHeights(text);
  } else {
    FuzzScene(text);
  }
  return 0;
}
