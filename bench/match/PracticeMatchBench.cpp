// A whole headless practice match against the computer, the human played
// through touch input by the shell's finger, at a fixed 1/60 s frame time
// with the frames run as fast as they go. The time reported is the match
// itself, from the match screen's show with its arena loaded to the win
// screen (the start-up, the content loading and the teardown excluded); the
// counters give the frames it took and the throws, the time per throw, the
// whole run with loading, and, from the same matches, the time the physics
// library's steps took inside them ("bullet_ms") and the match's time over
// it ("match_over_bullet").
//
// A world whose balls all rest glued leaves its settled steps out (most of
// a match's steps), so the library runs only the other steps there. The
// case "flat_every_step" plays the same matches with every step handed to
// the library: its "bullet_ms" is the time the library takes to step the
// whole match, and at the end the run prints the flat match's time (steps
// left out) over that ("over the library stepping every step").
//
// Beside it, in the same run, a whole online match: two clients of the game
// (processes of the game program: a client is the whole game, with its one
// player, wallet, frame loop and physics world per process) and the local
// services, started once outside the timing (login, backend, matchmaker,
// room server). Its time runs from the moment both clients show the
// find-match screen (both started and loaded, and through the menu as a
// person goes: a fresh save's consent and tutorial, the main tabs, Play,
// the room's Play, the avatar picker) to the moment both have shown the
// result: each loads the arena, logs in, searches, joins, plays every
// throw of the match (each client simulates every throw, its own and the
// opponent's) and reaches the win screen. The clients step 1/60 s frames as
// fast as they go, waiting only while the network owes them an answer (at
// most half a millisecond a frame, since those waits count frame time).
// Counters: throws, frames, time per throw, the whole run with the clients'
// start-ups. Both matches are a palina and three balls a side, played again
// from the palina whenever it is knocked out of the game; who throws first
// online depends on who asked the matchmaker first, so the same seeds need
// not give the same number of throws and "ms_per_throw" is the like-for-like
// figure beside the per-match one; at the end the run prints both ratios.
//
// In the developer build only (the developer tools: on in dev, off in
// release), "OnlineMatchInProcess": the developer launcher's two-client
// test, both clients in this process (each its own test login and its own
// physics world, both in one frame loop) against the local services started
// once outside the timing, the fingers its own. Its time runs from the frame
// both clients show their find-match screens (searching; the room's arena
// loaded just before) to the frame both have their result; the frames wait
// only while the network owes an answer, as the online clients' do. It
// prints its ratios over the practice match as the online match does.
//
// The machine's speed drifts by up to half over minutes here, and the cases
// above are timed minutes apart, so their ratios mix two speeds. The
// in-process bench therefore also plays the flat practice match of the same
// seed right after each of its matches (untimed by the bench), and reports
// the median of those paired ratios ("paired_match_x", "paired_throw_x";
// printed at the end too). The two-process bench cannot: its services' own
// game start-up stays in this process while it plays. Likewise the flat
// practice case plays each of its matches again right after it with every
// step handed to the library, and reports the median of its time over that
// library stepping ("paired_over_every_step_x").
//
// Both sides keep their data folders on a memory file system when there is
// one, so the saves' flushes to disk (the same writes on both sides) do not
// time the machine's disk under other work instead of the game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "app/GameStartup.h"
#include "app/LocalServices.h"
#include "app/OnlineMatch.h"
#include "app/PracticeMatch.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "src/physics/PhysicsSystems.h"
#ifdef BOCCE_BENCH_TWO_CLIENTS
#include "app/DevTwoClients.h"
#endif

