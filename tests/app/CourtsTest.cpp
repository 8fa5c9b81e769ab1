// Many seeded games through the shell on every shipped court, matches
// against the computer and tutorials alike: after every throw each ball
// still counted in play lies on the court, and no throw needs the
// simulation's time bound to come to rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PracticeMatch.h"
#include "engine/io/DataFolder.h"
#include "tests/doubles/TempFolder.h"

namespace {

// The shipped courts' floor: 4 m wide, from z = -2 to 22, the ground no
// higher than 0.12 m; balls are at most 0.13 m in radius.
constexpr float kHalfWidth = 2;
constexpr float kNearEnd = -2;
constexpr float kFarEnd = 22;
constexpr float kHighestCentre = 0.5f;

struct Game {
  std::string arena;
  bool tutorial;
  uint32_t seed;
};

std::string Name(const Game& g) {
  return g.arena + (g.tutorial ? "_tutorial" : "_match") + "_seed" + std::to_string(g.seed);
}

std::vector<Game> Games() {
  std::vector<Game> games;
  for (const char* arena : {"flat", "hills"})
    for (const bool tutorial : {false, true})
      for (uint32_t seed = 1; seed <= 12; ++seed) games.push_back({arena, tutorial, seed});
  return games;
}

class CourtsTest : public ::testing::TestWithParam<Game> {
 protected:
  void TearDown() override { engine::DataFolder::SetPath({}); }
  doubles::TempFolder data;
};

TEST_P(CourtsTest, EveryBallInPlayLiesOnTheCourtAndNoThrowNeedsTheTimeBound) {
  shell::Options options;
  options.arena = GetParam().arena;
  options.tutorial = GetParam().tutorial;
  options.seed = GetParam().seed;
  options.dataFolder = data.Path();
  options.maxFrames = 60 * 60 * 20;
  std::vector<std::string> lines;
  const shell::MatchReport r = shell::PlayPracticeMatch(options, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(r.reachedWinScreen) << r.error;
  ASSERT_EQ(r.standings.size(), r.throws.size());
  auto transcript = [&] {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  };
  for (size_t i = 0; i < r.throws.size(); ++i) {
    SCOPED_TRACE("after throw " + std::to_string(i + 1));
    EXPECT_FALSE(r.throws[i].stoppedAtCap) << transcript();
    for (const shell::BallAtEnd& b : r.standings[i].balls) {
      if (!b.inPlay) continue;
      const engine::Vector3 p = b.position;
      EXPECT_LE(std::abs(p.x), kHalfWidth) << p.x << ", " << p.y << ", " << p.z << "\n" << transcript();
      EXPECT_GE(p.z, kNearEnd) << p.x << ", " << p.y << ", " << p.z;
      EXPECT_LE(p.z, kFarEnd) << p.x << ", " << p.y << ", " << p.z;
      EXPECT_GT(p.y, 0) << "above the floor: " << p.x << ", " << p.y << ", " << p.z;
      EXPECT_LT(p.y, kHighestCentre) << "resting on the court: " << p.x << ", " << p.y << ", " << p.z;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedCourts, CourtsTest, ::testing::ValuesIn(Games()),
                         [](const ::testing::TestParamInfo<Game>& info) { return Name(info.param); });

}  // namespace
