#pragma once
// The rigid-body world over the entities: builds library bodies from the
// physics components, steps exactly one fixed step at a time, reports the
// step's collision and trigger events, and writes poses and velocities back.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/Components.h"
#include "engine/physics/EntityManager.h"

namespace engine::physics {

inline constexpr uint32_t kEmptyColliderKey = 0xFFFFFFFFu;

// One contact point of a collision event.
struct ContactPoint {
  Vec3 position;      // on the surface of one body, within `distance` of the other
  float distance;     // negative when the bodies overlap
  float impulse;      // what the solver applied at this point in the step
  float friction;     // the pair's combined material values
  float restitution;
};

// Two bodies that touched, or were pushed apart, in the last step. A is the
// static body when exactly one of the two is static, otherwise the one with
// the lower entity index; the normal points from A towards B.
struct CollisionEvent {
  Entity entityA, entityB;
  int32_t bodyIndexA = -1, bodyIndexB = -1;  // places in the world's body array this step
  uint32_t colliderKeyA = kEmptyColliderKey, colliderKeyB = kEmptyColliderKey;  // triangle of a mesh or terrain
  Vec3 normal;
  int32_t numberOfContactPoints = 0;
  float estimatedImpulse = 0;  // sum over the points
  Vec3 averageContactPointPosition;
  int32_t firstContactPoint = 0;  // into PhysicsWorld::ContactPoints
};

// A trigger and a body overlapping in the last step (same A/B rule).
struct TriggerEvent {
  Entity entityA, entityB;
  int32_t bodyIndexA = -1, bodyIndexB = -1;
  uint32_t colliderKeyA = kEmptyColliderKey, colliderKeyB = kEmptyColliderKey;
};

struct RaycastHit {
  Entity entity;
  Vec3 position;
  Vec3 normal;
  float fraction = 0;  // along the ray, 0 at its start
};

struct WorldSettings {
  Vec3 gravity{0, -9.81f, 0};
  // Off: bodies never fall asleep; the game decides when things rest.
  bool allowSleeping = false;
  float sleepLinearThreshold = 0.01f;
  float sleepAngularThreshold = 0.05f;
  int solverIterations = 10;
  // On: a step whose world has settled is not handed to the library (see
  // PhysicsWorld::StepSimulation); off, every step is.
  bool skipSettledSteps = false;
};

class PhysicsWorld {
 public:
  static constexpr float kFixedDeltaTime = 1.0f / 60.0f;

  struct Stats {
    uint64_t steps = 0;
    uint64_t internalTicks = 0;       // library sub-steps; one per step
    uint64_t materialCallbacks = 0;   // contact points given the combined material
    uint64_t predictivePoints = 0;    // fast-body contacts made ahead of impact
    uint64_t approachRestores = 0;    // fast bodies given their approach speed back
    uint64_t skippedSteps = 0;        // settled steps not handed to the library (counted in steps)
    uint64_t cycleSteps = 0;          // of those, steps of a world repeating a cycle of two or more steps
    uint64_t fullBuilds = 0;          // builds that visited every entity index (the structure had changed)
    double librarySeconds = 0;        // wall time inside the library's step
  };

  explicit PhysicsWorld(EntityManager& entities, WorldSettings settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Brings the library's bodies in line with the entities: creates bodies for
  // new colliders, removes those of destroyed or disabled entities, and
  // pushes poses, velocities, masses and damping the game changed.
  void BuildFromEntities();
  // Drops the library's whole world (bodies, broadphase tree, pair cache,
  // contact manifolds, solver seed) and starts an empty one; the next
  // BuildFromEntities makes every body again in entity creation order
  // (EntityManager::CreationSerial, not index order). Two devices
  // that restore the same resting snapshot and then reset simulate the next
  // throw identically, whatever each simulated before.
  void ResetLibraryState();
  // One fixed step of kFixedDeltaTime; then the step's events are ready.
  // With skipSettledSteps, a settled world's step is not run by the library:
  // every dynamic body starts it at rest (zero velocity) in the same state
  // as the last step, nothing was added, removed or changed since, and the
  // last library steps from that same start, one after another, left the
  // whole library state (bodies, contact points and their impulses, pairs,
  // broadphase counters) as a repeating cycle: each exactly as the step
  // before it, or (the solver's warm start settling into a cycle of a few
  // steps) the same but for the bodies' velocities and the points'
  // impulses, which came back to those of the step two to four before. So
  // the step would only repeat one already run. A one-step cycle keeps the
  // last step's events and exports nothing; a longer one puts back the
  // velocities and impulses of the step it repeats, and the events and the
  // export follow from them as after a real step. What the library advances
  // in every step whatever happens (the broadphase's incremental tree
  // passes and counters, the contact points' ages) is advanced as the step
  // would have, so the next real step starts from the very state it would
  // have had.
  void StepSimulation();
  // Writes the stepped poses and velocities of dynamic bodies back (not
  // after a skipped step of a one-step cycle: nothing moved).
  void ExportToEntities();

  std::span<const CollisionEvent> CollisionEvents() const { return collisionEvents_; }
  std::span<const TriggerEvent> TriggerEvents() const { return triggerEvents_; }
  std::span<const ContactPoint> ContactPoints(const CollisionEvent& event) const;

  std::optional<RaycastHit> CastRay(Vec3 from, Vec3 to, CollisionFilter filter = {}) const;

  Vec3 Gravity() const { return settings_.gravity; }
  const WorldSettings& Settings() const { return settings_; }
  bool HasBody(Entity e) const;
  int32_t BodyCount() const;
  const Stats& GetStats() const { return stats_; }

  struct Impl;

 private:
  void CollectEvents();

  EntityManager& entities_;
  WorldSettings settings_;
  Stats stats_;
  std::unique_ptr<Impl> impl_;
  bool orderByCreation_ = false;
  std::vector<CollisionEvent> collisionEvents_;
  std::vector<TriggerEvent> triggerEvents_;
  std::vector<ContactPoint> contactPoints_;
};

}  // namespace engine::physics
