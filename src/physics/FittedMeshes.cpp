/*
 * Builds or reshapes drawn meshes so that they follow a terrain's height. Both components check
 * their input first and report a refusal through the same helper, before anything on the object
 * changes. CopyTerrain then places itself over the source quad, interpolates a grid between its
 * corners and samples the ground at each grid point. MatchMeshToTerrain keeps its mesh's faces and
 * only moves the vertices. Both sample in world space, so the object's transform must be final
 * before the mesh is made.
 */
#include "src/physics/FittedMeshes.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scenefile/Mesh.h"
#include "engine/scenefile/Rendering.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// The terrain's data, or nullptr with the reason in `problem`.
const engine::TerrainData* UsableData(const engine::Terrain* terrain, std::string& problem) {
  // Checks run from the outside in, terrain, then its data, then the data's validity, so `problem`
  // names the first thing that is missing. The pointer returned is still owned by the terrain.
  if (!terrain) {
    problem = "it has no terrain";
    return nullptr;
  }
  if (!terrain->terrainData) {
    problem = "terrain '" + terrain->Name() + "' has no height data";
    return nullptr;
  }
  std::string invalid;
  if (!terrain->terrainData->IsValid(&invalid)) {
    problem = "terrain '" + terrain->Name() + "': " + invalid;
    return nullptr;
  }
  return terrain->terrainData.get();
}

// The result is always false, which lets callers log and fail in a single return statement.
bool Refuse(const engine::Component& who, const char* type, const std::string& problem) {
  engine::Log::Error(std::string(type) + " on '" + who.Name() + "' makes no mesh: " + problem);
  return false;
}

}  // namespace

void CopyTerrain::Awake() {
  // The original is hidden only after success, so a refused copy leaves it on view. Success also
  // implies that `from` is set, because a null source is refused, and the next line relies on
  // that.
  if (!CreateMeshFrom(from.Get(), terrain.Get())) return;
  if (IsEnabled() && hideOriginal) from->GetGameObject()->SetActive(false);
}

void CopyTerrain::RemapReferences(const engine::CloneMap& map) {
  map.Remap(from);
  map.Remap(terrain);
}

