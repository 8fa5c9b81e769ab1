#pragma once
// A fresh world for each test: an empty data folder with its own
// preferences store, an assets folder, a fixed clock (local time one hour
// ahead of UTC) and a seeded random source. The player settings are made on
// demand and count their saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "src/profile/XaFileIO.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/TempFolder.h"

namespace periphery_test {

// 2024-03-01 12:00:00 UTC.
inline constexpr int64_t kNowUtc = 638'448'912'000'000'000;
inline constexpr int64_t kLocalOffset = engine::TimeSpan::TicksPerHour;

class PeripheryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data_.Path());
    engine::Resources::SetRoot(assets_.Path());
    engine::Clock::SetFixed(kNowUtc, kLocalOffset);
    engine::Random::InitState(1234);
    engine::Application::SetPlaying(true);
  }
  void TearDown() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
  }

  void WriteAsset(const std::string& name, const std::string& json) {
    std::filesystem::create_directories((assets_ / name).parent_path());
    std::ofstream(assets_ / (name + ".json")) << json;
  }
  // A file of tests/profile_periphery/data as the asset `name`.
  void CopyAsset(const std::string& file, const std::string& name) {
    std::filesystem::create_directories((assets_ / name).parent_path());
    std::filesystem::copy_file(std::filesystem::path(PERIPHERY_TEST_DATA) / file, assets_ / (name + ".json"),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The settings singleton (made and loaded on first call); its saves are
  // counted from then on.
  XaPlayerSettings& Settings() {
    XaPlayerSettings* settings = XaPlayerSettings::instance();
    if (!counting_) {
      settings->onChange += [this] { ++saves; };
      counting_ = true;
    }
    return *settings;
  }
  ProtoModels::PlayerModel& Model() { return *Settings().Model(); }

  // Local "now" as ticks, and moving the clock.
  static int64_t LocalNow() { return engine::Clock::LocalNowTicks(); }
  static void Advance(double seconds) { engine::Clock::Advance(engine::TimeSpan::FromSeconds(seconds)); }

  bool DataFileExists(const std::string& name) const { return std::filesystem::exists(data_ / name); }

  int saves = 0;
  doubles::TempFolder data_;
  doubles::TempFolder assets_;

 private:
  bool counting_ = false;
};

// A store that counts the writes going through the cloud-save layer and
// passes them on to the local store.
class CountingStore : public XaFileIO {
 public:
  int writes = 0;
  engine::IoStatus Write(const std::string& path, std::string_view text) override {
    ++writes;
    return XaFileIO::instance()->Write(path, text);
  }
  engine::IoStatus Write(const std::string& path, engine::ByteView bytes) override {
    ++writes;
    return XaFileIO::instance()->Write(path, bytes);
  }
  std::optional<std::string> ReadText(const std::string& path) override { return XaFileIO::instance()->ReadText(path); }
  std::optional<engine::Bytes> Read(const std::string& path) override { return XaFileIO::instance()->Read(path); }
  bool FileExists(const std::string& path) override { return XaFileIO::instance()->FileExists(path); }
};

}  // namespace periphery_test
