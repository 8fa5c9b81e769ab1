#include "src/content/ConfigBase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "src/foundation/XaDebug.h"
#include "tests/doubles/TempFolder.h"

namespace {

class ConfigBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Resources::SetRoot(assets_.Path());
  }
  void TearDown() override {
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    engine::Loop::Reset();
  }

  void Write(const std::string& name, const std::string& json) {
    std::ofstream(assets_ / (name + ".json")) << json;
  }

  doubles::TempFolder assets_;
};

TEST_F(ConfigBaseTest, LoadsTheConfigResourceOnceAndKeepsIt) {
  Write("Config", R"({"isDebug": true, "isDebugOnDevice": false})");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Name(), "Config");
  EXPECT_TRUE(config->isDebug);
  EXPECT_FALSE(config->isDebugOnDevice);
  EXPECT_EQ(config->activeConfig, "");
  Write("Config", R"({"isDebug": false})");  // a later change on disk is not read again
  EXPECT_EQ(ConfigBase::instance(), config);
}

TEST_F(ConfigBaseTest, TheActiveConfigReplacesTheDefaultOne) {
  Write("Config", R"({"isDebug": false, "activeConfig": "Configs/Dev"})");
  std::filesystem::create_directories(assets_ / "Configs");
  Write("Configs/Dev", R"({"isDebug": true, "isDebugOnDevice": true})");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Name(), "Dev");
  EXPECT_TRUE(config->isDebug);
  EXPECT_TRUE(ConfigBase::debug());
}

TEST_F(ConfigBaseTest, AMissingActiveConfigLeavesTheDefaultInUse) {
  Write("Config", R"({"isDebug": true, "activeConfig": "Nowhere"})");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Name(), "Config");
  EXPECT_EQ(config->activeConfig, "Nowhere");
}

TEST_F(ConfigBaseTest, DebugNeedsIsDebugAndTheEditorOrTheDeviceFlag) {
  struct Case {
    bool isDebug, isDebugOnDevice, editor, expected;
  };
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
      {true, true, false, true},    {true, false, true, true},   {false, true, true, false},
  };
  Write("Config", "{}");
  ConfigBase* config = ConfigBase::instance();
  ASSERT_NE(config, nullptr);
  for (const Case& c : cases) {
    config->isDebug = c.isDebug;
    config->isDebugOnDevice = c.isDebugOnDevice;
    engine::Application::SetEditor(c.editor);
    EXPECT_EQ(ConfigBase::debug(), c.expected)
        << "isDebug " << c.isDebug << " onDevice " << c.isDebugOnDevice << " editor " << c.editor;
  }
}

TEST_F(ConfigBaseTest, NoUsableConfigMeansNoDebugAndIsTriedOnce) {
  engine::LogCapture log;
  EXPECT_EQ(ConfigBase::instance(), nullptr);
  EXPECT_FALSE(ConfigBase::debug());
  Write("Config", R"({"isDebug": true, "isDebugOnDevice": true})");
  EXPECT_EQ(ConfigBase::instance(), nullptr);  // not looked for again ...
  engine::Loop::Reset();
  engine::Resources::SetRoot(assets_.Path());
  EXPECT_NE(ConfigBase::instance(), nullptr);  // ... until the world is reset
}

TEST_F(ConfigBaseTest, AConfigOfTheWrongShapeIsRejectedWithALoggedError) {
  Write("Config", R"({"isDebug": "yes"})");
  engine::LogCapture log;
  EXPECT_EQ(ConfigBase::instance(), nullptr);
  EXPECT_FALSE(ConfigBase::debug());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(ConfigBaseTest, TheDebugLogFollowsTheConfigurationAtOnce) {
  Write("Config", R"({"isDebug": true, "isDebugOnDevice": true})");
  engine::LogCapture log;
  XaDebug::DebugLog("shown");
  ConfigBase::instance()->isDebugOnDevice = false;
  XaDebug::DebugLog("hidden");
  XaDebug::EndTime(XaDebug::StartTime("span"));
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "shown");
  EXPECT_EQ(entries[1].text.rfind("Duration span = ", 0), 0u);
}

}  // namespace
