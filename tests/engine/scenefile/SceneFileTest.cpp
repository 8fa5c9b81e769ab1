/*
 * Builds object trees from scene documents and checks the result, the refusals and the warnings,
 * then loads and unloads whole scenes by name from a temporary folder. Most tests pass JSON
 * through Doc to SceneFile::Build with the Probe component, which the fixture registers and which
 * notes the state it woke in. References are resolved before components wake, and a document that
 * fails leaves no objects behind. MapAssets answers asset lookups from memory. Loop, Probe::awakes
 * and the Resources root are shared by the tests, so they are reset around their use.
 */
#include "engine/scenefile/SceneFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/SceneLoading.h"
#include "tests/doubles/TempFolder.h"

namespace engine {
namespace {

enum class Mode { Off, Slow, Fast };

// A component that records what it saw when it woke.
class Probe : public Cloneable<Probe> {
 public:
  float speed = 1;
  Ref<Transform> target;
  Ref<Probe> partner;
  std::vector<Ref<Transform>> markers;
  Color tint = Color::White();
  Mode mode = Mode::Off;
  // Taken once in Awake and not updated later, so it tells whether the reference was already there
  // at that moment.
  bool targetSetAtAwake = false;
  // Shared by all probes, so a test can count wakes even for objects it has no pointer to; SetUp
  // sets it back to zero.
  static inline int awakes = 0;

 protected:
  void Awake() override {
    ++awakes;
    targetSetAtAwake = static_cast<bool>(target);
  }
};

// A resolver over fixed documents, to keep these tests off the disk.
class MapAssets : public AssetResolver {
 public:
  std::map<std::string, nlohmann::json> docs;
  // Owns the assets handed out as raw pointers. Holding them by unique_ptr keeps their addresses
  // stable when the vector grows.
  std::vector<std::unique_ptr<SettingsAsset>> made;
  std::string Describe() const override { return "the test assets"; }
  std::optional<nlohmann::json> LoadJson(const std::string& name) override {
    auto it = docs.find(name);
    if (it == docs.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string&) override { return std::nullopt; }
  // An unknown name gives null before anything is created. Each successful call builds a new
  // asset, so asking twice for one name gives two separate objects.
  SettingsAsset* LoadSettingsAsset(const std::string& name, const std::string& typeName) override {
    auto json = LoadJson(name);
    if (!json) return nullptr;
    made.push_back(AssetTypes::Create(typeName));
    made.back()->FromJson(*json);
    return made.back().get();
  }
  GameObject* LoadPrefab(const std::string&) override { return nullptr; }
};

class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop::Reset();
    Probe::awakes = 0;
    // Ties the field names used in the documents to the members. A Probe field missing here is
    // reported as unknown when a file sets it.
    ComponentTypes::Register<Probe>("Probe", [](Probe& c, const FieldReader& f) {
      f.Read("speed", c.speed);
      f.Read("target", c.target);
      f.Read("partner", c.partner);
      f.Read("markers", c.markers);
      f.Read("tint", c.tint);
      // The names stand in the order of the Mode values, so both lists must change together.
      f.ReadEnum("mode", c.mode, {"Off", "Slow", "Fast"});
    });
  }
  void TearDown() override { Loop::Reset(); }

