#include "src/devtools/ProjectCanvas.h"

#include "engine/core/Log.h"
#include "src/foundation/Xa.h"

namespace {
// The marking, kept as a declared property: the engine's materials have no
// flags of their own.
constexpr const char* kHideAndDontSave = "HideAndDontSave";
}  // namespace

const ProjectCanvas::RenderTexture& ProjectCanvas::texture() {
  if (!texture_) {
    texture_ = std::make_shared<RenderTexture>();
    texture_->name = GetGameObject()->Name() + ".ProjectCanvas";
    texture_->width = textureSizeX;
    texture_->height = textureSizeY;
  }
  return *texture_;
}

void ProjectCanvas::SetLineProperties(engine::Material& m) {
  m.properties.insert(kHideAndDontSave);
  m.SetFloat("_SrcBlend", 5);   // source alpha
  m.SetFloat("_DstBlend", 10);  // one minus source alpha
  m.SetFloat("_Cull", 0);       // off
  m.SetFloat("_ZWrite", 0);     // off
}

std::shared_ptr<engine::Material> ProjectCanvas::CreateLineMaterial() {
  auto m = std::make_shared<engine::Material>();
  m->shader = kLineShader;
  SetLineProperties(*m);
  return m;
}

std::shared_ptr<engine::Material> ProjectCanvas::CreateTexMaterial(const engine::Material& mat) {
  auto m = std::make_shared<engine::Material>(mat);
  SetLineProperties(*m);
  return m;
}

bool ProjectCanvas::IsHideAndDontSave(const engine::Material& mat) { return mat.properties.count(kHideAndDontSave) > 0; }

void ProjectCanvas::Init(std::shared_ptr<const engine::Mesh> projMesh) {
  engine::GameObject* go = GetGameObject();
  engine::MeshFilter* filter = Xa::GetOrCreateComponent<engine::MeshFilter>(engine::Ref<engine::GameObject>(go));
  engine::MeshRenderer* renderer = Xa::GetOrCreateComponent<engine::MeshRenderer>(engine::Ref<engine::GameObject>(go));
  filter->sharedMesh = std::move(projMesh);
  engine::Log::Info("START RENDER");
  const RenderTexture& target = texture();
  lineMaterial_ = CreateLineMaterial();
  // The drawing into `target` would go here; there is no immediate-mode
  // renderer to take it.
  engine::Log::Info("END RENDER");
  if (material) {
    renderer->sharedMaterial = material;
    renderer->GetMaterial()->SetTexture("_MainTex", target.name);
  }
}
