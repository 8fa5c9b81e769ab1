#pragma once
// Visual meshes fitted to an arena's terrain when they are created: a grid
// stretched over a four-corner quad that follows the ground (CopyTerrain),
// and an existing mesh whose vertices are moved onto the ground
// (MatchMeshToTerrain). The terrain stays the collider; these are drawn.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scenefile/Terrain.h"

// Builds its object's mesh from the quad mesh of `from` (vertices P0..P3,
// P0->P1 the column direction, P3->P2 the parallel far edge), `columns` by
// `rows` vertices whose heights follow `terrain`, and takes `from`'s place
// raised by `upOffset`.
class CopyTerrain : public engine::Cloneable<CopyTerrain> {
 public:
  static constexpr std::int32_t kMaxGridSide = 4097;

  engine::Ref<engine::Transform> from;
  bool hideOriginal = false;
  std::int32_t rows = 128;
  std::int32_t columns = 128;
  engine::Ref<engine::Terrain> terrain;
  float upOffset = 0;

  // Refuses (an error logged, false returned, nothing changed) a terrain
  // without usable data, a `from` without a mesh of at least four vertices
  // and four texture coordinates, and fewer than 2 or more than
  // kMaxGridSide rows or columns.
  bool CreateMeshFrom(engine::Transform* from, engine::Terrain* terrain);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  // Builds the mesh; when enabled and `hideOriginal` is set, deactivates
  // `from` once the mesh is made.
  void Awake() override;
};

// Moves every vertex of its object's own mesh onto `terrain`, raised by
// `offset`, at creation and on Reinit().
class MatchMeshToTerrain : public engine::Cloneable<MatchMeshToTerrain> {
 public:
  engine::Ref<engine::Terrain> terrain;
  engine::Vector3 offset;

  // Refuses (an error logged, false returned, nothing changed) an object
  // without a mesh filter and a terrain without usable data.
  bool CreateMeshFrom(engine::Terrain* terrain);
  void Reinit() { CreateMeshFrom(terrain.Get()); }

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(terrain); }

 protected:
  void Awake() override { CreateMeshFrom(terrain.Get()); }
};
