/*
 * Keeps mesh data consistent behind checked setters and gives a filter a private copy when it asks
 * to edit. Vertices come first: texture coordinates and indices are checked against the current
 * vertex count, so both setters need the vertices in place. Stored indices therefore always name a
 * vertex, and the normal calculation indexes without checking again. Bounds follow each vertex
 * change, while normals change only when recalculated or dropped.
 */
#include "engine/scenefile/Mesh.h"

#include <cmath>

namespace engine {
namespace {

// Returns false so that a setter can report and leave in one statement; a null `error` just loses
// the text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

size_t FaceSize(MeshTopology topology) { return topology == MeshTopology::Quads ? 4 : 3; }

// Out-of-range lookups return references to these, so the reference stays valid after the call and
// simply reads as empty.
const std::vector<Vector2> kNoUvs;
const std::vector<std::int32_t> kNoIndices;

}  // namespace

const std::vector<Vector2>& Mesh::UVs(int channel) const {
  return channel >= 0 && channel < kUvChannels ? uvs_[channel] : kNoUvs;
}

const std::vector<std::int32_t>& Mesh::GetIndices(int subMesh) const {
  return subMesh >= 0 && subMesh < SubMeshCount() ? subMeshes_[static_cast<size_t>(subMesh)].indices : kNoIndices;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
  return subMesh >= 0 && subMesh < SubMeshCount() ? subMeshes_[static_cast<size_t>(subMesh)].topology
                                                  : MeshTopology::Triangles;
}

bool Mesh::SetVertices(std::vector<Vector3> vertices, std::string* error) {
  // Checked before anything is touched, so a refusal changes nothing. Stored indices are never
  // negative, which makes the cast sound. With a face using vertex 3, three new vertices are
  // refused and four pass.
  for (const SubMesh& s : subMeshes_)
    for (std::int32_t i : s.indices)
      if (static_cast<size_t>(i) >= vertices.size())
        return Fail(error, "mesh '" + name + "': its faces use vertex " + std::to_string(i) + ", the new vertices are " +
                               std::to_string(vertices.size()));
  // With an equal count the old normals and texture coordinates stay, even if positions moved;
  // call RecalculateNormals() when the shape changed.
  if (vertices.size() != vertices_.size()) {
    normals_.clear();
    for (auto& uv : uvs_) uv.clear();
  }
  vertices_ = std::move(vertices);
  RecalculateBounds();
  return true;
}

bool Mesh::SetUVs(int channel, std::vector<Vector2> uvs, std::string* error) {
  if (channel < 0 || channel >= kUvChannels)
    return Fail(error, "mesh '" + name + "': texture-coordinate channel " + std::to_string(channel) + " is not 0 to 7");
  if (!uvs.empty() && uvs.size() != vertices_.size())
    return Fail(error, "mesh '" + name + "': " + std::to_string(uvs.size()) + " texture coordinates for " +
                           std::to_string(vertices_.size()) + " vertices");
  uvs_[channel] = std::move(uvs);
  return true;
}

bool Mesh::SetIndices(std::vector<std::int32_t> indices, MeshTopology topology, int subMesh, std::string* error) {
  // An index equal to the count is allowed and appends, so sub-meshes are filled without gaps:
  // with two present, 2 adds a third and 3 is refused.
  if (subMesh < 0 || subMesh > SubMeshCount())
    return Fail(error, "mesh '" + name + "': sub-mesh " + std::to_string(subMesh) + " of " +
                           std::to_string(SubMeshCount()));
  if (indices.size() % FaceSize(topology) != 0)
    return Fail(error, "mesh '" + name + "': " + std::to_string(indices.size()) + " indices are not whole " +
                           (topology == MeshTopology::Quads ? "quads" : "triangles"));
  for (std::int32_t i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size())
      return Fail(error, "mesh '" + name + "': index " + std::to_string(i) + " names no vertex (there are " +
                             std::to_string(vertices_.size()) + ")");
  // Appending waits until all checks have passed, so a refused call leaves no empty sub-mesh
  // behind.
  if (subMesh == SubMeshCount()) subMeshes_.emplace_back();
  SubMesh& s = subMeshes_[static_cast<size_t>(subMesh)];
  s.indices = std::move(indices);
  s.topology = topology;
  return true;
}

void Mesh::RecalculateNormals() {
  // One running sum per vertex across all sub-meshes, so a vertex shared between sub-meshes is
  // smoothed over both.
  std::vector<Vector3> sums(vertices_.size());
  const auto at = [this](std::int32_t i) { return vertices_[static_cast<size_t>(i)]; };
  for (const SubMesh& s : subMeshes_) {
    const size_t n = FaceSize(s.topology);
    for (size_t f = 0; f + n <= s.indices.size(); f += n) {
      const std::int32_t* face = &s.indices[f];
      // Twice the face's area along its normal; for a quad (which need not
      // be flat) the cross product of its diagonals, the sum of its two
      // triangles (a, b, c) and (a, c, d).
      const Vector3 weighted = n == 4 ? Vector3::Cross(at(face[2]) - at(face[0]), at(face[3]) - at(face[1]))
                                      : Vector3::Cross(at(face[1]) - at(face[0]), at(face[2]) - at(face[0]));
      for (size_t k = 0; k < n; ++k) sums[static_cast<size_t>(face[k])] += weighted;
    }
  }
  // Divide by the length directly: tiny faces still have a direction.
  for (Vector3& v : sums) {
    const float length = v.Magnitude();
    // Unused vertices, and those whose faces cancel out, have length 0; the test keeps the
    // division from producing NaN.
    v = length > 0 ? v / length : Vector3::Zero();
  }
  normals_ = std::move(sums);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box. For x from -1 to
  // 3 the centre is 1 and the half extent 2.
  Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// `instance_` stays null in the clone, so its first GetMesh() copies. Until then it points at the
// same mesh as the original and shows edits made there.
MeshFilter::MeshFilter(const MeshFilter& other) : Cloneable<MeshFilter>(other), sharedMesh(other.sharedMesh) {}

Mesh* MeshFilter::GetMesh() {
  // Assigning another `sharedMesh` makes HasOwnMesh() false, so the next call copies that one and
  // replaces the old instance. Don't hold the returned pointer across such a change.
  if (!HasOwnMesh()) {
    instance_ = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    sharedMesh = instance_;
  }
  return instance_.get();
}

// Takes the mesh without copying, so a caller that keeps its pointer still edits this filter's
// mesh. With null, both pointers are empty and the next GetMesh() makes an empty mesh.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  instance_ = std::move(mesh);
  sharedMesh = instance_;
}

}  // namespace engine
