#include "app/ScriptedFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Widgets.h"
#include "src/foundation/Xa.h"
#include "src/match/BocceAIPlayer.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/GameContainer.h"
#include "src/match/StartTurnParams.h"
#include "src/physics/BocceBall.h"
#include "src/physics/LaunchBallParams.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kPullFrames = 16;
constexpr int kDragFrames = 12;
constexpr int kSlideFrames = 8;

}  // namespace

// ------------------------------------------------------------ draws

uint64_t FingerRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float FingerRandom::Range(float lo, float hi) {
  const double unit = static_cast<double>(Next() >> 11) / static_cast<double>(1ull << 53);
  return lo + static_cast<float>(unit) * (hi - lo);
}

int FingerRandom::Index(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

// ------------------------------------------------------------ what the screen shows

BocceHumanPlayer* ScriptedFinger::HumanInTurn() const {
  const std::shared_ptr<GameArguments>& ga = scene_.screen ? scene_.screen->ga : nullptr;
  GameContainer* container = ga ? ga->gameContainer.Get() : nullptr;
  if (!container || container->isGameDone()) return nullptr;
  const std::shared_ptr<StartTurnParams>& turn = container->currentTurnParams();
  auto* human = turn ? dynamic_cast<BocceHumanPlayer*>(turn->player) : nullptr;
  return human && human->isInTurn() ? human : nullptr;
}

bool ScriptedFinger::PanelShowsButtons() const {
  SelectBallPanelUI* panel = scene_.screen->selectBallPanelUI.Get();
  return panel && !panel->activeButtons().empty();
}

bool ScriptedFinger::AimReady() const {
  AimingControl* aiming = scene_.screen->aimingControl.Get();
  return aiming && aiming->GetGameObject()->ActiveInHierarchy() && !aiming->state.isPressed && !PanelShowsButtons();
}

Vector2 ScriptedFinger::BallOnScreen() const {
  AimingControl* aiming = scene_.screen->aimingControl.Get();
  const Vector3 p = scene_.uiCamera->WorldToScreenPoint(aiming->worldUIPosition());
  return {p.x, p.y};
}

// ------------------------------------------------------------ gestures

namespace {

std::string At(Vector2 p) { return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")"; }

// A finger lands only where the screen shows the UI.
void CheckOnScreen(Vector2 p, const std::string& what) {
  if (!engine::PointerRouter::ViewRect().Contains(p))
    throw FingerFault("the finger cannot press " + what + " at " + At(p) + ": off the screen");
}

}  // namespace

void ScriptedFinger::Inject(const Gesture& g) {
  switch (g.kind) {
    case Gesture::Kind::Press:
      CheckOnScreen(g.position, "the ball");
      engine::Input::PointerDown(g.position);
      ++presses_;
      break;
    case Gesture::Kind::DragStart:
      // Away from the ball: the UI hands the press to the drag area beneath.
      CheckOnScreen(g.position, "the view");
      engine::Input::PointerDown(g.position);
      ++presses_;
      break;
    case Gesture::Kind::Move:
      engine::Input::PointerMove(g.position);
      break;
    case Gesture::Kind::Release:
    case Gesture::Kind::ReleaseWhenCentred:
      engine::Input::PointerUp(g.position);
      break;
  }
}

bool ScriptedFinger::Tap(const engine::Button* button) {
  if (!button || !dynamic_cast<engine::RectTransform*>(button->GetTransform()) || !scene_.uiCamera) return false;
  const engine::GameObject* go = button->GetGameObject();
  const std::string name = "'" + go->Name() + "'";
  // Only what a person could tap: on the screen, seen, and the topmost
  // target under the finger.
  using Fault = engine::PointerRouter::TapCheck::Fault;
  const engine::PointerRouter::TapCheck check = engine::PointerRouter::CheckTap(*go, *scene_.uiCamera);
  if (check.fault == Fault::Hidden) throw FingerFault("the finger cannot tap " + name + ": " + check.why);
  if (!button->IsInteractable()) return false;
  if (!check.Ok()) throw FingerFault("the finger cannot tap " + name + " at " + At(check.point) + ": " + check.why);
  const Vector2 centre = check.point;
  if (tapLog_) tapLog_->push_back({go->Name(), check.screenRect});
  // Down and up for the same frame: the UI sees the tap in that frame.
  engine::Input::PointerDown(centre);
  engine::Input::PointerUp(centre);
  ++presses_;
  return true;
}

void ScriptedFinger::PlanGestures(BocceHumanPlayer& player) {
  frames_.clear();
  nextFrame_ = 0;
  const Vector2 ball = BallOnScreen();
  GameMechanicsUI* hub = scene_.hub;
  BocceBall* own = player.turn.ball.Get();
  const Vector3 start = own ? own->GetTransform()->Position() : hub->InitialBallPosition();
  BocceBall* palina = !player.turn.isTarget && !hub->balls.empty() ? hub->balls.front().Get() : nullptr;

  // A slide now and then, before the aim; the view follows the ball.
  if (player.aimPositionOffset.x == 0 && random_.Index(4) == 0) {
    const float dx = random_.Range(30, 120) * (random_.Index(2) == 0 ? -1.0f : 1.0f);
    frames_.push_back({{Gesture::Kind::Press, ball}});
    for (int i = 1; i <= kSlideFrames; ++i)
      frames_.push_back({{Gesture::Kind::Move, ball + Vector2(dx * static_cast<float>(i) / kSlideFrames, 0)}});
    frames_.push_back({{Gesture::Kind::Release, ball + Vector2(dx, 0)}});
    frames_.push_back({});
    return;  // the aim is judged again from where the ball stands
  }

  // The aim: straight along the court for the palina, toward it after.
  float angle = random_.Range(-2, 2);
  float distance = random_.Range(10, 15);
  if (palina) {
    const Vector3 target = palina->GetTransform()->Position();
    angle = BocceAIPlayer::DirectAngle(start, target) + random_.Range(-1.5f, 1.5f);
    distance = Vector3::Distance(start, target) * random_.Range(0.9f, 1.1f);
  }
  angle = std::clamp(angle, -BocceHumanPlayer::kMaxAngle, BocceHumanPlayer::kMaxAngle);
  const float drag = (angle - player.mainAngle) / BocceHumanPlayer::kAnglePerDrag;
  if (std::fabs(drag) >= 1) {
    const engine::Rect area = area_.width > 0 ? area_
                                              : engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()),
                                                             static_cast<float>(engine::Screen::Height()));
    const Vector2 from(area.Center().x - drag * 0.5f, area.y + area.height * 0.8f);
    frames_.push_back({{Gesture::Kind::DragStart, from}});
    for (int i = 1; i <= kDragFrames; ++i)
      frames_.push_back({{Gesture::Kind::Move, from + Vector2(drag * static_cast<float>(i) / kDragFrames, 0)}});
    frames_.push_back({{Gesture::Kind::Release, from + Vector2(drag, 0)}});
    frames_.push_back({});
  }

  // The pull: the roll this throw needs, judged by eye and by the feel of
  // the throws before.
  AimingControl* aiming = scene_.screen->aimingControl.Get();
  const float intensity = LaunchBallParams::IntensityForDistance(distance / strength(player.turn.isTarget));
  const float pull = aiming->maxDistance * std::min(intensity, 0.94f) / AimingControl::intensityBarier;
  frames_.push_back({{Gesture::Kind::Press, ball}});
  for (int i = 1; i <= kPullFrames; ++i)
    frames_.push_back({{Gesture::Kind::Move, ball - Vector2(0, pull * static_cast<float>(i) / kPullFrames)}});
  frames_.push_back({{Gesture::Kind::ReleaseWhenCentred, ball - Vector2(0, pull)}});
  pending_.active = true;
  pending_.ball = player.turn.ball;
  pending_.start = start;
  pending_.last = start;
  pending_.seenThrown = false;
  pending_.intended = distance;
  pending_.palina = player.turn.isTarget;
  pending_.playerIndex = player.data.playerIndex;
  pulled_ = true;
}

