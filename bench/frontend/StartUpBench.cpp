// The app's start from a fresh data folder to the active main tabs with
// their first main configuration, as a person starts it: the navigation's
// start, the consent accepted, the login at the login service and the main
// configuration the tabs ask the loader for. The local services run once
// for the whole benchmark, outside the timing; each start gets a data
// folder of its own, and its 1/60 s frames run as fast as they go. The
// time reported is the start itself (from the save's first load to the
// tabs with their configuration); the counter gives its frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The start as `./run.sh` makes it (its own local services and scripted
// store, a fresh data folder) to the first screen shown, paired with the
// game opening a save it wrote before: taking the data folder, the
// preferences store and the save read and decoded into the player settings.
// Each iteration times one of each, alternately first, so that both meet
// the same load. Counters: the medians of each (milliseconds) and the
// median start over the median open.
void FirstScreenAgainstSaveOpen(benchmark::State& state) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  const std::filesystem::path saved = FreshFolder();
  {
    shell::Options options;
    options.dataFolder = saved;
    options.localServices = true;
    options.startUp = true;
    options.untilMainTabs = true;
    const shell::MatchReport r = shell::PlayPracticeMatch(options, {});
    if (r.startFrames <= 0) {
      state.SkipWithError(("the save's first start did not reach the main tabs: " + r.error).c_str());
      engine::Log::SetSink(nullptr);
      return;
    }
  }
  auto openSave = [&]() -> double {
    const auto began = std::chrono::steady_clock::now();
    std::string error;
    std::unique_ptr<shell::GameStartup> game = shell::GameStartup::Start(saved, {}, error);
    if (!game || !game->Settings()) return -1;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    game.reset();
    engine::Loop::Reset();
    return took;
  };
  auto firstScreen = [&]() -> double {
    const std::filesystem::path data = FreshFolder();
    shell::Options options;
    options.dataFolder = data;
    options.localServices = true;
    options.startUp = true;
    options.untilMainTabs = true;
    const shell::MatchReport r = shell::PlayPracticeMatch(options, {});
    std::filesystem::remove_all(data);
    return r.screens.empty() ? -1 : r.firstScreenSeconds;
  };
  std::vector<double> opens;
  std::vector<double> starts;
  bool openFirst = true;
  for (auto _ : state) {
    const double a = openFirst ? openSave() : firstScreen();
    const double b = openFirst ? firstScreen() : openSave();
    const double open = openFirst ? a : b;
    const double start = openFirst ? b : a;
    if (open < 0 || start < 0) {
      state.SkipWithError(open < 0 ? "the saved folder did not open" : "the start showed no screen");
      break;
    }
    opens.push_back(open * 1e3);
    starts.push_back(start * 1e3);
    state.SetIterationTime(start);
    openFirst = !openFirst;
  }
  std::filesystem::remove_all(saved);
  engine::Log::SetSink(nullptr);
  const double open = Median(opens);
  const double start = Median(starts);
  state.counters["first_screen_ms"] = start;
  state.counters["save_open_ms"] = open;
  state.counters["ratio"] = open > 0 ? start / open : 0;
}

}  // namespace

BENCHMARK(StartUpToMainTabs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FirstScreenAgainstSaveOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
