/*
 * Holds the height grid's validation, sampling and two readers, plus the component's world-space
 * queries. Encode and Decode share the little-endian helpers and a fixed header, so their field
 * order and offsets must change together. Both readers check the sizes first, then fill the
 * heights and finish with IsValid, so a returned grid has passed the same checks whichever form it
 * came from. Terrain turns a world point into the grid's frame and leaves the interpolation to
 * SampleLocal.
 */
#include "engine/scenefile/Terrain.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'B', 'H', 'M', 'P'};
constexpr std::uint32_t kVersion = 1;
// Tag, version, two sizes and three scale floats: 28 bytes, so the first height starts at offset
// 28.
constexpr size_t kHeaderSize = 4 + 4 + 4 + 4 + 3 * 4;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Shifting fixes the byte order whatever the machine's own is: 258 is written as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
// The caller makes sure that four bytes exist from `at` on; there is no bounds check here.
std::uint32_t GetU32(const std::vector<std::uint8_t>& in, size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}
float GetF32(const std::vector<std::uint8_t>& in, size_t at) {
  const std::uint32_t v = GetU32(in, at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Returns false so that a check can report and return in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

Vector3 TerrainData::Size() const {
  // n samples span n - 1 gaps: 5 columns at scale.x 2 are 8 wide, not 10.
  return {static_cast<float>(sizeX > 0 ? sizeX - 1 : 0) * scale.x, scale.y,
          static_cast<float>(sizeZ > 0 ? sizeZ - 1 : 0) * scale.z};
}

bool TerrainData::IsValid(std::string* error) const {
  if (sizeX < 2 || sizeZ < 2) return Fail(error, "a height map needs at least 2 by 2 samples");
  if (sizeX > 4097 || sizeZ > 4097) return Fail(error, "a height map has at most 4097 by 4097 samples");
  if (heights.size() != static_cast<size_t>(sizeX) * static_cast<size_t>(sizeZ))
    return Fail(error, "the height map holds " + std::to_string(heights.size()) + " samples, its size needs " +
                           std::to_string(static_cast<size_t>(sizeX) * static_cast<size_t>(sizeZ)));
  // scale.y may be zero or negative, since it just multiplies heights, while x and z are divisors
  // in SampleLocal.
  if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z) || scale.x <= 0 || scale.z <= 0)
    return Fail(error, "the height map's scale must be finite, with positive x and z");
  for (float h : heights)
    if (!std::isfinite(h)) return Fail(error, "the height map holds a value that is not a finite number");
  return true;
}

float TerrainData::SampleLocal(float x, float z) const {
  if (sizeX < 1 || sizeZ < 1 || heights.empty()) return 0;
  const float fx = Mathf::Clamp(x / scale.x, 0.0f, static_cast<float>(sizeX - 1));
  const float fz = Mathf::Clamp(z / scale.z, 0.0f, static_cast<float>(sizeZ - 1));
  const auto x0 = static_cast<std::int32_t>(std::floor(fx));
  const auto z0 = static_cast<std::int32_t>(std::floor(fz));
  // On the last column or row there is no next sample, so the cell collapses onto itself and the
  // read stays inside the grid.
  const std::int32_t x1 = x0 + 1 < sizeX ? x0 + 1 : x0;
  const std::int32_t z1 = z0 + 1 < sizeZ ? z0 + 1 : z0;
  const float tx = fx - static_cast<float>(x0);
  const float tz = fz - static_cast<float>(z0);
  // Blends along x on both rows, then along z. With tx 0.5, a near row of 4 and 8 gives 6; a far
  // row giving 10 and tz 0.25 make 7, which scale.y then multiplies.
  const float near = Height(x0, z0) + (Height(x1, z0) - Height(x0, z0)) * tx;
  const float far = Height(x0, z1) + (Height(x1, z1) - Height(x0, z1)) * tx;
  return (near + (far - near) * tz) * scale.y;
}

std::vector<std::uint8_t> TerrainData::Encode() const {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + heights.size() * 4);
  out.insert(out.end(), kMagic, kMagic + 4);
  PutU32(out, kVersion);
  PutU32(out, static_cast<std::uint32_t>(sizeX));
  PutU32(out, static_cast<std::uint32_t>(sizeZ));
  PutF32(out, scale.x);
  PutF32(out, scale.y);
  PutF32(out, scale.z);
  for (float h : heights) PutF32(out, h);
  return out;
}

