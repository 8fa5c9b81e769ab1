#include "app/PracticeMatch.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/ShellSession.h"
#include "app/ScriptedFinger.h"
#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/physics/World.h"
#include "src/content/ArtSceneDB.h"
#include "src/content/AvatarsDB.h"
#include "src/content/BundleLoader.h"
#include "src/content/ContentTypes.h"
#include "src/content/MainConfig.h"
#include "src/content/XaApplication.h"
#include "src/economy/LootBoxScreen.h"
#include "src/foundation/Xa.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/BocceGameType.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameContainer.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/GameScene.h"
#include "src/match/MatchScene.h"
#include "src/match/PracticeAimingGameType.h"
#include "src/online/LockCondition.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/online/RoomsScreen.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsTypes.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

namespace shell {
namespace {

using engine::Vector3;

constexpr float kFrame = kShellFrame;

std::string Vec(Vector3 v) { return "(" + Fixed(v.x, 2) + ", " + Fixed(v.y, 2) + ", " + Fixed(v.z, 2) + ")"; }

}  // namespace

// Steps frames (waiting briefly for file reads between them) until `done`.
bool RunUntil(const std::function<bool()>& done, int maxFrames) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < giveUp; ++i) {
    if (done()) return true;
    engine::Loop::Frame(kFrame);
    if (!done()) AwaitNetwork();
  }
  return done();
}

StandingsReport StandingsOf(const MatchEvent& e, const std::vector<std::string>& names, int afterThrow) {
  const Standings& standings = e.standings;
  StandingsReport s;
  s.afterThrow = afterThrow;
  s.palinaInPlay = standings.palinaInPlay;
  s.palina = e.palinaPosition;
  for (size_t i = 0; i < names.size(); ++i) {
    SideStanding side{names[i]};
    if (i < standings.sides.size()) {
      const Standings::Side& rule = standings.sides[i];
      side.thrown = rule.thrown;
      side.inPlay = rule.inPlay;
      side.hasBall = rule.closest != Standings::kNone;
      side.closest = rule.closestDistance;
    }
    s.sides.push_back(side);
  }
  if (standings.hasLeader() && standings.leader < static_cast<int>(s.sides.size())) s.leader = standings.leader;
  return s;
}

// The computer opponent of a practice match.
XaBoccePlayer::PlayerData ComputerProfile(AvatarsDB* avatars) {
  XaBoccePlayer::PlayerData profile;
  profile.Name = "Computer";
  if (const AvatarsDB::Avatar* avatar = avatars ? avatars->computerAvatar() : nullptr) profile.AvatarName = avatar->id;
  profile.Trophies = 0;
  return profile;
}

// Says which file or which version stopped the main configuration.
std::string Fixed(float v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
  return buf;
}

std::string Exact(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
  return buf;
}

std::string DescribeConfigFailure(const MainConfig::Loader& loader) {
  if (loader.IsNewVersionNeeded) {
    const XarvelGames::BundleLoader::BundleLoader* bundles = XarvelGames::BundleLoader::BundleLoader::instance();
    const XaApplication* app = XaApplication::instance();
    const int needed = bundles && bundles->manifest ? bundles->manifest->minAppVersion : 0;
    return "the content needs application version " + std::to_string(needed) + " or newer, but " +
           (engine::Resources::Root() / "XaApplication.json").string() + " gives version " +
           std::to_string(app ? app->currentVersion : 0);
  }
  const std::filesystem::path content = engine::StreamingAssets::Path();
  return "the main configuration did not load from the content in " + content.string() + " (see the log)";
}

MainConfig* LoadEmbeddedConfig(MainConfig::Loader& configLoader) {
  RegisterContentTypes();
  RegisterPhysicsTypes();
  engine::Routine load = configLoader.Load(MainConfig::MainConfigLoadType::Local);
  bool more = load.Step();
  RunUntil(
      [&] {
        if (more) more = load.Step();
        return !more;
      },
      60 * 120);
  MainConfig* config = configLoader.config;
  if (!configLoader.IsDone || configLoader.IsError || !config || !config->balls) return nullptr;
  return config;
}

