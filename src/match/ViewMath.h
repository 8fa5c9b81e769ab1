#pragma once
// Camera conversions the aiming and the fly-in use: rays through screen
// points, a horizontal-plane hit, viewport points and the height of a
// perspective view at a point. Screen points are pixels from the bottom
// left; viewport points are the same as fractions of the screen.
#include "engine/core/Camera.h"
#include "engine/core/Math.h"

namespace ViewMath {

struct Ray {
  engine::Vector3 origin;
  engine::Vector3 direction;  // unit length
};

// The camera's ray through a screen point, starting on its near plane.
Ray ScreenPointToRay(const engine::Camera& camera, engine::Vector3 screenPoint);
// Where the ray meets the horizontal plane (normal up) through `planePoint`
// in front of the ray's origin; false when it runs parallel or away.
bool RaycastHorizontalPlane(const Ray& ray, engine::Vector3 planePoint, engine::Vector3& hit);

engine::Vector3 ScreenToViewportPoint(const engine::Camera& camera, engine::Vector3 screenPoint);
engine::Vector3 ViewportToScreenPoint(const engine::Camera& camera, engine::Vector3 viewportPoint);
engine::Vector3 WorldToViewportPoint(const engine::Camera& camera, engine::Vector3 world);

// 2 d tan(fov / 2) with d the depth of the point along the camera's forward
// axis; twice the orthographic size for an orthographic camera.
float FrustrumHeightAtPoint(const engine::Camera& camera, engine::Vector3 point);

}  // namespace ViewMath
