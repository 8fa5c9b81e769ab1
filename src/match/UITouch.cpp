#include "src/match/UITouch.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace UITouch {

engine::Rect ScreenRect(const engine::RectTransform& rect, const engine::Camera& uiCamera) {
  const engine::Rect local = rect.GetRect();
  const engine::Vector3 corners[4] = {{local.XMin(), local.YMin(), 0},
                                      {local.XMax(), local.YMin(), 0},
                                      {local.XMin(), local.YMax(), 0},
                                      {local.XMax(), local.YMax(), 0}};
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  for (int i = 0; i < 4; ++i) {
    const engine::Vector3 s = uiCamera.WorldToScreenPoint(rect.TransformPoint(corners[i]));
    xmin = i == 0 ? s.x : std::min(xmin, s.x);
    xmax = i == 0 ? s.x : std::max(xmax, s.x);
    ymin = i == 0 ? s.y : std::min(ymin, s.y);
    ymax = i == 0 ? s.y : std::max(ymax, s.y);
  }
  return engine::Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

bool Contains(const engine::RectTransform& rect, const engine::Camera& uiCamera, engine::Vector2 screenPoint) {
  const engine::Rect r = ScreenRect(rect, uiCamera);
  return screenPoint.x >= r.XMin() && screenPoint.x <= r.XMax() && screenPoint.y >= r.YMin() &&
         screenPoint.y <= r.YMax();
}

namespace {
bool Over(const engine::RectTransform* rect, const engine::Camera* uiCamera) {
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
