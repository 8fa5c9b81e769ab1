// The backend client's costs: building and signing an address, and
// requests per second against the local backend through the request frame,
// side by side with bare libcurl requests to the same server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/io/DataFolder.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "servers/backend/BackendServer.h"
#include "src/backend/Backend.h"
#include "tests/doubles/TempFolder.h"

namespace {

using Backend = XaServerRequestsBackend;

constexpr const char* kPublicKey = "pk-bench";
constexpr const char* kPrivateKey = "sk-bench-secret";

// A world with a local backend; the frame and bare libcurl talk to the same one.
struct World {
  // Members are destroyed in reverse order, so the server goes before the three folders, one of
  // which is its data folder.
  doubles::TempFolder data, assets, serverData;
  std::unique_ptr<servers::backend::BackendServer> server;
  std::string pid;

  // The order matters: the engine is pointed at the temporary folders first, and the server starts
  // before the constants file is written, because its BaseUrl() goes into that file. The same key
  // pair goes to the server's options and to the client's constants, so both sides sign with the
  // same values.
  World() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Loop::Reset();
    engine::DataFolder::SetPath(data.Path());
    engine::Resources::SetRoot(assets.Path());
    engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    servers::backend::BackendServerOptions options;
    options.dataFolder = serverData.Path();
    options.publicKey = kPublicKey;
    options.privateKey = kPrivateKey;
    server = servers::backend::StartBackendServer(options);
    std::filesystem::create_directories(assets / "XaServerAssets");
    std::ofstream(assets / "Config.json") << "{}";
    std::ofstream(assets / "XaServerAssets" / "XaServerConstants.json")
        << nlohmann::json{{"urlBase", server ? server->BaseUrl() : ""}, {"appName", "Bocce"},
                          {"publicKey", kPublicKey}, {"privateKey", kPrivateKey}, {"leadVersion", 1}}
               .dump();
  }

  // Runs one request through the facade's plain execution, frame by frame.
  bool Run(const Backend::RequestPtr& request) {
    // The callback holds `done` by reference. That is sound because Run returns only after the
    // callback has set it.
    bool done = false;
    Backend::instance()->ExecuteRequest(request, [&](const Backend::RequestPtr&) { done = true; });
    while (!done) {
      engine::Loop::Frame(1.0f / 600.0f);
      // The second look at `done` skips the wait when the frame itself delivered the result;
      // otherwise up to a millisecond of idle time would be added to the request.
      if (!done) engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
    }
    return request->status == RequestStatus::Success;
  }
};

// Built on the first call and then shared by the benchmarks in this program. Each one calls it
// before its timed loop, so starting the server is not measured.
World& TheWorld() {
  static World world;
  return world;
}

// Only GetUrl() is timed; the save and the request are prepared once and reused. The argument is
// the number of data bytes in the single file, while the label gives the length of the request's
// whole body.
void BM_BuildAndSignCloudUpload(benchmark::State& state) {
  TheWorld();
  ProtoModels::CloudSyncData save;
  ProtoModels::CloudSyncData::CloudSyncFile file;
  file.key = "player.bytes";
  file.data = std::string(static_cast<std::size_t>(state.range(0)), 'A');
  save.files.push_back(file);
  auto request = std::make_shared<Backend::UpdateCloudSyncDataRequest>();
  request->AddData(save);
  request->SetPid("p0123456789abcdef");
  request->nonce = "0123456789abcdef0123456789abcdef";
  request->SetVersionInfo(12, "8b4a7c2e-1f3d-4e5a-9b6c-7d8e9f0a1b2c");
  for (auto _ : state) benchmark::DoNotOptimize(request->GetUrl());
  state.SetLabel("body " + std::to_string(request->body.size()) + " B");
}
// The run with no data gives the fixed cost; against it, 1024 and 65536 bytes show how the cost
// grows with the body.
BENCHMARK(BM_BuildAndSignCloudUpload)->Arg(0)->Arg(1024)->Arg(64 * 1024);

void BM_BuildAndSignLeaderboard(benchmark::State& state) {
  TheWorld();
  auto request = std::make_shared<Backend::LeaderboardsRequest>(3, "IT");
  request->SetPid("p0123456789abcdef");
  for (auto _ : state) benchmark::DoNotOptimize(request->GetUrl());
}
BENCHMARK(BM_BuildAndSignLeaderboard);

// A signed read answered with a record: through the frame...
void BM_FrameSignedRequest(benchmark::State& state) {
  World& world = TheWorld();
  // Whichever of the two request benchmarks runs first fetches the pid, so either can also be run
  // alone. It stays in the shared World, and the extra request falls outside the timed loop.
  if (world.pid.empty()) {
    auto id = std::make_shared<Backend::IdRequest>();
    world.Run(id);
    world.pid = id->pid();
  }
  for (auto _ : state) {
    // A fresh request for each iteration, so constructing it and setting its pid are part of the
    // time. The libcurl benchmark below builds its address once, before the loop.
    auto request = std::make_shared<Backend::XaServerPlayerMessages>();
    request->SetPid(world.pid);
    if (!world.Run(request)) state.SkipWithError("request failed");
  }
  state.SetItemsProcessed(state.iterations());
}
// Most of a request may be spent waiting, which CPU time would miss, so wall time is used. With
// it, items per second reads as requests per second.
BENCHMARK(BM_FrameSignedRequest)->UseRealTime()->MinTime(2.0);

// ... and the same address with bare libcurl, one reused handle.
void BM_BareCurlSignedRequest(benchmark::State& state) {
  World& world = TheWorld();
  if (world.pid.empty()) {
    auto id = std::make_shared<Backend::IdRequest>();
    world.Run(id);
    world.pid = id->pid();
  }
  auto request = std::make_shared<Backend::XaServerPlayerMessages>();
  request->SetPid(world.pid);
  const std::string url = request->GetUrl();  // reads may repeat an address
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The pattern "*" matches every host, so a proxy set in the environment cannot come between
  // libcurl and the local server.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  // curl_easy_setopt is variadic, so the plus sign is needed to turn the lambda into a plain
  // function pointer. Returning s * n reports all bytes as taken; a different count would make
  // libcurl abort the transfer.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, s * n);
    return s * n;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    // The write callback appends, so without this the replies would pile up and the empty-body
    // test below could pass on bytes from an earlier iteration.
    body.clear();
    long code = 0;
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // CURLE_OK only says that the transfer worked; an HTTP error status also arrives that way, so
    // the status is tested separately.
    if (code != 200 || body.empty()) state.SkipWithError("bad reply");
  }
  curl_easy_cleanup(curl);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareCurlSignedRequest)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