void ScriptedFinger::BeforeFrame() {
  Learn();
  // A message box: read it, then press OK.
  if (scene_.dialog && scene_.dialog->GetGameObject()->ActiveInHierarchy()) {
    if (++dialogFrames_ >= 30 && Tap(scene_.dialogOk)) dialogFrames_ = 0;
    return;
  }
  // The consent of a first start: read it, then accept.
  if (scene_.consent && scene_.consent->GetGameObject()->ActiveInHierarchy()) {
    if (++dialogFrames_ >= 30 && Tap(scene_.consentOk)) dialogFrames_ = 0;
    return;
  }
  // The loader's Retry view: wait a second, then try again.
  if (scene_.loaderRetry && scene_.loaderRetry->GetGameObject()->ActiveInHierarchy()) {
    if (++dialogFrames_ >= 60 && Tap(scene_.loaderRetry)) {
      dialogFrames_ = 0;
      ++retryTaps_;
    }
    return;
  }
  // The result: watch the entrance, then tap to continue once it is
  // offered, or Back when the next match is offered beside it.
  if (scene_.win && scene_.win->GetGameObject()->ActiveInHierarchy()) {
    const engine::Button* on = nullptr;
    for (const engine::Button* b : {scene_.winTap, scene_.winBack})
      if (!on && b && b->GetGameObject()->ActiveInHierarchy()) on = b;
    if (on && ++dialogFrames_ >= 30 && Tap(on)) dialogFrames_ = 0;
    return;
  }
  for (const TapThroughScreen& t : tapThrough_)
    if (t.screen->ActiveInHierarchy()) {
      if (t.area->GetGameObject()->ActiveInHierarchy() && ++dialogFrames_ >= 30 && Tap(t.area)) dialogFrames_ = 0;
      return;
    }
  dialogFrames_ = 0;
  if (leave_ && !engine::Input::PointerHeld() && scene_.matchExit &&
      scene_.matchExit->GetGameObject()->ActiveInHierarchy() && Tap(scene_.matchExit)) {
    leave_ = false;
    return;
  }
  BocceHumanPlayer* player = HumanInTurn();
  if (!player) {
    step_ = Step::Idle;
    frames_.clear();
    nextFrame_ = 0;
    return;
  }
  const std::string id = player->turn.startTurn ? player->turn.startTurn->turnId : std::string();
  if (id != turnId_) {
    turnId_ = id;
    step_ = Step::Idle;
    frames_.clear();
    nextFrame_ = 0;
    waitFrames_ = 0;
    pick_ = -1;
    pickRect_ = {};
    pulled_ = false;
  }
  if (step_ == Step::Play) {
    if (nextFrame_ < frames_.size() && !frames_[nextFrame_].empty() &&
        frames_[nextFrame_].front().kind == Gesture::Kind::ReleaseWhenCentred) {
      // The needle white at the centre: a throw without a side miss.
      ArrowImage3D* arrow = scene_.hub->arrow.Get();
      const bool shown = arrow && arrow->GetGameObject()->ActiveInHierarchy();
      if (shown && std::fabs(arrow->currentOffset()) >= 0.1f && ++heldFrames_ < 120) return;
      heldFrames_ = 0;
    }
    if (nextFrame_ < frames_.size()) {
      for (const Gesture& g : frames_[nextFrame_]) Inject(g);
      ++nextFrame_;
      return;
    }
    step_ = Step::WaitAim;
  }
  if (step_ == Step::Idle) {
    // A moment to look at the panel, then a pick.
    if (!PanelShowsButtons()) return;
    if (++waitFrames_ < 10) return;
    // The pick is drawn once; the finger then waits until its ball has flown
    // in and stands still on the screen.
    const std::vector<SelectBallPanelUIButton*> buttons = scene_.screen->selectBallPanelUI->activeButtons();
    if (pick_ < 0) pick_ = random_.Index(static_cast<int>(buttons.size()));
    SelectBallPanelUIButton* pick = buttons[static_cast<size_t>(std::min(pick_, static_cast<int>(buttons.size()) - 1))];
    auto* rect = pick->button ? dynamic_cast<engine::RectTransform*>(pick->button->GetTransform()) : nullptr;
    if (rect) {
      const engine::Rect r = engine::PointerRouter::ScreenRect(*rect, *scene_.uiCamera);
      const bool still = r == pickRect_;
      pickRect_ = r;
      if (!still || !engine::PointerRouter::ViewRect().Contains(r.Center())) return;
    }
    if (Tap(pick->button.Get())) ++picks_;
    pick_ = -1;
    pickRect_ = {};
    step_ = Step::WaitAim;
    waitFrames_ = 0;
    return;
  }
  if (step_ == Step::WaitAim && !pulled_ && AimReady()) {
    if (++waitFrames_ < 5) return;
    waitFrames_ = 0;
    PlanGestures(*player);
    step_ = Step::Play;
    BeforeFrame();
  }
}

