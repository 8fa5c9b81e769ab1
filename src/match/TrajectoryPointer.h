#pragma once
// The aim pointer at the ball, turned by the aim angle, sized by the ball's
// aim length and coloured by the player. It draws what it is given; its
// state is plain data a renderer reads.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

class TrajectoryPointer : public engine::Cloneable<TrajectoryPointer> {
 public:
  engine::Ref<engine::Image> image;
  float minSize = 0;
  float maxSize = 1;

  // As last shown.
  float angle = 0;
  float size = 0;
  engine::Color color = engine::Color::White();

  // Activates, moves to the ball and turns `angle` degrees about its own
  // forward axis (the human passes minus the aim angle).
  void Show(engine::Vector3 ballPosition, float angle);
  // Height minSize + (maxSize - minSize) n, not clamped.
  void SetSize(float n);
  // The same with n clamped to 0..1.
  float GetSize(float n) const;
  void SetColor(engine::Color c);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(image); }
};
