// The headless game shell: plays a practice match against the computer (or
// the tutorial) on the embedded default content, the human side driven
// through the engine's touch input by the shell's scripted finger, and
// prints each throw, the standings after it and the result. The game's
// services (login, storage host, backend, matchmaker and room server) are
// started on 127.0.0.1 first and their addresses printed, unless --service
// names another address for one of them.
//
//   bocce [--seed N] [--arena NAME] [--tutorial] [--data DIR] [--assets DIR]
//         [--frames N] [--log] [--service NAME=ADDRESS]... [--cloud-sync MODE]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/OnlineMatch.h"
#include "app/PracticeMatch.h"
#include "engine/core/Log.h"
#ifdef BOCCE_DEV_TOOLS
#include "app/DevLauncher.h"
#include "app/DevTwoClients.h"
#include "src/devtools/OnlineHarness.h"
#include "src/devtools/TestRunner.h"
#endif

namespace {

// Prints the problem, if there is one, and then the whole option list to stderr. The result is
// always 2, so a caller can write `return Usage(...)` and a bad command line stays distinct from a
// run that failed with 1.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "bocce: %s\n", problem);
  std::fprintf(stderr,
               "usage: bocce [--seed N] [--arena NAME] [--tutorial] [--data DIR] [--assets DIR] [--frames N] [--log]\n"
               "             [--service NAME=ADDRESS]... [--cloud-sync MODE] [--online [--room ID]]\n"
               "  --seed N      the match's random seed (default 1)\n"
               "  --arena NAME  the arena of the practice match (default flat); it is played in the first\n"
               "                room on it that the save has opened, as a person picks it\n"
               "  --tutorial    play the tutorial instead of a match against the computer\n"
               "  --data DIR    the folder of the save (default: the app's data folder)\n"
               "  --assets DIR  the resources folder (default: the built-in one)\n"
               "  --frames N    give up after N frames of 1/60 s\n"
               "  --log         also print the engine's log\n"
               "  --online      an online match: the local services and two game clients (separate\n"
               "                processes, each with its own data folder and finger) in a room of the catalogue\n"
               "  --room ID     the catalogue room of the online match (default town)\n"
               "  --online-fault drop|leave|restart\n"
               "                during the online match the room server drops client 1's connection after its\n"
               "                third throw, client 2 leaves after its second, or the room server restarts\n"
               "                after client 1's third throw (the match is cancelled, the fees returned)\n"
               "  --service NAME=ADDRESS\n"
               "                use the service at ADDRESS instead of starting it on 127.0.0.1; NAME is\n"
               "                login, storage, backend or matchmaker (a given matchmaker names its own room server)\n"
               "  --cloud-sync MODE\n"
               "                synchronise the save with the backend: per-file or snapshot (default: the\n"
               "                configuration's mode, which keeps saves on the device)\n"
#ifdef BOCCE_DEV_TOOLS
               "  --dev-tests   run the developer build's registered in-game tests; exits 1 when one fails\n"
               "  --dev-bots    two test bots play a match through the matchmaker (local, or --service\n"
               "                matchmaker=ADDRESS); exits 1 when it does not end within --frames\n"
               "  --dev-launcher\n"
               "                the developer launcher: the stage and rig chooser, Play, and one game of the\n"
               "                test-match sandbox thrown by the shell's finger; exits 1 when it does not end\n"
               "  --dev-launcher --two-clients\n"
               "                the developer menu's two-client test: two clients with test logins of their\n"
               "                own find each other and play in the two halves of the screen, each half's\n"
               "                human thrown by a finger of its own; exits 1 when the match does not end\n"
               "  --dev-kill-after-saves N\n"
               "                crash tests: the game kills itself right after the N-th write of the save\n"
               "  --dev-shop-way open-now|bought-box|free-box|store\n"
               "                crash tests: back on the menu after the match, instead of the box round, a box\n"
               "                is opened now for its price, a box is bought in the shop, the free box is\n"
               "                taken, or a pack of xadollars is bought from the store\n"
#endif
               );
  return 2;
}

// Takes a decimal number only when it fills the whole text and lies in [lo, hi]; `out` keeps its
// old value on failure. For "12x" strtoll stops at the x, so *end is not the terminator and the
// text is refused. Empty text leaves end == text, and a number too large for long long is caught
// through errno, which is why errno is cleared first.
bool ParseNumber(const char* text, long long lo, long long hi, long long& out) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// "NAME=ADDRESS" into the addresses; false for an unknown name or no address.
bool ParseService(std::string_view text, shell::ServiceAddresses& to) {
  // The first '=' splits the text, so an address may itself contain one: "login=a=b" gives the
  // address "a=b". "login=" is refused, as nothing follows the sign.
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq + 1 == text.size()) return false;
  const std::string_view name = text.substr(0, eq);
  const std::string address(text.substr(eq + 1));
  // One call sets one field and leaves the others, so repeated --service options add up; naming
  // the same service twice keeps the later address.
  if (name == "login") to.login = address;
  else if (name == "storage") to.storage = address;
  else if (name == "backend") to.backend = address;
  else if (name == "matchmaker") to.matchmaker = address;
  else return false;
  return true;
}

}  // namespace

