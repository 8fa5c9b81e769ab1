/*
 * Checks height sampling on a tiny grid, first on the data alone, then through a placed component,
 * and last after a round trip through the binary and text forms. Ramp supplies the same six
 * samples throughout, so the expected heights can be worked out by hand.
 */
#include "engine/scenefile/Terrain.h"

#include <gtest/gtest.h>

#include "engine/core/Loop.h"

namespace engine {
namespace {

TerrainData Ramp() {
  // 3 by 2 samples, 1 m apart in x and 2 m in z; heights rise along x.
  TerrainData d;
  d.sizeX = 3;
  d.sizeZ = 2;
  d.scale = {1, 0.5f, 2};
  // Stored row by row along x: 0, 1, 2 at z = 0, then 0, 1, 4 at z = 2 m. The y scale of 0.5 turns
  // a sample into metres.
  d.heights = {0, 1, 2, 0, 1, 4};
  return d;
}

TEST(TerrainTest, SamplesBilinearlyAndClampsAtTheEdges) {
  const TerrainData d = Ramp();
  EXPECT_FLOAT_EQ(d.SampleLocal(0, 0), 0);
  EXPECT_FLOAT_EQ(d.SampleLocal(1, 0), 0.5f);
  EXPECT_FLOAT_EQ(d.SampleLocal(0.5f, 0), 0.25f);
  EXPECT_FLOAT_EQ(d.SampleLocal(2, 1), (2 + 4) / 2.0f * 0.5f);  // half way between rows
  // Clamped to the last sample: 4 x 0.5 = 2.
  EXPECT_FLOAT_EQ(d.SampleLocal(9, 9), 2.0f);                   // beyond the far corner
  EXPECT_FLOAT_EQ(d.SampleLocal(-3, -3), 0);
  // Three samples span two gaps of 1 m, and two rows span one gap of 2 m. The y part is the scale,
  // not the highest point.
  EXPECT_EQ(d.Size(), Vector3(2, 0.5f, 2));
}

TEST(TerrainTest, TheComponentAddsItsObjectsPlacement) {
  Loop::Reset();
  GameObject* go = GameObject::Create("Terrain");
  go->GetTransform()->SetPosition({-1, 0.25f, 10});
  auto* terrain = go->AddComponent<Terrain>();
  EXPECT_FLOAT_EQ(terrain->SampleHeight({5, 0, 5}), 0.25f);  // no data: the object's height
  terrain->terrainData = std::make_shared<const TerrainData>(Ramp());
  // World x 0 is local x 1, because the object stands at -1; z 10 is local 0. The sample 1 gives
  // 0.5 m on top of the object's 0.25.
  EXPECT_FLOAT_EQ(terrain->SampleHeight({0, 0, 10}), 0.25f + 0.5f);
  // Local (2, 2) is the far corner with sample 4. The y of 7 plays no part.
  EXPECT_FLOAT_EQ(terrain->SampleHeight({1, 7, 12}), 0.25f + 2.0f);
  // Measured from the object's height instead.
  EXPECT_FLOAT_EQ(terrain->SampleRelativeHeight({0, 0, 10}), 0.5f);
  EXPECT_FLOAT_EQ(terrain->SampleRelativeHeight({-0.5f, 3, 11}), 0.25f);  // half way in x and z
  terrain->terrainData.reset();
  EXPECT_FLOAT_EQ(terrain->SampleRelativeHeight({0, 0, 10}), 0);
  Loop::Reset();
}

TEST(TerrainTest, BinaryAndTextFormsRoundTripAndRefuseDamage) {
  const TerrainData d = Ramp();
  std::string error;
  auto back = TerrainData::Decode(d.Encode(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->heights, d.heights);
  EXPECT_EQ(back->scale, d.scale);

  // Even one missing byte must be refused, as must a changed first byte.
  std::vector<std::uint8_t> cut = d.Encode();
  cut.pop_back();
  EXPECT_FALSE(TerrainData::Decode(cut, &error));
  std::vector<std::uint8_t> wrong = d.Encode();
  wrong[0] = 'X';
  EXPECT_FALSE(TerrainData::Decode(wrong, &error));

  auto parsed = TerrainData::ParseText("bocce-heights 1 # a ramp\nsize 3 2\nscale 1 0.5 2\n0 1 2\n0 1 4\n", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->heights, d.heights);
  // A size of 3 by 2 needs six samples.
  EXPECT_FALSE(TerrainData::ParseText("bocce-heights 1\nsize 3 2\nscale 1 1 1\n0 1 2 0 1\n", &error));
  EXPECT_NE(error.find("holds 5 samples"), std::string::npos) << error;
  EXPECT_FALSE(TerrainData::ParseText("bocce-heights 1\nsize 2 2\nscale 1 1 1\n0 1 x 0\n", &error));
  // A scale of zero is refused although the samples are complete.
  EXPECT_FALSE(TerrainData::ParseText("bocce-heights 1\nsize 2 2\nscale 0 1 1\n0 1 1 0\n", &error));
}

}  // namespace
}  // namespace engine
