#pragma once
// The pointer-event router: once a frame, before the update pass, it turns
// the frame's single-pointer touch (engine/input) into UI notices for the
// object under the pointer, hit-tested through the UI camera:
//  - a press goes to the topmost target under the pointer, and from it up
//    its parents to the first object with a PointerDownHandler;
//  - the first movement of a held press that hit a DragHandler begins a
//    drag; every later movement drags; the release ends it;
//  - the release goes to the pressed object's PointerUpHandler, and is a
//    click (Button presses) when it is over the same click handler as the
//    press.
// A target is an object active in the hierarchy, with a rect transform
// whose rectangle holds the point, that has a pointer handler on itself or
// on a parent, under canvas groups that block raycasts. Among targets the
// one drawn last (later sibling, child over parent) is the topmost. Only
// points on the screen, inside the UI camera's part of it, hit anything. A
// press and release injected for the same frame make a tap in that frame.
// Without a UI camera nothing is routed.
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class PointerRouter {
 public:
  // The camera that shows the UI; routing starts with the first camera.
  static void SetCamera(Camera* uiCamera);
  static Camera* GetCamera();

  // A rectangle's screen bounds through a camera (pixels).
  static Rect ScreenRect(const RectTransform& rect, const Camera& camera);
  // The same through a camera's projection read once (for many rectangles).
  static Rect ScreenRect(const RectTransform& rect, const Camera::ScreenProjection& projection);
  // The part of the screen the UI camera shows (pixels): the screen cut to
  // the camera's rectangle. Empty without a camera.
  static Rect ViewRect();
  // The topmost target under a screen point; null without a camera and for
  // a point outside the view rectangle (a finger cannot press off the screen).
  static GameObject* Raycast(Vector2 screenPoint);
  // The object a release at the point would click: the first click handler
  // from the topmost target upwards; null when there is none.
  static GameObject* ClickTarget(Vector2 screenPoint);

  // Whether a person could tap `target` (a click handler's object) where
  // `camera` shows it, as a tap routed here would land: it is shown
  // (active, under no fully transparent canvas group), the centre of its
  // rectangle lies in the view, and a release there clicks `target` itself
  // (so it is in a loaded scene and nothing covers it).
  struct TapCheck {
    enum class Fault { None, NoRectangle, Hidden, OffScreen, Covered };
    Fault fault = Fault::None;
    Vector2 point;    // the centre of the rectangle
    Rect screenRect;  // pixels
    std::string why;  // empty, or e.g. "off the screen", "'Dialog' lies over it"
    bool Ok() const { return fault == Fault::None; }
  };
  static TapCheck CheckTap(const GameObject& target, const Camera& camera);

  // One frame's routing (the loop calls it; tests may too).
  static void Route();
  static void Reset();
};

}  // namespace engine