void ScriptedFinger::Learn() {
  if (!pending_.active) return;
  BocceBall* thrown = pending_.ball.Get();
  const std::shared_ptr<GameArguments>& ga = scene_.screen ? scene_.screen->ga : nullptr;
  GameContainer* container = ga ? ga->gameContainer.Get() : nullptr;
  if (!thrown && !pending_.seenThrown && container && !container->balls().empty()) {
    // The online game makes the throw's ball anew for its simulation (the
    // court rebuilt from the server's snapshot), so the ball in hand is gone
    // before it flies: the eye follows the one that flies, the newest ball
    // on the court, when it is this player's (watched until it flies).
    BocceBall* newest = container->balls().back().Get();
    if (newest && newest->playerIndex == pending_.playerIndex && newest->isTarget == pending_.palina) {
      pending_.ball = newest;
      thrown = newest;
    }
  }
  if (thrown && thrown->isThrown()) {
    pending_.seenThrown = true;
    pending_.last = thrown->GetTransform()->Position();
  }
  // The ball is watched until it rests, or until it is gone (a lost
  // palina takes every ball with it): then its last place tells.
  const bool gone = !thrown || !container;
  if (!gone && !(thrown->isThrown() && container->isAllBallsNotMoving())) return;
  pending_.active = false;
  if (!pending_.seenThrown || pending_.intended <= 0) return;
  const float actual = Xa::FloorDistance(pending_.last, pending_.start);
  float& feel = strength_[pending_.palina ? 1 : 0];
  const float nominal = pending_.intended / feel;
  if (actual < 0.5f) return;
  // A ball that left the game on its way says nothing of its roll; a
  // palina is only taken out once it rests, so where it lay tells.
  const bool lost = !thrown || thrown->isRemovedFromGame;
  if (lost && !pending_.palina && actual < nominal) return;
  // A person's feel: halfway toward what the last throw showed.
  ++judged_;
  const float ratio = std::clamp(actual / nominal, 0.5f * feel, 2.0f * feel);
  feel = std::clamp(0.5f * feel + 0.5f * ratio, 0.3f, 4.0f);
}