  // Adds the header that the reader insists on, so the tests write only their objects.
  static nlohmann::json Doc(nlohmann::json objects) {
    return {{"format", "bocce-scene"}, {"version", 1}, {"objects", std::move(objects)}};
  }
};

TEST_F(SceneFileTest, BuildsTheTreeAndWakesComponentsOnlyOnceEveryFieldIsRead) {
  // The probe refers to an object that comes after it in the file.
  const nlohmann::json doc = Doc(nlohmann::json::parse(R"([
    {"name": "Root", "id": "root", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "fields": {
        "speed": 2.5, "target": {"ref": "far"}, "partner": {"ref": "other"}, "tint": "#FF000080",
        "markers": [{"ref": "far"}, null, {"ref": "root"}], "mode": "Fast"}}],
     "children": [
       {"name": "Hidden", "active": false, "children": [{"name": "Deep", "id": "far", "scale": [2, 2, 2]}]},
       {"name": "Other", "id": "other", "components": [{"type": "Probe", "enabled": false}]}]}
  ])"));
  const std::vector<GameObject*> roots = SceneFile::Build(doc, nullptr, nullptr, "test");
  ASSERT_EQ(roots.size(), 1u);
  GameObject* root = roots[0];
  EXPECT_TRUE(Vector3::Approximately(root->GetTransform()->Position(), {1, 2, 3}));
  EXPECT_TRUE(Quaternion::Approximately(root->GetTransform()->Rotation(), Quaternion::Euler(0, 90, 0)));
  Probe* probe = root->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->targetSetAtAwake);
  EXPECT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->mode, Mode::Fast);
  EXPECT_NEAR(probe->tint.r, 1.0f, 1e-6);
  // The last two hex digits are the alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
  // The path leads through an inactive object, so Find must not skip those.
  Transform* deep = root->GetTransform()->Find("Hidden/Deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(probe->target.Get(), deep);
  // The null in the middle keeps its place as an absent entry; dropping it would shift the
  // reference to root from index 2 to 1.
  ASSERT_EQ(probe->markers.size(), 3u);
  EXPECT_EQ(probe->markers[0].Get(), deep);
  EXPECT_TRUE(probe->markers[1].IsAbsent());
  EXPECT_EQ(probe->markers[2].Get(), root->GetTransform());
  Probe* other = root->GetTransform()->Find("Other")->GetComponent<Probe>();
  // The file names the id of an object, and the type of the field decides what is taken from it:
  // here its Probe, for target its Transform.
  EXPECT_EQ(probe->partner.Get(), other);
  EXPECT_FALSE(other->IsEnabled());
  // Deep is not switched off itself; it is inactive through its parent Hidden.
  EXPECT_FALSE(deep->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(root->ActiveInHierarchy());
  // One wake is the root's probe and the other is the one on Other: a disabled component still
  // wakes when its object is active.
  EXPECT_EQ(Probe::awakes, 2);
}

TEST_F(SceneFileTest, BadContentFailsWholeAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    const char* objects;
    const char* message;
  };
  // In the last case the id "b" exists, but its object has no Probe for the reference to take. The
  // others fail on a value, an id or a missing name.
  const Case cases[] = {
      {"wrong kind", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}])", "'speed' must be a number"},
      {"unknown id", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"target": {"ref": "nope"}}}]}])", "unknown object id 'nope'"},
      {"id twice", R"([{"name": "A", "id": "x"}, {"name": "B", "id": "x"}])", "used twice"},
      {"no name", R"([{"id": "x"}])", "needs a \"name\""},
      {"bad enum", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"mode": "Warp"}}]}])", "one of Off, Slow, Fast"},
      {"ref to the wrong kind", R"([{"name": "A", "id": "a", "components": [{"type": "Probe", "fields": {"partner": {"ref": "b"}}}]}, {"name": "B", "id": "b"}])", "carrying engine.Probe"},
  };
  for (const Case& c : cases) {
    // Counted afresh for each case, so objects left over by one failure are not blamed on the
    // next.
    const size_t before = SceneManager::GetActiveScene()->RootObjects().size();
    try {
      SceneFile::Build(Doc(nlohmann::json::parse(c.objects)), nullptr, nullptr, "test");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const SceneReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->RootObjects().size(), before) << c.what;
  }
  // Most of these documents contain a Probe, so zero shows that the failure came before any
  // component woke.
  EXPECT_EQ(Probe::awakes, 0);
}

TEST_F(SceneFileTest, UnknownTypesAreKeptAsDataAndUnknownFieldsWarned) {
  // Must exist before Build, because the warnings are given while the document is read.
  LogCapture log;
  const nlohmann::json doc = Doc(nlohmann::json::parse(R"([
    {"name": "A", "colour": 1, "components": [
      {"type": "NotBuiltYet", "fields": {"massKg": 2}},
      {"type": "Probe", "fields": {"sped": 3}}]}])"));
  const std::vector<GameObject*> roots = SceneFile::Build(doc, nullptr, nullptr, "test");
  ASSERT_EQ(roots.size(), 1u);
  auto* unknown = roots[0]->GetComponent<UnknownComponent>();
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->typeName, "NotBuiltYet");
  // The fields stay as raw JSON, so nothing in them is lost although no type can interpret them.
  EXPECT_EQ(unknown->fields["massKg"], 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no component type 'NotBuiltYet'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown field 'sped'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown key 'colour'"));
}

TEST_F(SceneFileTest, FramesOfOtherFormatsOrVersionsAreRefused) {
  // In turn: no JSON at all, a root that is not an object, a foreign format, another version, and
  // a missing object list. The same exception type covers them, including the syntax error.
  for (const char* text : {"not json", "[]", R"({"format": "other", "version": 1, "objects": []})",
                           R"({"format": "bocce-scene", "version": 2, "objects": []})",
                           R"({"format": "bocce-scene", "version": 1})"})
    EXPECT_THROW(SceneFile::Parse(text, "t"), SceneReadError) << text;
  // The list must be present but may be empty.
  EXPECT_NO_THROW(SceneFile::Parse(R"({"format": "bocce-scene", "version": 1, "objects": []})", "t"));
}

