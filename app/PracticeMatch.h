#pragma once
// The headless shell's main job: a practice match against the computer (or
// the tutorial) on the embedded default content. It owns the frame loop:
// sets up the data folder, the physics world and the content, builds the
// match scene, loads the main configuration, shows the match screen with
// the human (played by the shell's finger through touch input) and the
// computer, steps fixed 1/60 s frames until the win screen, closes it and
// tears the match down. It reports each throw, the standings after it and
// the result as it goes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HomeBox.h"
#include "app/ScriptedFinger.h"
#include "app/ShellSession.h"
#include "engine/core/Math.h"
#include "src/content/MainConfig.h"
#include "src/match/MatchEvents.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/records/match/XaBoccePlayer.h"

namespace shell {

struct Options {
  uint32_t seed = 1;
  std::string arena = "flat";
  bool tutorial = false;
  // The data folder for the save; empty: the app's default data folder.
  std::filesystem::path dataFolder;
  // The resources folder; empty: the built-in default.
  std::filesystem::path assets;
  // The most frames the match may take (the default is an hour of play).
  int maxFrames = 60 * 60 * 60;
  // Starts the default local services and points the game at them (the
  // app does; a test that plays only the match need not). A service with
  // an address in otherServices is used there instead of started.
  bool localServices = false;
  ServiceAddresses otherServices;
  // Starts as a person does, each screen change printed: the consent on a
  // first run (the finger presses OK), the loader's login and main
  // configuration, the main tabs; the match then uses the loader's
  // configuration and ends back on the main tabs. Needs a login service.
  bool startUp = false;
  // With startUp: the run ends as soon as the main tabs have their first
  // main configuration (the start-up benchmark), with no match.
  bool untilMainTabs = false;
  // With startUp, after a practice match (not the tutorial): back on the
  // main tabs, a box from the home page's box button is placed, started,
  // waited out on the local backend's clock and opened (PlayBoxRound).
  bool boxRound = true;
  // Developer builds' crash tests: in place of the box round (and the ball
  // collection), this way to a box or to currency (PlayShopWay).
  ShopWay shopWay = ShopWay::None;
  // With the local services: 1 or 3 synchronises the save with their
  // backend (LocalServices::Options::cloudSync).
  int cloudSync = 0;
  // Crash tests (ShellSession::Options::killAfterSaves).
  int killAfterSaves = 0;
};

struct ThrowReport {
  int number = 0;
  int player = 0;
  std::string thrower;
  bool palina = false;
  std::string ball;
  float intensity = 0;
  float angle = 0;
  engine::Vector3 velocity;
  // Its balls did not come to rest by themselves: they were stopped at the
  // simulation's time bound.
  bool stoppedAtCap = false;
};

struct BallAtEnd {
  int player = 0;
  bool inPlay = false;
  engine::Vector3 position;
};

// One side's best ball after a throw.
struct SideStanding {
  std::string name;
  bool hasBall = false;
  float closest = 0;
  int inPlay = 0;
  int thrown = 0;
};

struct StandingsReport {
  int afterThrow = 0;
  bool palinaInPlay = false;
  engine::Vector3 palina;
  std::vector<SideStanding> sides;
  int leader = -1;  // -1: nobody leads
  // Every thrown ball after the throw, the palina first.
  std::vector<BallAtEnd> balls;
};

struct MatchReport {
  bool reachedWinScreen = false;
  bool hasWinner = false;
  int winnerIndex = 0;
  std::string endType;  // "Won", "Lost" or "Cancel", from player 0's side
  std::vector<ThrowReport> throws;
  std::vector<StandingsReport> standings;
  // The final world before the teardown: the palina first.
  std::vector<BallAtEnd> finalBalls;
  int frames = 0;
  // Wall time from the match screen's show to the win screen.
  double playSeconds = 0;
  // Of that, the time spent inside the physics library's steps.
  double physicsStepSeconds = 0;
  bool tutorialShownSaved = false;
  bool torndown = false;  // nothing of the match left afterwards
  // With startUp and boxRound: the box round after the match.
  BoxRound box;
  // After it: a ball's details opened from the collection, an upgrade when
  // the save can pay.
  BallDetailsRound ballDetails;
  ShopWayRound shopWay;
  // The front end at the end of the run (after the box round): the
  // history's objects, the bottom entry active, the blur stack, the loader
  // overlay, the room the save names as the last played.
  std::vector<std::string> historyAtEnd;
  bool tabsActiveAtEnd = false;
  bool blurEmptyAtEnd = false;
  bool loaderShownAtEnd = false;
  std::string lastRoomPlayed;
  // Each side's profile as the match got it.
  std::vector<XaBoccePlayer::PlayerData> profiles;
  // With startUp: the screens in the order they were shown ("consent",
  // "loader", "main tabs", "match", "win screen", "main tabs", "box dialog",
  // "box opening").
  std::vector<std::string> screens;
  // With startUp: wall time from the save's first load to the main tabs
  // with their first configuration (the local services' start left out),
  // and the frames it took.
  double startSeconds = 0;
  int startFrames = 0;
  // With startUp: wall time from the session's start (the local services'
  // start included) to the first screen shown.
  double firstScreenSeconds = 0;
  // The run's last write of the save failed: the latest progress is not on disk.
  bool saveFailed = false;
  // Every button the shell's finger tapped, in order, where it lay.
  std::vector<FingerTap> taps;
  std::string error;
};

// The session a match of these options plays in.
ShellSession::Options SessionOptions(const Options& options);

// Plays one match, printing lines as they come (a throw, standings, the
// result). A failure to set up (content, arena) is reported in
// `error` with reachedWinScreen false.
MatchReport PlayPracticeMatch(const Options& options, const LineSink& print);

// Shared with the online client.
// A number with `digits` decimals, and one to the last bit (hexadecimal
// floating point), as the shell's lines print them.
std::string Fixed(float v, int digits);
std::string Exact(float v);
// The name a person gives the screen in front of them: "loader" (or
// "loader (retry)") while its overlay is up, else the current history
// entry's ("main tabs", "consent", "match", "win screen", "dialog",
// "rooms", "avatar", "find match", "box dialog", "box opening", ...).
std::string ScreenName(const ::MatchScene& scene);
// As a person meets the start: the consent on a first run, the loader's
// login and main configuration, on a first start the tutorial the tabs
// start, until the main tabs are in front with their configuration, which
// it returns. `step` runs one frame with the finger before it;
// `onFirstConfig(frame)` is called once, when the tabs first have a
// configuration, and ends the walk there by returning true. Null, with the
// reason in `error`, when the consent was refused, the loader stays on
// Retry or two minutes pass.
::MainConfig* WalkToMainTabs(const ::MatchScene& scene, ScriptedFinger& finger, const std::function<void()>& step,
                             const std::function<bool(int)>& onFirstConfig, std::string& error);
// From the main tabs into the room's match as a person picks it: Play, the
// room card's Play (online) or Practice, and before the first match Back on
// the avatar picker; the game's random source is seeded again with `seed`
// before the presses that lead to the match. False (the reason in `error`)
// when no match screen came within maxFrames.
bool PressIntoMatch(const ::GameScene& scene, ScriptedFinger& finger, ::MultiplayerRoomsDB::Room* room, bool online,
                    uint32_t seed, const std::function<void()>& step, int maxFrames, std::string& error);
// Steps 1/60 s frames (waiting briefly for file reads between them) until
// `done`, at most maxFrames or two minutes.
bool RunUntil(const std::function<bool()>& done, int maxFrames);
StandingsReport StandingsOf(const ::MatchEvent& e, const std::vector<std::string>& names, int afterThrow);
std::string DescribeConfigFailure(const ::MainConfig::Loader& loader);
// Registers the content and physics types and loads the main configuration
// from the embedded bundle; null (see DescribeConfigFailure) when it did not
// load or has no ball catalogue.
::MainConfig* LoadEmbeddedConfig(::MainConfig::Loader& loader);

std::string Describe(const ThrowReport& t);
std::string Describe(const StandingsReport& s);
std::string DescribeResult(const MatchReport& r);

}  // namespace shell
