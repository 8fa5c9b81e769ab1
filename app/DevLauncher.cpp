#include "app/DevLauncher.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/ShellSession.h"
#include "app/ScriptedFinger.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "src/devtools/LauncherScene.h"

namespace shell {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + std::to_string(i) + "-" + names[i];
  return out.empty() ? "none" : out;
}

// The finger's pull of one ball: a press on the ball, a straight pull down
// the screen over a few frames, a short hold, the release.
class SandboxFinger {
 public:
  explicit SandboxFinger(uint64_t seed) : random_(seed) {}

  bool busy() const { return step_ != Step::Idle; }

  // Plans the pull of a ball shown at `ball` on the screen; `length` in pixels.
  void Plan(engine::Vector2 ball, float length) {
    start_ = ball;
    length_ = length;
    frame_ = 0;
    step_ = Step::Press;
  }
  float Draw(float lo, float hi) { return random_.Range(lo, hi); }

  // The touch events of the coming frame.
  void BeforeFrame() {
    constexpr int kPullFrames = 12;
    switch (step_) {
      case Step::Idle:
        return;
      case Step::Press:
        engine::Input::PointerDown(start_);
        step_ = Step::Pull;
        frame_ = 0;
        return;
      case Step::Pull: {
        ++frame_;
        const float t = static_cast<float>(frame_) / kPullFrames;
        engine::Input::PointerMove({start_.x, start_.y - length_ * std::min(1.0f, t)});
        if (frame_ >= kPullFrames + 6) step_ = Step::Release;
        return;
      }
      case Step::Release:
        engine::Input::PointerUp({start_.x, start_.y - length_});
        step_ = Step::Idle;
        return;
    }
  }

 private:
  enum class Step { Idle, Press, Pull, Release };
  FingerRandom random_;
  Step step_ = Step::Idle;
  engine::Vector2 start_;
  float length_ = 0;
  int frame_ = 0;
};

}  // namespace

bool LauncherStart::Begin(const ShellSession::Options& options, const LineSink& say, std::string& error) {
  session = ShellSession::Start(options, say, error);
  if (!session) return false;
  if (!LoadEmbeddedConfig(configLoader)) {
    error = DescribeConfigFailure(configLoader);
    session.reset();
    return false;
  }
  scene = MatchScene::Build();
  dev = LauncherScene::Build(scene);
  return true;
}

static DevLauncherReport RunDevLauncherSteps(const DevLauncherOptions& options, const LineSink& print);

// A tap a person could not make fails the run.
DevLauncherReport RunDevLauncher(const DevLauncherOptions& options, const LineSink& print) {
  return FailOnFingerFault<DevLauncherReport>([&] { return RunDevLauncherSteps(options, print); });
}

