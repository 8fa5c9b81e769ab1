// A whole headless practice match against the computer, the human played
// through touch input by the shell's finger, at a fixed 1/60 s frame time
// with the frames run as fast as they go. The time reported is the match
// itself, from the match screen's show to the win screen (content loading
// and the teardown excluded); the counters give the frames it took and the
// throws, the whole run with loading, and, from the same matches, the
// time the physics library's steps took inside them ("bullet_ms") and the
// match's time over it ("match_over_bullet"). Beside it, in the same run, a
// whole online match: the local services and two client processes of the
// game through the room server; its time is the whole run (the clients'
// start-up, search, join and match; each client steps 1/60 s frames,
// yielding between them in the match and pausing half a millisecond while
// it searches and joins), with its throws, frames and wall time per throw
// beside the practice match's (with loading) for a like-for-like figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "app/OnlineMatch.h"
#include "app/PracticeMatch.h"
#include "engine/core/Log.h"

namespace {

std::filesystem::path FreshFolder() {
  std::random_device rd;
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("bocce-bench-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p;
}

void PracticeMatch(benchmark::State& state, const char* arena) {
  const std::filesystem::path data = FreshFolder();
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  double frames = 0, throws = 0, whole = 0, play = 0, bullet = 0;
  int64_t matches = 0;
  for (auto _ : state) {
    shell::Options options;
    options.arena = arena;
    options.seed = static_cast<uint32_t>(1 + matches % 4);
    options.dataFolder = data;
    const auto start = std::chrono::steady_clock::now();
    const shell::MatchReport r = shell::PlayPracticeMatch(options, {});
    whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r.reachedWinScreen) {
      state.SkipWithError(("the match did not finish: " + r.error).c_str());
      break;
    }
    state.SetIterationTime(r.playSeconds);
    play += r.playSeconds;
    bullet += r.physicsStepSeconds;
    frames += r.frames;
    throws += static_cast<double>(r.throws.size());
    ++matches;
  }
  engine::Log::SetSink(nullptr);
  if (matches > 0) {
    state.counters["frames"] = frames / static_cast<double>(matches);
    state.counters["throws"] = throws / static_cast<double>(matches);
    state.counters["with_loading_s"] = whole / static_cast<double>(matches);
    if (throws > 0) state.counters["ms_per_throw"] = 1000 * whole / throws;
    state.counters["bullet_ms"] = 1000 * bullet / static_cast<double>(matches);
    if (bullet > 0) state.counters["match_over_bullet"] = play / bullet;
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

void OnlineMatch(benchmark::State& state) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  int64_t matches = 0;
  double throws = 0, frames = 0, whole = 0;
  for (auto _ : state) {
    shell::OnlineHostOptions options;
    options.seed = static_cast<uint32_t>(1 + matches % 4);
    options.program = BOCCE_APP_BINARY;
    shell::OnlineHostReport report;
    const auto start = std::chrono::steady_clock::now();
    const int status = shell::PlayOnlineMatch(options, {}, &report);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (status != 0) {
      state.SkipWithError("the online match did not finish or the clients disagreed");
      break;
    }
    whole += seconds;
    throws += report.throws;
    frames += std::max(report.frames[0], report.frames[1]);
    ++matches;
  }
  engine::Log::SetSink(nullptr);
  if (matches > 0) {
    // Who throws first depends on who asked the matchmaker first, so the
    // same seed can give matches of different lengths: per throw compares.
    state.counters["throws"] = throws / static_cast<double>(matches);
    state.counters["frames"] = frames / static_cast<double>(matches);
    if (throws > 0) state.counters["ms_per_throw"] = 1000 * whole / throws;
  }
}

BENCHMARK(OnlineMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(PracticeMatch, flat, "flat")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(PracticeMatch, hills, "hills")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
