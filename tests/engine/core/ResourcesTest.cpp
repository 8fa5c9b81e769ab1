#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/doubles/TempFolder.h"

namespace {

using namespace engine;

class Tuning : public SettingsAsset {
 public:
  int speed = 1;
  std::string label;
  static inline int destroyed = 0;
  void FromJson(const nlohmann::json& j) override {
    speed = j.at("speed").get<int>();
    label = j.value("label", "");
  }

 protected:
  void OnDestroy() override { ++destroyed; }
};

class FastTuning : public Tuning {};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop::Reset();
    dir_ = folder_.Path();
    std::filesystem::create_directories(dir_ / "Sub");
    Resources::SetRoot(dir_);
    Tuning::destroyed = 0;
  }
  void TearDown() override { Loop::Reset(); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  // Unique per test even when two runs of this binary go at once.
  doubles::TempFolder folder_;
  std::filesystem::path dir_;
};

TEST_F(ResourcesTest, TextAndJsonByNameWithoutExtension) {
  Write("Sub/Notes.txt", "hello");
  Write("Data.json", R"({"a": 1})");
  Write("Bad.json", "{nope");
  EXPECT_EQ(Resources::LoadText("Sub/Notes"), "hello");
  EXPECT_EQ(Resources::LoadJson("Data")->at("a"), 1);
  EXPECT_FALSE(Resources::LoadText("Missing").has_value());
  LogCapture log;
  EXPECT_FALSE(Resources::LoadJson("Bad").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad"));
}

TEST_F(ResourcesTest, SettingsAssetsAreBuiltOnceAndDestroyable) {
  Write("Sub/Tuning.json", R"({"speed": 5, "label": "x"})");
  Tuning* t = Resources::Load<Tuning>("Sub/Tuning");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->speed, 5);
  EXPECT_EQ(t->Name(), "Tuning");
  EXPECT_EQ(Resources::Load<Tuning>("Sub/Tuning"), t);
  Ref<Tuning> handle(t);
  DestroyImmediate(t);
  EXPECT_TRUE(handle.IsDestroyed());
  EXPECT_EQ(Tuning::destroyed, 1);
  Tuning* again = Resources::Load<Tuning>("Sub/Tuning");  // loaded anew
  ASSERT_NE(again, nullptr);
  EXPECT_NE(Ref<Tuning>(again), handle);

  // A registered factory decides the concrete type.
  Resources::RegisterAssetType(FullTypeName<Tuning>(), [] { return std::make_unique<FastTuning>(); });
  Write("Other.json", R"({"speed": 9})");
  EXPECT_NE(dynamic_cast<FastTuning*>(Resources::Load<Tuning>("Other")), nullptr);
  // Withdrawing it brings the type's own default back.
  Resources::RegisterAssetType(FullTypeName<Tuning>(), nullptr);
  Write("Plain.json", R"({"speed": 2})");
  Tuning* plain = Resources::Load<Tuning>("Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<FastTuning*>(plain), nullptr);

  // Content that does not fit the type is an error, not an asset.
  Write("Wrong.json", R"({"speed": "fast"})");
  LogCapture log;
  EXPECT_EQ(Resources::Load<Tuning>("Wrong"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Wrong"));
}

TEST(CameraTest, ProjectsAndUnprojects) {
  Loop::Reset();
  Screen::SetSize(800, 600);
  Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->GetTransform()->SetPosition({0, 0, -10});
  const Vector3 center = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_TRUE(Vector3::Approximately(center, {400, 300, 10}));
  // The top edge of the view at distance d is at height d * tan(fov / 2).
  const float top = 10 * std::tan(30 * Mathf::Deg2Rad);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 0}).y, 600.0f, 1e-2f);
  const Vector3 p{1.5f, -2.0f, 3.0f};
  EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f));
  cam->orthographic = true;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 0}).y, 600.0f, 1e-3f);
  Loop::Reset();
}

// A camera drawing into the lower half of the screen: the view's centre
// and top edge land in that half, its view is twice as wide for the same
// height, and screen points go back to the same world points.
TEST(CameraTest, AViewportRectPlacesTheViewInItsPartOfTheScreen) {
  Loop::Reset();
  Screen::SetSize(800, 600);
  Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->GetTransform()->SetPosition({0, 0, -10});
  cam->rect = Rect(0, 0, 1, 0.5f);
  EXPECT_EQ(cam->PixelWidth(), 800);
  EXPECT_EQ(cam->PixelHeight(), 300);
  EXPECT_EQ(cam->PixelRect(), Rect(0, 0, 800, 300));
  EXPECT_TRUE(Vector3::Approximately(cam->WorldToScreenPoint({0, 0, 0}), {400, 150, 10}));
  const float top = 10 * std::tan(30 * Mathf::Deg2Rad);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 0}).y, 300.0f, 1e-2f);
  EXPECT_NEAR(cam->WorldToScreenPoint({top * 800 / 300, 0, 0}).x, 800.0f, 1e-2f);
  // The upper half: the same view, 300 pixels higher.
  cam->rect = Rect(0, 0.5f, 1, 0.5f);
  EXPECT_TRUE(Vector3::Approximately(cam->WorldToScreenPoint({0, 0, 0}), {400, 450, 10}));
  const Vector3 p{1.5f, -2.0f, 3.0f};
  EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f));
  Loop::Reset();
}

}  // namespace
