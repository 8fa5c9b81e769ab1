// The developer launcher end to end, in process: the local services, the
// chooser fetching the configuration through the loader, Play, and a whole
// sandbox game thrown through touch input.
#include "app/DevLauncher.h"
#include "app/DevTwoClients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "tests/doubles/TempFolder.h"

namespace {

TEST(DevLauncher, PlaysAWholeSandboxGameFromTheChooserThroughTouches) {
  doubles::TempFolder data;
  shell::DevLauncherOptions options;
  options.game.dataFolder = data.Path();
  options.game.localServices = true;
  options.game.maxFrames = 60 * 60 * 5;
  std::vector<std::string> lines;
  const shell::DevLauncherReport report =
      shell::RunDevLauncher(options, [&lines](const std::string& line) { lines.push_back(line); });
  engine::DataFolder::SetPath({});
  ASSERT_EQ(report.error, "");
  // The catalogue's arenas, then the lawn built into the scene; both rigs.
  ASSERT_FALSE(report.stages.empty());
  EXPECT_EQ(report.stages.back(), "Practice lawn");
  EXPECT_EQ(report.rigs, (std::vector<std::string>{"Rig behind", "Rig high"}));
  EXPECT_EQ(report.stage, "0-" + report.stages.front());
  // The palina by player 0, then four balls each, every one seen at rest.
  ASSERT_EQ(report.throws, 9);
  EXPECT_EQ(report.rested, 9);
  EXPECT_EQ(report.throwers.front(), 0);
  EXPECT_EQ(std::count(report.throwers.begin() + 1, report.throwers.end(), 0), 4);
  EXPECT_EQ(std::count(report.throwers.begin() + 1, report.throwers.end(), 1), 4);
  EXPECT_TRUE(report.newGameStarted);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("m from the palina") != std::string::npos; }),
            lines.end());
}

// The developer menu's two-client test against the local services: two
// clients, each with its own login, in the two halves of the screen, find
// each other, see the same throws and play the match to its winner, each
// in a physics world of its own, resting every ball bit for bit alike;
// with a little real time after every frame (as a developer watches it) and
// with real time only while the network owes an answer and neither client
// has work (as the benchmark steps it).
class TwoClients : public ::testing::TestWithParam<bool> {};

TEST_P(TwoClients, SideBySideFindEachOtherAndPlayTheSameMatch) {
  doubles::TempFolder data;
  shell::DevLauncherOptions options;
  options.waitOnlyForNetwork = GetParam();
  options.game.dataFolder = data.Path();
  options.game.localServices = true;
  options.game.maxFrames = 60 * 60 * 20;
  std::vector<std::string> lines;
  engine::LogCapture log;
  const shell::TwoClientReport report =
      shell::RunTwoClientTest(options, [&lines](const std::string& line) { lines.push_back(line); });
  engine::DataFolder::SetPath({});
  std::string printed;
  for (const std::string& line : lines) printed += line + "\n";
  ASSERT_EQ(report.error, "") << printed;
  const shell::TwoClientReport::Client& a = report.clients[0];
  const shell::TwoClientReport::Client& b = report.clients[1];
  // Two players of their own, each the other's opponent.
  ASSERT_FALSE(a.localId.empty());
  ASSERT_FALSE(b.localId.empty());
  EXPECT_NE(a.localId, b.localId);
  EXPECT_EQ(a.remoteId, b.localId);
  EXPECT_EQ(b.remoteId, a.localId);
  // The same throws, seen alike by both, thrown through touches.
  ASSERT_FALSE(a.throws.empty()) << printed;
  EXPECT_EQ(a.throws, b.throws) << printed;
  EXPECT_GT(a.presses + b.presses, 0);
  // One won and the other lost: the room server never found their two
  // simulations apart, the second's world 3000 along x from the first's.
  EXPECT_TRUE((a.result == "Won" && b.result == "Lost") || (a.result == "Lost" && b.result == "Won"))
      << a.result << " / " << b.result << "\n" << printed;
  ASSERT_FALSE(a.worlds.empty()) << printed;
  EXPECT_EQ(a.worlds, b.worlds) << printed;
  // The match screens are not in the navigation's history (the split
  // screen is): nothing tried to pop back to them.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Can't pop to screen"));
  // Each sees its half: the first the upper half, the second the lower,
  // each ball panel the same; the second's world 3000 along x.
  EXPECT_EQ(a.viewport, engine::Rect(0, 0.5f, 1, 0.5f));
  EXPECT_EQ(b.viewport, engine::Rect(0, 0, 1, 0.5f));
  EXPECT_EQ(a.panelViewport, a.viewport);
  EXPECT_EQ(b.panelViewport, b.viewport);
  EXPECT_EQ(a.offset, engine::Vector3());
  EXPECT_EQ(b.offset, engine::Vector3(3000, 0, 0));
  // The match's time, from both searching to both results, inside the run.
  EXPECT_GT(report.matchSeconds, 0);
  EXPECT_GT(report.matchFrames, 0);
  EXPECT_LT(report.matchFrames, report.frames);
}

INSTANTIATE_TEST_SUITE_P(DevLauncher, TwoClients, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WaitOnlyForNetwork" : "RealTimeEveryFrame";
                         });

}  // namespace
