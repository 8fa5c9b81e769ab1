#pragma once
// One physics world with its entities and its two system groups:
// - the fixed-step group, run by Step() once per fixed step of 1/60 s:
//     BuildPhysicsWorld, StepPhysicsWorld, ExportPhysicsWorld,
//     EndFramePhysicsSystem, with the game's systems ordered among them,
//     then its command buffer is played back;
// - the simulation group, run by Update(dt) once per frame (timed removal
//   and other per-frame systems), then its command buffer is played back.
// A world may stand at an origin away from the scene's: bodies then live in
// the world's own coordinates (a match placed far out simulates as one at
// the scene's origin, bit for bit), and positions cross with
// ToScene/FromScene.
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

  // Where the world's origin stands in the scene (zero unless set).
  void SetOrigin(Vec3 origin);
  Vec3 Origin() const { return origin_; }
  bool HasOrigin() const { return hasOrigin_; }
  // A world position as the scene sees it, and back; unchanged at the
  // scene's origin.
  Vec3 ToScene(Vec3 p) const { return hasOrigin_ ? p + origin_ : p; }
  Vec3 FromScene(Vec3 p) const { return hasOrigin_ ? p - origin_ : p; }

  // The world's number, unique in the process (never reused).
  uint64_t Id() const { return id_; }
  // The live world with that number, or null once it is destroyed.
  static World* Find(uint64_t id);
  // How many worlds have been destroyed in the process so far.
  static uint64_t DestroyedCount();

 private:
  EntityManager entities_;
  PhysicsWorld physics_;
  SystemGroup fixedStep_;
  SystemGroup simulation_;
  uint64_t stepCount_ = 0;
  Vec3 origin_;
  bool hasOrigin_ = false;
  uint64_t id_ = 0;
};

// A world as an object of the scene holds it: such an object may outlive
// its world (the frame loop empties after the world is gone), so the
// reference answers null once the world is destroyed.
//
// Objects ask for their world many times a frame: once found live, the
// reference answers without a search until some world is destroyed.
class WorldRef {
 public:
  WorldRef() = default;
  WorldRef(World* world) : world_(world), id_(world ? world->Id() : 0) {}  // NOLINT(google-explicit-constructor)
  // Ids are never reused, so the id alone answers (the pointer may dangle).
  World* Get() const {
    if (id_ == 0) return nullptr;
    const uint64_t destroyed = World::DestroyedCount();
    if (destroyed == foundAt_) return world_;
    World* live = World::Find(id_);
    if (live) foundAt_ = destroyed;
    return live;
  }
  World* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // The world it was made from, live or not (for comparisons only).
  const World* Raw() const { return world_; }

 private:
  World* world_ = nullptr;
  uint64_t id_ = 0;
  // The destroyed-world count when the world was last found live; none yet.
  mutable uint64_t foundAt_ = ~uint64_t{0};
};

}  // namespace engine::physics
