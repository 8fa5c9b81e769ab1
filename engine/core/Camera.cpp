/*
 * Converts points between world space and screen pixels for a viewport given as fractions of the
 * screen. A world point is turned into camera axes, divided by the view's half extents to give
 * -1..1 inside the view, and scaled to pixels; the way back undoes these steps in reverse. Both
 * directions use the same rounded pixel sizes, and all cameras share one screen size.
 */
#include "engine/core/Camera.h"

#include <cmath>

namespace engine {
namespace {
struct ScreenSize {
  int width = 1280;
  int height = 720;
};
ScreenSize& SS() {
  static ScreenSize s;
  return s;
}
}  // namespace

int Screen::Width() { return SS().width; }
int Screen::Height() { return SS().height; }
void Screen::SetSize(int width, int height) {
  SS().width = width > 0 ? width : 1;
  SS().height = height > 0 ? height : 1;
}
void Screen::Reset() { SS() = ScreenSize{}; }

Rect Camera::PixelRect() const {
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::PixelWidth() const {
  const int w = static_cast<int>(std::lround(rect.width * static_cast<float>(Screen::Width())));
  // At least one pixel, so Aspect and the conversions never divide by zero. Halves round away from
  // zero: half of a 1281-pixel screen gives 641 here, while PixelRect keeps 640.5.
  return w > 0 ? w : 1;
}

int Camera::PixelHeight() const {
  const int h = static_cast<int>(std::lround(rect.height * static_cast<float>(Screen::Height())));
  return h > 0 ? h : 1;
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Vector3 Camera::WorldToCameraSpace(Vector3 world) const {
  const Transform* t = GetTransform();
  // Only rotation and position are used, so the object's scale does not affect the view.
  return Quaternion::Inverse(t->Rotation()) * (world - t->Position());
}

Vector3 Camera::CameraSpaceToWorld(Vector3 local) const {
  const Transform* t = GetTransform();
  return t->Position() + t->Rotation() * local;
}

namespace {
// The viewport's pixel size, rounded once for the whole conversion.
struct PixelSize {
  int width, height;
  float Aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
};
}  // namespace

Camera::ScreenProjection Camera::Projection() const {
  const Transform* t = GetTransform();
  ScreenProjection p;
  p.toCamera = Quaternion::Inverse(t->Rotation());
  p.position = t->Position();
  p.orthographic = orthographic;
  p.halfHeight = orthographicSize;
  p.tanHalfFov = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const PixelSize pixels{PixelWidth(), PixelHeight()};
  p.pixelWidth = pixels.width;
  p.pixelHeight = pixels.height;
  p.aspect = pixels.Aspect();
  p.pixelRect = PixelRect();
  return p;
}

Vector3 Camera::ScreenProjection::WorldToScreenPoint(Vector3 world) const {
  const Vector3 c = toCamera * (world - position);
  const float halfH = orthographic ? halfHeight : c.z * tanHalfFov;
  const float halfW = halfH * aspect;
  // In perspective the half extents are zero at depth 0; the point then lands on the viewport's
  // centre instead of being divided by zero.
  const float nx = halfW != 0 ? c.x / halfW : 0.0f;
  const float ny = halfH != 0 ? c.y / halfH : 0.0f;
  const Rect& r = pixelRect;
  // With an orthographic size of 5 on the full 1280 x 720 screen, a camera-space y of 2.5 gives ny
  // = 0.5 and a pixel y of 1.5 * 0.5 * 720 = 540.
  return {r.x + (nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
          r.y + (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight), c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return Projection().WorldToScreenPoint(world); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Rect r = PixelRect();
  const PixelSize pixels{PixelWidth(), PixelHeight()};
  const float nx = (screen.x - r.x) / pixels.width * 2.0f - 1.0f;
  const float ny = (screen.y - r.y) / pixels.height * 2.0f - 1.0f;
  // In perspective a depth of 0 gives the camera's own position, whatever x and y are.
  const float halfH = orthographic ? orthographicSize : screen.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float halfW = halfH * pixels.Aspect();
  return CameraSpaceToWorld({nx * halfW, ny * halfH, screen.z});
}

}  // namespace engine

namespace engine {

Camera* Camera::main() {
  for (Camera* camera : FindObjectsOfType<Camera>())
    if (camera->isMain && camera->IsActiveAndEnabled()) return camera;
  return nullptr;
}

}  // namespace engine
