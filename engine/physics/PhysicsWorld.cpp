#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine::physics {

namespace {

// Marks library objects that belong to this layer (user index 3).
constexpr int kOwnedTag = 0x50485953;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Changes are detected bit for bit, so writing back the very value the
// world exported never disturbs the simulation.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

struct BodyRecord {
  PhysicsWorld::Stats* stats = nullptr;  // of the owning world
  Entity entity;
  std::shared_ptr<const Collider> collider;
  std::unique_ptr<btRigidBody> body;
  bool dynamic = false;
  // The values last exchanged with the entity's components.
  Translation translation;
  Rotation rotation;
  PhysicsVelocity velocity;
  PhysicsMass mass;
  PhysicsDamping damping;
  // A dynamic body's pose and velocity as the last step began.
  Translation stepTranslation;
  Rotation stepRotation;
  PhysicsVelocity stepVelocity;
};

namespace {

BodyRecord* RecordOf(const btCollisionObject* o) {
  if (!o || o->getUserIndex3() != kOwnedTag) return nullptr;
  return static_cast<BodyRecord*>(o->getUserPointer());
}

void GiveCombinedMaterial(btManifoldPoint& cp, const BodyRecord& a, const BodyRecord& b) {
  const Material& ma = a.collider->GetMaterial();
  const Material& mb = b.collider->GetMaterial();
  cp.m_combinedFriction = CombinedFriction(ma, mb);
  cp.m_combinedRestitution = CombinedRestitution(ma, mb);
  cp.m_combinedRollingFriction = 0;
  cp.m_combinedSpinningFriction = 0;
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int);

btTransform BodyTransform(Vec3 position, Quat rotation, const Collider& c) {
  btTransform t(ToBt(rotation), ToBt(position));
  if (c.HasShapeTransform()) t = t * btTransform(ToBt(c.ShapeRotation()), ToBt(c.ShapeOffset()));
  return t;
}

// True when a point took part in the step: touching, or pushed by the solver
// (a contact made ahead of a fast body's impact is still apart).
bool Counts(const btManifoldPoint& p) { return p.getDistance() <= 0 || p.getAppliedImpulse() > 0; }

}  // namespace

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, PhysicsWorld::Stats& stats)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), stats_(stats) {}

  btScalar LocalTime() const { return m_localTime; }

 protected:
  // Contacts made ahead of a fast body's impact skip the material callback;
  // they get the pair's combined friction here, before the solver runs.
  // Their restitution stays 0 during the solve: bouncing before the bodies
  // touch would send the body back early and slow. See integrateTransforms.
  void createPredictiveContacts(btScalar timeStep) override {
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
      btPersistentManifold* m = m_predictiveManifolds[i];
      const BodyRecord* a = RecordOf(m->getBody0());
      const BodyRecord* b = RecordOf(m->getBody1());
      if (!a || !b) continue;
      for (int c = 0; c < m->getNumContacts(); ++c) {
        btManifoldPoint& p = m->getContactPoint(c);
        const float restitution = p.m_combinedRestitution;
        GiveCombinedMaterial(p, *a, *b);
        p.m_combinedRestitution = restitution;
        ++stats_.predictivePoints;
      }
    }
  }

  // A contact made ahead of impact only carries the fast body up to the
  // surface, at the speed that closes the gap. When nothing else touched the
  // pair, the body gets its approach speed back, so the real contact in the
  // next step bounces it with the combined restitution of the full speed
  // instead of the gap-dependent remainder.
  void integrateTransforms(btScalar timeStep) override {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
      btPersistentManifold* m = m_predictiveManifolds[i];
      const BodyRecord* a = RecordOf(m->getBody0());
      const BodyRecord* b = RecordOf(m->getBody1());
      if (!a || !b) continue;
      btRigidBody* bodyA = a->body.get();
      btRigidBody* bodyB = b->body.get();
      bool pairTouched = false;
      for (int c = 0; c < m->getNumContacts(); ++c) {
        btManifoldPoint& p = m->getContactPoint(c);
        if (p.getAppliedImpulse() <= 0) continue;
        if (!pairTouched && TouchesOutsidePredictions(m->getBody0(), m->getBody1())) pairTouched = true;
        if (pairTouched) break;
        const btVector3 n = p.m_normalWorldOnB;  // from B towards A
        const btVector3 relA = p.getPositionWorldOnA() - bodyA->getCenterOfMassPosition();
        const btVector3 relB = p.getPositionWorldOnB() - bodyB->getCenterOfMassPosition();
        const btVector3 velocityA = bodyA->getVelocityInLocalPoint(relA);
        const btVector3 velocityB = bodyB->getVelocityInLocalPoint(relB);
        if ((velocityA - velocityB).dot(n) > 0) continue;  // already moving apart
        const btVector3 impulse = n * p.getAppliedImpulse();
        if (bodyA->getInvMass() > 0) bodyA->applyImpulse(-impulse, relA);
        if (bodyB->getInvMass() > 0) bodyB->applyImpulse(impulse, relB);
        ++stats_.approachRestores;
      }
      // Readers of the step's contacts see the pair's material on every point.
      for (int c = 0; c < m->getNumContacts(); ++c) GiveCombinedMaterial(m->getContactPoint(c), *a, *b);
    }
  }

 private:
  bool IsPrediction(const btPersistentManifold* m) const {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
      if (m_predictiveManifolds[i] == m) return true;
    return false;
  }
  bool TouchesOutsidePredictions(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const btDispatcher* d = getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
      const btPersistentManifold* m = const_cast<btDispatcher*>(d)->getManifoldByIndexInternal(i);
      const bool samePair = (m->getBody0() == o0 && m->getBody1() == o1) || (m->getBody0() == o1 && m->getBody1() == o0);
      if (!samePair || IsPrediction(m)) continue;
      for (int c = 0; c < m->getNumContacts(); ++c)
        if (Counts(m->getContactPoint(c))) return true;
    }
    return false;
  }

  PhysicsWorld::Stats& stats_;
};