bool CopyTerrain::CreateMeshFrom(engine::Transform* source, engine::Terrain* ground) {
  std::string problem;
  if (!UsableData(ground, problem)) return Refuse(*this, "CopyTerrain", problem);
  // One row or column would make the divisions by `rows - 1` and `columns - 1` below divide by
  // zero.
  if (rows < 2 || columns < 2)
    return Refuse(*this, "CopyTerrain",
                  std::to_string(rows) + " rows by " + std::to_string(columns) + " columns; both need at least 2");
  // Arena content comes from downloaded bundles: a grid no finer than the
  // largest height map, which keeps memory bounded and indices in 32 bits.
  if (rows > kMaxGridSide || columns > kMaxGridSide)
    return Refuse(*this, "CopyTerrain",
                  std::to_string(rows) + " rows by " + std::to_string(columns) + " columns; at most " +
                      std::to_string(kMaxGridSide) + " each");
  const auto* filter = source ? source->GetComponent<engine::MeshFilter>() : nullptr;
  const engine::Mesh* quad = filter ? filter->sharedMesh.get() : nullptr;
  if (!quad) return Refuse(*this, "CopyTerrain", source ? "'" + source->Name() + "' has no mesh" : "it has no 'from' object");
  // The corners are read by index 0 to 3 from both arrays, so each needs four entries; further
  // ones are ignored.
  if (quad->Vertices().size() < 4 || quad->UVs(0).size() < 4)
    return Refuse(*this, "CopyTerrain",
                  "the mesh of '" + source->Name() + "' has " + std::to_string(quad->Vertices().size()) +
                      " vertices and " + std::to_string(quad->UVs(0).size()) +
                      " texture coordinates; a quad needs four of each");

  engine::Transform* self = GetTransform();
  // The pose must be set before the loop, since TransformPoint uses it to find where on the ground
  // each vertex lies.
  self->SetPosition(source->Position() + Vector3::Up() * upOffset);
  self->SetRotation(source->Rotation());

  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = GetGameObject()->AddComponent<engine::MeshRenderer>();
  if (const auto* original = source->GetComponent<engine::MeshRenderer>()) renderer->sharedMaterial = original->sharedMaterial;
  auto* ownFilter = GetComponent<engine::MeshFilter>();
  if (!ownFilter) ownFilter = GetGameObject()->AddComponent<engine::MeshFilter>();

  const std::vector<Vector3>& p = quad->Vertices();
  const std::vector<Vector2>& uv = quad->UVs(0);
  const auto count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  vertices.reserve(count);
  uvs.reserve(count);
  for (std::int32_t c = 0; c < columns; ++c) {
    const float tc = engine::Mathf::Clamp01(static_cast<float>(c) / static_cast<float>(columns - 1));
    // Corners 0 and 1 span the near edge, 3 and 2 the far one in the same direction. Swapping 3
    // and 2 would cross the grid over itself.
    const Vector3 nearPoint = Vector3::Lerp(p[0], p[1], tc);
    const Vector3 farPoint = Vector3::Lerp(p[3], p[2], tc);
    const Vector2 nearUv = Vector2::Lerp(uv[0], uv[1], tc);
    const Vector2 farUv = Vector2::Lerp(uv[3], uv[2], tc);
    for (std::int32_t r = 0; r < rows; ++r) {
      const float tr = engine::Mathf::Clamp01(static_cast<float>(r) / static_cast<float>(rows - 1));
      const Vector3 local = Vector3::Lerp(nearPoint, farPoint, tr);
      // Only x and z come from the quad. The sampled height becomes the local y, and the object's
      // transform, `upOffset` included, applies on top of it.
      vertices.push_back({local.x, ground->SampleRelativeHeight(self->TransformPoint(local)), local.z});
      uvs.push_back(Vector2::Lerp(nearUv, farUv, tr));
    }
  }
  std::vector<std::int32_t> quads;
  quads.reserve(static_cast<size_t>(rows - 1) * static_cast<size_t>(columns - 1) * 4);
  for (std::int32_t c = 0; c + 1 < columns; ++c)
    for (std::int32_t r = 0; r + 1 < rows; ++r) {
      // Vertices were added column by column, so a step to the next column adds `rows`. With 128
      // rows the first face is 0, 128, 129, 1.
      const std::int32_t here = c * rows + r;
      const std::int32_t next = (c + 1) * rows + r;
      quads.insert(quads.end(), {here, next, next + 1, here + 1});
    }

  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = quad->name + " on " + ground->Name();
  // A fresh mesh of matching counts and in-range indices takes all three.
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(0, std::move(uvs));
  mesh->SetIndices(std::move(quads), engine::MeshTopology::Quads, 0);
  mesh->RecalculateNormals();
  ownFilter->SetMesh(std::move(mesh));
  return true;
}

bool MatchMeshToTerrain::CreateMeshFrom(engine::Terrain* ground) {
  std::string problem;
  if (!UsableData(ground, problem)) return Refuse(*this, "MatchMeshToTerrain", problem);
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) return Refuse(*this, "MatchMeshToTerrain", "it has no mesh filter");

  engine::Mesh* mesh = filter->GetMesh();
  const engine::Transform* self = GetTransform();
  const float groundY = ground->GetTransform()->Position().y;
  std::vector<Vector3> vertices = mesh->Vertices();
  for (Vector3& v : vertices) {
    const Vector3 w = self->TransformPoint(v);
    const float h = ground->SampleRelativeHeight(w);
    // The sampled height is relative to the terrain, so the terrain's own y is added before going
    // back to local space: height 3, ground at 2 and offset 0.1 give world y 5.1. The ground is
    // sampled at the vertex's place before the offset.
    v = self->InverseTransformPoint({w.x + offset.x, h + groundY + offset.y, w.z + offset.z});
  }
  mesh->SetVertices(std::move(vertices));  // the same count: the faces still fit
  mesh->RecalculateNormals();
  return true;
}
