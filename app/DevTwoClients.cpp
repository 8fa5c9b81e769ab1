#include "app/DevTwoClients.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/ScriptedFinger.h"
#include "app/ShellSession.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/net/Http.h"
#include "engine/net/NetActivity.h"
#include "src/devtools/LauncherScene.h"
#include "src/match/BallPanel3D.h"
#include "src/match/GameContainer.h"
#include "src/online/OnlineBocceGameType.h"

namespace shell {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string ViewportText(engine::Rect r) {
  return "(" + Fixed(r.x, 3) + ", " + Fixed(r.y, 3) + ", " + Fixed(r.width, 3) + ", " + Fixed(r.height, 3) + ")";
}

// A throw as one client saw it, in terms both clients share: the thrower's
// id, the ball, and the launch relative to the client's own match world.
std::string DescribeThrow(const MainScreen::Client& c, const MatchEvent& e) {
  const std::string thrower = e.player == 0 ? c.localId : c.remoteId;
  // The record's own position where the throw came from one (the scene's
  // is rounded in a world far out).
  const engine::Vector3 at = e.launch.recordPosition ? *e.launch.recordPosition : e.launch.position - c.ga->gameOffset;
  return thrower + (e.palina ? " throws the palina " : " throws ") + (e.ballName.empty() ? "?" : e.ballName) +
         " from (" + Fixed(at.x, 3) + ", " + Fixed(at.z, 3) + ") at velocity (" + Exact(e.launch.velocity.x) + ", " +
         Exact(e.launch.velocity.y) + ", " + Exact(e.launch.velocity.z) + "), intensity " +
         Exact(e.launch.intensity) + ", angle " + Exact(e.launch.angle);
}

}  // namespace

static TwoClientReport RunTwoClientTestSteps(const DevLauncherOptions& options, const LineSink& print);

// A tap a person could not make fails the run.
TwoClientReport RunTwoClientTest(const DevLauncherOptions& options, const LineSink& print) {
  return FailOnFingerFault<TwoClientReport>([&] { return RunTwoClientTestSteps(options, print); });
}

