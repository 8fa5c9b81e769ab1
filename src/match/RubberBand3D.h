#pragma once
// The pull band from the ball to the pulled-back UI ball. It draws what it
// is given; its state is plain data a renderer reads.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

class RubberBand3D : public engine::Cloneable<RubberBand3D> {
 public:
  engine::Ref<engine::Image> rubberBand;
  float minWidth = 30;
  float maxWidth = 50;

  // As last shown.
  float width = 0;
  engine::Vector3 ballPosition;
  engine::Vector3 endPosition;

  // Activates; width lerp(minWidth, maxWidth, 1 - intensity): the band
  // thins as the pull grows.
  void Show(float intensity, engine::Vector3 ballPosition, engine::Vector3 endPosition);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(rubberBand); }
};
