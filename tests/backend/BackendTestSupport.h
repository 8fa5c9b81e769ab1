#pragma once
// A fresh world for each backend test: an empty data folder, an assets
// folder with the backend settings pointing at a local backend started on a
// free port with its own data folder, a fixed clock that the backend reads
// too, and a scripted network.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/net/Reachability.h"
#include "servers/backend/BackendServer.h"
#include "src/backend/Backend.h"
#include "tests/common/FramePump.h"
#include "tests/doubles/TempFolder.h"

namespace backend_test {

// 2024-03-01 12:00:00 UTC, local time one hour ahead.
inline constexpr std::int64_t kNowUtc = 638'448'912'000'000'000;
inline constexpr std::int64_t kLocalOffset = engine::TimeSpan::TicksPerHour;
inline constexpr const char* kPublicKey = "pk-local-test";
inline constexpr const char* kPrivateKey = "sk-local-test-secret";
inline constexpr const char* kAppName = "Bocce";

using Backend = XaServerRequestsBackend;
using servers::backend::BackendServer;
using servers::backend::Fault;

inline std::int64_t EngineClockMilliseconds() {
  return (engine::Clock::UtcNowTicks() - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerMillisecond;
}

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data_.Path());
    engine::Resources::SetRoot(assets_.Path());
    engine::Clock::SetFixed(kNowUtc, kLocalOffset);
    engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    std::ofstream(assets_ / "Config.json") << "{}";
    StartServer();
    WriteConstants(server_ ? server_->BaseUrl() : "http://127.0.0.1:1/");
  }

  void TearDown() override {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
    engine::Network::SetOverride(std::nullopt);
    server_.reset();
  }

  void StartServer() {
    servers::backend::BackendServerOptions options;
    options.dataFolder = serverData_.Path();
    options.publicKey = kPublicKey;
    options.privateKey = kPrivateKey;
    options.appName = kAppName;
    options.nowUnixMilliseconds = serverClock_;
    options.keepAliveSeconds = 0;
    server_ = servers::backend::StartBackendServer(options);
    ASSERT_NE(server_, nullptr);
  }

  // A restart of the backend over the same data folder and port-free start.
  void RestartServer() {
    server_.reset();
    StartServer();
    WriteConstants(server_->BaseUrl());
  }

  // The backend settings asset; read again after the next world reset.
  void WriteConstants(const std::string& urlBase, const std::string& privateKey = kPrivateKey) {
    std::filesystem::create_directories(assets_ / "XaServerAssets");
    nlohmann::json constants = {{"urlBase", urlBase},   {"appName", kAppName},
                                {"publicKey", kPublicKey}, {"privateKey", privateKey},
                                {"leadVersion", 3}};
    std::ofstream(assets_ / "XaServerAssets" / "XaServerConstants.json") << constants.dump();
    XaServerConstants::SetOverrides({});
  }

  // A new process over the same data folders.
  void RestartGame() {
    const std::int64_t now = engine::Clock::UtcNowTicks();
    engine::Loop::Reset();
    engine::Clock::SetFixed(now, kLocalOffset);
    engine::Preferences::Close();
    engine::Resources::SetRoot(assets_.Path());
    engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  static void Offline() { engine::Network::SetOverride(engine::NetworkReachability::NotReachable); }
  static void Online() { engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork); }

  Backend& Facade() {
    Backend* backend = Backend::instance();
    EXPECT_NE(backend, nullptr);
    return *backend;
  }

  // Steps frames of `dt` until `done` or the frame limit; waits for network
  // activity between frames so a test does not spin.
  bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 3000, float dt = 1.0f / 60.0f) {
    return test_common::FramesUntil(done, {.dt = dt,
                                           .maxFrames = maxFrames,
                                           .between = test_common::Between::Network(std::chrono::milliseconds(5)),
                                           .ask = test_common::Ask::AfterEachFrame});
  }

  // Runs one request through an execution routine to its callback.
  template <class Start>
  Backend::RequestPtr RunToCallback(Start&& start, int maxFrames = 3000, float dt = 1.0f / 60.0f) {
    Backend::RequestPtr finished;
    int calls = 0;
    start([&](const Backend::RequestPtr& request) {
      finished = request;
      ++calls;
    });
    EXPECT_TRUE(RunFramesUntil([&] { return calls > 0; }, maxFrames, dt));
    EXPECT_EQ(calls, 1);
    return finished;
  }

  std::function<std::int64_t()> serverClock_ = [] { return EngineClockMilliseconds(); };
  doubles::TempFolder data_;
  doubles::TempFolder assets_;
  doubles::TempFolder serverData_;
  std::unique_ptr<BackendServer> server_;
};

}  // namespace backend_test