namespace {

class FilterCallback final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const BodyRecord* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const BodyRecord* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b)
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!a->dynamic && !b->dynamic) return false;
    return CollisionFilter::IsCollisionEnabled(a->collider->Filter(), b->collider->Filter());
  }
};

void CountTick(btDynamicsWorld* world, btScalar) {
  ++static_cast<PhysicsWorld::Stats*>(world->getWorldUserInfo())->internalTicks;
}

// The library's pools of contact manifolds and pair algorithms, made with
// every library world (and again at each ResetLibraryState, before every
// online throw). Its default of 4096 each is some 8 MB cleared per world;
// a court holds at most some sixteen pairs (seen in the flat, hills and
// online matches), and a pool that runs out hands out ordinary
// allocations, which the library treats the same.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld::Stats& stats)
      : config(PoolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config, stats) {}
  ~Impl() {
    for (auto& r : records)
      if (r) Destroy(r);
  }

  void Destroy(std::unique_ptr<BodyRecord>& r) {
    world.removeRigidBody(r->body.get());
    r.reset();
    changed = true;
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  FilterCallback filter;
  DynamicsWorld world;
  std::vector<std::unique_ptr<BodyRecord>> records;  // by entity index
  struct OverlapResult {
    bool overlapping = false;
    int indexA = -1, indexB = -1;  // triangle of a mesh or terrain side
  };
  OverlapResult Overlap(btCollisionObject& a, btCollisionObject& b) {
    struct Callback final : btCollisionWorld::ContactResultCallback {
      bool needsCollision(btBroadphaseProxy*) const override { return true; }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                               const btCollisionObjectWrapper*, int, int index1) override {
        if (cp.getDistance() <= 0 && !result.overlapping) {
          result.overlapping = true;
          const bool aFirst = w0->getCollisionObject() == first;
          result.indexA = aFirst ? index0 : index1;
          result.indexB = aFirst ? index1 : index0;
        }
        return 0;
      }
      const btCollisionObject* first = nullptr;
      OverlapResult result;
    };
    Callback cb;
    cb.first = &a;
    world.contactPairTest(&a, &b, cb);
    return cb.result;
  }
  // Between structural changes of the entities the stores keep their slots
  // (see EntityManager::StructureVersion): the build reads each collider
  // entity's components through the slots its last full pass found.
  struct Synced {
    int32_t index = -1;
    const PhysicsCollider* collider = nullptr;
    const Translation* translation = nullptr;
    const Rotation* rotation = nullptr;
    const PhysicsVelocity* velocity = nullptr;
    const PhysicsMass* mass = nullptr;
    const PhysicsDamping* damping = nullptr;
    // Without a body: the collider it had at its last visit, held, so that
    // another one can never sit at its address.
    std::shared_ptr<const Collider> seen;
  };
  std::vector<Synced> synced;  // ascending index: every live, enabled entity with a collider
  uint64_t syncedStructure = 0;
  bool syncedValid = false;

  // Scratch of the event pass, reused every step.
  std::vector<int32_t> manifoldEvent;
  std::vector<int32_t> eventCursor;

  // ---- settled steps (see PhysicsWorld::StepSimulation)
  // What the library advances in every step, whatever else happens.
  struct Advancing {
    int pid = 0;
    unsigned updatesCall = 0, updatesDone = 0;
    btScalar updatesRatio = 0;
    int stageCurrent = 0;
    unsigned dynamicPasses = 0, fixedPasses = 0;  // the two trees' incremental pass counters
    friend bool operator==(const Advancing&, const Advancing&) = default;
  };
  Advancing AdvancingNow() const {
    return {broadphase.m_pid,          broadphase.m_updates_call,     broadphase.m_updates_done,
            broadphase.m_updates_ratio, broadphase.m_stageCurrent, broadphase.m_sets[0].m_opath,
            broadphase.m_sets[1].m_opath};
  }
  // A resting step's advance as the broadphase makes it: every proxy's box
  // is set again (unchanged: no tree update, no new pair, no cleanup), the
  // dynamic tree gets its incremental passes, the stages turn, the update
  // counters halve. The settled check compares it with what two real steps
  // did, so it is only used where it matched exactly.
  Advancing Advance(Advancing a) const {
    ++a.pid;
    a.updatesCall += unsigned(world.getNumCollisionObjects());
    a.updatesRatio = a.updatesCall > 0 ? btScalar(a.updatesDone) / btScalar(a.updatesCall) : btScalar(0);
    a.updatesDone /= 2;
    a.updatesCall /= 2;
    a.stageCurrent = (a.stageCurrent + 1) % btDbvtBroadphase::STAGECOUNT;
    a.dynamicPasses += unsigned(DynamicPassesPerStep());
    return a;
  }
  int DynamicPassesPerStep() const {
    const btDbvt& set = broadphase.m_sets[0];
    return set.m_root ? 1 + (set.m_leaves * broadphase.m_dupdates) / 100 : 0;
  }
  // After a resting step every proxy sits in the stage before the current
  // one, the current and the fixed stage are empty, and nothing waits for
  // the fixed tree's optimisation or a cleanup.
  bool BroadphaseAtRest() const {
    const btDbvtBroadphase& bp = broadphase;
    if (bp.m_deferedcollide || bp.m_needcleanup || bp.m_fixedleft != 0 || bp.m_sets[1].m_root ||
        bp.m_stageRoots[bp.m_stageCurrent] || bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT])
      return false;
    const int last = (bp.m_stageCurrent + 1) % btDbvtBroadphase::STAGECOUNT;
    int listed = 0;
    for (const btDbvtProxy* p = bp.m_stageRoots[last]; p; p = p->links[1]) ++listed;
    return listed == world.getNumCollisionObjects();
  }
  // The library's whole state after a step, as bits, in three parts: what
  // the steps of a resting cycle may leave different from one step to the
  // next (the bodies' velocities, the solver's impulses on the contact
  // points: its warm start can settle into a cycle of a few steps instead of
  // one value) with the bodies' poses, which the build sets before each
  // step, and their world inertia, which turns with the pose; the contact
  // points' ages; and all the rest. What Advance moves beside.
  struct Look {
    std::vector<uint32_t> words;
    std::vector<uint32_t> varying;
    std::vector<int> ages;
    Advancing advancing;
  };
  // Also notes where each varying value lives (varyingAt).
  void TakeState(Look& look);
  // True when `next`, the look after the step that followed `last`, is the
  // steady continuation of it: the same but for the varying values, the
  // advancing part moved as Advance says and the ages as in the window's
  // first step (`first`: the window has no step yet, which sets it).
  bool Continues(const Look& last, const Look& next, bool first);
  // The skipped step: what a real one would have advanced.
  void AdvanceAsAStep();
  // Writes a cycle step's varying values back where they live.
  void PutBack(const std::vector<uint32_t>& values);

  bool changed = true;   // a body added, removed or changed since the last step began
  bool lastSkipped = false;  // no export: the library holds what the components hold
  bool settled = false;
  static constexpr int kMaxWatchWait = 31;
  // The longest cycle of resting steps looked for (cycles of 2 and 3 steps
  // are common on the courts).
  static constexpr size_t kMaxPeriod = 4;
  int watchBackoff = 0, watchWait = 0;  // steps to wait before the next look
  // The looks after consecutive real steps from the same rest, oldest first.
  std::vector<Look> looks = std::vector<Look>(kMaxPeriod + 1);
  size_t lookCount = 0;
  std::vector<float*> varyingAt;  // of the newest look
  std::vector<int> ageStep;
  // The settled world's cycle: each step's varying values in turn (one
  // entry when every step leaves the same), the next step's first.
  std::vector<std::vector<uint32_t>> cycle;
  size_t turn = 0;
};


