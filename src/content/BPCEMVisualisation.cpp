/*
 * Pushes box-projected cube-map lighting to the shaders: light and ambient values as global shader
 * values, the boxes per material. UpdateMaterials first picks its source, the imageBasedLighting
 * asset or the component's own fields, then optionally refreshes the boxes from the reflection
 * probes and, in the editor outside play, the material list, and last writes to the materials.
 * That order lets the write use the refreshed values. OnEnable triggers it once, and Update
 * repeats it only in the editor outside play.
 */
#include "src/content/BPCEMVisualisation.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Application.h"

using engine::Shader;
using engine::Vector3;
using engine::Vector4;

void IBLDescription::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("image-based lighting settings are a JSON object");
  auto read = [&json](const char* key, float& field) {
    // A missing key keeps the field's present value; a null or a text throws.
    if (auto it = json.find(key); it != json.end()) field = it->get<float>();
  };
  read("targetDiffuse", targetDiffuse);
  read("targetSpecular", targetSpecular);
  read("diffuseLightAmmount", diffuseLightAmmount);
  read("specularLightAmmount", specularLightAmmount);
  read("minLuminosityInCubemap", minLuminosityInCubemap);
  read("luminosityPower", luminosityPower);
  read("irradianceLuminosity", irradianceLuminosity);
  if (auto it = json.find("cubemap"); it != json.end()) cubemap = it->get<std::string>();
}

// Goes from local to world space when the values are stored locally; GetPositionToSet is the way
// back.
Vector3 BPCEMVisualisation::GetPosition(Vector3 v) const { return useLocalValues ? GetTransform()->TransformPoint(v) : v; }

Vector3 BPCEMVisualisation::WorldToLocal(Vector3 v) const { return GetTransform()->InverseTransformPoint(v); }

Vector3 BPCEMVisualisation::GetPositionToSet(Vector3 v) const { return useLocalValues ? WorldToLocal(v) : v; }

// The size is the full extent, so half of it lies on each side of the center. With world values,
// center (0, 0, 0) and size (4, 2, 6) give half (2, 1, 3), min (-2, -1, -3) and max (2, 1, 3).
BPCEMVisualisation::Box BPCEMVisualisation::ComputeBox(Vector3 boxCenter, Vector3 boxSize, Vector3 capturePosition) const {
  const Vector3 a = GetPosition(boxCenter);
  const Vector3 b = GetPosition(boxCenter + boxSize);
  const Vector3 half = (b - a) * 0.5f;
  // Without usePosition the cube map counts as captured at the box center.
  return {a - half, a + half, usePosition ? GetPosition(capturePosition) : a};
}

void BPCEMVisualisation::UpdateMaterials() {
  IBLDescription* ibl = imageBasedLighting.Get();
  if (ibl) {
    Shader::SetGlobalFloat("_Xa_DiffuseAmount_", ibl->diffuseLightAmmount * mainLightFactor);
    Shader::SetGlobalFloat("_Xa_SpecularAmount_", ibl->specularLightAmmount * mainLightFactor);
    Shader::SetGlobalFloat("_Xa_Min_Luminosity_", ibl->minLuminosityInCubemap);
    Shader::SetGlobalFloat("_Xa_Luminosity_Pow_", ibl->luminosityPower);
    Shader::SetGlobalFloat("_Xa_Irradiance_Luminosity_", ibl->irradianceLuminosity);
    Shader::SetGlobalTexture("_Xa_LightCube_", ibl->cubemap);
    // Light and ambient values are sent only when both the asset and a main light are set;
    // otherwise the shaders keep what they had.
    if (engine::Light* light = mainLight.Get()) {
      const engine::Transform* t = light->GetTransform();
      if (light->type == engine::LightType::Directional) {
        const Vector3 f = t->Forward();
        // The last component tells the two cases apart: 0 with the reversed forward vector,
        // pointing towards the light, 1 with a position.
        Shader::SetGlobalVector("_Xa_LIGHT_POSITION_", {-f.x, -f.y, -f.z, 0});
      } else {
        const Vector3 p = t->Position();
        Shader::SetGlobalVector("_Xa_LIGHT_POSITION_", {p.x, p.y, p.z, 1});
      }
      Shader::SetGlobalVector("_Xa_LIGHT_COLOR_", {light->color.r, light->color.g, light->color.b, light->intensity});
      Shader::SetGlobalVector("_Xa_AMBIENT_GROUND_", {ambientGround.r, ambientGround.g, ambientGround.b, groundIntensity});
      Shader::SetGlobalVector("_Xa_AMBIENT_EQUADOR_",
                              {ambientEquador.r, ambientEquador.g, ambientEquador.b, equadorIntensity});
      Shader::SetGlobalVector("_Xa_AMBIENT_SKY_", {ambientSky.r, ambientSky.g, ambientSky.b, skyIntensity});
    }
    // Writes into the settings asset after its cubemap was sent, so the probe's texture reaches
    // the shaders with the next call.
    if (engine::Application::IsEditor())
      if (engine::ReflectionProbe* probe = reflectionProbe.Get()) ibl->cubemap = probe->customBakedTexture;
  } else {
    Shader::SetGlobalFloat("_Xa_DiffuseAmount_", diffuseLightAmmount * mainLightFactor);
    Shader::SetGlobalFloat("_Xa_SpecularAmount_", specularLightAmmount * mainLightFactor);
    Shader::SetGlobalFloat("_Xa_Min_Luminosity_", minLuminosityInCubemap);
    Shader::SetGlobalFloat("_Xa_Luminosity_Pow_", luminosityPower);
    Shader::SetGlobalFloat("_Xa_Irradiance_Luminosity_", irradianceLuminosity);
  }
  if (setParamsFromReflectionProbe) SetParamsFromReflectionProbe();
  if (engine::Application::IsEditor() && !engine::Application::IsPlaying() && createObjectsListFromChildren)
    CreateObjectsListFromChildren();
  UpdateMaterials(materialsList);
}