static TwoClientReport RunTwoClientTestSteps(const DevLauncherOptions& options, const LineSink& print) {
  TwoClientReport report;
  auto say = [&](const std::string& line) {
    if (print) print(line);
  };
  const Options& game = options.game;

  ShellSession::Options sessionOptions = SessionOptions(game);
  // The local services point the configuration's match address (the
  // developer matchmaker setting the menu reads) at their matchmaker, or at
  // the one given.
  sessionOptions.localServices = true;
  sessionOptions.scriptedStore = false;  // no shopping in an online match
  LauncherStart start;
  if (!start.Begin(sessionOptions, say, report.error)) return report;
  auto teardown = [&] { start.session.reset(); };
  const MatchScene& scene = start.scene;
  const LauncherScene& dev = start.dev;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  // Both clients step in this one frame loop: one waiting for the room
  // server while the other throws or simulates has no answer coming until
  // the other is through, so waiting for it would only hold that work up.
  auto aClientHasWork = [&] {
    if (!dev.menu) return false;
    for (const MainScreen::Client& c : dev.menu->clients) {
      auto rules = c.ga ? std::dynamic_pointer_cast<OnlineBocceGameType>(c.ga->gameType) : nullptr;
      if (rules && c.result.empty() && !rules->OnlyAwaitsTheRoomServer()) return true;
    }
    return false;
  };
  // A little real time each frame, so the sockets' threads move; or only
  // while an answer is owed and neither client has work, at most half a
  // millisecond a frame.
  auto frame = [&] {
    const std::uint64_t seen = engine::NetActivity::Serial();
    engine::Loop::Frame(kFrame);
    ++report.frames;
    if (options.waitOnlyForNetwork) {
      if (!aClientHasWork()) engine::NetActivity::WaitForAnswer(seen, std::chrono::microseconds(500));
      return;
    }
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(0));
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  };
  auto outOfTime = [&] { return report.frames >= game.maxFrames || std::chrono::steady_clock::now() > giveUp; };

  // The developer footer's test menu over the main tabs once the start is
  // through; it asks the loader for the configuration. The buttons are
  // tapped where the screen shows them.
  ScriptedFinger menuFinger(scene, game.seed);
  bool pushed = false;
  while (!dev.menu->config) {
    if (outOfTime()) {
      report.error = "the developer menu got no main configuration (the reason is logged above)";
      teardown();
      return report;
    }
    if (scene.consent->GetGameObject()->ActiveInHierarchy()) menuFinger.Press(scene.consentOk);
    if (!pushed && scene.nav->IsCurrentScreen<MainTabsHolder>()) pushed = menuFinger.Press(dev.footerMain);
    frame();
  }
  say("launcher: the developer menu has the main configuration; two-client test");
  frame();
  if (!menuFinger.Press(dev.twoClientTest)) {
    report.error = "the developer menu shows no two-client button";
    teardown();
    return report;
  }

  // One finger per half, touching only its half of the screen.
  MainScreen* menu = dev.menu;
  std::unique_ptr<ScriptedFinger> fingers[2];
  size_t seen[2] = {0, 0};
  bool announced[2] = {false, false};
  std::chrono::steady_clock::time_point searching{};
  int searchingFrame = 0;
  while (!(!menu->clients[0].result.empty() && !menu->clients[1].result.empty())) {
    if (searching == std::chrono::steady_clock::time_point{} && menu->clients[0].findMatch &&
        menu->clients[1].findMatch) {
      searching = std::chrono::steady_clock::now();
      searchingFrame = report.frames;
    }
    if (outOfTime()) {
      report.error = "the two clients' match did not end within " + std::to_string(report.frames) + " frames";
      break;
    }
    for (int i = 0; i < 2; ++i) {
      MainScreen::Client& c = menu->clients[i];
      if (!c.screen || !c.hub || !c.ga) continue;
      if (!fingers[i]) {
        MatchScene half = scene;
        half.screen = c.screen.Get();
        half.hub = c.hub.Get();
        half.mainCamera = c.camera.Get();
        fingers[i] = std::make_unique<ScriptedFinger>(half, game.seed + static_cast<uint64_t>(i) * 7919u);
        fingers[i]->SetArea(dev.split->ScreenRect(i, *scene.uiCamera));
      }
      if (!announced[i]) {
        announced[i] = true;
        say("client " + std::to_string(i) + ": " + c.localId + " against " + c.remoteId + ", match world at x " +
            Fixed(c.ga->gameOffset.x, 3) + ", viewport " + ViewportText(c.camera ? c.camera->rect : engine::Rect()));
      }
    }
    // Only the half whose human is in turn acts; the other waits.
    for (auto& f : fingers)
      if (f) f->BeforeFrame();
    frame();
    for (int i = 0; i < 2; ++i) {
      MainScreen::Client& c = menu->clients[i];
      GameContainer* container = c.ga ? c.ga->gameContainer.Get() : nullptr;
      if (!container) continue;
      for (const MatchEvent& e : container->events.OfLastFrame())
        if (e.kind == MatchEvent::Kind::BallThrown) report.clients[i].throws.push_back(DescribeThrow(c, e));
      for (; seen[i] < report.clients[i].throws.size(); ++seen[i])
        say("client " + std::to_string(i) + " throw " + std::to_string(seen[i] + 1) + ": " +
            report.clients[i].throws[seen[i]]);
    }
  }
  if (searching != std::chrono::steady_clock::time_point{} && !menu->clients[0].result.empty() &&
      !menu->clients[1].result.empty()) {
    report.matchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - searching).count();
    report.matchFrames = report.frames - searchingFrame;
  }
  for (int i = 0; i < 2; ++i) {
    const MainScreen::Client& c = menu->clients[i];
    TwoClientReport::Client& r = report.clients[i];
    r.localId = c.localId;
    r.remoteId = c.remoteId;
    r.result = c.result;
    if (c.camera) r.viewport = c.camera->rect;
    if (c.hub && c.hub->ballPanel3D && c.hub->ballPanel3D->panelCamera)
      r.panelViewport = c.hub->ballPanel3D->panelCamera->rect;
    if (c.ga) r.offset = c.ga->gameOffset;
    if (fingers[i]) r.presses = fingers[i]->presses();
    say("client " + std::to_string(i) + " result: " + (r.result.empty() ? "none" : r.result) + " after " +
        std::to_string(r.throws.size()) + " throws");
  }
  // Every world each client simulated, by the server's turn ids.
  for (int i = 0; i < 2; ++i) {
    const MainScreen::Client& c = menu->clients[i];
    auto rules = c.ga ? std::dynamic_pointer_cast<OnlineBocceGameType>(c.ga->gameType) : nullptr;
    if (!rules) continue;
    for (const auto& [turnId, turn] : rules->turns) {
      if (!turn.worldSym) continue;
      std::string line = "client " + std::to_string(i) + " rest after " + turnId + ":";
      std::string exact = turnId + ":";
      for (const XaBocce::Ball& b : turn.worldSym->Balls) {
        const std::string ball = " " + std::to_string(b.Index) + (b.IsDestroyed ? "=out" : "=");
        line += ball;
        exact += ball;
        if (!b.Position) continue;
        const XaBocce::Vector3& p = *b.Position;
        line += "(" + Fixed(p.x, 3) + "," + Fixed(p.y, 3) + "," + Fixed(p.z, 3) + ")";
        exact += "(" + Exact(p.x) + "," + Exact(p.y) + "," + Exact(p.z) + ")";
      }
      for (const XaBocce::Prop& p : turn.worldSym->Props)
        if (p.Position)
          exact += " prop" + std::to_string(p.Index) + "=(" + Exact(p.Position->x) + "," + Exact(p.Position->y) + "," +
                   Exact(p.Position->z) + ")";
      report.clients[i].worlds.push_back(exact);
      say(line);
    }
  }
  say("two-client test: " + std::to_string(report.frames) + " frames");
  teardown();
  return report;
}

}  // namespace shell