namespace {

// Word by word: the list keeps its capacity from step to step.
template <class T>
void PutBits(std::vector<uint32_t>& out, const T& value) {
  static_assert(sizeof(T) % sizeof(uint32_t) == 0);
  uint32_t words[sizeof(T) / sizeof(uint32_t)];
  std::memcpy(words, &value, sizeof(T));
  for (const uint32_t w : words) out.push_back(w);
}
void PutPointer(std::vector<uint32_t>& out, const void* p) { PutBits(out, uint64_t(reinterpret_cast<uintptr_t>(p))); }
// A value a resting cycle may vary, with where it lives in the library.
void PutVarying(std::vector<uint32_t>& out, std::vector<float*>& at, const btScalar& value) {
  PutBits(out, value);
  at.push_back(const_cast<btScalar*>(&value));
}
void PutVarying(std::vector<uint32_t>& out, std::vector<float*>& at, const btVector3& v) {
  PutVarying(out, at, v.x());
  PutVarying(out, at, v.y());
  PutVarying(out, at, v.z());
}
void PutVarying(std::vector<uint32_t>& out, std::vector<float*>& at, const btMatrix3x3& m) {
  for (int r = 0; r < 3; ++r) PutVarying(out, at, m.getRow(r));
}
void PutVarying(std::vector<uint32_t>& out, std::vector<float*>& at, const btTransform& t) {
  PutVarying(out, at, t.getBasis());
  PutVarying(out, at, t.getOrigin());
}
// x, y and z: the fourth lane of a library vector is not kept meaningful.
void PutVector(std::vector<uint32_t>& out, const btVector3& v) {
  PutBits(out, v.x());
  PutBits(out, v.y());
  PutBits(out, v.z());
}

}  // namespace

