#pragma once
// One physics world with its entities and its two system groups:
// - the fixed-step group, run by Step() once per fixed step of 1/60 s:
//     BuildPhysicsWorld, StepPhysicsWorld, ExportPhysicsWorld,
//     EndFramePhysicsSystem, with the game's systems ordered among them,
//     then its command buffer is played back;
// - the simulation group, run by Update(dt) once per frame (timed removal
//   and other per-frame systems), then its command buffer is played back.
#include <cstdint>

#include "engine/physics/CommandBuffer.h"
#include "engine/physics/Components.h"
#include "engine/physics/EntityManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SystemGroup.h"

namespace engine::physics {

namespace SystemNames {
inline constexpr const char* kBuildPhysicsWorld = "BuildPhysicsWorld";
inline constexpr const char* kStepPhysicsWorld = "StepPhysicsWorld";
inline constexpr const char* kExportPhysicsWorld = "ExportPhysicsWorld";
inline constexpr const char* kEndFramePhysicsSystem = "EndFramePhysicsSystem";
}  // namespace SystemNames

class World {
 public:
  explicit World(WorldSettings settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  EntityManager& Entities() { return entities_; }
  PhysicsWorld& Physics() { return physics_; }
  const PhysicsWorld& Physics() const { return physics_; }
  SystemGroup& FixedStepGroup() { return fixedStep_; }
  SystemGroup& SimulationGroup() { return simulation_; }
  // Played back at the end of the fixed step / of the frame's simulation group.
  EntityCommandBuffer& EndFixedStepCommandBuffer() { return fixedStep_.CommandBuffer(); }
  EntityCommandBuffer& EndSimulationCommandBuffer() { return simulation_.CommandBuffer(); }

  // One fixed step of PhysicsWorld::kFixedDeltaTime.
  void Step();
  // The per-frame simulation group with the frame's delta time.
  void Update(float deltaTime);

  uint64_t StepCount() const { return stepCount_; }
  Vec3 Gravity() const { return physics_.Gravity(); }

 private:
  EntityManager entities_;
  PhysicsWorld physics_;
  SystemGroup fixedStep_;
  SystemGroup simulation_;
  uint64_t stepCount_ = 0;
};

}  // namespace engine::physics
