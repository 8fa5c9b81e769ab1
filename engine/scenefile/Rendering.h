#pragma once
// What the game hands a renderer, as plain data: materials with named
// properties, mesh renderers, lights, reflection probes and the global
// shader values. Nothing here draws; a renderer (or a test) reads it.
// Textures and cube maps are named by text.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

// A material: a shader name, a main colour and named values. The shader's
// property names are the ones the material declares or sets.
class Material : public SettingsAsset {
 public:
  std::string shader;
  Color color = Color::White();
  Vector2 mainTextureOffset;
  std::map<std::string, float> floats;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, std::string> textures;
  std::set<std::string> properties;  // declared by the shader

  Material() = default;
  Material(const Material& other) = default;

  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  void SetVector(const std::string& name, Vector4 value) { vectors[name] = value; }
  void SetTexture(const std::string& name, std::string texture) { textures[name] = std::move(texture); }
  float GetFloat(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  std::string GetTexture(const std::string& name) const;

  // {"shader": "...", "color": ..., "properties": [...], "floats": {...},
  //  "vectors": {"name": [x, y, z, w]}, "textures": {"name": "texture"}}
  void FromJson(const nlohmann::json& json) override;
};

// Draws a named shape (`mesh`), or the mesh of a MeshFilter on the same
// object when there is one.
class MeshRenderer : public Cloneable<MeshRenderer> {
 public:
  std::string mesh;
  Ref<Material> sharedMaterial;
  std::string sortingLayerName = "Default";

  MeshRenderer() = default;
  // A clone draws with what the original draws with (its own material when
  // it made one) and makes its own copy on first use.
  MeshRenderer(const MeshRenderer& other);

  // The renderer's own material: a copy of the shared one made on first
  // use (a plain white one without a shared material), so changes touch
  // this renderer only.
  Material* GetMaterial();
  bool HasOwnMaterial() const { return instance_ != nullptr; }

 private:
  std::shared_ptr<Material> instance_;
  std::shared_ptr<Material> inherited_;
};

enum class LightType { Spot, Directional, Point, Area };

class Light : public Cloneable<Light> {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
};

// A box of space whose baked cube map lights what is inside it.
class ReflectionProbe : public Cloneable<ReflectionProbe> {
 public:
  Vector3 center;              // of the box, relative to the object
  Vector3 size{10, 10, 10};
  std::string customBakedTexture;  // the cube map
  Vector3 BoundsCenter() const;    // world
  Vector3 BoundsMax() const;       // world
};

// Values every shader can read by name.
class Shader {
 public:
  static void SetGlobalFloat(const std::string& name, float value);
  static void SetGlobalVector(const std::string& name, Vector4 value);
  static void SetGlobalTexture(const std::string& name, std::string texture);
  static std::optional<float> GetGlobalFloat(const std::string& name);
  static std::optional<Vector4> GetGlobalVector(const std::string& name);
  static std::optional<std::string> GetGlobalTexture(const std::string& name);
  // Forgets every global (also done by engine::Loop::Reset).
  static void ResetGlobals();
};

}  // namespace engine
