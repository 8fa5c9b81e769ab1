/*
 * Runs one online match as two child processes and judges from their output whether they agree.
 * The client half walks the menu with the scripted finger, steps the match frame by frame, turns
 * its events into text lines and prints them. The host half spawns both clients, reads their
 * standard output through pipes, triggers a fault when a certain line appears, and afterwards
 * compares the collected lines. That text and the exit status are all the host judges by, so the
 * wording of the screen, match, throw, rest and result lines must change together with the parsing
 * in PlayOnlineMatch.
 */
#include "app/OnlineMatch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "app/ShellSession.h"
#include "app/ScriptedFinger.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/net/NetActivity.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/World.h"
#include "src/content/ContentTypes.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/BocceRemotePlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/MatchScene.h"
#include "servers/roomserver/RoomHost.h"
#include "src/online/FindMatchScreen.h"
#include "src/online/LobbyScene.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/online/OnlineBocceGameType.h"
#include "src/online/PeerName.h"
#include "src/physics/BocceBall.h"
#include "src/physics/PhysicsTypes.h"
#include "src/profile/ProtoIO.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"
#include "src/profile/XaUID.h"
#include "src/profile/XaUser.h"

// POSIX leaves it to the program to declare this; Spawn passes it on so that the clients inherit
// this process's environment.
extern char** environ;

namespace shell {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A frame, then, while the game awaits an answer from the network (a
// login, the search, a join, a send, the room server's next state while
// the opponent plays), real time for it until it comes, at most half a
// millisecond a frame (those waits count frame time, which runs far
// faster than the clock here); no wait at all while the game itself has
// work (the menu, this side's turns and simulations).
void NetFrame() {
  // Taken before the frame, so that the wait afterwards is measured from the state before the
  // frame's own work.
  const std::uint64_t seen = engine::NetActivity::Serial();
  engine::Loop::Frame(kFrame);
  engine::NetActivity::WaitForAnswer(seen, std::chrono::microseconds(500));
}

// Steps frames until the condition holds, bounded both by a frame count and by 60 seconds of real
// time, since a frame here has no fixed real length. The condition is tested once more at the end,
// so an answer that came with the last frame still counts.
bool NetRunUntil(const std::function<bool()>& done, int maxFrames) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < giveUp; ++i) {
    if (done()) return true;
    NetFrame();
  }
  return done();
}

// A missing wallet or missing settings reads as 0 rather than failing, so this can be called on
// any screen.
std::string Wallet(XaPlayerSettings* settings) {
  WalletManager* wallet = WalletManager::instance();
  const int64_t coins = wallet ? wallet->CurrencyCount(CurrencyType::coins) : 0;
  const int32_t trophies = settings ? settings->boccePlayerData().Trophies : 0;
  return std::to_string(coins) + " coins, " + std::to_string(trophies) + " trophies";
}

}  // namespace

static OnlineClientReport PlayOnlineClientSteps(const OnlineClientOptions& options, const LineSink& print);

// A tap a person could not make fails the run.
OnlineClientReport PlayOnlineClient(const OnlineClientOptions& options, const LineSink& print) {
  return FailOnFingerFault<OnlineClientReport>([&] { return PlayOnlineClientSteps(options, print); });
}

