#pragma once
// The game's systems of the physics world, in the order of every fixed
// step: the engine builds and steps the world; CollisionTestSystem copies
// the step's contacts and overlaps of recording entities into their
// buffers; the world is exported to the entities; SlowDownSystem applies
// the game's contact friction; GlueSystem pins slow touching bodies; the
// end-of-frame system closes the step. DestroySystem removes timed
// entities once per frame in the simulation group.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/World.h"
#include "src/physics/PhysicsComponents.h"

// The gravity both the launch speed and the contact friction read; the
// physics world steps with the same vector (GamePhysicsWorldSettings).
namespace PhysicsSettings {
engine::Vector3 Gravity();
void SetGravity(engine::Vector3 gravity);
float GravityMagnitude();
// Whether new worlds leave settled steps out (on unless a benchmark times
// the library stepping every one of a match's steps).
bool SkipSettledSteps();
void SetSkipSettledSteps(bool skip);
}  // namespace PhysicsSettings

// World settings with the game's gravity.
engine::physics::WorldSettings GamePhysicsWorldSettings();
// Registers the four game systems in their groups and order.
void AddGamePhysicsSystems(engine::physics::World& world);

class CollisionTestSystem : public engine::physics::System {
 public:
  static constexpr const char* kName = "CollisionTestSystem";
  CollisionTestSystem() : System(kName) {}
  void OnUpdate(engine::physics::World& world, float deltaTime) override;

  // The step's recorded events in CompareTo order (reused lists).
  std::vector<StateCollisionEvent> currentFrameCollisionEvents;
  std::vector<TriggerCollisionEvent> currentFrameTriggerCollisionEvents;

 private:
  bool IsRecording(Entity e) const;
  std::vector<int32_t> recordVersions_;  // the recording set: version per entity index, 0 for none
};

class SlowDownSystem : public engine::physics::System {
 public:
  static constexpr const char* kName = "SlowDownSystem";
  static constexpr float kRadius = 0.1f;  // the contact arm
  SlowDownSystem() : System(kName) {}
  void OnUpdate(engine::physics::World& world, float deltaTime) override;

  // One body's contact friction for a step: `minInpulse` is the speed
  // budget per unit friction (step time x gravity), `normal` the first
  // contact's normal, `modifiers` the surface's combined ChangeFriction.
  // Never returns a velocity that is not finite.
  static engine::physics::PhysicsVelocity Apply(const engine::physics::PhysicsVelocity& velocity,
                                                engine::Vector3 normal, const RecordCollisionEvent& record,
                                                const ChangeFriction& modifiers, float minInpulse);
};

class GlueSystem : public engine::physics::System {
 public:
  static constexpr const char* kName = "GlueSystem";
  GlueSystem() : System(kName) {}
  void OnUpdate(engine::physics::World& world, float deltaTime) override;
};

class DestroySystem : public engine::physics::System {
 public:
  static constexpr const char* kName = "DestroySystem";
  DestroySystem() : System(kName) {}
  void OnUpdate(engine::physics::World& world, float deltaTime) override;
};
