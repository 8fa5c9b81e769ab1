#pragma once
// A person's tap in a test: a press and a release where the screen shows a
// widget, handed to the game through the engine's touch input and its
// pointer router, one frame. It fails (and taps nothing) when a person could
// not make it: the router is not bound to the camera the game's scene shows
// its UI through, or the widget is hidden, off the screen, covered by
// another target, or not in a loaded scene (the router only hits those),
// or a button that takes no taps now.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "tests/common/FramePump.h"

namespace test_common {
namespace detail {

// Empty when a person could tap it; otherwise why not.
inline std::string Refusal(const engine::Component* widget, const engine::Camera* uiCamera,
                           engine::PointerRouter::TapCheck* check) {
  if (!widget) return "there is no widget to tap";
  const std::string name = "'" + widget->GetGameObject()->Name() + "'";
  if (!uiCamera) return "cannot tap " + name + ": the scene has no UI camera";
  if (engine::PointerRouter::GetCamera() != uiCamera)
    return "cannot tap " + name + ": the pointer router is not bound to the scene's UI camera";
  *check = engine::PointerRouter::CheckTap(*widget->GetGameObject(), *uiCamera);
  if (check->Ok()) {
    // Shown but greyed out: the tap would do nothing, which a test that
    // taps means to see done.
    auto* button = widget->GetGameObject()->GetComponent<engine::Button>();
    return !button || button->IsInteractable() ? std::string() : "cannot tap " + name + ": it takes no taps now";
  }
  using Fault = engine::PointerRouter::TapCheck::Fault;
  if (check->fault == Fault::Hidden || check->fault == Fault::NoRectangle) return "cannot tap " + name + ": " + check->why;
  return "cannot tap " + name + " at (" + std::to_string(static_cast<int>(check->point.x)) + ", " +
         std::to_string(static_cast<int>(check->point.y)) + "): " + check->why;
}

}  // namespace detail

// `widget`: the button (or any component on the object that takes the
// click); `uiCamera`: the UI camera the game's scene built.
inline ::testing::AssertionResult Tap(const engine::Component* widget, const engine::Camera* uiCamera,
                                      float dt = kFrameDt) {
  engine::PointerRouter::TapCheck check;
  if (std::string why = detail::Refusal(widget, uiCamera, &check); !why.empty())
    return ::testing::AssertionFailure() << why;
  // Down and up for the same frame: the router sees the tap in that frame.
  engine::Input::PointerDown(check.point);
  engine::Input::PointerUp(check.point);
  engine::Loop::Frame(dt);
  return ::testing::AssertionSuccess();
}

// A person's swipe: down at `from`, moved evenly to `to` over `frames`
// frames, held still there for `hold` frames (so the list does not coast
// on), then up.
inline void Swipe(engine::Vector2 from, engine::Vector2 to, int frames = 20, int hold = 40, float dt = kFrameDt) {
  engine::Input::PointerDown(from);
  engine::Loop::Frame(dt);
  for (int i = 1; i <= frames; ++i) {
    engine::Input::PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    engine::Loop::Frame(dt);
  }
  for (int i = 0; i < hold; ++i) engine::Loop::Frame(dt);
  engine::Input::PointerUp(to);
  engine::Loop::Frame(dt);
}

// Brings `widget` into view as a person does: a swipe on the scroll list
// that holds it, from the list's middle, by as far as the widget lies from
// that middle along the list's axes. Fails when no shown list holds it.
inline ::testing::AssertionResult SwipeIntoView(const engine::Component* widget, const engine::Camera* uiCamera,
                                                float dt = kFrameDt) {
  if (!widget || !uiCamera) return ::testing::AssertionFailure() << "no widget or no UI camera";
  const engine::ScrollRect* list = nullptr;
  for (const engine::Transform* t = widget->GetTransform()->Parent(); t && !list; t = t->Parent())
    list = t->GetGameObject()->GetComponent<engine::ScrollRect>();
  auto* listRect = list ? dynamic_cast<const engine::RectTransform*>(list->GetTransform()) : nullptr;
  auto* rect = dynamic_cast<const engine::RectTransform*>(widget->GetTransform());
  if (!listRect || !rect || !list->GetGameObject()->ActiveInHierarchy())
    return ::testing::AssertionFailure() << "'" << widget->GetGameObject()->Name() << "' is in no shown scroll list";
  // A finger stays on the screen: a far widget takes several swipes, each
  // at most a little less than half the list's size.
  for (int swipe = 0; swipe < 10; ++swipe) {
    const engine::Rect view = engine::PointerRouter::ScreenRect(*listRect, *uiCamera);
    const engine::Rect at = engine::PointerRouter::ScreenRect(*rect, *uiCamera);
    const engine::Vector2 middle(view.x + view.width * 0.5f, view.y + view.height * 0.5f);
    const engine::Vector2 centre(at.x + at.width * 0.5f, at.y + at.height * 0.5f);
    const engine::Vector2 by(
        list->horizontal ? engine::Mathf::Clamp(middle.x - centre.x, -view.width * 0.4f, view.width * 0.4f) : 0,
        list->vertical ? engine::Mathf::Clamp(middle.y - centre.y, -view.height * 0.4f, view.height * 0.4f) : 0);
    if (by.Magnitude() < 1) break;
    Swipe(middle, middle + by, 20, 40, dt);
  }
  return ::testing::AssertionSuccess();
}

// Whether `Tap` would tap the widget now (nothing is pressed).
inline bool Tappable(const engine::Component* widget, const engine::Camera* uiCamera) {
  engine::PointerRouter::TapCheck check;
  return detail::Refusal(widget, uiCamera, &check).empty();
}

}  // namespace test_common