namespace {

// The wallet as a person reads it on the counters.
std::string Wallet() {
  WalletManager* wallet = WalletManager::instance();
  if (!wallet) return "no wallet";
  return std::to_string(wallet->CurrencyCount(CurrencyType::coins)) + " coins, " +
         std::to_string(wallet->CurrencyCount(CurrencyType::xadollars)) + " xadollars, " +
         std::to_string(wallet->CurrencyCount(CurrencyType::diamonds)) + " diamonds";
}

}  // namespace

// The name a person gives the screen in front of them: the loader while its
// overlay is up, else the current history entry.
std::string ScreenName(const MatchScene& scene) {
  if (scene.loader && scene.loader->GetGameObject()->ActiveSelf())
    return scene.loader->isShowingRetry() ? "loader (retry)" : "loader";
  if (!scene.nav || scene.nav->history.empty()) return "none";
  const engine::GameObject* top = scene.nav->history.back().sceneObject.Get();
  if (!top) return "none";
  const std::string name = top->Name();
  static constexpr std::pair<const char*, const char*> kNames[] = {{"MainTabsHolder", "main tabs"},
                                                                    {"TermsOfServiceDialog", "consent"},
                                                                    {"GameScreen", "match"},
                                                                    {"WinScreen", "win screen"},
                                                                    {"Dialog", "dialog"},
                                                                    {"RoomsScreen", "rooms"},
                                                                    {"AvatarScreen", "avatar"},
                                                                    {"ProfileScreen", "profile"},
                                                                    {"FindMatchScreen", "find match"},
                                                                    {"NextMatchScreen", "next match"},
                                                                    {"LootCaseUnlockScreen", "box dialog"},
                                                                    {"LootBoxScreen", "box opening"},
                                                                    {"BallPropertiesScreen", "ball details"}};
  for (const auto& [object, shown] : kNames)
    if (name == object) return shown;
  return name;
}


std::string Describe(const ThrowReport& t) {
  return "throw " + std::to_string(t.number) + ": " + t.thrower + " throws " + (t.palina ? "the palina " : "") + "'" +
         t.ball + "', intensity " + Fixed(t.intensity, 3) + ", angle " + Fixed(t.angle, 1) + " deg, velocity " +
         Vec(t.velocity) + " m/s";
}

std::string Describe(const StandingsReport& s) {
  if (!s.palinaInPlay) return "  standings: the palina is out of play; it is thrown again";
  std::string line = "  standings: palina at " + Vec(s.palina);
  bool any = false;
  for (const SideStanding& side : s.sides) {
    if (!side.thrown) continue;
    any = true;
    line += "; " + side.name + " " + std::to_string(side.inPlay) + "/" + std::to_string(side.thrown) + " in play";
    if (side.hasBall) line += ", closest " + Fixed(side.closest, 2) + " m";
  }
  if (!any) return line + "; no ball thrown yet";
  if (s.leader < 0) return line + "; nobody leads";
  return line + "; " + s.sides[static_cast<size_t>(s.leader)].name + " leads";
}

std::string DescribeResult(const MatchReport& r) {
  if (!r.reachedWinScreen) return "result: the match did not finish" + (r.error.empty() ? "" : " (" + r.error + ")");
  std::string line = "result: ";
  if (!r.hasWinner)
    line += "no winner (no ball left in play)";
  else
    line += (r.winnerIndex == 0 ? std::string("You win") : std::string("the Computer wins"));
  return line + " (" + r.endType + ") after " + std::to_string(r.throws.size()) + " throws in " +
         std::to_string(r.frames) + " frames";
}

ShellSession::Options SessionOptions(const Options& options) {
  ShellSession::Options session;
  session.seed = options.seed;
  session.dataFolder = options.dataFolder;
  session.assets = options.assets;
  session.localServices = options.localServices;
  session.otherServices = options.otherServices;
  session.cloudSync = options.cloudSync;
  session.killAfterSaves = options.killAfterSaves;
  return session;
}

