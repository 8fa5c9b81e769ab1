// A 7-ball throw on the shipped hills arena (height-field court, walls,
// out-of-play areas, 3 props), simulated to rest through the game's physics:
// ball and prop bodies, contact recording, contact friction, rest glue, and
// the frame loop with every ball's and prop's late pass. Beside it the
// rigid-body library alone steps the very same shapes and start state for
// the same number of steps, with no game systems: the limit here.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/World.h"
#include "src/balls/BallProperties.h"
#include "src/physics/BocceBall.h"
#include "src/physics/LaunchBallParams.h"
#include "src/physics/PhysicsSystems.h"
#include "tests/physics/SourceArena.h"

namespace {

using engine::Vector3;
using namespace engine::physics;

constexpr int kBalls = 7;
// An upper bound for a throw: 3600 steps, one minute of simulated time at 60 steps per second.
constexpr int kMaxSteps = 60 * 60;

// One body as the library sees it at the start of the throw.
struct BodyState {
  // Shared ownership keeps the shape alive after the GameRun it was read from is gone; the raw
  // benchmark uses it long after that.
  std::shared_ptr<const Collider> collider;
  Vec3 position;
  Quat rotation;
  // When false the body is static, and the mass, inertia and velocities below keep their defaults.
  bool dynamic = false;
  float mass = 0;
  Vec3 inertia;
  Vec3 linear, angular;
};

// One complete game set-up. It resets the engine loop and takes the default world, both
// process-wide, so only one GameRun may exist at a time. The calls go in the order constructor,
// ok(), Throw(), then RunToRest(); Bodies() gives the start state only between the last two.
class GameRun {
 public:
  GameRun() {
    engine::Loop::Reset();
    world_ = std::make_unique<World>(GamePhysicsWorldSettings());
    AddGamePhysicsSystems(*world_);
    // The arena and the balls are created without being handed a world, so the default one is set
    // before either is made.
    SetDefaultWorld(world_.get());
    binding_ = std::make_unique<LoopBinding>(*world_);
    db_ = source_arena::LoadCatalogue();
    assets_ = std::make_unique<source_arena::SourceAssets>(source_arena::BundleSource("arena_hills"));
    arena_ = source_arena::LoadArenaForPlay("arena_hills", "ArenaHills", *assets_);
    // The props settle before the first throw (not measured).
    for (int i = 0; i < 600; ++i) {
      // At most 600 frames, stopping at the first one after which all props rest. The frame comes
      // before the test, so at least one step is run.
      engine::Loop::Frame(PhysicsWorld::kFixedDeltaTime);
      if (PropsRest()) break;
    }
  }
  ~GameRun() {
    // The loop is reset while the world and the binding still exist. The binding refers to the
    // world, so it goes next, and the default pointer is cleared before the world itself is
    // destroyed with the members.
    engine::Loop::Reset();
    binding_.reset();
    SetDefaultWorld(nullptr);
  }
  bool ok() const { return db_ && arena_.scene && arena_.props.size() == 3; }

  void Throw() {
    for (int i = 0; i < kBalls; ++i) {
      auto* go = engine::GameObject::Create("ball" + std::to_string(i));
      go->GetTransform()->SetPosition({-0.45f + 0.15f * float(i), 0.2f, 0.5f});
      auto* shape = go->AddComponent<PhysicsShapeAuthoring>();
      shape->material.friction = 0.5f;
      shape->material.restitution = 0.5f;
      go->AddComponent<SphereCollider>()->radius = 0.1f;
      go->AddComponent<Rigidbody>()->mass = 0.9f;
      auto* b = go->AddComponent<BocceBall>();
      b->Init({nullptr, i, nullptr, nullptr});
      const auto& playing = db_->GetPlayingBalls();  // one of each kind, in catalogue order
      // The remainder wraps round when there are fewer kinds than balls: with 5 kinds, ball 5
      // takes kind 0 again. The list must hold at least one kind.
      b->SetLook(BallAndLevel(playing[size_t(i) % playing.size()], 0));
      b->friction = b->ballProperties->friction();
      b->ClearActiveState(arena_.scene);
      // Every ball gets a different launch: the distance runs from 7 for ball 0 to 11.8 for ball
      // 6, and the argument after the ball below runs from -3 to 3.
      const float intensity = LaunchBallParams::IntensityForDistance(7 + 0.8f * float(i));
      const auto launch = LaunchBallParams::GetLaunchBallParams(intensity, *b->ballProperties, *b,
                                                                -3 + float(i), 0, arena_.scene->velocityMult, 0);
      b->Launch(launch.velocity, launch.torque, b->ballProperties);
      balls_.push_back(b);
    }
  }

