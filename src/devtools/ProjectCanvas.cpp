#include "src/devtools/ProjectCanvas.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "src/foundation/Xa.h"

namespace {
// The marking, kept as a declared property: the engine's materials have no
// flags of their own.
constexpr const char* kHideAndDontSave = "HideAndDontSave";

std::string Number(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  // A rounding error just below zero reads 0.00, not -0.00.
  return std::string(buf) == "-0.00" ? "0.00" : buf;
}

std::string Vec(engine::Vector3 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")"; }
}  // namespace

engine::Bounds ProjectCanvas::WorldBounds(const engine::Bounds& local, const engine::Matrix4x4& toWorld) {
  const engine::Vector3 lo = local.Min();
  const engine::Vector3 hi = local.Max();
  engine::Vector3 min = toWorld.MultiplyPoint3x4(lo);
  engine::Vector3 max = min;
  for (int corner = 1; corner < 8; ++corner) {
    const engine::Vector3 p = toWorld.MultiplyPoint3x4(
        {(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z});
    min = engine::Vector3::Min(min, p);
    max = engine::Vector3::Max(max, p);
  }
  return {(min + max) * 0.5f, (max - min) * 0.5f};
}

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
  // The drawing into `target` would go between the two log lines; there is
  // no immediate-mode renderer to take it, so only its matrices are made.
  engine::Transform* own = go->GetTransform();
  const engine::Bounds meshBounds = filter->sharedMesh ? filter->sharedMesh->GetBounds() : engine::Bounds{};
  const engine::Bounds b = WorldBounds(meshBounds, own->LocalToWorldMatrix());
  engine::Log::Info("MATRIX " + Vec(b.Min()) + " " + Vec(b.Max()));
  Projection& pr = projection_;
  pr.bounds = b;
  pr.view = engine::Matrix4x4::Rotate(engine::Quaternion::LookRotation(engine::Vector3::Up(), engine::Vector3::Back()));
  pr.projection = engine::Matrix4x4::Ortho(b.Min().x, b.Max().x, b.Min().y, b.Max().y, -100, 100) * pr.view;
  // Without a drawn object (scene data) the line and mesh fall back to an
  // empty mesh at the world's origin rather than failing the experiment.
  engine::Bounds drawn;
  engine::Matrix4x4 drawToWorld = engine::Matrix4x4::Identity();
  if (engine::Transform* d = draw.Get()) {
    drawToWorld = d->LocalToWorldMatrix();
    if (auto* drawFilter = d->GetGameObject()->GetComponent<engine::MeshFilter>(); drawFilter && drawFilter->sharedMesh)
      drawn = drawFilter->sharedMesh->GetBounds();
  }
  pr.drawToLocal = drawToWorld * own->WorldToLocalMatrix();
  engine::Log::Info("MATRIX " + Vec(b.Min()) + " " + Vec(b.Max()) + " p1 " + Vec(pr.projection.MultiplyPoint(b.Min())) +
                    ", p2 " + Vec(pr.projection.MultiplyPoint(b.Max())) + " r1 " +
                    Vec(pr.view.MultiplyPoint(b.Min())) + " r2 " + Vec(pr.view.MultiplyPoint(b.Max())) + " lm " +
                    Vec(pr.drawToLocal.MultiplyPoint3x4(drawn.Min())));
  engine::Log::Info("END RENDER");
  if (material) {
    renderer->sharedMaterial = material;
    renderer->GetMaterial()->SetTexture("_MainTex", target.name);
  }
}
