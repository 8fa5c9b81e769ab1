#pragma once
// The developer build's launcher mode (bocce --dev-launcher): the game's
// scene with the developer objects, the stage and rig chooser shown (it
// fetches the main configuration through the loader, which logs in at the
// local services first), Play pressed on the remembered stage with the
// visible rig, and the test-match sandbox played through touch input: the
// shell's finger pulls each ball straight back, by a seeded length, until
// the sandbox's game is over and a new one begins. Each throw, where its
// ball came to rest and who throws next are printed.
#include <memory>
#include <string>
#include <vector>

#include "app/PracticeMatch.h"
#include "src/devtools/LauncherScene.h"
#include "src/match/MatchScene.h"

namespace shell {

struct DevLauncherOptions {
  Options game;        // data folder, assets, seed, frame limit, services
  int maxThrows = 0;   // stop after this many throws; 0: play one whole game
  // The two-client test's frames: false, a little real time after every
  // frame (what the developer watching it needs); true, real time only
  // while the network owes an answer, as the headless online client steps
  // (a driver timing the pair's match).
  bool waitOnlyForNetwork = false;
};

struct DevLauncherReport {
  std::vector<std::string> stages;  // the chooser's stage names
  std::vector<std::string> rigs;    // its rig names
  std::string stage, rig;           // the chosen ones, as the pickers show them
  int throws = 0;
  int rested = 0;                   // throws whose ball was seen at rest
  std::vector<int> throwers;        // the player of each throw
  bool newGameStarted = false;      // the sandbox began its next game
  int frames = 0;
  std::string error;
};

// What the launcher's modes start on: the session, the content's types
// (the embedded configuration, checked to load) and the game's scene with
// the developer objects.
struct LauncherStart {
  std::unique_ptr<ShellSession> session;
  ::MainConfig::Loader configLoader;
  ::MatchScene scene;
  ::LauncherScene dev;
  // False, with the reason in `error`, when the session or the
  // configuration fails (what started is stopped again).
  bool Begin(const ShellSession::Options& options, const LineSink& say, std::string& error);
};

DevLauncherReport RunDevLauncher(const DevLauncherOptions& options, const LineSink& print);

}  // namespace shell