  // Returns the number of frames run, including the one after which everything was at rest.
  // Reaching the limit with something still moving also gives kMaxSteps.
  int RunToRest() {
    for (int step = 1; step <= kMaxSteps; ++step) {
      engine::Loop::Frame(PhysicsWorld::kFixedDeltaTime);
      bool rest = PropsRest();
      for (BocceBall* b : balls_) rest = rest && b->isNotMoving();
      if (rest) return step;
    }
    return kMaxSteps;
  }

  // Copies the current state of every entity that has a collider. An entity without a translation
  // or rotation keeps the default pose of BodyState.
  std::vector<BodyState> Bodies() {
    std::vector<BodyState> out;
    auto& em = world_->Entities();
    em.CreateQuery().With<PhysicsCollider>().ForEach<PhysicsCollider>([&](Entity e, PhysicsCollider& c) {
      BodyState s;
      s.collider = c.value;
      if (const auto* t = em.TryGetComponent<Translation>(e)) s.position = t->value;
      if (const auto* r = em.TryGetComponent<Rotation>(e)) s.rotation = r->value;
      const auto* v = em.TryGetComponent<PhysicsVelocity>(e);
      const auto* m = em.TryGetComponent<PhysicsMass>(e);
      // A body is dynamic only with a velocity, a mass and a shape that allows it; everything else
      // is recorded as static.
      if (v && m && c.value->CanBeDynamic()) {
        s.dynamic = true;
        s.mass = m->mass;
        s.inertia = m->inertia;
        s.linear = v->linear;
        s.angular = v->angular;
      }
      out.push_back(s);
    });
    return out;
  }

