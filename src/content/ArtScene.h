#pragma once
// An arena: the component on the root of an arena scene. The match's view
// of the ground it is played on: the floor height under any point, the
// sideways range the thrower may slide the ball in, the bounds the target
// ball (the palina) must rest within and the line beyond which it is
// destroyed, the arena's props, the template of ball shadows, the surface
// effects, and the lighting the arena pushes to the shaders.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scenefile/Terrain.h"

// The kind of surface or contact event. Its values belong to the ball
// physics (src/physics/PhysicsComponents.h defines them); the arena only
// stores and compares them.
enum class CollisionMarkerArea : int32_t;

class ArtSceneFX;

// The base of an arena's loose props (the ball physics' BocceProp): the
// arena collects them below its root and sets each up once after loading.
class ArtSceneProp : public engine::Component {
 public:
  virtual void Init() {}

 protected:
  ArtSceneProp() = default;
  ArtSceneProp(const ArtSceneProp& other) = default;
};

// What a contact hands the arena's effects.
struct CollisionArguments {
  CollisionMarkerArea marker{};
  engine::Vector3 worldPosition;
  float impulse = 0;
};

class ArtScene : public engine::Cloneable<ArtScene> {
 public:
  struct FloatRange {
    float min = 0;
    float max = 0;
    static FloatRange MinMax(float a, float b) { return a <= b ? FloatRange{a, b} : FloatRange{b, a}; }
    float Clamp(float value) const { return value < min ? min : (value > max ? max : value); }
    bool Contains(float value) const { return value >= min && value <= max; }
    // Uniform in [min, max] from the engine's random generator.
    float Random() const;
  };

  // The target ball's resting zone and destroy line, from markers.
  class PalinaBounds {
   public:
    engine::Ref<engine::Transform> start, end;  // their world z bound the zone along the lane
    engine::Ref<engine::Transform> palinaDestroy;  // its world z is the destroy line
    engine::Ref<engine::Transform> left, right;    // their world x bound the zone sideways
    engine::Color normalColor = engine::Color::White();
    engine::Color inColor = engine::Color::Green();
    engine::Color outColor = engine::Color::Red();

    bool isSet() const { return start && end; }
    // With one side marker the zone is symmetric about the arena's centre
    // line, the world x `centreX` (the x of the arena's placement).
    FloatRange xRange(float centreX = 0) const;
    float maxZ() const;
    // Inclusive at every bound; true while the zone is not set.
    bool IsPositionInBounds(engine::Vector3 position, float centreX = 0) const;
    bool IsOutOfBounds(engine::Vector3 position, float centreX = 0) const {
      return !IsPositionInBounds(position, centreX);
    }
    // Strictly beyond the destroy line; false without one.
    bool IsInPalinaDestroyArea(engine::Vector3 position) const;
    void SetColorBasedOnBounds(engine::Vector3 position, float centreX = 0);
    void SetNormalColor();
    void SetInColor();
    void SetOutColor();
    // The marker's own material colour (nothing without a mesh renderer).
    static void SetColor(engine::Transform* marker, engine::Color color);
  };

  engine::Ref<ArtSceneFX> fx;
  engine::Ref<engine::Transform> floorTransform;
  float velocityMult = 1;
  engine::Ref<engine::Transform> shadowTransform;
  engine::Ref<engine::Transform> rootTransform;
  engine::Ref<engine::Transform> physicsTransform;
  std::vector<engine::Ref<engine::Transform>> nonGameTransforms;
  bool useProjectorOnFloor = false;
  engine::Ref<engine::Terrain> terrain;
  float moveBallMaxX = 0.5f;
  engine::Ref<engine::Transform> leftEdge, rightEdge;
  std::vector<engine::Ref<ArtSceneProp>> props;
  PalinaBounds palinaBounds;

  // Set-up after loading: prepares the arena, collects and sets up its
  // props, and hides everything.
  void Init();
  void InitBeforeShow();
  void ClearBeforeGame();
  void Show();
  void Hide();

  // The terrain's height under the point plus the offset; without a
  // terrain the floor object's height plus the offset; else the offset.
  float GetFloorHeight(engine::Vector3 worldPosition, float offset) const;
  engine::Vector3 GetPositionOnFloor(engine::Vector3 worldPosition, float offset) const;
  // The slide range in world x: between the two edge markers; with one,
  // minus to plus its |x|; with none, minus to plus moveBallMaxX.
  FloatRange MoveBallRange() const;
  engine::Transform* PhysicsTransform() const;
  engine::Transform* RootTransform() const { return rootTransform.Get(); }

  // A new top-level clone of the shadow template; null without one.
  engine::GameObject* CreateBallShadowObject() const;
  // The same, as its shadow component (the ball physics' BallShadow).
  template <class Shadow>
  Shadow* CreateBallShadow() const {
    engine::GameObject* clone = CreateBallShadowObject();
    return clone ? clone->GetComponent<Shadow>() : nullptr;
  }
  void ReactToCollision(const CollisionArguments& args);

  void RemapReferences(const engine::CloneMap& map) override;
};
