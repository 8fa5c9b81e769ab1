#pragma once
// The flight line of an aimed throw: from the ball along a launch velocity
// under the game's gravity down to the floor, with a landing marker. It
// draws what it is given; its points are plain data a renderer reads.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

class BocceBall;
class GameArguments;

class TrajectoryPlot : public engine::Cloneable<TrajectoryPlot> {
 public:
  static constexpr float kStep = 1.0f / 30.0f;
  static constexpr int kMaxSteps = 150;

  struct TrajectoryArguments {
    engine::Vector3 velocity;
    BocceBall* ball = nullptr;
    engine::Transform* cameraTransform = nullptr;
    GameArguments* gameArguments = nullptr;  // may be empty
    bool isThrow = false;                    // the ball is of type Throw

    // The arena draws the landing on its floor with a projector.
    bool useProjector() const;
    // 0.1 without a match, else the arena's floor height plus 0.01.
    float GetFloorHeight(engine::Vector3 worldPos) const;
  };

  engine::Ref<engine::Image> landingImage;
  // The line's object; its LineRenderer draws the points.
  engine::Ref<engine::GameObject> lineRenderer;
  engine::Ref<engine::GameObject> projector;
  std::vector<engine::Vector3> positions;

  // As last shown.
  bool hasLanding = false;
  engine::Vector3 landingPoint;

  void Show(const TrajectoryArguments& args);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(landingImage);
    map.Remap(lineRenderer);
    map.Remap(projector);
  }
};