MainConfig* WalkToMainTabs(const MatchScene& scene, ScriptedFinger& finger, const std::function<void()>& step,
                           const std::function<bool(int)>& onFirstConfig, std::string& error) {
  // The finger acts inside `step`, before each frame.
  MainConfig* loaded = nullptr;
  bool wasRetry = false;
  int retryTapsSeen = finger.RetryTaps();
  bool configSeen = false;
  int retryViews = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto onTabs = [&] {
    return scene.nav->IsCurrentScreen<MainTabsHolder>() && scene.tabs->GetGameObject()->ActiveSelf() &&
           !scene.tabs->loading && !scene.loader->GetGameObject()->ActiveSelf();
  };
  for (int frame = 0; !loaded || !onTabs(); ++frame) {
    if (engine::Application::QuitRequested()) {
      error = "the terms of service were not accepted: the game quits";
      return nullptr;
    }
    if (frame >= 60 * 60 * 10 || std::chrono::steady_clock::now() > giveUp) {
      error = "the start did not reach the main tabs within two minutes";
      return nullptr;
    }
    // The tabs ask the loader for the configuration each time they are
    // shown; the match is played on the one they were handed.
    if (onTabs()) loaded = scene.tabs->config.Get();
    if (!configSeen && scene.tabs->config) {
      configSeen = true;
      if (onFirstConfig && onFirstConfig(frame)) return scene.tabs->config.Get();
    }
    // A Retry answered before the next frame never hides the view: a tap
    // that finds Retry again is a new view too.
    const bool retry = scene.loader->isShowingRetry();
    const bool tappedAgain = finger.RetryTaps() != retryTapsSeen;
    retryTapsSeen = finger.RetryTaps();
    if (retry && (!wasRetry || tappedAgain) && ++retryViews > 3) {
      error = "the loader stays on its Retry view: no login or no main configuration (the reason is logged above)";
      return nullptr;
    }
    wasRetry = retry;
    step();
  }
  return loaded;
}

bool PressIntoMatch(const GameScene& built, ScriptedFinger& finger, MultiplayerRoomsDB::Room* room, bool online,
                    uint32_t seed, const std::function<void()>& step, int maxFrames, std::string& error) {
  const MatchScene& scene = built.match;
  for (int frame = 0; !scene.nav->IsCurrentScreen<BocceGameScreen>(); ++frame) {
    if (frame >= maxFrames) {
      error = "the menu did not lead to a match";
      return false;
    }
    const std::string shown = ScreenName(scene);
    if (frame % 30 == 29) {  // a person looks before pressing
      if (shown == "main tabs") {
        finger.Press(built.play);
      } else if (shown == "rooms") {
        RoomsScreenButton* card = built.lobby.rooms->GetButtonWithRoom(room);
        engine::Random::InitState(seed);
        finger.Press(card ? (online ? card->playButton : card->practiceButton).Get() : nullptr);
      } else if (shown == "avatar") {
        engine::Random::InitState(seed);
        finger.Press(scene.avatarsBack);
      }
    }
    step();
  }
  return true;
}

static MatchReport PlayPracticeMatchSteps(const Options& options, const LineSink& print);

// A tap a person could not make fails the run.
MatchReport PlayPracticeMatch(const Options& options, const LineSink& print) {
  return FailOnFingerFault<MatchReport>([&] { return PlayPracticeMatchSteps(options, print); });
}

