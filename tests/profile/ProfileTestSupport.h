#pragma once
// A fresh world for each profile test: an empty data folder (with its own
// preferences store), an assets folder for the configuration, a fixed clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/crypto/Base64.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "tests/common/FramePump.h"
#include "tests/doubles/TempFolder.h"

namespace profile_test {

// 2024-03-01 12:00:00 UTC, local time one hour ahead.
inline constexpr int64_t kNowUtc = 638'448'912'000'000'000;
inline constexpr int64_t kLocalOffset = engine::TimeSpan::TicksPerHour;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data_.Path());
    engine::Resources::SetRoot(assets_.Path());
    engine::Clock::SetFixed(kNowUtc, kLocalOffset);
  }
  void TearDown() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  // The configuration resource "Config".
  void WriteConfig(const std::string& json) { std::ofstream(assets_ / "Config.json") << json; }

  std::filesystem::path DataFile(const std::string& name) const { return data_ / name; }
  std::optional<std::string> PreferencesEntry(const std::string& name) const {
    return engine::Preferences::Store()->FindString(name);
  }
  std::optional<engine::Bytes> DataFolderBytes(const std::string& name) const {
    engine::IoResult<engine::Bytes> read = engine::Files::ReadBytes(DataFile(name));
    if (!read) return std::nullopt;
    return read.value;
  }
  std::optional<engine::Bytes> PreferencesBytes(const std::string& name) const {
    std::optional<std::string> entry = PreferencesEntry(name);
    if (!entry) return std::nullopt;
    return engine::Base64Decode(*entry);
  }

  // Steps frames (1/60 s) until `done` or the frame limit; waits for network
  // activity between frames so a test does not spin.
  bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    return test_common::FramesUntil(done, {.maxFrames = maxFrames,
                                           .between = test_common::Between::Network(std::chrono::milliseconds(5)),
                                           .ask = test_common::Ask::AfterEachFrame});
  }

  doubles::TempFolder data_;
  doubles::TempFolder assets_;
};

}  // namespace profile_test
