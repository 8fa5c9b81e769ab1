#pragma once
// The line the match world draws through points (textured, its texture
// offset scrolling), as plain data a renderer draws and tests read. Floor
// decals are the physics layer's Projector (src/physics/RenderState.h).
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class LineRenderer : public engine::Cloneable<LineRenderer> {
 public:
  // Points in world space, drawn in order.
  std::vector<engine::Vector3> positions;
  float width = 0.05f;
  engine::Color color = engine::Color::White();
  // The x and y offset of the line material's main texture.
  engine::Vector2 mainTextureOffset;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Keeps the first points when shrinking; new points are at the origin.
  void SetPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
  void SetPositions(std::vector<engine::Vector3> points) { positions = std::move(points); }
  // Ignored outside [0, positionCount).
  void SetPosition(int index, engine::Vector3 p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
  }
  engine::Vector3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : engine::Vector3();
  }
};