void BPCEMVisualisation::UpdateMaterials(const std::vector<engine::Ref<engine::Material>>& materials) {
  const Box box = ComputeBox(center, size, position);
  const Box box1 = ComputeBox(params1.center, params1.size, params1.position);
  auto v4 = [](Vector3 v) { return Vector4{v.x, v.y, v.z, 0}; };
  for (const auto& ref : materials) {
    engine::Material* m = ref.Get();
    if (!m) continue;
    m->SetVector("_BBoxMin", v4(box.min));
    m->SetVector("_BBoxMax", v4(box.max));
    m->SetVector("_EnviCubeMapPos", v4(box.cubeMapPosition));
    if (!integrateBRDFTexture.empty()) m->SetTexture("_IntegrateBRDF", integrateBRDFTexture);
    // The second box goes only to materials that declare it; this one property stands for the
    // whole second set.
    if (m->HasProperty("_BBoxMax1")) {
      m->SetVector("_BBoxMin1", v4(box1.min));
      m->SetVector("_BBoxMax1", v4(box1.max));
      m->SetVector("_EnviCubeMapPos1", v4(box1.cubeMapPosition));
    }
    if (engine::Application::IsEditor() && clearCube) m->SetTexture("_Cube", "");
  }
}

void BPCEMVisualisation::SetParamsFromReflectionProbe() {
  engine::ReflectionProbe* probe = reflectionProbe.Get();
  if (!probe) return;
  const Vector3 c = probe->BoundsCenter();
  center = GetPositionToSet(c);
  size = GetPositionToSet((probe->BoundsMax() - c) * 2.0f);
  position = GetPositionToSet(probe->GetTransform()->Position());
  if (engine::ReflectionProbe* second = reflectionProbe1.Get()) {
    const Vector3 c1 = second->BoundsCenter();
    params1.center = GetPositionToSet(c1);
    params1.size = GetPositionToSet((second->BoundsMax() - c1) * 2.0f);
    params1.position = GetPositionToSet(second->GetTransform()->Position());
  }
}

void BPCEMVisualisation::CreateObjectsListFromChildren() {
  gameObjects.clear();
  materialsList.clear();
  auto visit = [this](engine::Transform* t, auto&& self) -> void {
    for (engine::Transform* child : t->Children()) {
      engine::GameObject* go = child->GetGameObject();
      // A layer outside 0 to 31 is refused before the shift, which would be undefined for 32 or
      // more. A mask of 4 has bit 2 set and includes layer 2 alone.
      const bool included = !useLayerMask || (go->Layer() >= 0 && go->Layer() < 32 && ((includeLayers >> go->Layer()) & 1u));
      if (included)
        if (auto* renderer = go->GetComponent<engine::MeshRenderer>())
          if (engine::Material* m = renderer->sharedMaterial.Get())
            if (m->HasProperty("_BBoxMin") && m->HasProperty("_BBoxMax") && m->HasProperty("_EnviCubeMapPos")) {
              // A material shared by several renderers is listed once, while their objects are
              // each added.
              if (std::none_of(materialsList.begin(), materialsList.end(), [m](const auto& r) { return r.Get() == m; }))
                materialsList.push_back(m);
              gameObjects.push_back(go);
            }
      // Goes deeper even below an excluded object, since its children may sit on an included
      // layer.
      self(child, self);
    }
  };
  // The search starts from the children of each transform, so the transform's own object is not
  // tested.
  visit(GetTransform(), visit);
  for (auto& t : includeOtherTransforms)
    if (t) visit(t.Get(), visit);
}

void BPCEMVisualisation::Update() {
  if (engine::Application::IsEditor() && !engine::Application::IsPlaying()) UpdateMaterials();
}

void BPCEMVisualisation::RemapReferences(const engine::CloneMap& map) {
  map.Remap(mainLight);
  map.Remap(includeOtherTransforms);
  map.Remap(reflectionProbe);
  map.Remap(reflectionProbe1);
  map.Remap(gameObjects);
}