namespace {

std::filesystem::path FreshFolder() {
  std::random_device rd;
  std::error_code ec;
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base =
      std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
  const std::filesystem::path p = base / ("bocce-bench-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p;
}

// Per match and per throw, of the online match and the flat practice match;
// of an online bench also the medians of its ratios over the practice match
// played right after each of its matches.
struct Figures {
  double matchMs = 0, throwMs = 0;
  double pairedMatchX = 0, pairedThrowX = 0;
};
Figures onlineFigures, inProcessFigures, practiceFigures;
double everyStepBulletMs = 0;  // the library stepping every step of the flat matches
// The median of each flat match's time over the library stepping every step
// of the same match, played right after it.
double pairedOverEveryStepX = 0;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The online matches' sums and, at the end, their counters.
struct OnlineTally {
  int64_t matches = 0;
  double throws = 0, frames = 0, timed = 0, whole = 0;

  std::vector<double> pairedMatchX, pairedThrowX;

  void Add(benchmark::State& state, double matchSeconds, double wholeSeconds, double matchThrows, double matchFrames) {
    state.SetIterationTime(matchSeconds);
    timed += matchSeconds;
    whole += wholeSeconds;
    throws += matchThrows;
    frames += matchFrames;
    ++matches;
    lastSeconds = matchSeconds;
    lastThrows = matchThrows;
  }
  // The practice match played right after the last online match.
  void AddPractice(const shell::MatchReport& practice) {
    if (practice.playSeconds <= 0 || practice.throws.empty() || lastThrows <= 0) return;
    pairedMatchX.push_back(lastSeconds / practice.playSeconds);
    pairedThrowX.push_back((lastSeconds / lastThrows) /
                           (practice.playSeconds / static_cast<double>(practice.throws.size())));
  }
  void Report(benchmark::State& state, Figures& figures) const {
    if (matches == 0) return;
    // Who throws first depends on who asked the matchmaker first, so the
    // same seed can give matches of different lengths: per throw compares too.
    state.counters["throws"] = throws / static_cast<double>(matches);
    state.counters["frames"] = frames / static_cast<double>(matches);
    state.counters["with_loading_s"] = whole / static_cast<double>(matches);
    if (throws > 0) {
      state.counters["ms_per_throw"] = 1000 * timed / throws;
      figures = {1000 * timed / static_cast<double>(matches), 1000 * timed / throws, Median(pairedMatchX),
                 Median(pairedThrowX)};
      if (figures.pairedMatchX > 0) state.counters["paired_match_x"] = figures.pairedMatchX;
      if (figures.pairedThrowX > 0) state.counters["paired_throw_x"] = figures.pairedThrowX;
    }
  }

 private:
  double lastSeconds = 0, lastThrows = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One practice match of `seed` on `arena`, the save kept in `data`.
shell::MatchReport PlayPractice(uint32_t seed, const std::filesystem::path& data, const char* arena = "flat") {
  shell::Options options;
  options.arena = arena;
  options.seed = seed;
  options.dataFolder = data;
  return shell::PlayPracticeMatch(options, {});
}

// The local services, over a start-up of their own in `folder` (the content
// they serve), as the game's default services are; `host` keeps that start-up.
std::unique_ptr<shell::LocalServices> StartServices(const std::filesystem::path& folder,
                                                    std::unique_ptr<shell::GameStartup>& host, std::string& error) {
  engine::Loop::Reset();
  host = shell::GameStartup::Start(folder, {}, error);
  return host ? shell::LocalServices::Start({host->DataFolder(), shell::ServiceAddresses{}}, error) : nullptr;
}

void PracticeMatch(benchmark::State& state, const char* arena, bool everyStep) {
  PhysicsSettings::SetSkipSettledSteps(!everyStep);
  const std::filesystem::path data = FreshFolder();
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  // The flat match's pairs: the same match with every step handed to the
  // library, untimed by the bench, its save in a folder of its own that
  // goes through the same matches.
  const bool flat = std::string_view(arena) == "flat";
  const bool paired = flat && !everyStep;
  const std::filesystem::path pairedData = paired ? FreshFolder() : std::filesystem::path();
  std::vector<double> pairedX;
  double frames = 0, throws = 0, whole = 0, play = 0, bullet = 0;
  int64_t matches = 0;
  for (auto _ : state) {
    const auto seed = static_cast<uint32_t>(1 + matches % 4);
    const auto start = std::chrono::steady_clock::now();
    const shell::MatchReport r = PlayPractice(seed, data, arena);
    whole += SecondsSince(start);
    if (!r.reachedWinScreen) {
      state.SkipWithError(("the match did not finish: " + r.error).c_str());
      break;
    }
    if (paired) {
      PhysicsSettings::SetSkipSettledSteps(false);
      const shell::MatchReport every = PlayPractice(seed, pairedData, arena);
      PhysicsSettings::SetSkipSettledSteps(true);
      if (every.reachedWinScreen && every.physicsStepSeconds > 0)
        pairedX.push_back(r.playSeconds / every.physicsStepSeconds);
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
    if (throws > 0) state.counters["ms_per_throw"] = 1000 * play / throws;
    state.counters["bullet_ms"] = 1000 * bullet / static_cast<double>(matches);
    if (bullet > 0) state.counters["match_over_bullet"] = play / bullet;
    if (flat && throws > 0 && !everyStep) {
      practiceFigures = {1000 * play / static_cast<double>(matches), 1000 * play / throws};
    }
    if (flat && everyStep) everyStepBulletMs = 1000 * bullet / static_cast<double>(matches);
    if (!pairedX.empty()) {
      pairedOverEveryStepX = Median(pairedX);
      state.counters["paired_over_every_step_x"] = pairedOverEveryStepX;
    }
  }
  PhysicsSettings::SetSkipSettledSteps(true);
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  if (paired) std::filesystem::remove_all(pairedData, ec);
}

// The online benches' frame: the local services started once, outside the
// timing; each match with new players in a data folder of its own and one of
// four seeds. `play` plays one match and adds it to the tally, or answers
// why it could not. `keepHost`: the services' own start-up stays while the
// matches play (a match in this process starts a game of its own, so there
// it goes first).
template <class Play>
void TimeOnlineMatches(benchmark::State& state, Figures& figures, bool keepHost, Play&& play) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  const std::filesystem::path root = FreshFolder();
  std::string error;
  std::unique_ptr<shell::GameStartup> host;
  std::unique_ptr<shell::LocalServices> services = StartServices(root / "services", host, error);
  if (!keepHost) host.reset();
  OnlineTally tally;
  for (auto _ : state) {
    if (!services) {
      state.SkipWithError(("the local services did not start: " + error).c_str());
      break;
    }
    const auto seed = static_cast<uint32_t>(1 + tally.matches % 4);
    const std::string failure = play(*services, root / ("match-" + std::to_string(tally.matches)), seed, tally);
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
    if (host) continue;  // a practice match here would start a second game beside it
    const shell::MatchReport practice = PlayPractice(seed, root / "practice");
    if (!practice.reachedWinScreen) {
      state.SkipWithError(("the paired practice match did not finish: " + practice.error).c_str());
      break;
    }
    tally.AddPractice(practice);
  }
  services.reset();
  host.reset();
  engine::Log::SetSink(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  tally.Report(state, figures);
}

void OnlineMatch(benchmark::State& state) {
  TimeOnlineMatches(state, onlineFigures, true,
                    [&state](shell::LocalServices& services, const std::filesystem::path& data, uint32_t seed,
                             OnlineTally& tally) -> std::string {
                      shell::OnlineHostOptions options;
                      options.seed = seed;
                      options.program = BOCCE_APP_BINARY;
                      options.services = &services;
                      options.dataFolder = data;
                      shell::OnlineHostReport report;
                      const auto start = std::chrono::steady_clock::now();
                      const int status = shell::PlayOnlineMatch(options, {}, &report);
                      const double seconds = SecondsSince(start);
                      if (status != 0 || report.matchSeconds <= 0)
                        return "the online match did not finish or the clients disagreed";
                      tally.Add(state, report.matchSeconds, seconds, report.throws,
                                std::max(report.frames[0], report.frames[1]));
                      return {};
                    });
}

#ifdef BOCCE_BENCH_TWO_CLIENTS
void OnlineMatchInProcess(benchmark::State& state) {
  // Each match's session finds the services at their addresses.
  TimeOnlineMatches(
      state, inProcessFigures, false,
      [&state](shell::LocalServices& services, const std::filesystem::path& data, uint32_t seed,
               OnlineTally& tally) -> std::string {
        shell::DevLauncherOptions options;
        options.game.seed = seed;
        options.game.dataFolder = data;
        options.game.localServices = true;
        options.game.otherServices = services.Addresses();
        options.game.maxFrames = 60 * 60 * 20;
        options.waitOnlyForNetwork = true;
        const auto start = std::chrono::steady_clock::now();
        const shell::TwoClientReport report = shell::RunTwoClientTest(options, {});
        const double seconds = SecondsSince(start);
        const auto& a = report.clients[0];
        const auto& b = report.clients[1];
        const bool decided =
            (a.result == "Won" && b.result == "Lost") || (a.result == "Lost" && b.result == "Won");
        if (!report.error.empty() || report.matchSeconds <= 0 || !decided || a.throws != b.throws)
          return "the in-process match did not finish or the clients disagreed: " + report.error;
        tally.Add(state, report.matchSeconds, seconds, static_cast<double>(a.throws.size()), report.matchFrames);
        return {};
      });
}
BENCHMARK(OnlineMatchInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
#endif

BENCHMARK(OnlineMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(PracticeMatch, flat, "flat", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK_CAPTURE(PracticeMatch, flat_every_step, "flat", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(PracticeMatch, hills, "hills", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void PrintOverPractice(const char* name, const Figures& online) {
  if (online.throwMs > 0 && practiceFigures.throwMs > 0)
    std::printf("%s over practice (flat), same run: %.2fx per match (%.0f ms vs %.0f ms), %.2fx per throw "
                "(%.1f ms vs %.1f ms)\n",
                name, online.matchMs / practiceFigures.matchMs, online.matchMs, practiceFigures.matchMs,
                online.throwMs / practiceFigures.throwMs, online.throwMs, practiceFigures.throwMs);
  if (online.pairedMatchX > 0)
    std::printf("%s over the practice match of the same seed played right after each, median: %.2fx per match, "
                "%.2fx per throw\n",
                name, online.pairedMatchX, online.pairedThrowX);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (practiceFigures.matchMs > 0 && everyStepBulletMs > 0)
    std::printf("practice match (flat) over the library stepping every step of the same matches, same run: %.2fx "
                "(%.0f ms per match with settled steps left out, %.0f ms of library stepping for all its steps)\n",
                practiceFigures.matchMs / everyStepBulletMs, practiceFigures.matchMs, everyStepBulletMs);
  if (pairedOverEveryStepX > 0)
    std::printf("practice match (flat) over the library stepping every step of the same match played right after "
                "it, median: %.2fx\n",
                pairedOverEveryStepX);
  PrintOverPractice("online", onlineFigures);
#ifdef BOCCE_BENCH_TWO_CLIENTS
  PrintOverPractice("online in process (both clients in this process)", inProcessFigures);
#else
  std::printf("online in process: not in this build (it drives the developer tools' two-client test, built only "
              "with BOCCE_DEV_TOOLS)\n");
#endif
  return 0;
}