void PhysicsWorld::Impl::TakeState(Look& look) {
  std::vector<uint32_t>& out = look.words;
  std::vector<uint32_t>& varying = look.varying;
  std::vector<int>& pointAges = look.ages;
  out.clear();
  varying.clear();
  pointAges.clear();
  varyingAt.clear();
  PutBits(out, world.LocalTime());
  PutBits(out, uint64_t(solver.getRandSeed()));
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* o = objects[i];
    PutPointer(out, o);
    // The poses too: the build puts a resting body back where its entity
    // is before each step, so a left-out step of a cycle puts back where the
    // step left it (the same in every step of the cycle).
    PutVarying(varying, varyingAt, o->getWorldTransform());
    PutVarying(varying, varyingAt, o->getInterpolationWorldTransform());
    PutVarying(varying, varyingAt, o->getInterpolationLinearVelocity());
    PutVarying(varying, varyingAt, o->getInterpolationAngularVelocity());
    PutBits(out, o->getHitFraction());
    PutBits(out, o->getActivationState());
    PutBits(out, o->getDeactivationTime());
    PutBits(out, o->getCollisionFlags());
    if (const btRigidBody* b = btRigidBody::upcast(o)) {
      PutVarying(varying, varyingAt, b->getLinearVelocity());
      PutVarying(varying, varyingAt, b->getAngularVelocity());
      PutVector(out, b->getTotalForce());
      PutVector(out, b->getTotalTorque());
      PutVector(out, b->getPushVelocity());
      PutVector(out, b->getTurnVelocity());
      // Turned with the body: a ball whose pose cycles has its world
      // inertia's rounding (the off-diagonal dust of a sphere's) cycle too.
      PutVarying(varying, varyingAt, b->getInvInertiaTensorWorld());
    }
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    PutPointer(out, proxy);
    if (proxy) {
      PutVector(out, proxy->m_aabbMin);
      PutVector(out, proxy->m_aabbMax);
      PutPointer(out, proxy->leaf);
    }
  }
  const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  PutBits(out, pairs.size());
  for (int i = 0; i < pairs.size(); ++i) {
    PutPointer(out, pairs[i].m_pProxy0);
    PutPointer(out, pairs[i].m_pProxy1);
    PutPointer(out, pairs[i].m_algorithm);
  }
  PutBits(out, broadphase.m_newpairs);
  PutBits(out, broadphase.m_cid);
  PutBits(out, broadphase.m_gid);
  PutBits(out, broadphase.m_sets[0].m_leaves);
  const int manifolds = dispatcher.getNumManifolds();
  PutBits(out, manifolds);
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getInternalManifoldPointer()[i];
    PutPointer(out, m);
    PutPointer(out, m->getBody0());
    PutPointer(out, m->getBody1());
    PutBits(out, m->getNumContacts());
    for (int c = 0; c < m->getNumContacts(); ++c) {
      const btManifoldPoint& p = m->getContactPoint(c);
      PutVector(out, p.m_localPointA);
      PutVector(out, p.m_localPointB);
      PutVector(out, p.m_positionWorldOnB);
      PutVector(out, p.m_positionWorldOnA);
      PutVector(out, p.m_normalWorldOnB);
      PutBits(out, p.m_distance1);
      PutBits(out, p.m_combinedFriction);
      PutBits(out, p.m_combinedRollingFriction);
      PutBits(out, p.m_combinedSpinningFriction);
      PutBits(out, p.m_combinedRestitution);
      PutBits(out, p.m_partId0);
      PutBits(out, p.m_partId1);
      PutBits(out, p.m_index0);
      PutBits(out, p.m_index1);
      PutPointer(out, p.m_userPersistentData);
      PutBits(out, p.m_contactPointFlags);
      PutVarying(varying, varyingAt, p.m_appliedImpulse);
      PutVarying(varying, varyingAt, p.m_prevRHS);
      PutVarying(varying, varyingAt, p.m_appliedImpulseLateral1);
      PutVarying(varying, varyingAt, p.m_appliedImpulseLateral2);
      PutBits(out, p.m_contactMotion1);
      PutBits(out, p.m_contactMotion2);
      PutBits(out, p.m_contactCFM);
      PutBits(out, p.m_contactERP);
      PutBits(out, p.m_frictionCFM);
      PutVector(out, p.m_lateralFrictionDir1);
      PutVector(out, p.m_lateralFrictionDir2);
      pointAges.push_back(p.m_lifeTime);
    }
  }
}

bool PhysicsWorld::Impl::Continues(const Look& last, const Look& next, bool first) {
  if (next.words != last.words || next.ages.size() != last.ages.size() || !(next.advancing == Advance(last.advancing)))
    return false;
  if (first) ageStep.resize(next.ages.size());
  for (size_t i = 0; i < next.ages.size(); ++i) {
    const int step = next.ages[i] - last.ages[i];
    if (first)
      ageStep[i] = step;
    else if (step != ageStep[i])
      return false;
  }
  return true;
}

void PhysicsWorld::Impl::PutBack(const std::vector<uint32_t>& values) {
  // Read once: a store through one of the pointers could, for all the
  // compiler knows, change either list's bounds, so they were read anew for
  // every value.
  float* const* to = varyingAt.data();
  const uint32_t* from = values.data();
  const size_t count = values.size();
  for (size_t i = 0; i < count; ++i) std::memcpy(to[i], &from[i], sizeof(float));
}

void PhysicsWorld::Impl::AdvanceAsAStep() {
  btDbvtBroadphase& bp = broadphase;
  const Advancing next = Advance(AdvancingNow());
  const int passes = DynamicPassesPerStep();
  if (passes > 0) bp.m_sets[0].optimizeIncremental(passes);
  bp.m_pid = next.pid;
  bp.m_updates_call = next.updatesCall;
  bp.m_updates_done = next.updatesDone;
  bp.m_updates_ratio = next.updatesRatio;
  // Every proxy is set again in the stage that was current, which then
  // turns: the two stage lists trade places, in the same order.
  const int was = bp.m_stageCurrent;
  const int last = (was + 1) % btDbvtBroadphase::STAGECOUNT;
  std::swap(bp.m_stageRoots[was], bp.m_stageRoots[last]);
  for (btDbvtProxy* p = bp.m_stageRoots[was]; p; p = p->links[1]) p->stage = was;
  bp.m_stageCurrent = next.stageCurrent;
  // Every contact point ages as the step would age it.
  size_t k = 0;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getInternalManifoldPointer()[i];
    for (int c = 0; c < m->getNumContacts(); ++c) m->getContactPoint(c).m_lifeTime += ageStep[k++];
  }
}

