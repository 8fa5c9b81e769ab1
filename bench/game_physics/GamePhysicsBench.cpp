// A 7-ball throw with 3 props on a height-field court, simulated to rest
// through the game's physics (ball and prop bodies, contact recording,
// contact friction, rest glue, the frame loop with every ball's late pass),
// and beside it the rigid-body library alone stepping the same bodies for
// the same number of steps with no game systems: the limit here.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/physics/Bodies.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/World.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/physics/BocceBall.h"
#include "src/physics/BocceProp.h"
#include "src/physics/LaunchBallParams.h"
#include "src/physics/PhysicsSystems.h"

namespace {

using engine::Vector3;
using namespace engine::physics;

constexpr int kSize = 64;
constexpr float kSpacing = 0.25f;
constexpr float kRadius = 0.1f;
constexpr float kMass = 0.9f;
constexpr int kBalls = 7;
constexpr int kProps = 3;
constexpr float kPropRadius = 0.15f;
constexpr float kPropMass = 2;
constexpr int kMaxSteps = 60 * 60;

float HeightAt(int x, int z) { return 0.06f * std::sin(0.3f * float(x)) * std::cos(0.23f * float(z)); }
std::vector<float> Heights() {
  std::vector<float> h(size_t(kSize * kSize));
  for (int z = 0; z < kSize; ++z)
    for (int x = 0; x < kSize; ++x) h[size_t(x + z * kSize)] = HeightAt(x, z);
  return h;
}
// The court spans [-half, half] in x and z.
constexpr float kHalf = 0.5f * kSpacing * float(kSize - 1);

Material Ground() {
  Material m;
  m.friction = 0;
  m.frictionCombinePolicy = CombinePolicy::Minimum;
  m.restitution = 0.2f;
  m.restitutionCombinePolicy = CombinePolicy::Minimum;
  return m;
}
Material BallMaterial() {
  Material m;
  m.friction = 0.5f;
  m.restitution = 0.5f;
  return m;
}

std::unique_ptr<BocceBallsDB> Catalogue() {
  auto db = std::make_unique<BocceBallsDB>();
  db->rollRange = {0.3f, 0.7f};
  db->staticRollRange = {0.4f, 0.8f};
  const BocceBallsDB::BallType types[] = {BocceBallsDB::BallType::Precise, BocceBallsDB::BallType::Bounce,
                                          BocceBallsDB::BallType::Power};
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_unique<BocceBallsDB::Ball>();
    b->name = "ball" + std::to_string(i);
    b->ballType = types[i];
    b->levels.push_back({{{BocceBallsDB::PropertyType::Roll, 0.5f},
                          {BocceBallsDB::PropertyType::Bounce, 0.2f * float(i)},
                          {BocceBallsDB::PropertyType::HandSpin, 0.1f}},
                         0,
                         {}});
    db->AddBall(std::move(b));
  }
  return db;
}

struct Start {
  Vector3 position, velocity, spin;
  float mass, restitution;
};
struct Scene {
  std::vector<Start> balls;
  std::vector<Vector3> props;
};

// Boards around the court keep every ball on it: centre and full size.
struct Board {
  Vector3 centre, size;
};
constexpr float kEdge = kHalf - 0.5f;
const Board kBoards[] = {{{0, 0.5f, -kEdge}, {2 * kEdge, 1, 0.2f}},
                         {{0, 0.5f, kEdge}, {2 * kEdge, 1, 0.2f}},
                         {{-kEdge, 0.5f, 0}, {0.2f, 1, 2 * kEdge}},
                         {{kEdge, 0.5f, 0}, {0.2f, 1, 2 * kEdge}}};

Vector3 PropPosition(int i) { return {-0.8f + 0.8f * float(i), 0.0f, 2.5f + 0.4f * float(i)}; }

// The game's run: returns the steps to rest and fills the start values.
class GameRun {
 public:
  GameRun() {
    engine::Loop::Reset();
    world_ = std::make_unique<World>(GamePhysicsWorldSettings());
    AddGamePhysicsSystems(*world_);
    SetDefaultWorld(world_.get());
    binding_ = std::make_unique<LoopBinding>(*world_);
    db_ = Catalogue();
    BodyDesc terrain;
    terrain.motionType = MotionType::Static;
    terrain.collider = Collider::CreateTerrain(Heights(), kSize, kSize, {kSpacing, 1, kSpacing}, {}, Ground());
    terrain.position = {-kHalf, 0, -kHalf};
    CreateBody(world_->Entities(), terrain);
    for (const Board& b : kBoards) {
      BodyDesc board;
      board.motionType = MotionType::Static;
      board.collider = Collider::CreateBox({{}, {}, b.size}, {}, Ground());
      board.position = b.centre;
      CreateBody(world_->Entities(), board);
    }
  }
  ~GameRun() {
    engine::Loop::Reset();
    binding_.reset();
    SetDefaultWorld(nullptr);
  }

