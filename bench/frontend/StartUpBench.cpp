// The app's start from a fresh data folder to the active main tabs with
// their first main configuration, as a person starts it: the navigation's
// start, the consent accepted, the login at the login service and the main
// configuration the tabs ask the loader for. The local services run once
// for the whole benchmark, outside the timing; each start gets a data
// folder of its own, and its 1/60 s frames run as fast as they go. The
// time reported is the start itself (from the save's first load to the
// tabs with their configuration); the counter gives its frames.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/GameStartup.h"
#include "app/LocalServices.h"
#include "app/PracticeMatch.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"

namespace {

std::filesystem::path FreshFolder() {
  std::random_device rd;
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("bocce-bench-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p;
}

void StartUpToMainTabs(benchmark::State& state) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  // The services, once: started over a game start of their own folder.
  const std::filesystem::path servicesFolder = FreshFolder();
  std::string error;
  std::unique_ptr<shell::GameStartup> host = shell::GameStartup::Start(servicesFolder, {}, error);
  std::unique_ptr<shell::LocalServices> services =
      host ? shell::LocalServices::Start({host->DataFolder(), {}, 0}, error) : nullptr;
  if (!services) {
    state.SkipWithError(("the local services did not start: " + error).c_str());
    engine::Log::SetSink(nullptr);
    return;
  }
  const shell::ServiceAddresses addresses = services->Addresses();
  host.reset();
  engine::Loop::Reset();

  double frames = 0;
  int64_t starts = 0;
  for (auto _ : state) {
    const std::filesystem::path data = FreshFolder();
    shell::Options options;
    options.dataFolder = data;
    options.localServices = true;
    options.otherServices = addresses;
    options.startUp = true;
    options.untilMainTabs = true;
    const shell::MatchReport r = shell::PlayPracticeMatch(options, {});
    std::filesystem::remove_all(data);
    if (r.startFrames <= 0) {
      state.SkipWithError(("the start did not reach the main tabs: " + r.error).c_str());
      break;
    }
    state.SetIterationTime(r.startSeconds);
    frames += r.startFrames;
    ++starts;
  }
  services.reset();
  std::filesystem::remove_all(servicesFolder);
  engine::Log::SetSink(nullptr);
  if (starts > 0) state.counters["frames"] = frames / static_cast<double>(starts);
}

}  // namespace

BENCHMARK(StartUpToMainTabs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