namespace {

// The one process-wide material callback; it finds everything it needs
// through the two bodies, so any number of worlds share it.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
  const BodyRecord* a = RecordOf(w0->getCollisionObject());
  const BodyRecord* b = RecordOf(w1->getCollisionObject());
  if (!a || !b) return false;
  GiveCombinedMaterial(cp, *a, *b);
  ++a->stats->materialCallbacks;
  return true;
}

// True when a visit of the body's entity would change nothing: every value
// the build reads is the one last exchanged (a static body whose entity asks
// to move is always visited: its mass may have become valid).
bool Unchanged(const PhysicsWorld::Impl::Synced& s, const BodyRecord& rec) {
  if (rec.collider != s.collider->value) return false;
  const Vec3 position = s.translation ? s.translation->value : Vec3{};
  const Quat rotation = s.rotation ? s.rotation->value : Quat::Identity();
  if (!SameBits(rec.translation.value, position) || !SameBits(rec.rotation.value, rotation)) return false;
  if (!rec.dynamic) return !(s.velocity && s.mass);
  if (!s.velocity || !s.mass) return false;
  const PhysicsDamping damping = s.damping ? *s.damping : PhysicsDamping{};
  return SameBits(rec.velocity, *s.velocity) && SameBits(rec.mass, *s.mass) && SameBits(rec.damping, damping);
}