std::optional<TerrainData> TerrainData::Decode(const std::vector<std::uint8_t>& bytes, std::string* error) {
  // The length test comes first: it keeps the tag comparison and the header reads below within the
  // buffer.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    Fail(error, "not a height map");
    return std::nullopt;
  }
  if (GetU32(bytes, 4) != kVersion) {
    Fail(error, "height-map version " + std::to_string(GetU32(bytes, 4)) + " is not one this build reads");
    return std::nullopt;
  }
  TerrainData data;
  data.sizeX = static_cast<std::int32_t>(GetU32(bytes, 8));
  data.sizeZ = static_cast<std::int32_t>(GetU32(bytes, 12));
  data.scale = {GetF32(bytes, 16), GetF32(bytes, 20), GetF32(bytes, 24)};
  // Checked before the sizes are multiplied, so a negative or huge value never reaches the sample
  // count.
  if (data.sizeX < 2 || data.sizeZ < 2 || data.sizeX > 4097 || data.sizeZ > 4097) {
    Fail(error, "the height map's size is out of range");
    return std::nullopt;
  }
  const size_t count = static_cast<size_t>(data.sizeX) * static_cast<size_t>(data.sizeZ);
  // The length must match exactly, so trailing bytes are refused as well: a 2 by 2 map is 28 + 16
  // = 44 bytes. Testing before the resize means memory is claimed just for samples that are really
  // there.
  if (bytes.size() != kHeaderSize + count * 4) {
    Fail(error, "the height map is " + std::to_string(bytes.size()) + " bytes, its size needs " +
                    std::to_string(kHeaderSize + count * 4));
    return std::nullopt;
  }
  data.heights.resize(count);
  for (size_t i = 0; i < count; ++i) data.heights[i] = GetF32(bytes, kHeaderSize + 4 * i);
  // Adds what the header checks left open: a finite, positive scale and finite heights.
  if (!data.IsValid(error)) return std::nullopt;
  return data;
}

std::optional<TerrainData> TerrainData::ParseText(std::string_view text, std::string* error) {
  std::string cleaned;
  cleaned.reserve(text.size());
  bool comment = false;
  for (char c : text) {
    if (c == '#') comment = true;
    if (c == '\n') comment = false;
    // Comments become spaces while their line breaks stay, so "12#3" reads as 12 and the next line
    // counts again.
    cleaned.push_back(comment ? ' ' : c);
  }
  std::istringstream in(cleaned);
  std::string word;
  int version = 0;
  TerrainData data;
  if (!(in >> word) || word != "bocce-heights" || !(in >> version) || version != 1) {
    Fail(error, "a height-map text starts with \"bocce-heights 1\"");
    return std::nullopt;
  }
  if (!(in >> word) || word != "size" || !(in >> data.sizeX >> data.sizeZ)) {
    Fail(error, "the height-map text needs \"size <x> <z>\" after its first line");
    return std::nullopt;
  }
  if (!(in >> word) || word != "scale" || !(in >> data.scale.x >> data.scale.y >> data.scale.z)) {
    Fail(error, "the height-map text needs \"scale <x> <y> <z>\" after its size");
    return std::nullopt;
  }
  if (data.sizeX < 2 || data.sizeZ < 2 || data.sizeX > 4097 || data.sizeZ > 4097) {
    Fail(error, "the height map's size is out of range");
    return std::nullopt;
  }
  while (in >> word) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // The whole word must be consumed, so "1.5x" is refused. strtof also takes "nan" and "inf";
    // IsValid turns those down at the end, along with a wrong number of samples.
    if (end == word.c_str() || *end != '\0') {
      Fail(error, "'" + word + "' in the height-map text is not a number");
      return std::nullopt;
    }
    data.heights.push_back(v);
  }
  if (!data.IsValid(error)) return std::nullopt;
  return data;
}

float Terrain::SampleRelativeHeight(Vector3 worldPosition) const {
  if (!terrainData) return 0;
  // Without a transform the terrain counts as standing at the world origin.
  const Vector3 origin = GetTransform() ? GetTransform()->Position() : Vector3{};
  return terrainData->SampleLocal(worldPosition.x - origin.x, worldPosition.z - origin.z);
}

float Terrain::SampleHeight(Vector3 worldPosition) const {
  const Vector3 origin = GetTransform() ? GetTransform()->Position() : Vector3{};
  // An object at height 10 with a sampled 2.5 gives 12.5.
  return origin.y + SampleRelativeHeight(worldPosition);
}

}  // namespace engine
