#pragma once
// A dotted flight path of pooled dots, fading and shrinking towards its
// start, each dot with a marker turned to the camera and a shadow marker
// on the floor plane of the component.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "src/foundation/Pools.h"

class DotTemplate : public engine::Cloneable<DotTemplate> {
 public:
  engine::Ref<engine::Transform> mainMarker;
  engine::Ref<engine::Transform> floorMarker;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(mainMarker);
    map.Remap(floorMarker);
  }
};

class DotsTrajectory : public engine::Cloneable<DotsTrajectory> {
 public:
  ComponentPool dotsPool;
  float smallScale = 0.5f;

  // One dot per position, the last one full size and opaque.
  void Show(const std::vector<engine::Vector3>& positions, const engine::Transform* cameraTransform);

  void RemapReferences(const engine::CloneMap& map) override { dotsPool.RemapReferences(map); }
};
