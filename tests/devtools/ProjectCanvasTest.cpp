/*
 * Checks the materials a canvas builds, what a second Init keeps, and the matrices it derives from
 * the mesh's world box. The two scene tests reset the engine loop, call Init(mesh) on a new canvas
 * and read the outcome through texture(), LastProjection() and the log. The log capture has to
 * exist before Init, because the bounds and matrices are written during that call.
 */
#include "src/devtools/ProjectCanvas.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace {

std::string Lines(const engine::LogCapture& log) {
  std::string out;
  for (const engine::LogEntry& e : log.Entries()) out += e.text + "\n";
  return out;
}

TEST(ProjectCanvasTest, TheLineMaterialBlendsByAlphaWithoutCullingOrDepthWrites) {
  const auto line = ProjectCanvas::CreateLineMaterial();
  EXPECT_EQ(line->shader, ProjectCanvas::kLineShader);
  EXPECT_TRUE(ProjectCanvas::IsHideAndDontSave(*line));
  EXPECT_EQ(line->GetFloat("_SrcBlend"), 5);
  EXPECT_EQ(line->GetFloat("_DstBlend"), 10);
  EXPECT_EQ(line->GetFloat("_Cull"), 0);
  EXPECT_EQ(line->GetFloat("_ZWrite"), 0);
  engine::Material source;
  source.shader = "Custom/Thing";
  // A source cull of 2 makes the 0 on the copy visible as an override, while the shader name is
  // carried over unchanged.
  source.SetFloat("_Cull", 2);
  const auto copy = ProjectCanvas::CreateTexMaterial(source);
  EXPECT_EQ(copy->shader, "Custom/Thing");
  EXPECT_EQ(copy->GetFloat("_Cull"), 0);
  EXPECT_TRUE(ProjectCanvas::IsHideAndDontSave(*copy));
  EXPECT_FALSE(ProjectCanvas::IsHideAndDontSave(source));
}

TEST(ProjectCanvasTest, ASecondInitUsesTheSameTexture) {
  engine::Loop::Reset();
  auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<ProjectCanvas>();
  auto material = std::make_shared<engine::Material>();
  canvas->material = engine::Ref<engine::Material>(material.get());
  auto mesh = std::make_shared<engine::Mesh>();
  engine::LogCapture log;
  canvas->Init(mesh);
  // Kept as an address, so the check after the second Init asks for the same object and not for an
  // equal one.
  const ProjectCanvas::RenderTexture* first = &canvas->texture();
  EXPECT_EQ(first->width, 128);
  EXPECT_EQ(first->height, 128);
  EXPECT_FALSE(first->useMipMap);
  canvas->Init(mesh);
  EXPECT_EQ(&canvas->texture(), first);
  auto* filter = canvas->GetGameObject()->GetComponent<engine::MeshFilter>();
  auto* renderer = canvas->GetGameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(filter && renderer);
  EXPECT_EQ(filter->sharedMesh, mesh);
  EXPECT_EQ(renderer->GetMaterial()->GetTexture("_MainTex"), first->name);
  EXPECT_TRUE(log.Contains("START RENDER"));
  EXPECT_TRUE(log.Contains("END RENDER"));
  engine::Loop::Reset();
}

// A known set-up: the canvas turned a quarter about z, doubled and moved; its
// mesh spans (0, 0, 0)..(2, 1, 1), so its world box is (-1, 3, 3)..(1, 7, 5);
// the drawn object shares the mesh, moved to (5, 0, 0).
TEST(ProjectCanvasTest, InitLogsTheBoundsAndTheMatricesOfAKnownSetUp) {
  engine::Loop::Reset();
  auto mesh = std::make_shared<engine::Mesh>();
  ASSERT_TRUE(mesh->SetVertices({{0, 0, 0}, {2, 1, 1}}));
  engine::GameObject* go = engine::GameObject::Create("Canvas");
  // Scale, then turn, then move: the mesh corner (2, 1, 1) becomes (4, 2, 2), then (-2, 4, 2),
  // then (-1, 7, 5).
  go->GetTransform()->SetPositionAndRotation({1, 3, 3}, engine::Quaternion::Euler(0, 0, 90));
  go->GetTransform()->SetLocalScale({2, 2, 2});
  auto* canvas = go->AddComponent<ProjectCanvas>();
  engine::GameObject* drawn = engine::GameObject::Create("Drawn");
  drawn->GetTransform()->SetPosition({5, 0, 0});
  drawn->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  canvas->draw = engine::Ref<engine::Transform>(drawn->GetTransform());

  engine::LogCapture log;
  canvas->Init(mesh);
  EXPECT_TRUE(log.Contains("MATRIX (-1.00, 3.00, 3.00) (1.00, 7.00, 5.00)"));
  // Looking along up with back as up: (x, y, z) -> (x, z, -y); the
  // orthographic box then maps x -1..1 and y 3..7 to -1..1, z to -z/100.
  EXPECT_TRUE(log.Contains("MATRIX (-1.00, 3.00, 3.00) (1.00, 7.00, 5.00) p1 (-1.00, -1.00, 0.03), "
                           "p2 (1.00, 0.00, 0.07) r1 (-1.00, 3.00, -3.00) r2 (1.00, 5.00, -7.00) "
                           "lm (3.50, 0.50, -1.50)"))
      << Lines(log);
  const ProjectCanvas::Projection& p = canvas->LastProjection();
  EXPECT_TRUE(engine::Vector3::Approximately(p.view.MultiplyPoint({1, 2, 3}), {1, 3, -2}, 1e-5f));
  // This matrix already contains the view, so it takes world points: (0, 0, 5) turns into (0, 5,
  // 0), and y 5 is the middle of 3..7, which gives 0.
  EXPECT_TRUE(engine::Vector3::Approximately(p.projection.MultiplyPoint({0, 0, 5}), {0, 0, 0}, 1e-5f));
  // The canvas's inverse comes first, then the drawn object's move: (1, 1, 1) less (1, 3, 3) is
  // (0, -2, -2), turned back and halved (-1, 0, -1), plus (5, 0, 0) gives (4, 0, -1). The origin
  // goes the same way to the logged lm.
  EXPECT_TRUE(engine::Vector3::Approximately(p.drawToLocal.MultiplyPoint3x4({1, 1, 1}), {4, 0, -1}, 1e-5f));
  EXPECT_TRUE(engine::Vector3::Approximately(p.bounds.Min(), {-1, 3, 3}, 1e-5f));
  engine::Loop::Reset();
}

}  // namespace