TEST_F(SceneFileTest, EngineComponentsAndAssetsReadFromTheFile) {
  MapAssets assets;
  assets.docs["court"] = {{"shader", "Court"}, {"color", {0.5, 0.5, 0.5, 1}}, {"properties", {"_BBoxMax1"}}};
  const nlohmann::json doc = Doc(nlohmann::json::parse(R"([
    {"name": "Floor", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "cube", "material": {"asset": "court"}}},
      {"type": "PhysicsShape", "fields": {"shapeType": "Box", "size": [4, 0.2, 24],
         "material": {"friction": 0.8, "restitutionCombinePolicy": "Maximum", "collisionResponse": "RaiseTriggerEvents"}}},
      {"type": "Light", "fields": {"type": "Point", "intensity": 2}}]}])"));
  GameObject* floor = SceneFile::Build(doc, nullptr, &assets, "test").at(0);
  auto* renderer = floor->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->sharedMaterial);
  EXPECT_EQ(renderer->sharedMaterial->shader, "Court");
  EXPECT_TRUE(renderer->sharedMaterial->HasProperty("_BBoxMax1"));
  // The renderer's own material is a copy: the shared one keeps its colour.
  renderer->GetMaterial()->color = Color::Red();
  EXPECT_EQ(renderer->sharedMaterial->color.r, 0.5f);
  auto* shape = floor->GetComponent<physics::PhysicsShapeAuthoring>();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->shapeType, physics::ShapeType::Box);
  EXPECT_EQ(shape->size.z, 24.0f);
  // An exact comparison works because the file's 0.8 is narrowed to the same float as the literal.
  EXPECT_EQ(shape->material.friction, 0.8f);
  EXPECT_EQ(shape->material.restitutionCombinePolicy, physics::CombinePolicy::Maximum);
  EXPECT_EQ(shape->material.collisionResponse, physics::CollisionResponse::RaiseTriggerEvents);
  EXPECT_EQ(floor->GetComponent<Light>()->type, LightType::Point);
}

TEST_F(SceneFileTest, ScenesLoadAdditivelyByNameAndUnload) {
  doubles::TempFolder folder;
  Resources::SetRoot(folder.Path());
  std::filesystem::create_directories(folder / "Scenes");
  // The stream is a temporary that closes at the end of the statement, so the file is fully
  // written before it is loaded.
  std::ofstream(folder / "Scenes" / "Court.scene")
      << R"({"format": "bocce-scene", "version": 1, "objects": [{"name": "CourtRoot"}, {"name": "Second"}]})";
  std::ofstream(folder / "Scenes" / "Broken.scene")
      << R"({"format": "bocce-scene", "version": 1, "objects": [{"name": "X", "components": [{"type": "Probe", "fields": {"speed": []}}]}]})";
  Scene* main = SceneManager::GetActiveScene();

  auto op = SceneFiles::LoadSceneAsync("Court");
  ASSERT_NE(op, nullptr);
  // No frame has run since the call: the loading is over when LoadSceneAsync returns.
  EXPECT_TRUE(op->IsDone());
  ASSERT_NE(op->GetScene(), nullptr);
  Scene* court = SceneManager::GetSceneByName("Court");
  EXPECT_EQ(op->GetScene(), court);
  EXPECT_EQ(SceneManager::GetActiveScene(), main);  // additive: the active scene stays
  ASSERT_EQ(court->RootObjects().size(), 2u);
  EXPECT_EQ(court->RootObjects()[0]->Name(), "CourtRoot");

  {
    LogCapture log;
    auto broken = SceneFiles::LoadSceneAsync("Broken");
    ASSERT_NE(broken, nullptr);
    // A scene that is found but cannot be read gives an operation marked as failed, while an
    // unknown name gives null and a logged error. Callers have to check for both.
    EXPECT_TRUE(broken->Failed());
    EXPECT_EQ(SceneManager::GetSceneByName("Broken"), nullptr);
    EXPECT_EQ(SceneFiles::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Nowhere' is not known"));
  }

  // Fetched before the unload, since afterwards it serves only to ask whether the object is still
  // live.
  GameObject* kept = court->RootObjects()[0];
  auto unload = SceneFiles::UnloadSceneAsync(court);
  ASSERT_NE(unload, nullptr);
  EXPECT_TRUE(unload->IsDone());
  // The Scene object itself is still there to be asked after its content is gone, and a second
  // unload of it gives null.
  EXPECT_FALSE(court->IsLoaded());
  EXPECT_FALSE(IsLive(kept));
  EXPECT_EQ(SceneFiles::UnloadSceneAsync(court), nullptr);
  // The root is global, so later tests would otherwise look for their resources in this test's
  // temporary folder.
  Resources::SetRoot(Resources::DefaultRoot());
}

}  // namespace
}  // namespace engine
