// The snapshot sync: one exchange of a full save with the local backend on
// loopback (wall time), and the cost of its per-frame step while idle.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "servers/backend/BackendServer.h"
#include "src/backend/XaServerConstants.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/profile/XaPlayerSettings.h"
#include "tests/doubles/TempFolder.h"

namespace {

// Each benchmark function builds its own World, since the kind of sync differs between them.
// `type` is written to Config.json as cloudSyncType: the default 3 is used where a
// XaSnapshotCloudSync is expected, 1 where a XaCloudSyncFileIOSync is.
struct World {
  doubles::TempFolder data, assets, serverData;
  std::unique_ptr<servers::backend::BackendServer> server;

  explicit World(int type = 3) {
    servers::backend::BackendServerOptions options;
    options.dataFolder = serverData.Path();
    options.publicKey = "pk-bench";
    options.privateKey = "sk-bench";
    options.appName = "Bocce";
    options.keepAliveSeconds = 0;
    server = servers::backend::StartBackendServer(options);
    std::filesystem::create_directories(assets / "XaServerAssets");
    std::ofstream(assets / "Config.json") << R"({"cloudSyncType": )" << type << "}";
    std::ofstream(assets / "XaServerAssets" / "ConflictResolver.json") << R"({"filesToSync": ["player.bytes"]})";
    // BaseUrl() needs the running server, so this comes after the start. The app name and both
    // keys must match the options given to the server above.
    nlohmann::json constants = {{"urlBase", server->BaseUrl()}, {"appName", "Bocce"}, {"publicKey", "pk-bench"},
                                {"privateKey", "sk-bench"}, {"leadVersion", 3}};
    std::ofstream(assets / "XaServerAssets" / "XaServerConstants.json") << constants.dump();
    // The loop, the preferences and the paths are process-wide and may still carry the state of an
    // earlier World, so they are reset before the new folders are set.
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath(data.Path());
    engine::Resources::SetRoot(assets.Path());
    engine::Application::SetPlaying(true);
    engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    XaServerConstants::SetOverrides({});
    XaSnapshotCloudSync::SetSyncWithoutConsent(true);
    XaFileIOCloudSync::Install();
    XaPlayerSettings::instance()->Save();
  }
  // This body runs before the members are destroyed, so the loop and the preferences are let go
  // while the server and the folders still exist.
  ~World() {
    engine::Loop::Reset();
    engine::Preferences::Close();
    engine::DataFolder::SetPath({});
    CloudSaveStore::Install({});
  }
  // Null when the installed sync is of another class, so this and Settle() are meant for a World
  // of the default type.
  XaSnapshotCloudSync* Sync() { return dynamic_cast<XaSnapshotCloudSync*>(XaFileIOCloudSync::instance()); }
  // Frames of half a second while `busy`; false when it never ends. A
  // request's time-out counts frame time: while one is out, each frame
  // waits for its reply (Wait returns as it comes), or frames would
  // overtake the reply and every exchange would time out.
  template <class Busy, class Exchanging>
  static bool SettleWhile(Busy busy, Exchanging exchanging) {
    // `busy` is asked before each frame, so a sync that is already idle returns true without
    // running one. The limit is 20000 frames of 0.5 s, or 10000 s of frame time.
    for (int i = 0; i < 20000 && busy(); ++i) {
      engine::Loop::Frame(0.5f);
      if (exchanging()) engine::HttpClient::Shared().Wait(std::chrono::milliseconds(100));
    }
    // Asked once more, so that work finished by the very last frame still counts as settled.
    return !busy();
  }
  bool Settle() {
    // Local changes count as busy too: a save can be waiting for its exchange while no request is
    // out yet, and stopping there would leave that exchange to fall into the measurement.
    return SettleWhile([&] { return Sync()->haveLocalChanges() || Sync()->isSynchronizationInProgress(); },
                       [&] { return Sync()->isSynchronizationInProgress(); });
  }
};

void BM_SnapshotExchangeOfAFullSave(benchmark::State& state) {
  World world;
  if (!world.Settle()) state.SkipWithError("the snapshot sync did not settle");
  for (auto _ : state) {
    // Changing the coins gives every iteration a save that differs from the one before. The change
    // and the Save() are inside the timed part.
    XaPlayerSettings::instance()->Model()->coins += 1;
    XaPlayerSettings::instance()->Save();
    bool done = false;
    // The result is handed back to the sync before `done` is set, so its handling is timed and is
    // complete when the next iteration saves again.
    world.Sync()->SynchronizeNow([&](const XaServerRequestsBackend::RequestPtr& r) {
      world.Sync()->HandleSyncRequestResult(r);
      done = true;
    });
    while (!done) {
      engine::Loop::Frame(1.0f / 60.0f);
      engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
    }
  }
  state.counters["save_bytes"] = static_cast<double>(XaFileIO::instance()->Read("player.bytes")->size());
}
BENCHMARK(BM_SnapshotExchangeOfAFullSave)->UseRealTime()->Unit(benchmark::kMillisecond);

// Update() is called directly rather than through Loop::Frame, so the time is that of this one
// object's step, without the rest of the frame. Settling first keeps exchange work out of it.
void BM_IdleSyncStepPerFrame(benchmark::State& state) {
  World world;
  if (!world.Settle()) state.SkipWithError("the snapshot sync did not settle");
  XaSnapshotCloudSync* sync = world.Sync();
  for (auto _ : state) sync->Update();
}
BENCHMARK(BM_IdleSyncStepPerFrame);

void BM_IdlePerFileSyncStepPerFrame(benchmark::State& state) {
  World world(1);
  auto* sync = dynamic_cast<XaCloudSyncFileIOSync*>(XaFileIOCloudSync::instance());
  // Any file with staged changes keeps this busy, and so does a true `isInSync`: here that flag
  // means that the sync has not finished, however it reads.
  const auto busy = [&] {
    for (const auto& info : sync->cloudSyncInfo.files)
      if (sync->HasStagedChanges(info)) return true;
    return sync->isInSync || sync->isSynchronizationInProgress();
  };
  // Uses SettleWhile with its own tests because Settle() goes through Sync(), which casts to the
  // snapshot class.
  if (!World::SettleWhile(busy, [&] { return sync->isSynchronizationInProgress(); }))
    state.SkipWithError("the per-file sync did not settle");
  for (auto _ : state) sync->Update();
}
BENCHMARK(BM_IdlePerFileSyncStepPerFrame);

}  // namespace

BENCHMARK_MAIN();