 private:
  bool PropsRest() const {
    for (BocceProp* p : arena_.props)
      if (!p->isNotMoving()) return false;
    return true;
  }
  std::unique_ptr<World> world_;
  std::unique_ptr<LoopBinding> binding_;
  BocceBallsDB* db_ = nullptr;
  std::unique_ptr<source_arena::SourceAssets> assets_;
  source_arena::Arena arena_;
  std::vector<BocceBall*> balls_;
};

// The start state and length of one throw, which the raw benchmark replays. If loading failed,
// `ok` stays false, `bodies` is empty and `steps` is 0.
struct Reference {
  std::vector<BodyState> bodies;
  int steps = 0;
  bool ok = false;
};
const Reference& TheReference() {
  // Runs once, on the first call. The GameRun is local to the lambda, so it is destroyed before a
  // benchmark creates its own. The bodies are read after Throw() and before RunToRest(), while
  // they still have their launch velocities.
  static const Reference r = [] {
    Reference ref;
    GameRun run;
    ref.ok = run.ok();
    if (!ref.ok) return ref;
    run.Throw();
    ref.bodies = run.Bodies();
    ref.steps = run.RunToRest();
    return ref;
  }();
  return r;
}

void GameThrowToRest(benchmark::State& state) {
  if (!TheReference().ok) {
    state.SkipWithError("the hills arena or the catalogue did not load");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    // Loading the arena, settling the props and launching the balls stay outside the timing; only
    // RunToRest() is measured.
    state.PauseTiming();
    auto run = std::make_unique<GameRun>();
    run->Throw();
    state.ResumeTiming();
    steps += run->RunToRest();
    state.PauseTiming();
    // Destroyed here by hand so that the teardown falls within the pause rather than at the end of
    // the scope, after timing has resumed.
    run.reset();
    state.ResumeTiming();
  }
  state.counters["steps_to_rest"] = double(TheReference().steps);
  // Simulated seconds per measured second: 600 steps are 10 s, so if they took 0.05 s this gives
  // 200.
  state.counters["sim_s_per_s"] = benchmark::Counter(double(steps) / 60.0, benchmark::Counter::kIsRate);
  // The inverted rate turns steps per time into time per step: 600 steps in 0.05 s give about 83
  // microseconds.
  state.counters["us_per_step"] =
      benchmark::Counter(double(steps) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(GameThrowToRest)->Unit(benchmark::kMillisecond);

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

// The library alone: the same shapes, poses, masses and start velocities,
// its own friction and restitution combination, no game systems.
void RawBulletSameBodies(benchmark::State& state) {
  const Reference& ref = TheReference();
  if (!ref.ok) {
    state.SkipWithError("the hills arena or the catalogue did not load");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above, so it is declared after them and
    // destroyed before them.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(Bt(PhysicsSettings::Gravity()));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const BodyState& s : ref.bodies) {
      const Collider& c = *s.collider;
      btTransform t(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w), Bt(s.position));
      // The raw shape does not include its own offset and rotation, so they are folded into the
      // body's pose. Multiplying on the right applies them in the body's axes: an unrotated body
      // at (1, 0, 0) with offset (0, 2, 0) ends up at (1, 2, 0).
      if (c.HasShapeTransform()) {
        const Quat r = c.ShapeRotation();
        t = t * btTransform(btQuaternion(r.x, r.y, r.z, r.w), Bt(c.ShapeOffset()));
      }
      // Bullet treats mass 0 as a static body. No motion state is given, so the pose comes from
      // m_startWorldTransform, which must be set before the body is constructed from `info`.
      btRigidBody::btRigidBodyConstructionInfo info(s.dynamic ? s.mass : 0, nullptr, c.Shape(),
                                                    s.dynamic ? Bt(s.inertia) : btVector3(0, 0, 0));
      info.m_startWorldTransform = t;
      info.m_friction = c.GetMaterial().friction;
      info.m_restitution = c.GetMaterial().restitution;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody* b = bodies.back().get();
      // Triggers still produce contacts, but the solver does not push bodies apart because of
      // them.
      if (c.IsTrigger()) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      if (s.dynamic) {
        // Keeps Bullet from putting slow bodies to sleep, which would make the later steps
        // cheaper.
        b->setActivationState(DISABLE_DEACTIVATION);
        // Continuous collision starts once a body moves further than this in one step. With an
        // inner radius of 0.1 that is 0.05, or 3 units per second at 60 steps, and the swept
        // sphere has radius 0.09.
        b->setCcdMotionThreshold(c.InnerRadius() * 0.5f);
        b->setCcdSweptSphereRadius(c.InnerRadius() * 0.9f);
        b->setLinearVelocity(Bt(s.linear));
        b->setAngularVelocity(Bt(s.angular));
      }
      // Adding a dynamic body gives it the world's gravity, which is why gravity is set before
      // this loop.
      world.addRigidBody(b);
    }
    state.ResumeTiming();
    // Runs the reference's number of steps whether or not these bodies come to rest at the same
    // moment, so both benchmarks divide by comparable work.
    for (int i = 0; i < ref.steps; ++i) {
      // The time passed equals the fixed step and at most one substep is allowed, so each call
      // makes exactly one step without interpolated leftovers.
      world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
      benchmark::DoNotOptimize(dispatcher.getNumManifolds());
    }
    steps += ref.steps;
    state.PauseTiming();
    // `bodies` is declared after the world and would be freed first, leaving the world with
    // dangling pointers, so every body is taken out before it is freed.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    bodies.clear();
    state.ResumeTiming();
  }
  state.counters["steps_to_rest"] = double(ref.steps);
  state.counters["sim_s_per_s"] = benchmark::Counter(double(steps) / 60.0, benchmark::Counter::kIsRate);
  state.counters["us_per_step"] =
      benchmark::Counter(double(steps) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RawBulletSameBodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
