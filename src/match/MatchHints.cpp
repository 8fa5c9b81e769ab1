// The tutorial hand, the replayed finger and the not-your-turn catcher.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/foundation/Routines.h"
#include "src/foundation/Xa.h"
#include "src/match/InputShow.h"
#include "src/match/TutorialHandContainer.h"
#include "src/match/ViewMath.h"
#include "src/match/WrongClickContainer.h"

namespace Mathf = engine::Mathf;
using engine::Vector3;

// ------------------------------------------------------------ tutorial hand

void TutorialHandContainer::Show(ShowArgs a) {
  args = a;
  ++shows;
  GetGameObject()->SetActive(true);
  // Assigning a new routine abandons the one in progress, so a second call restarts from the first
  // point. Stepping it here poses the hand at once instead of on the next Update.
  action = Loop(this, std::move(a));
  Xa::UpdateEnumerator(action);
}

void TutorialHandContainer::Update() { Xa::UpdateEnumerator(action); }

// One clock, t, runs through every phase of the cycle. Each phase subtracts its own length at the
// end instead of resetting t, so the overshoot of a frame carries into the next phase and long
// loops don't drift. The object may be destroyed while the routine is suspended, so self is tested
// again after every yield before it is used.
engine::Routine TutorialHandContainer::Loop(engine::Ref<TutorialHandContainer> self, ShowArgs args) {
  if (!args.hasPoints()) co_return;
  // A phase of zero length counts as complete, which also avoids dividing by zero.
  auto progress = [](float t, float duration) { return duration > 0 ? Mathf::Clamp01(t / duration) : 1.0f; };
  float t = 0;
  for (;;) {
    // A cycle whose phases all last nothing would never wait for a frame.
    bool waited = false;
    if (!self) co_return;
    Xa::SetLocalPosition(engine::Ref<engine::Component>(self->containerTransform.Get()), args.firstPoint().localPos);

    while (t <= args.scaleInDuration) {
      t += engine::Time::DeltaTime();
      const float g = progress(t, args.scaleInDuration);
      const float q = Mathf::Clamp01(Easing::Quadratic::Out(g));
      Xa::SetLocalScale(self->pointerTransform.Get(), Vector3::One() * Mathf::Clamp01(Easing::Bounce::Out(g)));
      // The container shrinks from three times its size to normal as q goes from 0 to 1, while the
      // pointer inside it bounces up from zero.
      Xa::SetLocalScale(self->containerTransform.Get(), Vector3::One() * (3 - 2 * q));
      Xa::SetAlpha(self->canvasGroup, q);
      co_yield engine::NextFrame{};
      waited = true;
      if (!self) co_return;
    }
    t -= args.scaleInDuration;

    while (t < args.delayAtStart) {
      t += engine::Time::DeltaTime();
      co_yield engine::NextFrame{};
      waited = true;
      if (!self) co_return;
    }
    t -= args.delayAtStart;

    // The last point only serves as a target, so its durationToNextPoint and easing are not used;
    // with a single point the hand stays in place.
    for (size_t i = 0; i + 1 < args.points.size(); ++i) {
      const Point& from = args.points[i];
      const Point& to = args.points[i + 1];
      while (t <= from.durationToNextPoint) {
        // Time is added before the position is set, so the last pass lands exactly on the target:
        // with a duration of 1, t going from 0.98 to 1.03 clamps n to 1 and leaves 0.03 for the
        // next segment.
        t += engine::Time::DeltaTime();
        float n = progress(t, from.durationToNextPoint);
        if (from.easing) n = from.easing(n);
        // Clamping after the easing keeps a curve that overshoots from carrying the hand past
        // either point.
        n = Mathf::Clamp01(n);
        Xa::SetLocalPosition(engine::Ref<engine::Component>(self->containerTransform.Get()),
                             from.localPos + (to.localPos - from.localPos) * n);
        co_yield engine::NextFrame{};
        waited = true;
        if (!self) co_return;
      }
      t -= from.durationToNextPoint;
    }

    while (t < args.waitTillRepeat) {
      t += engine::Time::DeltaTime();
      co_yield engine::NextFrame{};
      waited = true;
      if (!self) co_return;
    }
    t -= args.waitTillRepeat;
    if (!waited) co_yield engine::NextFrame{};
  }
}

// ------------------------------------------------------------ replayed finger

void InputShow::ShowViewportPos(engine::Vector2 viewportPos, engine::Camera* uiCamera, engine::Camera* mainCamera,
                                bool touching) {
  // The engine's cameras draw the whole screen: the main camera's viewport
  // rectangle is (0, 0, 1, 1), which leaves the position as it is.
  (void)mainCamera;
  ShowViewportPos(viewportPos, uiCamera, touching);
}

void InputShow::ShowViewportPos(engine::Vector2 viewportPos, engine::Camera* uiCamera, bool touching) {
  viewportPosition = viewportPos;
  isTouching = touching;
  // Visibility follows the touch even when the camera or the finger is missing and the position
  // can't be set.
  GetGameObject()->SetActive(touching);
  if (!uiCamera || !fingerPosition) return;
  const Vector3 screen = ViewMath::ViewportToScreenPoint(*uiCamera, {viewportPos.x, viewportPos.y, 0});
  fingerPosition->SetLocalPosition(Xa::WrldToLocal(uiCamera->ScreenToWorldPoint(screen), *GetTransform()));
}

// ------------------------------------------------------------ not-your-turn catcher

void WrongClickContainer::Show() {
  GetGameObject()->SetActive(true);
  // Dropping the routine keeps a feedback still in progress from changing the alpha after the
  // display is hidden.
  action = nullptr;
  HideDisplayContainer();
}

void WrongClickContainer::HideDisplayContainer() {
  engine::Log::Info("Hide Display");
  Xa::Hide(displayContainer);
}

void WrongClickContainer::EventCallback_OnDown() {
  engine::Log::Info("SHOW CALLBACK");
  action = Feedback(this);
  Xa::UpdateEnumerator(action);
}

void WrongClickContainer::OnPointerDown(const engine::PointerEventData& eventData) {
  (void)eventData;
  // The press steps the routine itself, so Update skips this frame; otherwise the same DeltaTime
  // would be counted twice.
  downFrame_ = engine::Time::FrameCount();
  EventCallback_OnDown();
}

void WrongClickContainer::Update() {
  if (downFrame_ != engine::Time::FrameCount()) Xa::UpdateEnumerator(action);
}

// The three phases share one clock with cumulative limits. With in 0.2, wait 1 and out 0.4, the
// fade out starts at 1.2, and t = 1.4 gives an alpha of 0.5.
engine::Routine WrongClickContainer::Feedback(engine::Ref<WrongClickContainer> self) {
  if (!self) co_return;
  Xa::Show(self->displayContainer);
  // The durations are read once, so changing them affects only the next press.
  const float in = self->inDuration, wait = self->waitDuration, out = self->outDuration;
  float t = 0;
  while (t <= in) {
    t += engine::Time::DeltaTime();
    Xa::SetAlpha(self->group, in > 0 ? Mathf::Clamp01(t / in) : 1.0f);
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  while (t <= in + wait) {
    t += engine::Time::DeltaTime();
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  while (t <= in + wait + out) {
    t += engine::Time::DeltaTime();
    Xa::SetAlpha(self->group, 1 - (out > 0 ? Mathf::Clamp01((t - in - wait) / out) : 1.0f));
    co_yield engine::NextFrame{};
    if (!self) co_return;
  }
  self->HideDisplayContainer();
}