// Plays one side from the start of the session to the return to the tabs. Once the session exists,
// every early exit goes through `fail`, which records the reason, ends the session and returns the
// report; a new exit should do the same.
static OnlineClientReport PlayOnlineClientSteps(const OnlineClientOptions& options, const LineSink& print) {
  OnlineClientReport report;
  auto say = [&](const std::string& line) {
    if (print) print(line);
  };
  ShellSession::Options sessionOptions;
  sessionOptions.seed = options.seed;
  sessionOptions.dataFolder = options.dataFolder;
  sessionOptions.assets = options.assets;
  sessionOptions.localServices = true;
  sessionOptions.otherServices = options.services;
  sessionOptions.scriptedStore = false;  // no shopping in an online match
  sessionOptions.announceServices = false;
  std::unique_ptr<ShellSession> session = ShellSession::Start(sessionOptions, say, report.error);
  if (!session) return report;
  RoomServer* room = nullptr;
  auto teardown = [&] { session.reset(); };
  auto fail = [&](std::string why) {
    report.error = std::move(why);
    teardown();
    return report;
  };

  // The content's types, and the catalogue's room known before the start.
  MainConfig::Loader configLoader;
  // The embedded configuration serves only to reject an unknown room id early, before the walk
  // through the menu. The match itself uses the configuration that WalkToMainTabs returns.
  MainConfig* embedded = LoadEmbeddedConfig(configLoader);
  if (!embedded) return fail(DescribeConfigFailure(configLoader));
  if (MultiplayerRoomsDB* rooms = MultiplayerRoomsDB::Of(*embedded); !rooms || !rooms->GetRoomById(options.room))
    return fail("no room '" + options.room + "' in the rooms catalogue");

  // The client starts as a person does, on the game's first scene: the
  // consent and the tutorial on a fresh save, the main tabs, Play, the
  // room's Play (the avatar picked on the way), the find-match screen,
  // which logs in, searches and joins; the match; the result; the tabs.
  const GameScene built = GameScene::Build();
  const MatchScene& scene = built.match;
  ScriptedFinger finger(scene, options.seed);
  XaPlayerSettings* settings = session->Game().Settings();
  std::string lastScreen;
  auto watchScreens = [&] {
    const std::string shown = ScreenName(scene);
    if (shown == lastScreen) return;
    lastScreen = shown;
    // The host takes the first line that starts with "screen: find match" as the start of this
    // client's match time.
    say("screen: " + shown + " (" + Wallet(settings) + ")");
  };
  // The finger acts before the frame so that the frame handles its touch, and the screen is read
  // after it, when any change has happened.
  auto step = [&] {
    finger.BeforeFrame();
    NetFrame();
    watchScreens();
  };
  // One frame without the finger lets the first screen come up, so it is reported before anything
  // is pressed.
  engine::Loop::Frame(kFrame);
  watchScreens();
  std::string why;
  // With no callback for the first configuration the walk does not stop early: it goes on through
  // a first start's tutorial until the tabs are in front.
  MainConfig* config = WalkToMainTabs(scene, finger, step, nullptr, why);
  if (!config) return fail(why);
  // Resolved again, because the earlier check looked at the embedded configuration and the press
  // on the rooms screen needs the room of the loaded one.
  MultiplayerRoomsDB::Room* catalogueRoom = MultiplayerRoomsDB::Of(*config)->GetRoomById(options.room);
  if (!catalogueRoom) return fail("the loaded configuration has no room '" + options.room + "'");
  // The main menu sends a player who cannot pay the fee to the shop instead.
  if (!catalogueRoom->CanPayFee()) return fail("the room's fee cannot be paid from the wallet");
  say("player " + PeerDisplayName(settings->boccePlayerData().Name) + " before: " + Wallet(settings));
  // A fresh hand for the match: what the tutorial taught it stays there.
  finger = ScriptedFinger(scene, options.seed);
  // The `true` picks the room card's online play button instead of practice. The limit is 60 * 60
  // * 5 = 18000 frames, five minutes of game time, which has to cover login, search and join.
  if (!PressIntoMatch(built, finger, catalogueRoom, true, options.seed, step, 60 * 60 * 5, why)) {
    XaUser* user = XaUser::instance();
    return fail(user->isLoggedIn() ? "no match found (" + why + ")"
                                   : "no match found: not logged in (" + user->lastLoginError + ")");
  }
  std::shared_ptr<GameArguments> ga = scene.screen->ga;
  auto rules = ga ? std::dynamic_pointer_cast<OnlineBocceGameType>(ga->gameType) : nullptr;
  // The null test on `rules` also covers a null `ga`, because `rules` is only set when `ga` is; it
  // must stay first for the accesses after it.
  if (!rules || ga->players.size() != 2 || !ga->roomServer) return fail("the menu showed no online match");
  room = ga->roomServer;
  // Copied now, since the name is printed again after the match is over.
  const XaBoccePlayer::PlayerData profile = ga->players[0]->data.profile;
  const std::string playerId = ga->players[0]->data.playerId;
  const std::string opponentId = ga->players[1]->data.playerId;
  const std::string opponentName =
      ga->players[1]->data.profile.Name.empty() ? "opponent" : ga->players[1]->data.profile.Name;
  const XaServ::MsgRequestMatchComplete* created = built.lobby.findMatch->roomCreated();
  // The host cuts the room name and the player id out of this line, each ending at the next space,
  // and uses them to drop the player's connection.
  say("matched in room " + (created ? created->RoomName : std::string("?")) + " as " + playerId + " against " +
      opponentName + " (" + opponentId + ")");
  // The handler already installed is kept and called from the new one, and its winnings are passed
  // back, so recording the end type does not change how the match ends.
  auto roomEnd = ga->onMatchEnd;
  ga->onMatchEnd = [&report, roomEnd](const MatchEndArguments& end) {
    // Whatever is neither a win nor a loss is recorded as "Cancel", which also ends the match loop
    // below.
    report.endType = end.endType == MatchEndArguments::EndType::Won    ? "Won"
                     : end.endType == MatchEndArguments::EndType::Lost ? "Lost"
                                                                        : "Cancel";
    return roomEnd ? roomEnd(end) : std::shared_ptr<GameArguments::Winnings>();
  };

  // `throwNumber` counts the throws of both sides, `ownThrows` only those of player 0, who is this
  // client.
  int throwNumber = 0, ownThrows = 0;
  // Reads the events of the last frame only, so it must run exactly once after each step: a
  // skipped frame would lose throws and a second call would count them twice. Before the game
  // container exists there is nothing to read.
  auto observe = [&] {
    GameContainer* container = ga->gameContainer.Get();
    if (!container) return;
    for (const MatchEvent& e : container->events.OfLastFrame()) {
      if (e.kind == MatchEvent::Kind::BallThrown) {
        ThrowReport t;
        t.number = ++throwNumber;
        t.player = e.player;
        t.thrower = e.player == 0 ? "me" : "opponent";
        ownThrows += e.player == 0;
        t.palina = e.palina;
        t.ball = e.ballName.empty() ? "?" : e.ballName;
        t.intensity = e.launch.intensity;
        t.angle = e.launch.angle;
        t.velocity = e.launch.velocity;
        // The text begins with "throw N:", and the host waits for client 1's "throw 3:" to trigger
        // its faults. N includes the opponent's throws.
        say(Describe(t));
      }
    }
  };
  // Both tests are needed: the arguments must have been set, because the winner is read from them
  // below, and the screen must really be showing.
  auto winShown = [&] { return scene.win->hasInitArgs && scene.win->GetGameObject()->ActiveSelf(); };
  // A match that ends without a result (the room server cancels it or lost
  // it) shows the cancel dialog instead of the result.
  auto cancelled = [&] { return report.endType == "Cancel"; };
  // Held as a Ref because the room server object may be gone by the time its connection is checked
  // after the match.
  engine::Ref<RoomServer> roomRef(room);
  int frames = 0;
  bool left = false;
  // What a message box said, read while it shows (the finger closes it).
  std::string dialogSaid;
  // Keeps the first message box only. The stored text contains at least ": ", so it is never empty
  // once taken and later boxes do not replace it.
  auto readDialog = [&] {
    if (dialogSaid.empty() && scene.dialog->GetGameObject()->ActiveSelf())
      dialogSaid = scene.dialog->headerLabel->Text() + ": " + scene.dialog->mainLabel->Text();
  };
  while (frames < options.maxFrames && !winShown() && !cancelled()) {
    step();
    ++frames;
    observe();
    readDialog();
    // Tested with >= because one frame may bring more than one throw, while `left` makes sure the
    // exit is asked for once. With 0 the client never leaves by itself.
    if (!left && options.leaveAfterThrows > 0 && throwNumber >= options.leaveAfterThrows && !winShown()) {
      // The player taps the exit control and confirms.
      left = true;
      say("leaving the match");
      finger.LeaveMatch();
    }
  }
  // Reached with neither a result nor a cancel only when the frame limit ran out.
  if (!winShown() && !cancelled()) return fail("no result within " + std::to_string(options.maxFrames) + " frames");
  report.reachedWinScreen = winShown();
  report.cancelled = cancelled();
  // Every world this client simulated, by the server's turn ids (the same
  // on both clients), exactly.
  for (const auto& [turnId, turn] : rules->turns) {
    // A turn without a simulated world has no resting positions, so it gives no line.
    if (!turn.worldSym) continue;
    std::string line = "rest after turn " + turnId + ":";
    for (const XaBocce::Ball& b : turn.worldSym->Balls) {
      // A ball reads "3=(x,y,z)", or "3=out" when destroyed, followed by its position if it has
      // one. Exact writes the coordinates in hexadecimal floating point, so equal text means equal
      // values and the host can compare whole lines.
      line += " " + std::to_string(b.Index) + (b.IsDestroyed ? "=out" : "=");
      if (b.Position) line += "(" + Exact(b.Position->x) + "," + Exact(b.Position->y) + "," + Exact(b.Position->z) + ")";
    }
    report.restingPositions.push_back(line);
    say(line);
  }
  const bool hasWinner = scene.win->initArgs.hasWinner;
  const int winner = scene.win->initArgs.winnerIndex;
  // The cancel is tested first, because without a result the win screen's arguments say nothing
  // about this match. Index 0 is this client's own player, so in a decided match one client prints
  // a win and the other a loss.
  const std::string result = report.cancelled ? "the match is cancelled"
                             : !hasWinner     ? "no winner"
                             : winner == 0    ? "I win"
                                              : "the opponent wins";
  // The host looks for the end type in its parentheses and scans " after N throws in F frames"
  // from this line.
  say("result: " + result + " (" + report.endType + ") after " + std::to_string(throwNumber) + " throws in " +
      std::to_string(frames) + " frames");
  // The finger judges each pull by the rolls of its throws before.
  say("finger: judged its feel by " + std::to_string(finger.judgedThrows()) + " of its " + std::to_string(ownThrows) +
      " throws");
  // The player reads the result, or why the match was cancelled, and the
  // finger goes on: the tap to continue (Back beside the next match), or
  // OK on the dialog; the menu comes back.
  auto onTabs = [&] {
    // The tabs can be current while the loader still covers them, so the loader must be hidden too
    // before the menu counts as back.
    return scene.nav->IsCurrentScreen<MainTabsHolder>() && scene.tabs->GetGameObject()->ActiveSelf() &&
           !scene.loader->GetGameObject()->ActiveSelf();
  };
  // Up to 1800 frames, 30 seconds of game time. The dialog is read here as well, since the cancel
  // may end the match loop before its message box shows.
  for (int i = 0; i < 60 * 30 && !onTabs(); ++i) {
    step();
    readDialog();
  }
  if (report.cancelled) say("dialog: " + (dialogSaid.empty() ? std::string("none") : dialogSaid));
  if (!onTabs()) return fail("the match did not end on the main tabs");
  // A last message (the exit) goes out before the connection is let go.
  NetRunUntil([&] { return !roomRef || roomRef->connection() == nullptr; }, 60 * 5);
  // Must come before the teardown, because the settings belong to the session.
  say("player " + PeerDisplayName(profile.Name) + " after: " + Wallet(settings));
  teardown();
  return report;
}