static DevLauncherReport RunDevLauncherSteps(const DevLauncherOptions& options, const LineSink& print) {
  DevLauncherReport report;
  auto say = [&](const std::string& line) {
    if (print) print(line);
  };
  const Options& game = options.game;

  LauncherStart start;
  if (!start.Begin(SessionOptions(game), say, report.error)) return report;
  auto teardown = [&] { start.session.reset(); };
  const MatchScene& scene = start.scene;
  const LauncherScene& dev = start.dev;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  auto frame = [&] {
    engine::Loop::Frame(kFrame);
    ++report.frames;
    engine::HttpClient::Shared().Wait(std::chrono::milliseconds(1));
  };

  // The chooser, over the main tabs once the start is through (the consent
  // of a first run is accepted with OK); it asks the loader for the
  // configuration and lays itself out when it comes.
  ScriptedFinger menuFinger(scene, game.seed);  // taps only the menus' buttons
  bool pushed = false;
  int retryViews = 0;
  bool wasRetry = false;
  while (!dev.chooser->config) {
    if (report.frames >= game.maxFrames || std::chrono::steady_clock::now() > giveUp) {
      report.error = "the stage chooser got no main configuration (the reason is logged above)";
      teardown();
      return report;
    }
    if (scene.consent->GetGameObject()->ActiveInHierarchy()) menuFinger.Press(scene.consentOk);
    if (!pushed && scene.nav->IsCurrentScreen<MainTabsHolder>()) {
      pushed = true;
      scene.nav->Push(dev.chooser->GetGameObject(), false, true);
    }
    const bool retry = scene.loader->isShowingRetry();
    if (retry && !wasRetry && ++retryViews > 3) {
      report.error = "the loader stays on its Retry view: no login or no main configuration (logged above)";
      teardown();
      return report;
    }
    wasRetry = retry;
    frame();
  }
  report.stages = dev.stages->stageNames();
  report.rigs = dev.rigs->controllerNames();
  report.stage = dev.chooser->stageSelect->nameLabel->Text();
  report.rig = dev.chooser->controllerSelect->nameLabel->Text();
  say("launcher: stages " + Joined(report.stages) + "; rigs " + Joined(report.rigs));
  // The arena preview loads before Play can build its physics.
  for (int i = 0; i < 600 && dev.chooser->loadingTransform->GetGameObject()->ActiveSelf(); ++i) frame();
  say("launcher: Play on stage " + report.stage + " with rig " + report.rig);
  if (!menuFinger.Press(dev.play)) {
    report.error = "the chooser shows no Play button that can be pressed";
    teardown();
    return report;
  }
  frame();
  DragController* controller = dev.rigs->Controller(dev.chooser->controllerSelect->selectedIndex());
  if (!controller || controller->balls.empty()) {
    report.error = "Play started no sandbox (the reason is logged above)";
    teardown();
    return report;
  }

  SandboxFinger finger(game.seed);
  engine::Ref<BocceBall> aimed;   // the ball the finger last pulled
  engine::Ref<BocceBall> shown;   // the current ball as last seen
  bool gameHadThrows = false;
  int seenFrames = 0;  // frames the current ball has been aimed at
  bool thrownSeen = false;  // the aimed ball has been launched
  engine::Vector3 restPosition;
  float restDistance = -1;  // from the palina; -1 for the palina itself
  while (report.frames < game.maxFrames) {
    BocceBall* current = controller->currentBall.Get();
    AimingControl* aiming = dev.sandboxScreen->aimingControl.Get();
    if (current != shown.Get()) {
      // A new ball: the previous throw has come to rest (a new game
      // destroys the balls in the frame it begins: the last seen place).
      if (thrownSeen && aimed.Get() != current) {
        thrownSeen = false;
        ++report.rested;
        std::string line = "  rests at (" + Fixed(restPosition.x, 2) + ", " + Fixed(restPosition.z, 2) + ")";
        if (restDistance >= 0) line += ", " + Fixed(restDistance, 2) + " m from the palina";
        say(line);
      }
      if (gameHadThrows && controller->balls.size() == 1) {
        report.newGameStarted = true;
        say("sandbox: both players have thrown four balls: a new game begins on the same stage");
        break;
      }
      shown = current;
      seenFrames = 0;
      if (current && report.throws > 0 && !current->isTarget) say("  next: player " + std::to_string(current->playerIndex));
    }
    if (options.maxThrows > 0 && report.throws >= options.maxThrows && report.rested >= report.throws) break;
    // The camera settles on a new ball in its first frame; the finger
    // presses where the ball is shown after that.
    if (current && !finger.busy() && aimed.Get() != current && ++seenFrames > 2 && aiming && aiming->GetGameObject()->ActiveInHierarchy() &&
        !current->isStarted) {
      const engine::Vector3 p = scene.uiCamera->WorldToScreenPoint(aiming->worldUIPosition());
      const float intensity = current->isTarget ? finger.Draw(0.45f, 0.6f) : finger.Draw(0.35f, 0.55f);
      const float length = intensity / AimingControl::intensityBarier * MatchScene::kMaxPullDistance;
      finger.Plan({p.x, p.y}, length);
      aimed = current;
      gameHadThrows = true;
      ++report.throws;
      report.throwers.push_back(current->playerIndex);
      say("sandbox throw " + std::to_string(report.throws) + ": player " + std::to_string(current->playerIndex) +
          (current->isTarget ? " throws the palina" : " throws a ball") + ", pulled " + Fixed(length, 0) + " px");
    }
    finger.BeforeFrame();
    frame();
    if (BocceBall* thrown = aimed.Get(); thrown && thrown->isStarted) {
      thrownSeen = true;
      restPosition = thrown->GetTransform()->Position();
      const BocceBall* target = controller->currentTargetBall.Get();
      restDistance = target && target != thrown ? controller->DistanceToTarget(thrown) : -1;
    }
    if (aimed && !aimed->isStarted && !finger.busy() && controller->currentBall.Get() == aimed.Get() &&
        aiming && aiming->GetGameObject()->ActiveInHierarchy()) {
      // The release was no throw (too weak): the same ball is aimed again.
      aimed = nullptr;
    }
  }
  if (!report.newGameStarted && (options.maxThrows == 0 || report.throws < options.maxThrows))
    report.error = "the sandbox game did not end within " + std::to_string(game.maxFrames) + " frames";
  say("sandbox: " + std::to_string(report.throws) + " throws in " + std::to_string(report.frames) + " frames");
  teardown();
  return report;
}

}  // namespace shell
