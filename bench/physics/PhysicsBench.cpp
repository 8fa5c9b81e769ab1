// Steps per second with 8 balls on a height field: the physics layer beside
// the rigid-body library driven directly with the same bodies.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/Bodies.h"
#include "engine/physics/World.h"

namespace {

using namespace engine::physics;

// The field has 64 samples a side, so 63 cells of 0.1, which span 6.3 units. The centres and sizes
// in kBoards are written for that span, so a new kSize or kSpacing needs new boards too.
constexpr int kSize = 64;
constexpr float kSpacing = 0.1f;
constexpr float kRadius = 0.055f;
constexpr float kMass = 0.92f;
constexpr int kBalls = 8;
// 240 steps of 1/60 s are 4 s of simulated time between throws.
constexpr int kStepsPerThrow = 240;

// The ground rises along x only, from 0 to 0.005 * 63 * 0.1 = 0.0315. Rows are stored one z after
// another, so the last element is also the highest; RawLibrarySteps reads its maximum height from
// there.
std::vector<float> SlopeHeights() {
  std::vector<float> h(size_t(kSize * kSize));
  for (int z = 0; z < kSize; ++z)
    for (int x = 0; x < kSize; ++x) h[size_t(x + z * kSize)] = 0.005f * float(x) * kSpacing;
  return h;
}

struct Throw {
  Vec3 position, velocity, spin;
};

// The throw depends on the index alone, so both benchmarks and each rethrow start from the same
// state. Start points lie 0.6 apart along x, from 0.6 to 4.8, far more than a ball's width of
// 0.11, so no two balls overlap at the start.
Throw ThrowOf(int i) {
  const float fi = float(i);
  const float speed = 3.0f + 0.2f * fi;
  const float angle = -0.25f + 0.07f * fi;
  const Vec3 v{speed * std::sin(angle) * 0.3f, 0.3f, speed * std::cos(angle) * 0.35f};
  // The spin axis is horizontal and at right angles to the travel, turning the ball forwards.
  // Rolling without slip would need a factor of 1 / kRadius, about 18, so at 15 the balls start
  // close to rolling.
  return {{0.6f + 0.6f * fi, 0.2f, 0.4f}, v, {v.z * 15, 0, -v.x * 15}};
}

// The four boards around the court: centre and full size.
struct Board {
  Vec3 centre, size;
};
// Each board is 0.1 thick and centred 0.05 outside the field, so the inner faces stand exactly on
// its edges: -0.05 + 0.05 = 0 and 6.35 - 0.05 = 6.3.
const Board kBoards[] = {{{3.15f, 0.15f, -0.05f}, {6.5f, 0.3f, 0.1f}},
                         {{3.15f, 0.15f, 6.35f}, {6.5f, 0.3f, 0.1f}},
                         {{-0.05f, 0.15f, 3.15f}, {0.1f, 0.3f, 6.5f}},
                         {{6.35f, 0.15f, 3.15f}, {0.1f, 0.3f, 6.5f}}};

void LayerSteps(benchmark::State& state) {
  World w;
  auto& em = w.Entities();
  Material ground;
  ground.friction = 0.8f;
  ground.restitution = 0.1f;
  BodyDesc terrain;
  terrain.motionType = MotionType::Static;
  // Only x and z are scaled by the spacing; the heights are already in world units, so y keeps a
  // scale of 1.
  terrain.collider = Collider::CreateTerrain(SlopeHeights(), kSize, kSize, {kSpacing, 1, kSpacing}, {}, ground);
  CreateBody(em, terrain);
  for (const Board& b : kBoards) {
    BodyDesc board;
    board.motionType = MotionType::Static;
    board.collider = Collider::CreateBox({{}, {}, b.size}, {}, ground);
    board.position = b.centre;
    CreateBody(em, board);
  }
  Material ballMaterial;
  ballMaterial.friction = 0.6f;
  ballMaterial.restitution = 0.7f;
  auto sphere = Collider::CreateSphere({{}, kRadius}, {}, ballMaterial);
  std::vector<Entity> balls;
  for (int i = 0; i < kBalls; ++i) {
    BodyDesc d;
    d.collider = sphere;
    d.mass = kMass;
    // The same two numbers are set as linear and angular damping in RawLibrarySteps. Mass,
    // friction and restitution are repeated there as well, and a change on one side must be made
    // on the other.
    d.damping = {0.05f, 0.2f};
    balls.push_back(CreateBody(em, d));
  }
  // Position, rotation and both velocities are all overwritten, so nothing from the previous
  // flight carries over into the next one.
  auto rethrow = [&] {
    for (int i = 0; i < kBalls; ++i) {
      const Throw t = ThrowOf(i);
      em.SetComponent(balls[size_t(i)], Translation{t.position});
      em.SetComponent(balls[size_t(i)], Rotation{});
      em.SetComponent(balls[size_t(i)], PhysicsVelocity{t.velocity, t.spin});
    }
  };
  int step = 0;
  for (auto _ : state) {
    // The test uses the value before the increment, so the balls are thrown before the first step
    // and again before steps 240, 480 and so on. The throw is inside the timed loop, its cost
    // spread over 240 steps.
    if (step++ % kStepsPerThrow == 0) rethrow();
    w.Step();
    // Reading the event count keeps the result of the step in use, so the compiler can't drop the
    // read.
    benchmark::DoNotOptimize(w.Physics().CollisionEvents().size());
  }
  state.SetItemsProcessed(state.iterations());
  // kIsRate divides by the measured time: 600 iterations are 10 simulated seconds, and if they
  // take 0.02 s the counter shows 500.
  state.counters["sim_s_per_s"] =
      benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(LayerSteps)->Unit(benchmark::kMicrosecond);

// The same scene on the library alone: no entities, no material callback,
// no event gathering.
void RawLibrarySteps(benchmark::State& state) {
  // The world keeps plain pointers to these four objects, so they are declared before it and
  // destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity({0, -9.81f, 0});
  // The shape reads the heights through a pointer and doesn't copy them, so this vector must stay
  // alive and unresized as long as the field is in use.
  std::vector<float> heights = SlopeHeights();
  const float maxH = heights.back();
  btHeightfieldTerrainShape field(kSize, kSize, heights.data(), 0, maxH, 1, false);
  field.setLocalScaling({kSpacing, 1, kSpacing});
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto addStatic = [&](btCollisionShape* shape, const btVector3& at) {
    // A mass of 0 makes the body static in Bullet, and with no motion state the body's own
    // transform is the only record of where it is.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.8f;
    info.m_restitution = 0.1f;
    // The vector owns the body; the world only gets a pointer to it.
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  };
  // Bullet centres a height field on the middle of its extents and of its height range. Shifting
  // it by half of each, 3.15 across and 0.01575 up, puts the first sample at the origin.
  addStatic(&field, {(kSize - 1) * kSpacing * 0.5f, maxH * 0.5f, (kSize - 1) * kSpacing * 0.5f});
  for (const Board& b : kBoards) {
    // btBoxShape takes half extents, while Board holds the full size.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
    addStatic(shapes.back().get(), {b.centre.x, b.centre.y, b.centre.z});
  }
  btSphereShape sphere(kRadius);
  btVector3 inertia;
  // Without a local inertia Bullet treats the body as one that can't be turned, and contacts would
  // never change the spin.
  sphere.calculateLocalInertia(kMass, inertia);
  std::vector<btRigidBody*> balls;
  for (int i = 0; i < kBalls; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &sphere, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.7f;
    info.m_linearDamping = 0.05f;
    info.m_angularDamping = 0.2f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* b = bodies.back().get();
    // Balls that come to rest would otherwise fall asleep, and the later steps of a throw would
    // cost less than the earlier ones.
    b->setActivationState(DISABLE_DEACTIVATION);
    // Swept collision starts once a ball moves more than 0.0275 in one step, which is 1.65 units
    // per second at 60 steps. The swept sphere is a little smaller than the ball, so it stays
    // inside the real surface.
    b->setCcdMotionThreshold(kRadius * 0.5f);
    b->setCcdSweptSphereRadius(kRadius * 0.9f);
    world.addRigidBody(b);
    balls.push_back(b);
  }
  auto rethrow = [&] {
    for (int i = 0; i < kBalls; ++i) {
      const Throw t = ThrowOf(i);
      btTransform tr;
      tr.setIdentity();
      tr.setOrigin({t.position.x, t.position.y, t.position.z});
      balls[size_t(i)]->setWorldTransform(tr);
      balls[size_t(i)]->setLinearVelocity({t.velocity.x, t.velocity.y, t.velocity.z});
      balls[size_t(i)]->setAngularVelocity({t.spin.x, t.spin.y, t.spin.z});
    }
  };
  int step = 0;
  for (auto _ : state) {
    if (step++ % kStepsPerThrow == 0) rethrow();
    // The time passed equals the fixed step and at most one substep is allowed, so each iteration
    // does exactly one simulation step with no interpolation.
    world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    benchmark::DoNotOptimize(dispatcher.getNumManifolds());
  }
  // Locals are destroyed in reverse order, so the bodies go before the world. They must be taken
  // out first, or the world would be left with dangling pointers.
  for (auto& b : bodies) world.removeRigidBody(b.get());
  state.SetItemsProcessed(state.iterations());
  state.counters["sim_s_per_s"] =
      benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(RawLibrarySteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
