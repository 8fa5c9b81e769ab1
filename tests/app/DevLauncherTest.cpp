// The developer launcher end to end, in process: the local services, the
// chooser fetching the configuration through the loader, Play, and a whole
// sandbox game thrown through touch input.
#include "app/DevLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

}  // namespace