namespace {

// One spawned client. `pid` is -1 until it starts and `out`, the read end of its output pipe, is
// -1 when there is none or it was closed. `pending` holds the start of a line whose newline has
// not arrived; `lines` holds the complete ones.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string pending;
  std::vector<std::string> lines;
};

// Starts a program with its standard output going into a new pipe and hands the read end to
// `child`, whose user must close it. Standard input and error stay those of this process. On
// failure no pipe end is left open.
bool Spawn(const std::vector<std::string>& args, Child& child) {
  int fds[2];
  // Close-on-exec keeps the pipe ends out of the clients. Otherwise the second client could hold
  // on to the first one's pipe.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made on descriptor 1 does not carry the close-on-exec flag, so it is the one end that
  // survives into the client.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<char*> argv;
  // These point into the strings of `args`, which must stay unchanged until the spawn call
  // returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The program is given as a path; this call does not search PATH for it.
  const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The write end is already closed here in either case. If this process kept it, the read end
  // would never report the end of the client's output.
  if (rc != 0) {
    ::close(fds[0]);
    return false;
  }
  child.out = fds[0];
  return true;
}

}  // namespace

// Returns 0 only when both clients exited with 0, their resting positions match and their results
// fit each other or the chosen fault; otherwise 1.
int PlayOnlineMatch(const OnlineHostOptions& options, const LineSink& print, OnlineHostReport* report) {
  auto say = [&](const std::string& line) {
    if (print) print(line);
  };
  std::filesystem::path root = options.dataFolder;
  const bool temporary = root.empty();
  if (temporary) {
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/bocce-online-XXXXXX";
    if (!::mkdtemp(pattern)) {
      say("bocce: cannot make a temporary folder");
      return 1;
    }
    root = pattern;
  }
  std::string error;
  int status = 1;
  {
    // Declared inside this block so that own services stop before the temporary folder is removed
    // below. Destruction runs in reverse order, so the services go before the host they were
    // started from.
    std::unique_ptr<GameStartup> host;
    std::unique_ptr<LocalServices> ownServices;
    LocalServices* services = options.services;
    if (!services) {
      engine::Loop::Reset();
      host = GameStartup::Start(root / "services", options.assets, error);
      // When the host did not start, this stays null and `error` still tells why, so one message
      // below covers both failures.
      ownServices = host ? LocalServices::Start({host->DataFolder(), ServiceAddresses{}}, error) : nullptr;
      services = ownServices.get();
    }
    if (!services) {
      say("bocce: the local services did not start: " + error);
    } else {
      for (const std::string& line : services->Describe()) say(line);
      const ServiceAddresses& a = services->Addresses();
      Child clients[2];
      bool started = true;
      for (int i = 0; i < 2 && started; ++i) {
        // Each client gets its own data folder and its own seed: with seed 1 the clients run on 1
        // and 2, so the two hands do not draw the same numbers.
        std::vector<std::string> args{options.program,
                                      "--online-client",
                                      "--data",
                                      (root / ("client-" + std::to_string(i + 1))).string(),
                                      "--seed",
                                      std::to_string(options.seed + static_cast<uint32_t>(i)),
                                      "--room",
                                      options.room,
                                      "--frames",
                                      std::to_string(options.maxFrames),
                                      "--service",
                                      "login=" + a.login,
                                      "--service",
                                      "storage=" + a.storage,
                                      "--service",
                                      "backend=" + a.backend,
                                      "--service",
                                      "matchmaker=" + a.matchmaker};
        // The count passed is of the whole match's throws as client 2 sees them, not only its own.
        if (i == 1 && options.fault == OnlineHostOptions::Fault::OpponentLeaves) {
          args.push_back("--leave-after-throws");
          args.push_back("2");
        }
        if (!options.assets.empty()) {
          args.push_back("--assets");
          args.push_back(options.assets.string());
        }
        started = Spawn(args, clients[i]);
      }
      if (!started) say("bocce: cannot start the game clients");
      // Both clients' lines as they come; the services run on their own threads.
      int open = started ? 2 : 0;
      std::string roomName, firstPlayerId;
      bool dropped = false;
      // When each client showed the find-match screen and its result.
      std::optional<std::chrono::steady_clock::time_point> shown[2], ended[2];
      while (open > 0) {
        pollfd fds[2];
        // A finished client has descriptor -1, which poll ignores and answers with no events, so
        // the loop can go on with the other one alone.
        for (int i = 0; i < 2; ++i) fds[i] = {clients[i].out, POLLIN, 0};
        if (::poll(fds, 2, 1000) < 0) break;
        for (int i = 0; i < 2; ++i) {
          // A hang-up is handled like data: there may still be output in the pipe, and the end
          // shows only when a read returns 0.
          if (clients[i].out < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
          char buf[4096];
          const ssize_t n = ::read(clients[i].out, buf, sizeof buf);
          // Zero is the end of the output; an error is treated the same way, so the loop cannot
          // wait forever on a broken pipe.
          if (n <= 0) {
            ::close(clients[i].out);
            clients[i].out = -1;
            --open;
            continue;
          }
          clients[i].pending.append(buf, static_cast<size_t>(n));
          // A read may stop anywhere in a line. From "throw 1: a\nthr" one line is taken and "thr"
          // waits in `pending` for the next read.
          for (size_t nl; (nl = clients[i].pending.find('\n')) != std::string::npos;) {
            const std::string line = clients[i].pending.substr(0, nl);
            clients[i].pending.erase(0, nl + 1);
            clients[i].lines.push_back(line);
            // Searching backwards from position 0 can only match at the start of the line, so this
            // is a prefix test; the same form is used for the other lines.
            if (!shown[i] && line.rfind("screen: find match", 0) == 0) shown[i] = std::chrono::steady_clock::now();
            if (!ended[i] && line.rfind("result:", 0) == 0) ended[i] = std::chrono::steady_clock::now();
            say("[client " + std::to_string(i + 1) + "] " + line);
            // "matched in room R as ID against NAME (ID)"
            if (const size_t at = line.find("matched in room "); at != std::string::npos) {
              // 16 is the length of "matched in room " and 4 that of " as ". From "matched in room
              // R7 as p1 against Bo (p2)" this takes R7 and, for client 1, p1.
              roomName = line.substr(at + 16, line.find(' ', at + 16) - (at + 16));
              const size_t as = line.find(" as ", at + 16);
              if (i == 0 && as != std::string::npos)
                firstPlayerId = line.substr(as + 4, line.find(' ', as + 4) - (as + 4));
            }
            // `dropped` makes the fault happen once. Without a room server at hand no fault is
            // triggered.
            if (i == 0 && !dropped && line.rfind("throw 3:", 0) == 0 && services->RoomServer()) {
              if (options.fault == OnlineHostOptions::Fault::DropConnection) {
                dropped = true;
                say("room server: dropping client 1's connection (" + firstPlayerId + ")");
                services->RoomServer()->DropPlayer(roomName, firstPlayerId);
              } else if (options.fault == OnlineHostOptions::Fault::RoomServerRestarts) {
                dropped = true;
                say("room server: restarted, its rooms are gone");
                services->RoomServer()->Restart();
              }
            }
          }
        }
      }
      bool ok = started;
      for (Child& c : clients) {
        int wstatus = 0;
        // The wait comes before `ok` is looked at, so the second client is collected even if the
        // first failed. A client ended by a signal counts as failed, as does one that never
        // started.
        if (c.pid > 0 && ::waitpid(c.pid, &wstatus, 0) == c.pid)
          ok = ok && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
        else
          ok = false;
      }
      auto rests = [](const Child& c) {
        std::vector<std::string> r;
        for (const std::string& l : c.lines)
          if (l.rfind("rest after turn", 0) == 0) r.push_back(l);
        return r;
      };
      // Gives 1 for a win, -1 for a loss, 3 for a cancel, 0 for another end type and 2 when there
      // is no result line at all.
      auto result = [](const Child& c) {
        for (const std::string& l : c.lines)
          if (l.rfind("result:", 0) == 0)
            return l.find("(Won)") != std::string::npos    ? 1
                   : l.find("(Lost)") != std::string::npos ? -1
                   : l.find("(Cancel)") != std::string::npos ? 3
                                                             : 0;
        return 2;
      };
      const auto r1 = rests(clients[0]), r2 = rests(clients[1]);
      // The leaver may stop before the last simulation: compare what both made.
      const size_t common = std::min(r1.size(), r2.size());
      // A leaver or a lost room may stop a client before the last simulation.
      const bool leaves = options.fault == OnlineHostOptions::Fault::OpponentLeaves ||
                          options.fault == OnlineHostOptions::Fault::RoomServerRestarts;
      // With 7 and 6 lines the first 6 are compared. That passes only if the fault may cut a
      // client short; otherwise the counts must match too, and having no lines at all is a
      // failure.
      const bool samePositions = (common > 0 || leaves) &&
                                 std::equal(r1.begin(), r1.begin() + static_cast<long>(common), r2.begin()) &&
                                 (leaves || r1.size() == r2.size());
      // A win and a loss are each other's negative, so 1 and -1 agree while 1 and 1 do not. After
      // a room server restart both must be 3 instead.
      const int res1 = result(clients[0]), res2 = result(clients[1]);
      if (report) {
        // "result: ... after N throws in F frames"
        for (int i = 0; i < 2; ++i)
          for (const std::string& l : clients[i].lines) {
            int throws = 0, frames = 0;
            const size_t at = l.rfind(" after ");
            if (l.rfind("result:", 0) != 0 || at == std::string::npos) continue;
            if (std::sscanf(l.c_str() + at, " after %d throws in %d frames", &throws, &frames) != 2) continue;
            if (i == 0) report->throws = throws;
            report->frames[i] = frames;
          }
        // Measured from the later start to the later end: find-match screens at 2 s and 3 s with
        // results at 40 s and 41 s give 38 s. If one of the four moments is missing, the field
        // keeps its value.
        if (shown[0] && shown[1] && ended[0] && ended[1])
          report->matchSeconds =
              std::chrono::duration<double>(std::max(*ended[0], *ended[1]) - std::max(*shown[0], *shown[1])).count();
      }
      if (!ok) {
        say("the online match did not finish on both clients");
      } else if (!samePositions) {
        say("the clients disagree on the resting positions");
        ok = false;
      } else if (options.fault == OnlineHostOptions::Fault::RoomServerRestarts ? res1 != 3 || res2 != 3
                                                                               : res1 == 2 || res2 == 2 || res1 != -res2) {
        say("the clients disagree on the result");
        ok = false;
      } else {
        say("both clients agree on all " + std::to_string(common) + " resting positions, to the last bit, and on the result");
      }
      status = ok ? 0 : 1;
    }
  }
  if (temporary) {
    std::error_code ec;
    // With an error code the removal does not throw, and a folder that cannot be removed does not
    // change the status.
    std::filesystem::remove_all(root, ec);
  }
  return status;
}

}  // namespace shell
