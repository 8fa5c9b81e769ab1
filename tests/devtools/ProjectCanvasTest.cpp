#include "src/devtools/ProjectCanvas.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace {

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

}  // namespace
