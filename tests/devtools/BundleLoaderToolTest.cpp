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
  bool RunUntil(const engine::LogCapture& log, const std::string& text) {
    for (int i = 0; i < 3000; ++i) {
      engine::Loop::Frame(1.0f / 60);
      if (log.Contains(text)) return true;
    }
    return false;
  }
  doubles::TempFolder data;
  doubles::TempFolder empty;
  test_common::ShippedContent content;
};

TEST_F(BundleLoaderTool, AtStartItCountsTheEmbeddedCataloguesBalls) {
  engine::LogCapture log;
  engine::GameObject::Create("BundleTest")->AddComponent<BundleLoaderTest>();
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

}  // namespace
