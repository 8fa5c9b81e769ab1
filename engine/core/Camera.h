#pragma once
// A camera component: it looks along its transform's forward (+z) with its
// up (+y). Screen coordinates are pixels from the bottom-left corner of the
// screen; the z of a screen point is the depth in front of the camera in
// world units.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// The size of the screen in pixels (set by the shell; tests set their own).
class Screen {
 public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);
  static void Reset();  // 1280 x 720
};

class Camera : public Cloneable<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  bool isMain = false;            // the camera of the 3D world
  // The part of the screen the camera draws into, in fractions of the
  // screen from its bottom left (a split screen gives each camera a half).
  Rect rect{0, 0, 1, 1};

  // The first live main camera on an active object, or null.
  static Camera* main();

  float Aspect() const;
  // The viewport's size in pixels.
  int PixelWidth() const;
  int PixelHeight() const;
  // The viewport in screen pixels.
  Rect PixelRect() const;

  // Screen points lie inside the viewport.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The camera's pose and viewport as they are now, read once, for
  // converting many points: each gives exactly WorldToScreenPoint's answer
  // while neither the camera, its transform nor the screen changes.
  struct ScreenProjection {
    Quaternion toCamera;  // the inverse of the camera's world rotation
    Vector3 position;
    bool orthographic = false;
    float halfHeight = 0;       // orthographic: half the view's height
    float tanHalfFov = 0;       // perspective: half the view's height at depth 1
    int pixelWidth = 1, pixelHeight = 1;
    float aspect = 1;
    Rect pixelRect;
    Vector3 WorldToScreenPoint(Vector3 world) const;
  };
  ScreenProjection Projection() const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // World into the camera's own axes (x right, y up, z forward).
  Vector3 WorldToCameraSpace(Vector3 world) const;
  Vector3 CameraSpaceToWorld(Vector3 local) const;
};

}  // namespace engine