  void Setup(Scene* scene) {
    for (int i = 0; i < kProps; ++i) {
      auto* go = engine::GameObject::Create("prop" + std::to_string(i));
      go->GetTransform()->SetPosition(PropPosition(i));
      auto* shape = go->AddComponent<PhysicsShapeAuthoring>();
      shape->radius = kPropRadius;
      shape->material = BallMaterial();
      auto* prop = go->AddComponent<BocceProp>();
      prop->massKg = kPropMass;
      prop->Init();
      prop->InitForGame(nullptr);
      props_.push_back(prop);
      if (scene) scene->props.push_back(go->GetTransform()->Position());
    }
    for (int i = 0; i < kBalls; ++i) {
      auto* go = engine::GameObject::Create("ball" + std::to_string(i));
      go->GetTransform()->SetPosition({-0.9f + 0.3f * float(i), 0.4f, -6});
      go->AddComponent<PhysicsShapeAuthoring>()->material = BallMaterial();
      go->AddComponent<SphereCollider>()->radius = kRadius;
      go->AddComponent<Rigidbody>()->mass = kMass;
      auto* b = go->AddComponent<BocceBall>();
      b->Init({nullptr, i, nullptr, nullptr});
      b->SetLook(BallAndLevel(db_->GetBall("ball" + std::to_string(i % 3)), 0));
      b->friction = b->ballProperties->friction();
      const auto launch = LaunchBallParams::GetLaunchBallParams(0.25f + 0.03f * float(i), *b->ballProperties, *b,
                                                                -6 + 2 * float(i), 0, 1, 0);
      b->Launch(launch.velocity, launch.torque, b->ballProperties);
      balls_.push_back(b);
      if (scene) {
        const auto& c = world_->Entities().GetComponent<PhysicsCollider>(b->entity);
        scene->balls.push_back({go->GetTransform()->Position(), launch.velocity, launch.torque,
                                world_->Entities().GetComponent<PhysicsMass>(b->entity).mass,
                                c.value->GetMaterial().restitution});
      }
    }
  }

  int RunToRest() {
    for (int step = 1; step <= kMaxSteps; ++step) {
      engine::Loop::Frame(PhysicsWorld::kFixedDeltaTime);
      bool rest = true;
      for (BocceBall* b : balls_) rest = rest && b->isNotMoving();
      for (BocceProp* p : props_) rest = rest && p->isNotMoving();
      if (rest) return step;
    }
    return kMaxSteps;
  }

 private:
  std::unique_ptr<World> world_;
  std::unique_ptr<LoopBinding> binding_;
  std::unique_ptr<BocceBallsDB> db_;
  std::vector<BocceBall*> balls_;
  std::vector<BocceProp*> props_;
};

struct Reference {
  Scene scene;
  int steps = 0;
};
const Reference& TheReference() {
  static const Reference r = [] {
    Reference ref;
    GameRun run;
    run.Setup(&ref.scene);
    ref.steps = run.RunToRest();
    return ref;
  }();
  return r;
}

void GameThrowToRest(benchmark::State& state) {
  int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<GameRun>();
    run->Setup(nullptr);
    state.ResumeTiming();
    steps += run->RunToRest();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["steps_to_rest"] = double(TheReference().steps);
  state.counters["sim_s_per_s"] = benchmark::Counter(double(steps) / 60.0, benchmark::Counter::kIsRate);
  state.counters["us_per_step"] =
      benchmark::Counter(double(steps) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(GameThrowToRest)->Unit(benchmark::kMillisecond);

// The library alone with the same bodies, start values and step count.
void RawBulletSameBodies(benchmark::State& state) {
  const Reference& ref = TheReference();
  int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto config = std::make_unique<btDefaultCollisionConfiguration>();
    auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                           config.get());
    world->setGravity({0, -9.81f, 0});
    std::vector<float> heights = Heights();
    float minH = heights[0], maxH = heights[0];
    for (float h : heights) {
      minH = std::min(minH, h);
      maxH = std::max(maxH, h);
    }
    btHeightfieldTerrainShape field(kSize, kSize, heights.data(), 1, minH, maxH, 1, PHY_FLOAT, false);
    field.setLocalScaling({kSpacing, 1, kSpacing});
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &field);
      info.m_startWorldTransform.setOrigin({0, 0.5f * (minH + maxH), 0});
      info.m_friction = 0;
      info.m_restitution = 0.2f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world->addRigidBody(bodies.back().get());
    }
    std::vector<std::unique_ptr<btBoxShape>> boards;
    for (const Board& b : kBoards) {
      boards.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, boards.back().get());
      info.m_startWorldTransform.setOrigin({b.centre.x, b.centre.y, b.centre.z});
      info.m_friction = 0;
      info.m_restitution = 0.2f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world->addRigidBody(bodies.back().get());
    }
    btSphereShape ball(kRadius);
    btSphereShape propShape(kPropRadius);
    auto addDynamic = [&](btSphereShape& shape, float mass, float restitution, Vector3 p, Vector3 v, Vector3 w) {
      btVector3 inertia;
      shape.calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
      info.m_startWorldTransform.setOrigin({p.x, p.y, p.z});
      info.m_friction = 0.5f;
      info.m_restitution = restitution;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody* b = bodies.back().get();
      b->setActivationState(DISABLE_DEACTIVATION);
      b->setCcdMotionThreshold(shape.getRadius() * 0.5f);
      b->setCcdSweptSphereRadius(shape.getRadius() * 0.9f);
      b->setLinearVelocity({v.x, v.y, v.z});
      b->setAngularVelocity({w.x, w.y, w.z});
      world->addRigidBody(b);
    };
    for (const Vector3& p : ref.scene.props) addDynamic(propShape, kPropMass, 0.5f, p, {}, {});
    for (const Start& s : ref.scene.balls) addDynamic(ball, s.mass, s.restitution, s.position, s.velocity, s.spin);
    state.ResumeTiming();
    for (int i = 0; i < ref.steps; ++i) {
      world->stepSimulation(1.0f / 60, 1, 1.0f / 60);
      benchmark::DoNotOptimize(dispatcher->getNumManifolds());
    }
    steps += ref.steps;
    state.PauseTiming();
    for (auto& b : bodies) world->removeRigidBody(b.get());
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
