/*
 * Turns screen points into world rays and viewport fractions, and measures how much height the
 * camera sees at a depth. A ray from ScreenPointToRay can go straight into RaycastHorizontalPlane.
 * Nothing is stored between calls.
 */
#include "src/match/ViewMath.h"

#include <cmath>

using engine::Vector3;

namespace ViewMath {

Ray ScreenPointToRay(const engine::Camera& camera, Vector3 screenPoint) {
  const float near = camera.nearClipPlane;
  const Vector3 a = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, near});
  const Vector3 b = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, near + 1});
  Vector3 d = b - a;
  const float len = d.Magnitude();
  // If both depths give the same point there is no direction to normalise, so the camera's forward
  // axis is used and a division by zero is avoided.
  d = len > 0 ? d / len : camera.GetTransform()->Forward();
  return {a, d};
}

bool RaycastHorizontalPlane(const Ray& ray, Vector3 planePoint, Vector3& hit) {
  const float denom = ray.direction.y;
  // On both false returns hit is left untouched.
  if (std::fabs(denom) < 1e-7f) return false;
  const float t = (planePoint.y - ray.origin.y) / denom;
  if (t <= 0) return false;
  hit = ray.origin + ray.direction * t;
  // Rounding in the line above could leave y slightly off the plane.
  hit.y = planePoint.y;
  return true;
}

Vector3 ScreenToViewportPoint(const engine::Camera& camera, Vector3 p) {
  const engine::Rect r = camera.PixelRect();
  return {(p.x - r.x) / static_cast<float>(camera.PixelWidth()), (p.y - r.y) / static_cast<float>(camera.PixelHeight()),
          p.z};
}

Vector3 ViewportToScreenPoint(const engine::Camera& camera, Vector3 p) {
  const engine::Rect r = camera.PixelRect();
  return {r.x + p.x * static_cast<float>(camera.PixelWidth()), r.y + p.y * static_cast<float>(camera.PixelHeight()),
          p.z};
}

Vector3 WorldToViewportPoint(const engine::Camera& camera, Vector3 world) {
  return ScreenToViewportPoint(camera, camera.WorldToScreenPoint(world));
}

float FrustrumHeightAtPoint(const engine::Camera& camera, Vector3 point) {
  if (camera.orthographic) return 2 * camera.orthographicSize;
  const engine::Transform* t = camera.GetTransform();
  const float d = std::fabs(Vector3::Dot(point - t->Position(), t->Forward()));
  // A field of view of 60 degrees and a depth of 10 give 2 * 10 * tan(30 degrees), about 11.55.
  return 2 * d * std::tan(camera.fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
}

}  // namespace ViewMath