// Reads the whole command line first, then runs exactly one mode: a developer mode if built in and
// asked for, else the online client or host, else the practice match. A bad option ends the run
// before any mode has started.
int main(int argc, char** argv) {
  // Under a file-size limit a write past it must fail like a full disk
  // (which every writer handles and reports), not end the process unsaid.
  std::signal(SIGXFSZ, SIG_IGN);
  shell::Options options;
  // The practice match and the developer launcher receive these options whole; the online and bot
  // modes pick single fields out of them, so this flag does not reach those.
  options.localServices = true;
  options.startUp = true;
  bool showLog = false;
  bool runDevTests = false;
  bool online = false, onlineClient = false;
  std::string room = "town";
  // Remembers that --frames was given, because the modes have limits of their own that must stay
  // in force when it was not.
  bool framesGiven = false;
  int leaveAfterThrows = 0;
  shell::OnlineHostOptions::Fault fault = shell::OnlineHostOptions::Fault::None;
  bool runDevBots = false;
  bool runDevLauncher = false;
  bool twoClients = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Tested before each `++i` that takes a value, so an option at the end of the line reports its
    // missing value instead of reading past the arguments.
    const bool hasValue = i + 1 < argc;
    long long n = 0;
    if (arg == "--seed") {
      // The upper bound is the largest 32-bit value, so the cast below loses nothing.
      if (!hasValue || !ParseNumber(argv[++i], 0, 0xFFFFFFFFll, n)) return Usage("--seed needs a number from 0 to 4294967295");
      options.seed = static_cast<uint32_t>(n);
    } else if (arg == "--arena") {
      if (!hasValue) return Usage("--arena needs a name");
      options.arena = argv[++i];
    } else if (arg == "--tutorial") {
      options.tutorial = true;
    } else if (arg == "--data") {
      // An empty value would quietly mean the player's own default folder.
      if (!hasValue || *argv[i + 1] == '\0') return Usage("--data needs a folder (not an empty value)");
      // The check above looked at argv[i + 1] without moving on; the increment here consumes the
      // value, so the loop does not read it as an option.
      options.dataFolder = argv[++i];
    } else if (arg == "--assets") {
      if (!hasValue || *argv[i + 1] == '\0') return Usage("--assets needs a folder (not an empty value)");
      options.assets = argv[++i];
    } else if (arg == "--frames") {
      if (!hasValue || !ParseNumber(argv[++i], 1, 1'000'000'000, n)) return Usage("--frames needs a positive number");
      // The limit of 1,000,000,000 accepted above fits in an int.
      options.maxFrames = static_cast<int>(n);
      framesGiven = true;
    } else if (arg == "--service") {
      if (!hasValue || !ParseService(argv[++i], options.otherServices))
        return Usage("--service needs NAME=ADDRESS with NAME login, storage, backend or matchmaker");
    } else if (arg == "--cloud-sync") {
      // A missing value becomes an empty view, which matches neither mode and so ends in the same
      // usage message as a wrong one.
      const std::string_view mode = hasValue ? std::string_view(argv[++i]) : std::string_view();
      if (mode == "per-file")
        options.cloudSync = 1;
      else if (mode == "snapshot")
        options.cloudSync = 3;
      else
        return Usage("--cloud-sync needs per-file or snapshot");
    } else if (arg == "--online") {
      online = true;
    } else if (arg == "--online-client") {
      // Plays a single client in this process. It wins over --online when both are given, since
      // the branch below tests it first.
      onlineClient = true;
    } else if (arg == "--room") {
      if (!hasValue || *argv[i + 1] == '\0') return Usage("--room needs a room id");
      room = argv[++i];
    } else if (arg == "--leave-after-throws") {
      if (!hasValue || !ParseNumber(argv[++i], 1, 1000, n)) return Usage("--leave-after-throws needs a number from 1 to 1000");
      // Read only by the online client branch; the other modes ignore it.
      leaveAfterThrows = static_cast<int>(n);
    } else if (arg == "--online-fault") {
      // As with --cloud-sync, a missing value turns into an empty view and falls through to the
      // usage message. The fault chosen here is passed on by the online host only.
      const std::string_view f = hasValue ? std::string_view(argv[++i]) : std::string_view();
      if (f == "drop") fault = shell::OnlineHostOptions::Fault::DropConnection;
      else if (f == "leave") fault = shell::OnlineHostOptions::Fault::OpponentLeaves;
      else if (f == "restart") fault = shell::OnlineHostOptions::Fault::RoomServerRestarts;
      else return Usage("--online-fault needs drop, leave or restart");
    } else if (arg == "--log") {
      showLog = true;
#ifdef BOCCE_DEV_TOOLS
    } else if (arg == "--dev-tests") {
      // The developer build's registered in-game tests instead of a match.
      runDevTests = true;
    } else if (arg == "--dev-bots") {
      // Two bots play a test match through the matchmaker instead.
      runDevBots = true;
    } else if (arg == "--dev-launcher") {
      runDevLauncher = true;
    } else if (arg == "--two-clients") {
      // Only noted here; whether --dev-launcher came with it is checked after the loop, so the two
      // may stand in either order.
      twoClients = true;
    } else if (arg == "--dev-kill-after-saves") {
      // Crash tests: killed right after the n-th save of the run.
      if (!hasValue || !ParseNumber(argv[++i], 1, 1'000'000, n)) return Usage("--dev-kill-after-saves needs a positive number");
      options.killAfterSaves = static_cast<int>(n);
    } else if (arg == "--dev-shop-way") {
      const std::string_view w = hasValue ? std::string_view(argv[++i]) : std::string_view();
      if (w == "open-now") options.shopWay = shell::ShopWay::OpenNow;
      else if (w == "bought-box") options.shopWay = shell::ShopWay::BoughtBox;
      else if (w == "free-box") options.shopWay = shell::ShopWay::FreeBox;
      else if (w == "store") options.shopWay = shell::ShopWay::StorePurchase;
      else return Usage("--dev-shop-way needs open-now, bought-box, free-box or store");
#else
    } else if (arg == "--dev-tests" || arg == "--dev-bots" || arg == "--dev-launcher" || arg == "--two-clients" ||
               arg == "--dev-kill-after-saves" || arg == "--dev-shop-way") {
      // The names are still recognised in a build without the tools, so the user learns why they
      // do not work instead of reading "unknown option". The joined string is a temporary that
      // lives until Usage has returned, so its c_str() stays valid for the call.
      return Usage((std::string(arg) + " is a developer tool: this build has none (build with -DBOCCE_DEV_TOOLS=ON, "
                                       "as the dev preset does)").c_str());
#endif
    } else if (arg == "--help" || arg == "-h") {
      // Asking for help is no mistake, so the 2 that Usage returns is dropped and the exit code is
      // 0.
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown option " + std::string(arg)).c_str());
    }
  }

  // Warnings and errors always show; the chatter of the engine only on ask.
  engine::Log::SetSink([showLog](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Info && !showLog) return;
    const char* tag = level == engine::LogLevel::Error ? "E" : level == engine::LogLevel::Warning ? "W" : "I";
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  });
#ifdef BOCCE_DEV_TOOLS
  if (runDevTests) {
    // Their results are log lines, so the log always shows here.
    engine::Log::SetSink([](engine::LogLevel, std::string_view text) {
      std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    });
    // Without --frames the runner is called with its own default limit, not with the value in
    // options.maxFrames.
    const int failed = framesGiven ? XarvelGames::Testing::RunRegisteredTests(options.maxFrames)
                                   : XarvelGames::Testing::RunRegisteredTests();
    engine::Log::SetSink(nullptr);
    std::fflush(stdout);
    return failed;
  }
  if (twoClients && !runDevLauncher) return Usage("--two-clients goes with --dev-launcher");
  if (runDevLauncher && twoClients) {
    shell::DevLauncherOptions launcher;
    launcher.game = options;
    launcher.game.localServices = true;
    // 60 * 60 * 20 is 72,000 frames, which at 1/60 s each is twenty minutes of game time.
    if (!framesGiven) launcher.game.maxFrames = 60 * 60 * 20;
    const shell::TwoClientReport report = shell::RunTwoClientTest(launcher, [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      // Flushed after each line, so progress shows at once even when stdout is a pipe or a file,
      // where it would otherwise sit in the buffer.
      std::fflush(stdout);
    });
    engine::Log::SetSink(nullptr);
    if (!report.error.empty()) std::fprintf(stderr, "bocce: %s\n", report.error.c_str());
    return report.error.empty() ? 0 : 1;
  }
  if (runDevLauncher) {
    shell::DevLauncherOptions launcher;
    launcher.game = options;
    // 36,000 frames, ten minutes of game time: half of what the two-client run gets.
    if (!framesGiven) launcher.game.maxFrames = 60 * 60 * 10;
    const shell::DevLauncherReport report = shell::RunDevLauncher(launcher, [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
    engine::Log::SetSink(nullptr);
    if (!report.error.empty()) std::fprintf(stderr, "bocce: %s\n", report.error.c_str());
    return report.error.empty() ? 0 : 1;
  }
  if (runDevBots) {
    const auto say = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
    // Of the service addresses only the matchmaker's is handed over; it is passed on as it stands
    // when --service named none.
    const int failed = framesGiven ? devtools::RunBotMatch(options.otherServices.matchmaker, say, options.maxFrames)
                                   : devtools::RunBotMatch(options.otherServices.matchmaker, say);
    engine::Log::SetSink(nullptr);
    return failed;
  }
#endif
  (void)runDevTests;
  (void)runDevBots;
  (void)runDevLauncher;
  (void)twoClients;
  // Stays 0 while all lines get out. The lambda below captures it by reference, so it must outlive
  // each run that prints through it.
  int outputError = 0;  // the first failure to write the output
  auto printLine = [&outputError](const std::string& line) {
    // printf may only fill the buffer, so a full disk often shows first at the flush; both results
    // are checked. Later failures do not replace the first error number, and EIO stands in when
    // errno is 0, so a failure can never be recorded as 0.
    if ((std::printf("%s\n", line.c_str()) < 0 || std::fflush(stdout) != 0) && outputError == 0)
      outputError = errno != 0 ? errno : EIO;
  };
  if (online || onlineClient) {
    int status = 0;
    if (onlineClient) {
      shell::OnlineClientOptions o;
      o.seed = options.seed;
      o.dataFolder = options.dataFolder;
      o.assets = options.assets;
      o.room = room;
      o.services = options.otherServices;
      o.leaveAfterThrows = leaveAfterThrows;
      // Otherwise the client keeps the default limit of its own options type.
      if (framesGiven) o.maxFrames = options.maxFrames;
      const shell::OnlineClientReport r = shell::PlayOnlineClient(o, printLine);
      // A cancelled match counts as a proper end for the client: it exits with 0 although no win
      // screen was reached.
      if (!r.reachedWinScreen && !r.cancelled) {
        std::fprintf(stderr, "bocce: %s\n", r.error.empty() ? "the online match did not finish" : r.error.c_str());
        status = 1;
      }
    } else {
      shell::OnlineHostOptions o;
      o.seed = options.seed;
      o.dataFolder = options.dataFolder;
      o.assets = options.assets;
      o.room = room;
      // On Linux this link names the running executable, so the path leads to this same binary
      // whatever name or folder it was started from.
      o.program = "/proc/self/exe";
      o.fault = fault;
      if (framesGiven) o.maxFrames = options.maxFrames;
      printLine("bocce: an online match in room '" + room + "', seed " + std::to_string(options.seed));
      status = shell::PlayOnlineMatch(o, printLine);
    }
    engine::Log::SetSink(nullptr);
    // Lines that could not be written turn even a finished match into exit code 1.
    return outputError != 0 ? 1 : status;
  }
  const shell::MatchReport report = shell::PlayPracticeMatch(options, printLine);
  engine::Log::SetSink(nullptr);
  // The checks below only ever raise this to 1 and do not return early, so one run can report
  // several problems, each on its own stderr line.
  int status = 0;
  if (!report.reachedWinScreen) {
    std::fprintf(stderr, "bocce: %s\n", report.error.empty() ? "the match did not finish" : report.error.c_str());
    status = 1;
  }
  // The box round, the ball details and the shop way are looked at only after a win screen;
  // without one, the message above already explains the failure.
  if (report.reachedWinScreen && !report.box.error.empty()) {
    std::fprintf(stderr, "bocce: the box round: %s\n", report.box.error.c_str());
    status = 1;
  }
  if (report.reachedWinScreen && !report.ballDetails.error.empty()) {
    std::fprintf(stderr, "bocce: the ball details: %s\n", report.ballDetails.error.c_str());
    status = 1;
  }
  if (report.reachedWinScreen && !report.shopWay.error.empty()) {
    std::fprintf(stderr, "bocce: the shop way: %s\n", report.shopWay.error.c_str());
    status = 1;
  }
  // Checked whether or not the match finished, since progress can be lost in either case.
  if (report.saveFailed) {
    std::fprintf(stderr, "bocce: the player's save could not be written; the latest progress is lost (the reasons are logged above)\n");
    status = 1;
  }
  if (outputError != 0) {
    // Goes to stderr, as stdout is the stream that failed; the number kept from the first failure
    // supplies the reason.
    std::fprintf(stderr, "bocce: cannot write the output: %s\n", std::strerror(outputError));
    status = 1;
  }
  return status;
}
