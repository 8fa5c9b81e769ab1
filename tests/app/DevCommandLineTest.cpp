// The developer build's command-line tools as the real program runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/doubles/TempFolder.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome Bocce(const std::string& arguments) {
  doubles::TempFolder data;
  const std::string command =
      std::string(BOCCE_APP_BINARY) + " --data '" + data.Path().string() + "' " + arguments + " 2>&1";
  Outcome run;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return run;
  for (int c; (c = std::fgetc(out)) != EOF;) run.out += static_cast<char>(c);
  const int status = ::pclose(out);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The product registers no in-game test class: the run says that nothing
// ran instead of reading as a passed run.
TEST(DevCommandLine, TheTestRunnerWithNoClassSaysNothingRan) {
  const Outcome run = Bocce("--dev-tests");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("no test class is registered, no test was run"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("all passed"), std::string::npos) << run.out;
}

// A matchmaker that is not there: the bots give up after the frames asked
// for, not after the default ten minutes of frames.
TEST(DevCommandLine, TheBotsHonourTheFrameLimit) {
  const Outcome run = Bocce("--dev-bots --service matchmaker=ws://127.0.0.1:1/ --frames 30");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("the test match did not end within 30 frames"), std::string::npos) << run.out;
}

}  // namespace
