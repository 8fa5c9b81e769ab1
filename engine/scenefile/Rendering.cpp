/*
 * Looks up and loads named material values, hands renderers their own material on demand, and
 * stores the global shader values. A renderer copies its material only when GetMaterial() is first
 * called; until then a clone refers to whatever its original had. Globals live in one process-wide
 * set of maps that is reached through a single accessor, which also ties their clearing to the
 * loop's reset.
 */
#include "engine/scenefile/Rendering.h"

#include <stdexcept>

#include "engine/core/Loop.h"

namespace engine {
namespace {

struct Globals {
  std::map<std::string, float> floats;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, std::string> textures;
};

// The maps and the reset hook are both set up on the first call, and only once, because function
// statics initialise a single time. Go through this function for any access, or the hook may never
// be registered.
Globals& G() {
  static Globals g;
  static const bool resetHooked = (Loop::AddResetHook([] { Shader::ResetGlobals(); }), true);
  (void)resetHooked;
  return g;
}

// Alpha defaults to 1 when left out: [1, 0, 0] gives opaque red. Non-numeric entries throw from
// the JSON library's get.
Color ColorFrom(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) throw std::invalid_argument("a colour is 3 or 4 numbers");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

}  // namespace

// True for a name that is declared but has no value, for which the getters below still return
// their defaults. The main colour and texture offset are not looked up here.
bool Material::HasProperty(const std::string& name) const {
  return properties.count(name) || floats.count(name) || vectors.count(name) || textures.count(name);
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
  auto it = vectors.find(name);
  return it == vectors.end() ? Vector4{} : it->second;
}

std::string Material::GetTexture(const std::string& name) const {
  auto it = textures.find(name);
  return it == textures.end() ? std::string() : it->second;
}

// Merges into the material: absent keys leave their values alone, and the maps and declared names
// gain entries without being cleared. Loading floats {"a": 2} over {"a": 1, "b": 5} gives a = 2, b
// = 5.
void Material::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("a material is a JSON object");
  if (auto it = json.find("shader"); it != json.end()) shader = it->get<std::string>();
  if (auto it = json.find("color"); it != json.end()) color = ColorFrom(*it);
  if (auto it = json.find("properties"); it != json.end())
    for (const auto& p : *it) properties.insert(p.get<std::string>());
  if (auto it = json.find("floats"); it != json.end())
    for (auto f = it->begin(); f != it->end(); ++f) floats[f.key()] = f->get<float>();
  if (auto it = json.find("vectors"); it != json.end())
    for (auto v = it->begin(); v != it->end(); ++v) {
      if (!v->is_array() || v->size() != 4) throw std::invalid_argument("vector '" + v.key() + "' must be 4 numbers");
      vectors[v.key()] = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    }
  if (auto it = json.find("textures"); it != json.end())
    for (auto t = it->begin(); t != it->end(); ++t) textures[t.key()] = t->get<std::string>();
}

// `instance_` is left null so the clone makes its own copy later. Falling back to `inherited_`
// covers a clone of a clone: if A owns a material, B is cloned from A and C from an untouched B, C
// still gets A's material.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Cloneable<MeshRenderer>(other),
      mesh(other.mesh),
      sharedMaterial(other.sharedMaterial),
      sortingLayerName(other.sortingLayerName),
      inherited_(other.instance_ ? other.instance_ : other.inherited_) {}

Material* MeshRenderer::GetMaterial() {
  if (!instance_) {
    // The inherited material wins over the shared one, since it holds the changes the original
    // made. Once the copy exists, later changes to `sharedMaterial` don't affect the result.
    if (inherited_)
      instance_ = std::make_shared<Material>(*inherited_);
    else if (Material* shared = sharedMaterial.Get())
      instance_ = std::make_shared<Material>(*shared);
    else
      instance_ = std::make_shared<Material>();
  }
  return instance_.get();
}

// Only the object's position is applied, not its rotation or scale, so the box stays aligned to
// the world axes. With the object at y = 5, centre y = 1 and size 10, the box centre is at y = 6
// and its top at 11.
Vector3 ReflectionProbe::BoundsCenter() const {
  const Vector3 origin = GetTransform() ? GetTransform()->Position() : Vector3{};
  return origin + center;
}

Vector3 ReflectionProbe::BoundsMax() const { return BoundsCenter() + size * 0.5f; }

void Shader::SetGlobalFloat(const std::string& name, float value) { G().floats[name] = value; }
void Shader::SetGlobalVector(const std::string& name, Vector4 value) { G().vectors[name] = value; }
void Shader::SetGlobalTexture(const std::string& name, std::string texture) { G().textures[name] = std::move(texture); }

// An empty optional tells an unset name from one set to 0. Each kind has its own map, so one name
// can hold a float and a texture at once.
std::optional<float> Shader::GetGlobalFloat(const std::string& name) {
  auto it = G().floats.find(name);
  if (it == G().floats.end()) return std::nullopt;
  return it->second;
}
std::optional<Vector4> Shader::GetGlobalVector(const std::string& name) {
  auto it = G().vectors.find(name);
  if (it == G().vectors.end()) return std::nullopt;
  return it->second;
}
std::optional<std::string> Shader::GetGlobalTexture(const std::string& name) {
  auto it = G().textures.find(name);
  if (it == G().textures.end()) return std::nullopt;
  return it->second;
}
void Shader::ResetGlobals() {
  Globals& g = G();
  g.floats.clear();
  g.vectors.clear();
  g.textures.clear();
}

}  // namespace engine