bool ValidMass(const PhysicsMass& m) {
  return std::isfinite(m.mass) && m.mass > 0 && std::isfinite(m.inertia.x) && std::isfinite(m.inertia.y) &&
         std::isfinite(m.inertia.z) && m.inertia.x >= 0 && m.inertia.y >= 0 && m.inertia.z >= 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld(EntityManager& entities, WorldSettings settings)
    : entities_(entities), settings_(settings) {
  gContactAddedCallback = &ContactAdded;
  ResetLibraryState();
  orderByCreation_ = false;
}

void PhysicsWorld::ResetLibraryState() {
  impl_.reset();
  impl_ = std::make_unique<Impl>(stats_);
  auto& w = impl_->world;
  w.setGravity(ToBt(settings_.gravity));
  w.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  w.getSolverInfo().m_numIterations = settings_.solverIterations;
  w.setInternalTickCallback(&CountTick, &stats_);
  collisionEvents_.clear();
  triggerEvents_.clear();
  contactPoints_.clear();
  orderByCreation_ = true;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::BuildFromEntities() {
  auto& records = impl_->records;
  auto& world = impl_->world;
  const int32_t capacity = entities_.IndexCapacity();
  if (records.size() < size_t(capacity)) records.resize(size_t(capacity));
  // Every step visits every index: each store is found once here, not per
  // entity. Nothing below adds a component.
  const auto colliders = entities_.LookupOf<PhysicsCollider>();
  const auto disabled = entities_.LookupOf<Disabled>();
  const auto velocities = entities_.LookupOf<PhysicsVelocity>();
  const auto masses = entities_.LookupOf<PhysicsMass>();
  const auto dampings = entities_.LookupOf<PhysicsDamping>();
  const auto translations = entities_.LookupOf<Translation>();
  const auto rotations = entities_.LookupOf<Rotation>();
  auto visit = [&](const int32_t i) {
    auto& rec = records[size_t(i)];
    const Entity e = entities_.EntityAtIndex(i);
    if (rec && !(rec->entity == e)) impl_->Destroy(rec);
    if (e.IsNull()) return;

    const auto* pc = colliders.Find(i);
    if (!pc || !pc->value || pc->value->GetMaterial().collisionResponse == CollisionResponse::None ||
        disabled.Has(i)) {
      if (rec) impl_->Destroy(rec);
      return;
    }
    const Collider& collider = *pc->value;
    const auto* velocity = velocities.Find(i);
    const auto* mass = masses.Find(i);
    const auto* dampingComponent = dampings.Find(i);
    const PhysicsDamping damping = dampingComponent ? *dampingComponent : PhysicsDamping{};
    const bool wantsDynamic = velocity && mass;
    const bool dynamic = wantsDynamic && collider.CanBeDynamic() && ValidMass(*mass);
    // The entity's pose, identity when it has none.
    const auto* translation = translations.Find(i);
    const auto* rotationComponent = rotations.Find(i);
    const Vec3 position = translation ? translation->value : Vec3{};
    const Quat rotation = rotationComponent ? rotationComponent->value : Quat::Identity();

    if (rec && (rec->collider != pc->value || rec->dynamic != dynamic)) impl_->Destroy(rec);
    if (!rec) {
      if (wantsDynamic && !dynamic)
        Log::Error("Physics body " + EntityManager::Describe(e) +
                   (collider.CanBeDynamic() ? " has a mass that is not positive and finite"
                                            : " cannot move: meshes and terrains are static") +
                   "; it is made static");
      rec = std::make_unique<BodyRecord>();
      rec->stats = &stats_;
      rec->entity = e;
      rec->collider = pc->value;
      rec->dynamic = dynamic;
      rec->translation = {position};
      rec->rotation = {rotation};
      rec->damping = damping;
      const Material& material = collider.GetMaterial();
      btVector3 inertia(0, 0, 0);
      float bodyMass = 0;
      if (dynamic) {
        rec->mass = *mass;
        rec->velocity = *velocity;
        bodyMass = mass->mass;
        inertia = ToBt(mass->inertia);
      }
      btRigidBody::btRigidBodyConstructionInfo info(bodyMass, nullptr, collider.Shape(), inertia);
      info.m_startWorldTransform = BodyTransform(position, rotation, collider);
      info.m_friction = material.friction;
      info.m_restitution = material.restitution;
      info.m_rollingFriction = 0;
      info.m_spinningFriction = 0;
      info.m_linearDamping = damping.linear;
      info.m_angularDamping = damping.angular;
      rec->body = std::make_unique<btRigidBody>(info);
      btRigidBody& body = *rec->body;
      body.setUserPointer(rec.get());
      body.setUserIndex(e.index);
      body.setUserIndex2(e.version);
      body.setUserIndex3(kOwnedTag);
      int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
      if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      body.setCollisionFlags(flags);
      if (dynamic) {
        body.setLinearVelocity(ToBt(velocity->linear));
        body.setAngularVelocity(ToBt(velocity->angular));
        // A ball can cover several diameters in a step: sweep it.
        body.setCcdMotionThreshold(collider.InnerRadius() * 0.5f);
        body.setCcdSweptSphereRadius(collider.InnerRadius() * 0.9f);
        if (settings_.allowSleeping)
          body.setSleepingThresholds(settings_.sleepLinearThreshold, settings_.sleepAngularThreshold);
        else
          body.setActivationState(DISABLE_DEACTIVATION);
      }
      const CollisionFilter& f = collider.Filter();
      world.addRigidBody(&body, int(f.belongsTo), int(f.collidesWith));
      impl_->changed = true;
      return;
    }

    btRigidBody& body = *rec->body;
    bool wake = false;
    if (!SameBits(rec->translation.value, position) || !SameBits(rec->rotation.value, rotation)) {
      const btTransform t = BodyTransform(position, rotation, collider);
      body.setWorldTransform(t);
      body.setInterpolationWorldTransform(t);
      rec->translation = {position};
      rec->rotation = {rotation};
      wake = true;
      if (!dynamic) impl_->changed = true;
    }
    if (dynamic) {
      if (!SameBits(rec->velocity, *velocity)) {
        body.setLinearVelocity(ToBt(velocity->linear));
        body.setAngularVelocity(ToBt(velocity->angular));
        body.setInterpolationLinearVelocity(ToBt(velocity->linear));
        body.setInterpolationAngularVelocity(ToBt(velocity->angular));
        rec->velocity = *velocity;
        wake = true;
      }
      if (!SameBits(rec->mass, *mass)) {
        body.setMassProps(mass->mass, ToBt(mass->inertia));
        body.updateInertiaTensor();
        rec->mass = *mass;
        wake = true;
        impl_->changed = true;
      }
      if (!SameBits(rec->damping, damping)) {
        body.setDamping(damping.linear, damping.angular);
        rec->damping = damping;
        impl_->changed = true;
      }
      if (wake) body.activate(true);
    }
  };
  // With the structure as at the last full pass, an entity outside the
  // synced list (no collider, disabled, none at the index) has no body and
  // gets none, and one whose values all equal the last exchanged ones would
  // be left as it is: only the others are visited, in index order, which
  // makes the very library calls of a pass over every index.
  auto& synced = impl_->synced;
  if (!orderByCreation_ && impl_->syncedValid && impl_->syncedStructure == entities_.StructureVersion()) {
    for (auto& s : synced) {
      const BodyRecord* rec = records[size_t(s.index)].get();
      if (rec ? Unchanged(s, *rec) : s.collider->value == s.seen) continue;
      visit(s.index);
      s.seen = records[size_t(s.index)] ? nullptr : s.collider->value;
    }
    return;
  }
  ++stats_.fullBuilds;
  // Bodies go in by entity index; right after a reset, by creation order, so
  // the library's world does not depend on which indices were free.
  if (!orderByCreation_) {
    for (int32_t i = 0; i < int32_t(records.size()); ++i) visit(i);
  } else {
    std::vector<int32_t> order(records.size());
    for (int32_t i = 0; i < int32_t(order.size()); ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
      return entities_.CreationSerial(a) < entities_.CreationSerial(b);
    });
    orderByCreation_ = false;
    for (const int32_t i : order) visit(i);
  }
  synced.clear();
  for (int32_t i = 0; i < int32_t(records.size()); ++i) {
    const auto* pc = colliders.Find(i);
    if (entities_.EntityAtIndex(i).IsNull() || !pc || disabled.Has(i)) continue;
    synced.push_back({i, pc, translations.Find(i), rotations.Find(i), velocities.Find(i), masses.Find(i),
                      dampings.Find(i), records[size_t(i)] ? nullptr : pc->value});
  }
  impl_->syncedStructure = entities_.StructureVersion();
  impl_->syncedValid = true;
}

void PhysicsWorld::StepSimulation() {
  Impl& im = *impl_;
  im.lastSkipped = false;
  bool atRest = false;
  if (settings_.skipSettledSteps) {
    // At rest: nothing changed, and every dynamic body begins the step with
    // no velocity in the state it began the last one with.
    atRest = !im.changed;
    const PhysicsVelocity still{};
    for (auto& rec : im.records) {
      if (!rec || !rec->dynamic) continue;
      if (!SameBits(rec->velocity, still) || !SameBits(rec->translation, rec->stepTranslation) ||
          !SameBits(rec->rotation, rec->stepRotation) || !SameBits(rec->velocity, rec->stepVelocity))
        atRest = false;
      rec->stepTranslation = rec->translation;
      rec->stepRotation = rec->rotation;
      rec->stepVelocity = rec->velocity;
    }
    im.changed = false;
    if (atRest && im.settled) {
      im.AdvanceAsAStep();
      ++stats_.steps;
      ++stats_.skippedSteps;
      if (im.cycle.size() == 1) {
        im.lastSkipped = true;
        return;  // the events stay the last step's
      }
      // A cycle: the library gets the values of this step's turn, and the
      // step's events and export follow from them as from a real step.
      im.PutBack(im.cycle[im.turn]);
      im.turn = (im.turn + 1) % im.cycle.size();
      ++stats_.cycleSteps;
      CollectEvents();
      return;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  im.world.stepSimulation(kFixedDeltaTime, 1, kFixedDeltaTime);
  stats_.librarySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++stats_.steps;
  CollectEvents();
  if (!settings_.skipSettledSteps) return;
  // Settled: the real steps from the same resting start, one after
  // another, left the same state but for the varying values, which came back
  // to those of an earlier step (a cycle; once the step before: one value),
  // and the advancing part moved as Advance says.
  im.settled = false;
  auto giveUp = [&im] {
    im.lookCount = 0;
    im.watchBackoff = std::min(im.watchBackoff * 2 + 1, Impl::kMaxWatchWait);
    im.watchWait = im.watchBackoff;
  };
  if (!atRest || !im.BroadphaseAtRest()) {
    im.lookCount = 0;
    im.watchBackoff = 0;
    im.watchWait = 0;
    return;
  }
  // A resting world whose contacts have not settled yet is looked at again
  // after a growing wait (the look costs a tenth of a resting step).
  if (im.watchWait > 0) {
    --im.watchWait;
    return;
  }
  Impl::Look& look = im.looks[im.lookCount];
  im.TakeState(look);
  look.advancing = im.AdvancingNow();
  if (im.lookCount > 0 && !im.Continues(im.looks[im.lookCount - 1], look, im.lookCount == 1)) {
    giveUp();
    return;
  }
  ++im.lookCount;
  for (size_t period = 1; period < im.lookCount; ++period) {
    if (im.looks[im.lookCount - 1 - period].varying != look.varying) continue;
    // The next step would leave what the step `period` before it left.
    im.cycle.resize(period);
    for (size_t k = 0; k < period; ++k) im.cycle[k] = im.looks[im.lookCount - period + k].varying;
    im.turn = 0;
    im.settled = true;
    im.lookCount = 0;
    im.watchBackoff = 0;
    return;
  }
  if (im.lookCount == im.looks.size()) giveUp();
}

void PhysicsWorld::ExportToEntities() {
  if (impl_->lastSkipped) return;  // nothing moved: the components hold what the bodies hold
  // The components are there after the first export: written in place, and
  // added only when absent (a lookup taken before its type's first
  // component finds nothing, which falls back to adding).
  const auto translations = entities_.LookupOf<Translation>();
  const auto rotations = entities_.LookupOf<Rotation>();
  const auto velocities = entities_.LookupOf<PhysicsVelocity>();
  auto put = [this](const auto& lookup, Entity e, const auto& value) {
    if (auto* slot = lookup.Find(e.index))
      *slot = value;
    else
      entities_.AddComponent(e, value);
  };
  for (auto& rec : impl_->records) {
    if (!rec || !rec->dynamic) continue;
    const btRigidBody& body = *rec->body;
    btTransform t = body.getWorldTransform();
    const Collider& c = *rec->collider;
    if (c.HasShapeTransform()) t = t * btTransform(ToBt(c.ShapeRotation()), ToBt(c.ShapeOffset())).inverse();
    rec->translation = {FromBt(t.getOrigin())};
    rec->rotation = {FromBt(t.getRotation())};
    rec->velocity = {FromBt(body.getLinearVelocity()), FromBt(body.getAngularVelocity())};
    if (!entities_.Exists(rec->entity)) continue;
    put(translations, rec->entity, rec->translation);
    put(rotations, rec->entity, rec->rotation);
    put(velocities, rec->entity, rec->velocity);
  }
}

void PhysicsWorld::CollectEvents() {
  collisionEvents_.clear();
  triggerEvents_.clear();
  contactPoints_.clear();
  btDispatcher* d = impl_->world.getDispatcher();
  const int manifolds = d->getNumManifolds();
  auto& manifoldEvent = impl_->manifoldEvent;
  manifoldEvent.assign(size_t(manifolds), -1);

  // Pass 1: one event per touching pair, in the order pairs first appear.
  struct Orientation {
    bool swapped;  // A is the library's second body
  };
  auto orient = [](const BodyRecord& r0, const BodyRecord& r1) {
    if (r0.dynamic != r1.dynamic) return Orientation{r0.dynamic};
    return Orientation{r1.entity.index < r0.entity.index};
  };
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const BodyRecord* r0 = RecordOf(m->getBody0());
    const BodyRecord* r1 = RecordOf(m->getBody1());
    if (!r0 || !r1) continue;
    const Orientation o = orient(*r0, *r1);
    const BodyRecord& a = o.swapped ? *r1 : *r0;
    const BodyRecord& b = o.swapped ? *r0 : *r1;
    auto keyOf = [](const BodyRecord& r, int triangle) {
      const ColliderType type = r.collider->Type();
      return type == ColliderType::Mesh || type == ColliderType::Terrain ? uint32_t(triangle) : kEmptyColliderKey;
    };
    if (r0->collider->IsTrigger() || r1->collider->IsTrigger()) {
      bool seen = false;
      for (const auto& t : triggerEvents_)
        if (t.entityA == a.entity && t.entityB == b.entity) seen = true;
      if (seen) continue;
      // A body that passes through keeps stale points in its manifold; ask
      // afresh whether the two overlap at the stepped poses.
      const auto overlap = impl_->Overlap(*a.body, *b.body);
      if (overlap.overlapping)
        triggerEvents_.push_back({a.entity, b.entity, a.body->getWorldArrayIndex(), b.body->getWorldArrayIndex(),
                                  keyOf(a, overlap.indexA), keyOf(b, overlap.indexB)});
      continue;
    }
    int deepest = -1;
    for (int c = 0; c < m->getNumContacts(); ++c) {
      const btManifoldPoint& p = m->getContactPoint(c);
      if (Counts(p) && (deepest < 0 || p.getDistance() < m->getContactPoint(deepest).getDistance())) deepest = c;
    }
    if (deepest < 0) continue;
    const btManifoldPoint& p = m->getContactPoint(deepest);
    const int triangleA = o.swapped ? p.m_index1 : p.m_index0;
    const int triangleB = o.swapped ? p.m_index0 : p.m_index1;
    int32_t event = -1;
    for (size_t e = 0; e < collisionEvents_.size(); ++e)
      if (collisionEvents_[e].entityA == a.entity && collisionEvents_[e].entityB == b.entity) event = int32_t(e);
    if (event < 0) {
      event = int32_t(collisionEvents_.size());
      CollisionEvent ev;
      ev.entityA = a.entity;
      ev.entityB = b.entity;
      ev.bodyIndexA = a.body->getWorldArrayIndex();
      ev.bodyIndexB = b.body->getWorldArrayIndex();
      ev.colliderKeyA = keyOf(a, triangleA);
      ev.colliderKeyB = keyOf(b, triangleB);
      // The library's normal points from its second body to its first.
      const Vec3 n = FromBt(p.m_normalWorldOnB);
      ev.normal = o.swapped ? n : -n;
      ev.numberOfContactPoints = 0;
      collisionEvents_.push_back(ev);
    }
    manifoldEvent[size_t(i)] = event;
    for (int c = 0; c < m->getNumContacts(); ++c)
      if (Counts(m->getContactPoint(c))) ++collisionEvents_[size_t(event)].numberOfContactPoints;
  }

  // Pass 2: lay the points of each event side by side.
  auto& cursor = impl_->eventCursor;
  cursor.resize(collisionEvents_.size());
  int32_t total = 0;
  for (size_t e = 0; e < collisionEvents_.size(); ++e) {
    collisionEvents_[e].firstContactPoint = total;
    cursor[e] = total;
    total += collisionEvents_[e].numberOfContactPoints;
  }
  contactPoints_.resize(size_t(total));
  for (int i = 0; i < manifolds; ++i) {
    const int32_t event = manifoldEvent[size_t(i)];
    if (event < 0) continue;
    const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    for (int c = 0; c < m->getNumContacts(); ++c) {
      const btManifoldPoint& p = m->getContactPoint(c);
      if (!Counts(p)) continue;
      contactPoints_[size_t(cursor[size_t(event)]++)] = {FromBt(p.getPositionWorldOnB()), p.getDistance(),
                                                          p.getAppliedImpulse(), p.m_combinedFriction,
                                                          p.m_combinedRestitution};
    }
  }
  for (auto& ev : collisionEvents_) {
    Vec3 sum;
    float impulse = 0;
    for (const ContactPoint& p : ContactPoints(ev)) {
      sum += p.position;
      impulse += p.impulse;
    }
    ev.estimatedImpulse = impulse;
    ev.averageContactPointPosition = sum / float(ev.numberOfContactPoints);
  }
}

std::span<const ContactPoint> PhysicsWorld::ContactPoints(const CollisionEvent& event) const {
  if (event.firstContactPoint < 0 || size_t(event.firstContactPoint + event.numberOfContactPoints) > contactPoints_.size())
    return {};
  return {contactPoints_.data() + event.firstContactPoint, size_t(event.numberOfContactPoints)};
}

std::optional<RaycastHit> PhysicsWorld::CastRay(Vec3 from, Vec3 to, CollisionFilter filter) const {
  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& a, const btVector3& b, CollisionFilter f) : ClosestRayResultCallback(a, b), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const BodyRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return r && !r->collider->IsTrigger() && CollisionFilter::IsCollisionEnabled(filter, r->collider->Filter());
    }
    CollisionFilter filter;
  };
  Callback cb(ToBt(from), ToBt(to), filter);
  impl_->world.rayTest(ToBt(from), ToBt(to), cb);
  if (!cb.hasHit()) return std::nullopt;
  const BodyRecord* r = RecordOf(cb.m_collisionObject);
  return RaycastHit{r ? r->entity : Entity::Null(), FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld),
                    cb.m_closestHitFraction};
}

bool PhysicsWorld::HasBody(Entity e) const {
  return e.index >= 0 && size_t(e.index) < impl_->records.size() && impl_->records[size_t(e.index)] &&
         impl_->records[size_t(e.index)]->entity == e;
}

int32_t PhysicsWorld::BodyCount() const { return impl_->world.getNumCollisionObjects(); }

}  // namespace engine::physics
