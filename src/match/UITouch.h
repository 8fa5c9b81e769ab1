#pragma once
// Taps on UI rectangles for the widgets that still read the pointer
// themselves rather than take the pointer router's notices: whether the
// pointer went down (or up) over a rectangle in this frame, as seen by the
// UI camera.
#include "engine/core/Camera.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace UITouch {

// The rectangle's screen-space bounds through the camera (pixels).
engine::Rect ScreenRect(const engine::RectTransform& rect, const engine::Camera& uiCamera);
// The screen point lies inside the rectangle as the camera shows it.
bool Contains(const engine::RectTransform& rect, const engine::Camera& uiCamera, engine::Vector2 screenPoint);
// The pointer went down this frame over the rectangle, which is active in
// the hierarchy. False without a camera.
bool WentDownInside(const engine::RectTransform* rect, const engine::Camera* uiCamera);
// The same for the pointer going up.
bool WentUpInside(const engine::RectTransform* rect, const engine::Camera* uiCamera);

}  // namespace UITouch
