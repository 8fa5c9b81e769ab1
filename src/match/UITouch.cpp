/*
 * Tests this frame's pointer press or release against a UI rectangle's screen bounds. Both event
 * checks share one hit test, which ends in Contains. No state is kept between calls.
 */
#include "src/match/UITouch.h"

#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"

namespace UITouch {

engine::Rect ScreenRect(const engine::RectTransform& rect, const engine::Camera& uiCamera) {
  return engine::PointerRouter::ScreenRect(rect, uiCamera);
}

bool Contains(const engine::RectTransform& rect, const engine::Camera& uiCamera, engine::Vector2 screenPoint) {
  const engine::Rect r = ScreenRect(rect, uiCamera);
  // The edges count as inside, so two touching rectangles both contain a point on their shared
  // border.
  return screenPoint.x >= r.XMin() && screenPoint.x <= r.XMax() && screenPoint.y >= r.YMin() &&
         screenPoint.y <= r.YMax();
}

namespace {
bool Over(const engine::RectTransform* rect, const engine::Camera* uiCamera) {
  // Both pointers are tested before they are dereferenced, so a null one gives false.
  return rect && uiCamera && rect->GetGameObject()->ActiveInHierarchy() &&
         Contains(*rect, *uiCamera, engine::Input::PointerPosition());
}
}  // namespace

bool WentDownInside(const engine::RectTransform* rect, const engine::Camera* uiCamera) {
  return engine::Input::PointerWentDown() && Over(rect, uiCamera);
}

bool WentUpInside(const engine::RectTransform* rect, const engine::Camera* uiCamera) {
  return engine::Input::PointerWentUp() && Over(rect, uiCamera);
}

}  // namespace UITouch
