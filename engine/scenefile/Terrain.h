#pragma once
// Height-field terrain: a grid of height samples and the component that
// places it in the world.
//
// The sample at column x, row z is heights[x + z * sizeX]; in the terrain's
// frame it lies at (x * scale.x, height * scale.y, z * scale.z), the same
// layout the physics layer's height-field collider takes. The terrain is
// placed by its object's world position only (a terrain is never turned or
// scaled).
//
// Height maps travel in content bundles in a small binary form (Encode /
// Decode) and are authored as text (ParseText), which the bundle packer
// turns into the binary form:
//   bocce-heights 1
//   size <sizeX> <sizeZ>
//   scale <x> <y> <z>
//   <sizeX * sizeZ numbers, row z = 0 first; '#' starts a comment>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

struct TerrainData {
  std::int32_t sizeX = 0;
  std::int32_t sizeZ = 0;
  Vector3 scale{1, 1, 1};
  std::vector<float> heights;

  // World extent of the grid (x, the height scale, z).
  Vector3 Size() const;
  float Height(std::int32_t x, std::int32_t z) const { return heights[static_cast<size_t>(x + z * sizeX)]; }
  // Bilinear height (times scale.y) at a point of the terrain's frame,
  // clamped to the grid's edges.
  float SampleLocal(float x, float z) const;

  // Binary form: "BHMP", version 1, sizeX, sizeZ (int32), scale (3 float32),
  // then the heights (float32), all little-endian.
  std::vector<std::uint8_t> Encode() const;
  static std::optional<TerrainData> Decode(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
  static std::optional<TerrainData> ParseText(std::string_view text, std::string* error = nullptr);
  // Sizes of at least 2 by 2 and sample counts that match; finite values.
  bool IsValid(std::string* error = nullptr) const;
};

class Terrain : public Cloneable<Terrain> {
 public:
  std::shared_ptr<const TerrainData> terrainData;

  // The sampled height under a world point, measured from the terrain
  // object's height (the bilinear height of the grid, clamped to its
  // edges); 0 without data.
  float SampleRelativeHeight(Vector3 worldPosition) const;
  // The world height of the terrain's surface under a world point (the
  // object's height plus the sampled height); the object's height alone
  // without data.
  float SampleHeight(Vector3 worldPosition) const;
};

}  // namespace engine
