#pragma once
// Matches played by touch: the match fixture with a finger that injects
// pointer events through the engine's input between frames, exactly as a
// person's finger would, and presses the UI buttons the screen shows.
#include <cmath>
#include <functional>

#include "engine/core/Camera.h"
#include "engine/input/Input.h"
#include "src/match/AimingControl.h"
#include "src/match/BPUtil.h"
#include "src/match/BocceHumanPlayer.h"
#include "src/match/MatchScene.h"
#include "src/match/SelectBallPanelUI.h"
#include "tests/common/FramePump.h"
#include "tests/match/MatchFixture.h"

namespace match_test {

using engine::Vector2;

class TouchFixture : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // The match scene as authored.
    hub->bocceBall->friction = MatchScene::kLaunchFriction;
    auto& material = hub->bocceBall->GetComponent<engine::physics::PhysicsShapeAuthoring>()->material;
    material = test_common::MakeMaterial(0, material.restitution, engine::physics::CombinePolicy::Minimum,
                                         material.restitutionCombinePolicy);
  }

  static void Frames(int n) { test_common::Frames(n, kDt); }
  // Frames until `done`, with nothing between them; false past the limit.
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
    return test_common::FramesUntil(done, {.dt = kDt, .maxFrames = maxFrames});
  }

  AimingControl* aiming() const { return screen->aimingControl.Get(); }
  bool AimingShown() const { return aiming()->GetGameObject()->ActiveInHierarchy(); }

  // Where the aim target (the ball) is on the screen.
  Vector2 BallOnScreen() const {
    const Vector3 p = scene.uiCamera->WorldToScreenPoint(aiming()->worldUIPosition());
    return {p.x, p.y};
  }

  std::vector<SelectBallPanelUIButton*> PanelButtons() const { return screen->selectBallPanelUI->activeButtons(); }

  // Presses a ball of the open panel and waits for the fly-in.
  ::testing::AssertionResult PickBall(size_t index = 0) {
    if (!FramesUntil([&] { return PanelButtons().size() > index; }))
      return ::testing::AssertionFailure() << "the panel shows no ball " << index;
    if (::testing::AssertionResult tapped = Tap(PanelButtons()[index]->button.Get()); !tapped) return tapped;
    if (!FramesUntil([&] { return AimingShown() && PanelButtons().empty(); }))
      return ::testing::AssertionFailure() << "no aim after the pick";
    return ::testing::AssertionSuccess();
  }

  // A gesture: down at `from`, moved in even steps to `to` over `frames`
  // frames, held for a frame, then up.
  static void Gesture(Vector2 from, Vector2 to, int frames) {
    engine::Input::PointerDown(from);
    engine::Loop::Frame(kDt);
    for (int i = 1; i <= frames; ++i) {
      engine::Input::PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      engine::Loop::Frame(kDt);
    }
    engine::Input::PointerUp(to);
    engine::Loop::Frame(kDt);
  }

  // A pull straight down from the ball by `pixels`, released (as a person
  // does) once the accuracy needle shows white at the centre, within two
  // seconds.
  void Pull(float pixels, int frames = 12) {
    const Vector2 ball = BallOnScreen();
    const Vector2 end = ball - Vector2(0, pixels);
    engine::Input::PointerDown(ball);
    engine::Loop::Frame(kDt);
    for (int i = 1; i <= frames; ++i) {
      engine::Input::PointerMove(ball + (end - ball) * (static_cast<float>(i) / static_cast<float>(frames)));
      engine::Loop::Frame(kDt);
    }
    for (int i = 0; i < 120 && !NeedleCentred(); ++i) engine::Loop::Frame(kDt);
    engine::Input::PointerUp(end);
    engine::Loop::Frame(kDt);
  }
  bool NeedleCentred() const {
    ArrowImage3D* arrow = hub->arrow.Get();
    return !arrow || !arrow->GetGameObject()->ActiveInHierarchy() || std::fabs(arrow->currentOffset()) < 0.1f;
  }

  // A drag of the view by `dx` pixels: away from the ball the UI's router
  // hands the press to the drag area.
  void DragView(float dx, int frames = 10) {
    const Vector2 from(static_cast<float>(engine::Screen::Width()) * 0.5f,
                       static_cast<float>(engine::Screen::Height()) * 0.85f);
    engine::Input::PointerDown(from);
    engine::Loop::Frame(kDt);
    for (int i = 1; i <= frames; ++i) {
      engine::Input::PointerMove(from + Vector2(dx * static_cast<float>(i) / static_cast<float>(frames), 0));
      engine::Loop::Frame(kDt);
    }
    engine::Input::PointerUp(from + Vector2(dx, 0));
    engine::Loop::Frame(kDt);
  }

  // The pull in pixels for a roll distance with this scene's control.
  float PullFor(float intensity) const { return aiming()->maxDistance * intensity / AimingControl::intensityBarier; }
};

}  // namespace match_test
