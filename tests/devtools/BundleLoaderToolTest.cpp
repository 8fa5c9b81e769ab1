/*
 * Runs the bundle-loading component against the shipped content, mostly judging it by the log
 * lines it writes. The fixture resets the loop, turns playing on and points the data folder at a
 * temporary one before a test body runs. Two tests let frames drive the component until an awaited
 * line appears; the last one steps its coroutine by hand. Expected values come from loading the
 * same configuration directly, so no ball count or name is written into the tests.
 */
#include "src/devtools/BundleLoaderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/bundle/StreamingAssets.h"
#include "engine/io/DataFolder.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/MainConfig.h"
#include "tests/common/FramePump.h"
#include "tests/common/ShippedContent.h"
#include "tests/doubles/TempFolder.h"

namespace {

class BundleLoaderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Application::SetPlaying(true);
    engine::DataFolder::SetPath(data.Path());
  }
  void TearDown() override {
    engine::Loop::Reset();
    engine::DataFolder::SetPath({});
  }
  // Gives up after 3000 frames and returns false, so a line that never comes fails the caller's
  // ASSERT instead of hanging the run.
  bool RunUntil(const engine::LogCapture& log, const std::string& text) {
    return test_common::FramesUntil([&] { return log.Contains(text); },
                                    {.maxFrames = 3000, .ask = test_common::Ask::AfterEachFrame});
  }
  doubles::TempFolder data;
  doubles::TempFolder empty;
  test_common::ShippedContent content;
};

TEST_F(BundleLoaderTool, AtStartItCountsTheEmbeddedCataloguesBalls) {
  engine::LogCapture log;
  engine::GameObject::Create("BundleTest")->AddComponent<BundleLoaderTest>();
  // The prefix alone would also match "Main Config did not load"; the comparison with the directly
  // loaded count below is what proves success.
  ASSERT_TRUE(RunUntil(log, "Main Config "));
  // The same count a direct load of the shipped configuration gives.
  MainConfig::Loader loader;
  MainConfig* config = content.LoadMainConfig(loader);
  ASSERT_TRUE(config && config->balls);
  const size_t count = config->balls->GetAllBalls().size();
  EXPECT_GT(count, 0u);
  EXPECT_TRUE(log.Contains("Main Config " + std::to_string(count)));
}

TEST_F(BundleLoaderTool, WithoutBundlesItSaysSoInsteadOfCountingNothing) {
  engine::StreamingAssets::SetPath(empty.Path());
  engine::LogCapture log;
  engine::GameObject::Create("BundleTest")->AddComponent<BundleLoaderTest>();
  ASSERT_TRUE(RunUntil(log, "Main Config did not load"));
  EXPECT_FALSE(log.Contains("Main Config 0"));
}

// The bundle routine: the manifest, then four rounds of a bundle that does
// not exist and the main configuration's bundle, each round showing the
// chosen ball's look under the component; the missing bundle stops nothing.
TEST_F(BundleLoaderTool, TheBundleRoutineLoadsTheManifestAndTheConfigurationFourTimes) {
  MainConfig::Loader direct;
  MainConfig* shipped = content.LoadMainConfig(direct);
  ASSERT_TRUE(shipped && shipped->balls);
  BocceBallsDB::BallList all = shipped->balls->GetAllBalls();
  ASSERT_FALSE(all.empty());
  const std::string ball = all.front()->name;
  // From here on only the copied string in ball is used, nothing reached through shipped or all.
  engine::Loop::Reset();
  engine::Application::SetPlaying(true);
  engine::DataFolder::SetPath(data.Path());

  auto* go = engine::GameObject::Create("BundleTest");
  auto* tool = go->AddComponent<BundleLoaderTest>();
  tool->ballUid = ball;
  // Opened after the direct load, so that the counts of four below concern the routine's own
  // output.
  engine::LogCapture log;
  engine::Routine routine = tool->LoadAllAssetBundles();
  int frames = 0;
  // Step comes first, so a finished routine leaves frames below 3000; one still running leaves
  // with frames at 3000 and fails the next check.
  while (routine.Step() && frames < 3000) {
    engine::Loop::Frame(1.0f / 60);
    ++frames;
  }
  ASSERT_LT(frames, 3000);
  EXPECT_TRUE(log.Contains("DONE True"));
  auto count = [&log](const std::string& text) {
    int n = 0;
    // Counts log entries rather than occurrences: an entry holding the text twice still adds 1.
    for (const engine::LogEntry& e : log.Entries()) n += e.text.find(text) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("Bundle mainconfig: "), 4);
  EXPECT_EQ(count("Main Config True"), 4);
  EXPECT_TRUE(log.Contains("Paths "));
  EXPECT_EQ(go->GetTransform()->ChildCount(), 4);  // one look per round
}

}  // namespace
