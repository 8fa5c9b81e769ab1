#include "engine/scenefile/BuiltinTypes.h"

#include "engine/core/Camera.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/ComponentTypes.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/Terrain.h"

namespace engine {
namespace {

void ReadPhysicsMaterial(const FieldReader& f, physics::Material& m) {
  static const std::vector<std::string_view> policies = {"GeometricMean", "Minimum", "Maximum", "ArithmeticMean"};
  f.Read("friction", m.friction);
  f.ReadEnum("frictionCombinePolicy", m.frictionCombinePolicy, policies);
  f.Read("restitution", m.restitution);
  f.ReadEnum("restitutionCombinePolicy", m.restitutionCombinePolicy, policies);
  f.ReadEnum("collisionResponse", m.collisionResponse, {"Collide", "RaiseTriggerEvents", "None"});
}

void RegisterAll() {
  AssetTypes::Register<Material>();

  ComponentTypes::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, const FieldReader& f) {
    f.Read("mesh", c.mesh);
    f.Read("material", c.sharedMaterial);
    f.Read("sortingLayerName", c.sortingLayerName);
  });
  ComponentTypes::Register<Light>("Light", [](Light& c, const FieldReader& f) {
    f.ReadEnum("type", c.type, {"Spot", "Directional", "Point", "Area"});
    f.Read("color", c.color);
    f.Read("intensity", c.intensity);
    f.Read("range", c.range);
  });
  ComponentTypes::Register<ReflectionProbe>("ReflectionProbe", [](ReflectionProbe& c, const FieldReader& f) {
    f.Read("center", c.center);
    f.Read("size", c.size);
    f.Read("customBakedTexture", c.customBakedTexture);
  });
  ComponentTypes::Register<Terrain>("Terrain", [](Terrain& c, const FieldReader& f) {
    if (auto bytes = f.ReadBytesAsset("terrainData")) {
      std::string error;
      auto data = TerrainData::Decode(*bytes, &error);
      if (!data) throw SceneReadError(f.Context().source + ": " + f.Where() + ": terrainData: " + error);
      c.terrainData = std::make_shared<const TerrainData>(std::move(*data));
    }
  });
  ComponentTypes::Register<Camera>("Camera", [](Camera& c, const FieldReader& f) {
    f.Read("fieldOfView", c.fieldOfView);
    f.Read("nearClipPlane", c.nearClipPlane);
    f.Read("farClipPlane", c.farClipPlane);
    f.Read("orthographic", c.orthographic);
    f.Read("orthographicSize", c.orthographicSize);
  });
  ComponentTypes::Register<physics::PhysicsShapeAuthoring>(
      "PhysicsShape", [](physics::PhysicsShapeAuthoring& c, const FieldReader& f) {
        f.ReadEnum("shapeType", c.shapeType, {"Sphere", "Box", "Mesh"});
        f.Read("center", c.center);
        f.Read("radius", c.radius);
        f.Read("size", c.size);
        f.Read("orientation", c.orientation);
        f.Read("meshVertices", c.meshVertices);
        if (f.Has("meshTriangles")) {
          const nlohmann::json& t = f.Raw("meshTriangles");
          if (!t.is_array()) f.Fail("meshTriangles", "a list of index triples");
          c.meshTriangles.clear();
          for (const auto& tri : t) {
            if (!tri.is_array() || tri.size() != 3 || !tri[0].is_number_integer() || !tri[1].is_number_integer() ||
                !tri[2].is_number_integer())
              f.Fail("meshTriangles", "a list of index triples");
            c.meshTriangles.push_back({tri[0].get<int32_t>(), tri[1].get<int32_t>(), tri[2].get<int32_t>()});
          }
        }
        f.ReadObject("material", [&c](const FieldReader& m) { ReadPhysicsMaterial(m, c.material); });
        f.ReadObject("filter", [&c](const FieldReader& m) {
          m.Read("belongsTo", c.filter.belongsTo);
          m.Read("collidesWith", c.filter.collidesWith);
          m.Read("groupIndex", c.filter.groupIndex);
        });
      });
  ComponentTypes::Register<physics::PhysicsBodyAuthoring>(
      "PhysicsBody", [](physics::PhysicsBodyAuthoring& c, const FieldReader& f) {
        f.ReadEnum("motionType", c.motionType, {"Static", "Dynamic"});
        f.Read("mass", c.mass);
        f.Read("initialLinearVelocity", c.initialLinearVelocity);
        f.Read("initialAngularVelocity", c.initialAngularVelocity);
        f.Read("linearDamping", c.linearDamping);
        f.Read("angularDamping", c.angularDamping);
      });
}

}  // namespace

void RegisterBuiltinTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAll();
}

}  // namespace engine