static MatchReport PlayPracticeMatchSteps(const Options& options, const LineSink& print) {
  MatchReport report;
  auto say = [&](const std::string& line) {
    if (print) print(line);
  };

  const auto began = std::chrono::steady_clock::now();
  std::unique_ptr<ShellSession> session = ShellSession::Start(SessionOptions(options), say, report.error);
  if (!session) return report;
  XaPlayerSettings* settings = nullptr;  // once the match has asked for the save
  auto teardown = [&] {
    report.saveFailed = settings && settings->lastSaveFailed();
    session.reset();
  };

  // The main configuration from the embedded bundle.
  MainConfig::Loader configLoader;
  MainConfig* config = LoadEmbeddedConfig(configLoader);
  if (!config) {
    report.error = DescribeConfigFailure(configLoader);
    teardown();
    return report;
  }
  ArtSceneDB* arenas = config->artDB();
  ArtSceneDB::ArtSceneDef* arena = arenas ? arenas->Get(options.arena) : nullptr;
  if (!arena) {
    std::string known;
    if (arenas)
      for (const ArtSceneDB::ArtSceneDef* def : arenas->artScenes()) known += (known.empty() ? "" : ", ") + def->name;
    report.error = "no arena named '" + options.arena + "' (the catalogue has: " + known + ")";
    teardown();
    return report;
  }

  // The navigation's start reads (and on a first run writes) the save, so
  // it starts only once the match can be played.
  const GameScene built = GameScene::Build();
  const MatchScene& scene = built.match;
  // Without the start the menu is passed by: its tabs would ask the loader
  // for a configuration (and a login) that nothing here provides.
  if (!options.startUp) Xa::Disable(scene.tabs);
  // The finger taps the box-opening show through wherever it shows.
  auto newFinger = [&] {
    ScriptedFinger f(scene, options.seed);
    f.TapThrough(built.boxShow->GetGameObject(), built.boxShowTap);
    f.LogTapsTo(&report.taps);
    return f;
  };
  ScriptedFinger finger = newFinger();
  auto watchScreens = [&] {
    if (!options.startUp) return;
    const std::string shown = ScreenName(scene);
    if (!report.screens.empty() && report.screens.back() == shown) return;
    if (report.screens.empty())
      report.firstScreenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    report.screens.push_back(shown);
    say("screen: " + shown + " (" + Wallet() + ")");
  };
  // The match the screen shows, followed through its events (read after
  // each frame); `into` collects its throws and standings.
  std::shared_ptr<GameArguments> followed;
  std::vector<std::string> names;
  auto follow = [&](MatchReport* into, const std::string& prefix) {
    std::shared_ptr<GameArguments> shown = scene.screen->ga;
    if (shown != followed) {
      followed = shown;
      names.clear();
      if (shown)
        for (const std::shared_ptr<BoccePlayer>& p : shown->players) names.push_back(p->data.profile.Name);
    }
    GameContainer* container = followed ? followed->gameContainer.Get() : nullptr;
    if (!container) return;
    for (const MatchEvent& e : container->events.OfLastFrame()) {
      if (e.kind == MatchEvent::Kind::BallThrown) {
        ThrowReport tr;
        tr.number = into ? static_cast<int>(into->throws.size()) + 1 : 0;
        tr.player = e.player;
        tr.thrower = tr.player < static_cast<int>(names.size()) ? names[static_cast<size_t>(tr.player)] : "?";
        tr.palina = e.palina;
        tr.ball = e.ballName.empty() ? "?" : e.ballName;
        tr.intensity = e.launch.intensity;
        tr.angle = e.launch.angle;
        tr.velocity = e.launch.velocity;
        if (into) into->throws.push_back(tr);
        say(prefix + Describe(tr));
      } else if (e.kind == MatchEvent::Kind::BallAtRest && into && !into->throws.empty()) {
        into->throws.back().stoppedAtCap = into->throws.back().stoppedAtCap || e.stoppedAtSettleCap;
      } else if (e.kind == MatchEvent::Kind::StandingsChanged && into) {
        into->standings.push_back(StandingsOf(e, names, static_cast<int>(into->throws.size())));
        say(Describe(into->standings.back()));
      }
    }
  };
  engine::Loop::Frame(kFrame);
  watchScreens();

  if (options.startUp) {
    // As a person meets it: the consent (first run only), the loader logs
    // in and loads the main configuration the tabs ask for, and on a first
    // start the tutorial the tabs start (the finger plays it through), until
    // the tabs are in front with their configuration.
    MatchReport tutorial;  // the tutorial's throws, printed, not reported
    MainConfig* loaded = WalkToMainTabs(
        scene, finger,
        [&] {
          finger.BeforeFrame();
          engine::Loop::Frame(kFrame);
          follow(&tutorial, "tutorial ");
          watchScreens();
          AwaitNetwork();
        },
        [&](int frame) {
          // The start's end: the tabs have their first configuration (on a
          // first start the tutorial begins in the same frame).
          report.startFrames = frame + 1;  // with the first frame, before the walk
          report.startSeconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began - session->ServicesTook()).count();
          return options.untilMainTabs;
        },
        report.error);
    if (!report.error.empty() || options.untilMainTabs) {
      teardown();
      return report;
    }
    say("loader: logged in, main configuration loaded");
    // The match is played on the configuration the loader gave.
    config = loaded;
    arena = config->artDB() ? config->artDB()->Get(options.arena) : nullptr;
    if (!arena || !config->balls) {
      report.error = "the loaded main configuration has no arena named '" + options.arena + "'";
      teardown();
      return report;
    }
  }

  settings = session->Game().Settings();
  std::shared_ptr<GameArguments> ga;
  // The frames of the match so far: a match shown by a menu press had its
  // first frame with the press.
  int frames = 0;
  if (options.startUp && !options.tutorial) {
    // As a person picks it: Play, the practice of the first open room on
    // the arena, and, before the first match, Back on the avatar picker
    // with the avatar it preselected. The match's draws start from the
    // seed, whatever the start took: the source is seeded again before the
    // press that shows the match.
    MultiplayerRoomsDB* rooms = MultiplayerRoomsDB::Of(*config);
    MultiplayerRoomsDB::Room* room = nullptr;
    if (rooms)
      for (MultiplayerRoomsDB::Room* r : rooms->visibleRooms())
        if (r->artSceneDef() == arena && r->lockCondition.IsOpen(LockCondition::LockOpenArgs::Create(&r->displayName))) {
          room = r;
          break;
        }
    if (!room) {
      report.error = "no open room of the catalogue plays on the arena '" + options.arena + "'";
      teardown();
      return report;
    }
    say("bocce: a practice match against the computer in the room '" + room->displayName + "' on '" + options.arena +
        "', seed " + std::to_string(options.seed));
    // The hand starts afresh too: what the tutorial taught it stays there.
    finger = newFinger();
    const bool shown = PressIntoMatch(
        built, finger, room, false, options.seed,
        [&] {
          finger.BeforeFrame();
          engine::Loop::Frame(kFrame);
          watchScreens();
          AwaitNetwork(false);
        },
        60 * 60, report.error);
    if (!shown) {
      teardown();
      return report;
    }
    ga = scene.screen->ga;
    frames = 1;
  } else {
    auto human = std::make_shared<BocceHumanPlayer>();
    // The human's profile is made from the save, as every screen shows it.
    if (settings) human->data.profile = settings->boccePlayerData();
    std::vector<std::shared_ptr<BoccePlayer>> players{human};
    ga = std::make_shared<GameArguments>();
    ga->mainConfig = config;
    ga->bocceBallsDB = config->balls;
    ga->artSceneDef = arena;
    ga->ui = scene.hub;
    if (options.tutorial) {
      ga->gameType = std::make_shared<PracticeAimingGameType>();
      ga->turnCount = PracticeAimingGameType::kBalls;
      if (SavedCard* cards = settings ? settings->savedCards() : nullptr) ga->balls = cards->GetBallAndLevels(*config->balls);
    } else {
      BocceAIPlayer::AISettings ai;
      ai.angleRange = {-5, 5};
      ai.distanceRange = {0.5f, 1.5f};
      auto computer = std::make_shared<BocceAIPlayer>(ai);
      computer->data.profile = ComputerProfile(config->avatarsDB.Get());
      players.push_back(computer);
      ga->gameType = std::make_shared<BocceGameType>();
    }
    ga->players = players;
    say(std::string(options.tutorial ? "bocce: the tutorial" : "bocce: a practice match against the computer") +
        " on '" + options.arena + "', seed " + std::to_string(options.seed));
    // The match's draws start from the seed, whatever the start took.
    engine::Random::InitState(options.seed);
    scene.screen->Show(ga, scene.nav);
  }
  if (!ga) {
    report.error = "no match was shown";
    teardown();
    return report;
  }
  for (const std::shared_ptr<BoccePlayer>& p : ga->players) report.profiles.push_back(p->data.profile);
  auto observe = [&] { follow(&report, ""); };
  auto winShown = [&] { return scene.win->hasInitArgs && scene.win->GetGameObject()->ActiveSelf(); };

  // The match's own time runs from the loaded arena on.
  std::optional<std::chrono::steady_clock::time_point> playStart;
  double physicsAtStart = 0;
  while (frames < options.maxFrames && !winShown()) {
    finger.BeforeFrame();
    engine::Loop::Frame(kFrame);
    ++frames;
    observe();
    watchScreens();
    AwaitNetwork(!ga->artScene);
    if (ga->artScene && !playStart) {
      playStart = std::chrono::steady_clock::now();
      physicsAtStart = session->World().Physics().GetStats().librarySeconds;
    }
  }
  report.frames = frames;
  if (playStart) {
    report.playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *playStart).count();
    report.physicsStepSeconds = session->World().Physics().GetStats().librarySeconds - physicsAtStart;
  }
  if (!winShown()) {
    report.error = ga->artScene ? "no result within " + std::to_string(options.maxFrames) + " frames"
                                : "the arena '" + options.arena + "' did not load";
    say(DescribeResult(report));
    teardown();
    return report;
  }
  report.reachedWinScreen = true;
  report.hasWinner = scene.win->initArgs.hasWinner;
  report.winnerIndex = scene.win->initArgs.winnerIndex;
  // As the match screen ends it: from player 0's side.
  report.endType = !report.hasWinner ? "Cancel" : report.winnerIndex == 0 ? "Won" : "Lost";
  for (size_t i = 0; i < scene.hub->balls.size(); ++i)
    if (BocceBall* b = scene.hub->balls[i].Get())
      report.finalBalls.push_back({b->playerIndex, GameMechanicsUI::IsInPlay(b), b->GetTransform()->Position()});
  say(DescribeResult(report));

  // The player watches the result come in and taps to continue; the match
  // is torn down.
  for (int i = 0; i < 600 && scene.win->GetGameObject()->ActiveSelf(); ++i) {
    finger.BeforeFrame();
    engine::Loop::Frame(kFrame);
    watchScreens();
    AwaitNetwork(false);
  }
  if (scene.win->GetGameObject()->ActiveSelf()) {
    report.error = "the win screen offered no way on";
    say(report.error);
    teardown();
    return report;
  }
  engine::Loop::Frame(kFrame);
  watchScreens();
  int leftBalls = 0;
  for (BocceBall* b : engine::FindObjectsOfType<BocceBall>(true))
    if (b != scene.hub->bocceBall.Get() && b != scene.hub->uiBall_.Get()) ++leftBalls;
  report.torndown = leftBalls == 0 && scene.hub->balls.empty() && scene.hub->props.empty() &&
                    engine::FindObjectsOfType<GameContainer>(true).empty() && session->World().Entities().EntityCount() == 0;
  if (settings && settings->Model()) report.tutorialShownSaved = settings->Model()->shownTutorial;
  if (options.startUp && options.boxRound && !options.tutorial && options.shopWay != ShopWay::None) {
    report.shopWay = PlayShopWay(built, finger, options.shopWay, watchScreens, say);
  } else if (options.startUp && options.boxRound && !options.tutorial) {
    report.box = PlayBoxRound(built, finger, session->Services(), watchScreens, say);
    if (report.box.error.empty()) report.ballDetails = PlayBallDetailsRound(built, finger, watchScreens, say);
  }
  for (const NavigationManager::HistoryObject& h : scene.nav->history)
    report.historyAtEnd.push_back(h.sceneObject ? h.sceneObject->Name() : "?");
  report.tabsActiveAtEnd = scene.tabs->GetGameObject()->ActiveSelf();
  report.blurEmptyAtEnd = BlurBackground::stack().empty();
  report.loaderShownAtEnd = scene.loader->GetGameObject()->ActiveSelf();
  if (settings && settings->roomDataBackend() && settings->roomDataBackend()->lastRoomPlayedName)
    report.lastRoomPlayed = *settings->roomDataBackend()->lastRoomPlayedName;
  teardown();
  return report;
}

}  // namespace shell
