/*
 * Records contacts, applies contact friction and pins slow bodies in the fixed step, and removes
 * timed entities in the simulation group. CollisionTestSystem copies the step's events into
 * buffers on the recording entities, in sorted order, and SlowDownSystem and GlueSystem read those
 * buffers later in the same step, so the update order set in AddGamePhysicsSystems must hold.
 * Friction changes the velocity first, and glue then judges the slowed velocity. The gravity kept
 * here feeds both the world settings and the friction budget.
 */
#include "src/physics/PhysicsSystems.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

using engine::physics::DynamicBuffer;
using engine::physics::EntityManager;
using engine::physics::PhysicsVelocity;
using engine::physics::Rotation;
using engine::physics::Translation;
using engine::physics::Vec3;
using engine::physics::World;

namespace {

engine::Vector3 gGravity{0, -9.81f, 0};
bool gSkipSettledSteps = true;

float Len(Vec3 v) { return std::sqrt(Vec3::Dot(v, v)); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// max(0, x), where a result that is not a number counts as 0.
float NonNegative(float x) { return x > 0 ? x : 0; }

// A step has a handful of events: sorted in place, stably, without the
// scratch buffer a general stable sort takes every step. The order is a
// total one on the events' keys, so any stable sort gives the same list.
template <class E>
void SortByCompareTo(std::vector<E>& events) {
  for (size_t i = 1; i < events.size(); ++i) {
    // The item is copied out because the shifting overwrites its slot. Only strictly greater
    // neighbours move, so equal keys keep their order: 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3.
    E item = events[i];
    size_t j = i;
    for (; j > 0 && events[j - 1].CompareTo(item) > 0; --j) events[j] = events[j - 1];
    events[j] = item;
  }
}

}  // namespace

namespace PhysicsSettings {
engine::Vector3 Gravity() { return gGravity; }
// SlowDownSystem reads the new value on its next update, but GamePhysicsWorldSettings copies it
// only when called. Set it before making the settings, or friction and simulation work with
// different gravities.
void SetGravity(engine::Vector3 gravity) { gGravity = gravity; }
float GravityMagnitude() { return Len(gGravity); }
bool SkipSettledSteps() { return gSkipSettledSteps; }
void SetSkipSettledSteps(bool skip) { gSkipSettledSteps = skip; }
}  // namespace PhysicsSettings

engine::physics::WorldSettings GamePhysicsWorldSettings() {
  engine::physics::WorldSettings s;
  s.gravity = PhysicsSettings::Gravity();
  // Most of a match's steps find every ball resting glued: those need not run.
  s.skipSettledSteps = PhysicsSettings::SkipSettledSteps();
  return s;
}

void AddGamePhysicsSystems(World& world) {
  using namespace engine::physics::SystemNames;
  auto& fixed = world.FixedStepGroup();
  // Recording needs the finished step's events. Friction waits for the export as well, because it
  // edits the velocities on the entities, which the export writes. Glue follows friction so that
  // its speed test sees the reduced speed.
  fixed.AddSystem<CollisionTestSystem>({.updateAfter = {kStepPhysicsWorld}, .updateBefore = {kEndFramePhysicsSystem}});
  fixed.AddSystem<SlowDownSystem>({.updateAfter = {kExportPhysicsWorld, CollisionTestSystem::kName},
                                   .updateBefore = {kEndFramePhysicsSystem}});
  fixed.AddSystem<GlueSystem>({.updateAfter = {SlowDownSystem::kName}, .updateBefore = {kEndFramePhysicsSystem}});
  world.SimulationGroup().AddSystem<DestroySystem>({});
}

// ------------------------------------------------------- contact recording

bool CollisionTestSystem::IsRecording(Entity e) const {
  // Version 0 means not recording. The version must also match, so an old handle does not pass for
  // the entity now using its index: with version 3 stored at index 7, a handle with index 7 and
  // version 2 is refused.
  return e.index >= 0 && size_t(e.index) < recordVersions_.size() && recordVersions_[size_t(e.index)] != 0 &&
         recordVersions_[size_t(e.index)] == e.version;
}

void CollisionTestSystem::OnUpdate(World& world, float) {
  currentFrameTriggerCollisionEvents.clear();
  currentFrameCollisionEvents.clear();
  EntityManager& em = world.Entities();
  const int64_t frame = engine::Time::FrameCount();

  // Empty the last step's buffers; start the frame's buffers anew in the
  // first step of a frame; build the recording set.
  recordVersions_.assign(size_t(em.IndexCapacity()), 0);
  // Nothing here adds a component: the stores are found once.
  const auto states = em.BufferLookupOf<StateCollisionEvent>();
  const auto triggers = em.BufferLookupOf<TriggerCollisionEvent>();
  const auto frameStates = em.BufferLookupOf<FrameCollisionEvent>();
  const auto frameTriggers = em.BufferLookupOf<FrameTriggerEvent>();
  const auto stamps = em.LookupOf<FrameEventsStamp>();
  em.CreateQuery().With<RecordCollisionEvent>().ForEach<>([&](Entity e) {
    recordVersions_[size_t(e.index)] = e.version;
    if (auto* b = states.Find(e.index)) b->items.clear();
    if (auto* b = triggers.Find(e.index)) b->items.clear();
    // The stamp differs only in the first step of a frame. With two steps in frame 120, the first
    // clears the frame buffers and the second appends, while the per-step buffers are emptied both
    // times.
    if (auto* stamp = stamps.Find(e.index); stamp && stamp->frame != frame) {
      stamp->frame = frame;
      if (auto* b = frameStates.Find(e.index)) b->items.clear();
      if (auto* b = frameTriggers.Find(e.index)) b->items.clear();
    }
  });

  const auto& physics = world.Physics();
  for (const auto& t : physics.TriggerEvents())
    if (IsRecording(t.entityA) || IsRecording(t.entityB))
      currentFrameTriggerCollisionEvents.emplace_back(t.entityA, t.entityB, t.bodyIndexA, t.bodyIndexB, t.colliderKeyA,
                                                      t.colliderKeyB);
  for (const auto& c : physics.CollisionEvents()) {
    // One recording side is enough to keep a contact.
    if (!IsRecording(c.entityA) && !IsRecording(c.entityB)) continue;
    StateCollisionEvent e(c.entityA, c.entityB, c.bodyIndexA, c.bodyIndexB, c.colliderKeyA, c.colliderKeyB, c.normal);
    e.collisionDetails =
        StateCollisionEvent::Details(c.numberOfContactPoints, c.estimatedImpulse, c.averageContactPointPosition);
    currentFrameCollisionEvents.push_back(e);
  }

  // Sorting comes before delivery, so each entity's buffer receives its events in CompareTo order
  // too.
  SortByCompareTo(currentFrameCollisionEvents);
  SortByCompareTo(currentFrameTriggerCollisionEvents);

  // A recording entity is live: its stores are read by index.
  auto deliver = [&]<class FrameE>(const auto& event, Entity to, const auto& buffers, const auto& frameBuffers) {
    // A contact between two recording entities lands in both buffers. The event is not mirrored
    // for B: its A, B and normal stay as the engine reported them.
    if (!IsRecording(to)) return;
    if (auto* b = buffers.Find(to.index)) b->items.push_back(event);
    if (auto* b = frameBuffers.Find(to.index)) b->items.push_back(FrameE{event});
  };
  for (const auto& e : currentFrameCollisionEvents) {
    deliver.template operator()<FrameCollisionEvent>(e, e.EntityA(), states, frameStates);
    deliver.template operator()<FrameCollisionEvent>(e, e.EntityB(), states, frameStates);
  }
  for (const auto& e : currentFrameTriggerCollisionEvents) {
    deliver.template operator()<FrameTriggerEvent>(e, e.EntityA(), triggers, frameTriggers);
    deliver.template operator()<FrameTriggerEvent>(e, e.EntityB(), triggers, frameTriggers);
  }
}

// ------------------------------------------------------- contact friction

PhysicsVelocity SlowDownSystem::Apply(const PhysicsVelocity& velocity, engine::Vector3 n,
                                      const RecordCollisionEvent& record, const ChangeFriction& m, float minInpulse) {
  const float rho = kRadius;
  // The addition applies before the multiplier: a coefficient of 0.4 with add 0.3 and multiplier
  // 0.5 gives 0.35.
  const float muS = m.staticFrictionMult * (record.staticFriction + m.staticFrictionAdd);
  const float muR = m.rollingFrictionMult * (record.rollingFriction + m.rollingFrictionAdd);
  // Both budgets are speeds, not forces: the largest change friction may make in this step. Mass
  // plays no part.
  const float deltaS = minInpulse * muS;
  const float deltaR = minInpulse * muR;

  Vec3 v = velocity.linear;
  Vec3 w = velocity.angular;
  const Vec3 vn = n * Vec3::Dot(v, n);
  const Vec3 vt = v - vn;
  const float vtLen = Len(vt);
  PhysicsVelocity out = velocity;

  // Below this speed the tangential motion is dropped whole, which also keeps the later divisions
  // by vtLen away from zero. The spin stays as it was.
  if (vtLen < 0.01f) {
    out.linear = vn;
  } else {
    // Velocity of the contact point: travel plus the part due to spin. It is near zero when the
    // ball rolls without slipping.
    const Vec3 u = vt + Vec3::Cross(n, w) * rho;
    const float uLen = Len(u);
    if (uLen < 0.02f) {
      // Rolling: lose the rolling budget, keep the spin matched to the speed.
      const float s = NonNegative(vtLen - deltaR);
      const Vec3 vt2 = vt * (s / vtLen);
      out.linear = vn + vt2;
      // Spin that makes the contact point stand still for a unit normal: a rolling speed of 0.95
      // with the 0.1 arm gives 9.5.
      out.angular = Vec3::Cross(n, vt2) / rho;
    } else {
      // Sliding: remove at most the sliding budget of the skid, turning it into spin.
      const float full = 2 * uLen / 7;
      float j;
      float leftover;
      if (full > deltaS) {
        j = deltaS;
        leftover = 0;
      } else {
        j = full;
        // Ending the skid counts against the rolling budget: with deltaR 0.25 and full 0.2, 0.05
        // is left to slow the roll.
        leftover = NonNegative(deltaR - full);
      }
      const Vec3 impulse = u * (j / uLen);
      const float nLen = Len(n);
      // A zero-length normal gives a zero vector here instead of a division by zero, so the
      // impulse adds no spin.
      const Vec3 nHat = nLen > 0 ? n / nLen : Vec3{};
      v = v - impulse;
      w = w + Vec3::Cross(nHat, impulse) * (5 / (2 * rho));
      if (leftover > 0) {
        const Vec3 tHat = vt / vtLen;
        const Vec3 along = tHat * Vec3::Dot(tHat, v);
        const float alongLen = Len(along);
        // Nothing left along the old direction: nothing to slow down there.
        if (alongLen > 0) {
          const float s2 = NonNegative(alongLen - leftover);
          const Vec3 along2 = along * (s2 / alongLen);
          // Only the part along the old travel direction is slowed; the rest of v is kept. The
          // spin is then replaced to match the slowed part.
          v = (v - along) + along2;
          w = Vec3::Cross(n, along2) / rho;
        }
      }
      out.linear = v;
      out.angular = w;
    }
  }
  // No NaN or infinity ever enters a body: keep the velocity it had.
  if (!Finite(out.linear) || !Finite(out.angular)) return velocity;
  return out;
}

void SlowDownSystem::OnUpdate(World& world, float deltaTime) {
  EntityManager& em = world.Entities();
  // Speed gravity would add in one step, used as the budget per unit of friction: 0.02 s at 9.81
  // gives 0.1962.
  const float minInpulse = deltaTime * PhysicsSettings::GravityMagnitude();
  const auto frictions = em.LookupOf<ChangeFriction>();
  // The lookup goes by index alone, so Exists must first reject a dead handle whose index may now
  // belong to another entity.
  auto frictionOf = [&](Entity e) { return em.Exists(e) ? frictions.Find(e.index) : nullptr; };
  // The query asks for both buffers: every match has them.
  const auto stateBuffers = em.BufferLookupOf<StateCollisionEvent>();
  const auto triggerBuffers = em.BufferLookupOf<TriggerCollisionEvent>();
  em.CreateQuery()
      .With<RecordCollisionEvent, PhysicsVelocity>()
      .WithBuffer<StateCollisionEvent, TriggerCollisionEvent>()
      .ForEach<RecordCollisionEvent, PhysicsVelocity>([&](Entity e, RecordCollisionEvent& record,
                                                          PhysicsVelocity& velocity) {
        const auto& contacts = stateBuffers.Find(e.index)->items;
        // A body that only overlaps triggers keeps its velocity; friction needs a contact.
        if (contacts.empty()) return;
        const auto& triggers = triggerBuffers.Find(e.index)->items;
        ChangeFriction m;
        for (const auto& t : triggers) {
          const ChangeFriction* c = frictionOf(t.EntityA());
          if (!c) c = frictionOf(t.EntityB());
          if (c) {
            // The first trigger with a modifier replaces the neutral default, and later ones are
            // ignored. Entity A is asked before B.
            m = *c;
            break;
          }
        }
        for (const auto& contact : contacts) {
          const ChangeFriction* c = frictionOf(contact.EntityA());
          if (!c) c = frictionOf(contact.EntityB());
          if (c) {
            // The first contact with a modifier combines with the trigger's: multipliers 0.5 and 2
            // give 1, additions 0.1 and 0.2 give 0.3.
            m.staticFrictionMult *= c->staticFrictionMult;
            m.rollingFrictionMult *= c->rollingFrictionMult;
            m.staticFrictionAdd += c->staticFrictionAdd;
            m.rollingFrictionAdd += c->rollingFrictionAdd;
            break;
          }
        }
        // The buffer is sorted, so contacts[0] is the contact lowest in CompareTo order, not the
        // strongest one.
        velocity = Apply(velocity, contacts[0].normal, record, m, minInpulse);
      });
}

// -------------------------------------------------------------- rest glue

void GlueSystem::OnUpdate(World& world, float) {
  EntityManager& em = world.Entities();
  const auto stateBuffers = em.BufferLookupOf<StateCollisionEvent>();  // every match has one
  const auto stripStore = em.LookupOf<StripGlueObject>();
  // As with friction, Exists comes before the lookup by index. One stripping contact makes the
  // update return early, leaving both the body and its stored glue pose untouched.
  auto stripsGlue = [&](Entity e) { return em.Exists(e) && stripStore.Has(e.index); };
  em.CreateQuery()
      .With<RecordCollisionEvent, PhysicsVelocity, GluePhysicsObject, Translation, Rotation>()
      .WithBuffer<StateCollisionEvent>()
      .ForEach<PhysicsVelocity, GluePhysicsObject, Translation, Rotation>(
          [&](Entity e, PhysicsVelocity& velocity, GluePhysicsObject& glue, Translation& position, Rotation& rotation) {
            const auto& contacts = stateBuffers.Find(e.index)->items;
            if (!contacts.empty()) {
              for (const auto& c : contacts)
                if (stripsGlue(c.EntityA()) || stripsGlue(c.EntityB()))
                  return;
              // Only linear speed counts, so a body spinning on the spot is pinned too. With
              // minVelocity 0.1, a body at x 3.0 moving at 0.25 stores that pose; if the next step
              // finds it at 3.002 moving at 0.08, it goes back to 3.0 and stops.
              if (Len(velocity.linear) <= glue.minVelocity) {
                velocity.linear = {};
                velocity.angular = {};
                position.value = glue.gluePosition;
                rotation.value = glue.glueRotation;
                return;
              }
            }
            // Reached in free flight or when touching too fast. The pin above returns before this,
            // so the stored pose does not creep while the body rests.
            glue.gluePosition = position.value;
            glue.glueRotation = rotation.value;
          });
}

// ----------------------------------------------------------- timed removal

void DestroySystem::OnUpdate(World& world, float deltaTime) {
  // Removal is queued because destroying entities directly would change the stores while the query
  // walks them.
  auto& commands = world.EndSimulationCommandBuffer();
  world.Entities().CreateQuery().With<DestroyAfterTime>().ForEach<DestroyAfterTime>(
      [&](Entity e, DestroyAfterTime& timer) {
        timer.remainingTime -= deltaTime;
        // A timer of 0.05 with 0.02 per update runs out in the third one; a timer of 0 runs out in
        // the first.
        if (timer.remainingTime <= 0) commands.DestroyEntity(e);
      });
}
