/*
 * Fills the component and asset registries with the engine's own types, each component with a
 * function that copies its fields from a FieldReader into the component. Fields go straight into
 * the component's members, so a key missing from the file leaves the default in place. Meshes,
 * index lists and physics materials have helpers here because they need conversion or checks
 * across several fields. Bad data ends in a SceneReadError, thrown by the reader or by the
 * function itself.
 */
#include "engine/scenefile/BuiltinTypes.h"

#include <cstdint>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/physics/Conversion.h"
#include "engine/scenefile/ComponentTypes.h"
#include "engine/scenefile/Mesh.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/Terrain.h"

namespace engine {
namespace {

void ReadPhysicsMaterial(const FieldReader& f, physics::Material& m) {
  // The position of a name is its enum value, so this order must follow the enum's: "Maximum" is
  // stored as 2. The same holds for the other ReadEnum lists below.
  static const std::vector<std::string_view> policies = {"GeometricMean", "Minimum", "Maximum", "ArithmeticMean"};
  f.Read("friction", m.friction);
  f.ReadEnum("frictionCombinePolicy", m.frictionCombinePolicy, policies);
  f.Read("restitution", m.restitution);
  f.ReadEnum("restitutionCombinePolicy", m.restitutionCombinePolicy, policies);
  f.ReadEnum("collisionResponse", m.collisionResponse, {"Collide", "RaiseTriggerEvents", "None"});
}

// A list of index groups ([[a, b, c], ...] for size 3) as one flat list.
std::vector<int32_t> ReadIndexGroups(const FieldReader& f, const char* key, size_t size) {
  const std::string expected = size == 3 ? "a list of index triples" : "a list of groups of four indices";
  const nlohmann::json& groups = f.Raw(key);
  // Raw gives null for a missing key, so a missing list fails here too; callers for which the list
  // is optional test Has first.
  if (!groups.is_array()) f.Fail(key, expected);
  std::vector<int32_t> flat;
  flat.reserve(groups.size() * size);
  for (const auto& group : groups) {
    // The exact group size guarantees that the flat list's length is a multiple of size, which
    // callers rely on when they cut it up again.
    if (!group.is_array() || group.size() != size) f.Fail(key, expected);
    for (const auto& index : group) {
      if (!index.is_number_integer()) f.Fail(key, expected);
      // Read as 64 bits so that an index too large for int32_t is refused instead of being cut
      // down by the cast.
      const auto v = index.get<int64_t>();
      if (v < INT32_MIN || v > INT32_MAX) f.Fail(key, expected + " of 32 bits");
      flat.push_back(static_cast<int32_t>(v));
    }
  }
  return flat;
}

// {"name", "vertices": [[x, y, z], ...], "uv": [[u, v], ...],
//  "triangles": [[a, b, c], ...], "quads": [[a, b, c, d], ...]}: the
// triangles (when given) are sub-mesh 0, the quads the next one; normals
// are recalculated from the faces.
std::shared_ptr<Mesh> ReadMesh(const FieldReader& m) {
  auto mesh = std::make_shared<Mesh>();
  m.Read("name", mesh->name);
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  m.Read("vertices", vertices);
  m.Read("uv", uv);
  mesh->SetVertices(std::move(vertices));  // a new mesh has no faces to refuse them
  std::string error;
  // Vertices have to be set before this and before the indices, since both are checked against
  // them.
  if (!mesh->SetUVs(0, std::move(uv), &error)) m.Fail("uv", "one texture coordinate per vertex (" + error + ")");
  for (const auto& [key, topology, size] : {std::tuple{"triangles", MeshTopology::Triangles, size_t{3}},
                                            std::tuple{"quads", MeshTopology::Quads, size_t{4}}}) {
    if (!m.Has(key)) continue;
    // Using the current count as the sub-mesh index appends a sub-mesh, so the quads need no fixed
    // number and follow the triangles when both are present.
    if (!mesh->SetIndices(ReadIndexGroups(m, key, size), topology, mesh->SubMeshCount(), &error))
      m.Fail(key, "indices of the mesh's vertices (" + error + ")");
  }
  // Comes last because it needs both the vertices and the faces.
  mesh->RecalculateNormals();
  return mesh;
}

void RegisterAll() {
  // Registered under FullTypeName<Material>(), the same name that LoadAsset and the typed asset
  // references ask for.
  AssetTypes::Register<Material>();

  ComponentTypes::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& c, const FieldReader& f) {
    f.Read("mesh", c.mesh);
    f.Read("material", c.sharedMaterial);
    f.Read("sortingLayerName", c.sortingLayerName);
  });
  ComponentTypes::Register<MeshFilter>("MeshFilter", [](MeshFilter& c, const FieldReader& f) {
    if (f.Has("mesh")) f.ReadObject("mesh", [&c](const FieldReader& m) { c.SetMesh(ReadMesh(m)); });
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
    // Empty only when the field is missing or null, and then the terrain keeps its data; a named
    // asset that cannot be found has already thrown.
    if (auto bytes = f.ReadBytesAsset("terrainData")) {
      std::string error;
      auto data = TerrainData::Decode(*bytes, &error);
      // Decode reports through a text, so the file and the place in it are added here to match the
      // reader's own errors.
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
        // Without this test a shape that gives no triangles would fail in ReadIndexGroups instead
        // of keeping its own list.
        if (f.Has("meshTriangles")) {
          const std::vector<int32_t> flat = ReadIndexGroups(f, "meshTriangles", 3);
          c.meshTriangles.clear();
          // Cuts the flat list back into triples: 0, 1, 2, 2, 1, 3 becomes {0, 1, 2} and {2, 1,
          // 3}. i + 2 stays in range because of the group check.
          for (size_t i = 0; i < flat.size(); i += 3) c.meshTriangles.push_back({flat[i], flat[i + 1], flat[i + 2]});
        }
        // The nested readers write into the existing material and filter, so a record holding only
        // "friction" leaves the other settings alone.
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
  // Set before the work, so a registry look-up made while registering would return at once instead
  // of starting over.
  done = true;
  RegisterAll();
}

}  // namespace engine
