#pragma once
// Meshes as plain data and the filter component that holds one for a mesh
// renderer on the same object. Nothing here draws; a renderer (or a test)
// reads the vertices, texture coordinates, normals and sub-meshes.
//
// Winding: a face seen from its front runs clockwise, so its normal is
// Cross(b - a, c - a) (a quad a, b, c, d faces the same way as the triangle
// a, b, c).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box by its centre and half extents.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

enum class MeshTopology { Triangles, Quads };

class Mesh {
 public:
  static constexpr int kUvChannels = 8;

  std::string name;

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  // One per vertex once set or recalculated; empty before.
  const std::vector<Vector3>& Normals() const { return normals_; }
  // Texture coordinates of a channel 0..7; empty when the channel is unset.
  const std::vector<Vector2>& UVs(int channel = 0) const;
  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  const std::vector<std::int32_t>& GetIndices(int subMesh) const;
  MeshTopology GetTopology(int subMesh) const;
  // The box around every vertex, kept up to date whenever vertices change.
  const Bounds& GetBounds() const { return bounds_; }

  // Each setter refuses bad input with a message in `error` (when given) and
  // returns false, leaving the mesh as it was.
  //
  // Refused when a sub-mesh's indices point past the new vertices. A new
  // vertex count drops the per-vertex channels (normals, texture
  // coordinates), which no longer fit.
  bool SetVertices(std::vector<Vector3> vertices, std::string* error = nullptr);
  // As many as there are vertices (or none, to clear the channel).
  bool SetUVs(int channel, std::vector<Vector2> uvs, std::string* error = nullptr);
  // Sets sub-mesh `subMesh` (at most SubMeshCount(): that adds one). The
  // count must be whole faces of the topology (3 or 4 indices each) and
  // every index must name a vertex.
  bool SetIndices(std::vector<std::int32_t> indices, MeshTopology topology, int subMesh, std::string* error = nullptr);
  // Per-vertex normals: every face adds its normal scaled by its area (a
  // quad counts as one face), and each vertex takes the direction of its
  // sum; a vertex that no face uses gets the zero vector.
  void RecalculateNormals();

 private:
  struct SubMesh {
    std::vector<std::int32_t> indices;
    MeshTopology topology = MeshTopology::Triangles;
  };

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_[kUvChannels];
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;

  void RecalculateBounds();
};

// The mesh of its object. `sharedMesh` may be shared with other filters;
// GetMesh() gives the filter its own copy on first use, so changes touch
// this filter only. A clone draws the mesh its original draws and makes its
// own copy on first use.
class MeshFilter : public Cloneable<MeshFilter> {
 public:
  std::shared_ptr<const Mesh> sharedMesh;

  MeshFilter() = default;
  MeshFilter(const MeshFilter& other);

  // The filter's own mesh (an empty one without a shared mesh); it becomes
  // the shared mesh as well.
  Mesh* GetMesh();
  // Hands the filter a mesh of its own.
  void SetMesh(std::shared_ptr<Mesh> mesh);
  bool HasOwnMesh() const { return instance_ != nullptr && sharedMesh == instance_; }

 private:
  std::shared_ptr<Mesh> instance_;
};

}  // namespace engine
