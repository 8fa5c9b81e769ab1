// Scene objects converted into entities, and the world run by the frame loop.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/LoopBinding.h"

namespace engine::physics {
namespace {

struct Tagged {
  int value = 0;
};

// A game component with its own conversion hook.
class TagAuthoring : public Cloneable<TagAuthoring>, public IConvertGameObjectToEntity {
 public:
  int value = 0;
  Entity seen;
  void Convert(Entity entity, EntityManager& em, GameObjectConversionSystem& conversion) override {
    seen = entity;
    // The physics components are already there when the hook runs.
    hadCollider = em.HasComponent<PhysicsCollider>(entity);
    primaryMatches = conversion.GetPrimaryEntity(GetGameObject()) == entity;
    em.AddComponent(entity, Tagged{value});
  }
  bool hadCollider = false;
  bool primaryMatches = false;
};

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop::Reset();
    SetDefaultWorld(&world);
  }
  void TearDown() override {
    SetDefaultWorld(nullptr);
    Loop::Reset();
  }
  World world;
};

TEST_F(Conversion, AuthoredObjectBecomesABodyWithItsHooksAndIsDestroyed) {
  GameObject* go = GameObject::Create("Ball");
  go->SetActive(false);  // set up first, converted when activated
  go->GetTransform()->SetPosition({1, 2, 3});
  go->GetTransform()->SetLocalScale({2, 2, 2});
  auto* shape = go->AddComponent<PhysicsShapeAuthoring>();
  shape->radius = 0.05f;
  shape->material.restitution = 0.7f;
  shape->filter = {0x2, 0x5, 0};
  auto* body = go->AddComponent<PhysicsBodyAuthoring>();
  body->mass = 2;
  body->initialLinearVelocity = {0, 0, 4};
  auto* tag = go->AddComponent<TagAuthoring>();
  tag->value = 42;
  auto* convert = go->AddComponent<ConvertToEntity>();
  EXPECT_TRUE(convert->entity.IsNull());
  go->SetActive(true);

  const Entity e = convert->entity;
  auto& em = world.Entities();
  ASSERT_TRUE(em.Exists(e));
  EXPECT_EQ(tag->seen, e);
  EXPECT_TRUE(tag->hadCollider);
  EXPECT_TRUE(tag->primaryMatches);
  EXPECT_EQ(em.GetComponent<Tagged>(e).value, 42);
  EXPECT_EQ(em.GetComponent<Translation>(e).value, (Vec3{1, 2, 3}));
  EXPECT_EQ(em.GetComponent<PhysicsVelocity>(e).linear, (Vec3{0, 0, 4}));
  const auto& collider = *em.GetComponent<PhysicsCollider>(e).value;
  EXPECT_EQ(collider.Type(), ColliderType::Sphere);
  EXPECT_FLOAT_EQ(collider.InnerRadius(), 0.1f);  // radius times the object's scale
  EXPECT_EQ(collider.Filter().belongsTo, 0x2u);
  EXPECT_FLOAT_EQ(collider.GetMaterial().restitution, 0.7f);
  EXPECT_NEAR(em.GetComponent<PhysicsMass>(e).inertia.x, 0.4f * 2 * 0.1f * 0.1f, 1e-6f);

  const Ref<GameObject> handle(go);
  EXPECT_TRUE(handle.IsLive());
  Loop::Frame(0.0f);
  EXPECT_TRUE(handle.IsDestroyed());  // the object went at the end of the frame
  world.Step();
  EXPECT_TRUE(world.Physics().HasBody(e));
}

TEST_F(Conversion, InjectModeKeepsTheObjectAndAShapeAloneIsStatic) {
  GameObject* go = GameObject::Create("Board");
  go->SetActive(false);
  auto* shape = go->AddComponent<PhysicsShapeAuthoring>();
  shape->shapeType = ShapeType::Box;
  shape->size = {1, 0.2f, 3};
  go->GetTransform()->SetLocalScale({2, 1, 1});
  auto* convert = go->AddComponent<ConvertToEntity>();
  convert->conversionMode = ConversionMode::ConvertAndInjectGameObject;
  go->SetActive(true);
  Loop::Frame(0.0f);
  EXPECT_TRUE(go->IsAlive());
  auto& em = world.Entities();
  const Entity e = convert->entity;
  EXPECT_TRUE(em.HasComponent<PhysicsCollider>(e));
  EXPECT_FALSE(em.HasComponent<PhysicsVelocity>(e));
  EXPECT_FLOAT_EQ(em.GetComponent<PhysicsCollider>(e).value->InnerRadius(), 0.1f);
}

TEST_F(Conversion, NoWorldOrAnUnusableShapeIsAnError) {
  LogCapture log;
  SetDefaultWorld(nullptr);
  GameObject* lost = GameObject::Create("Lost");
  lost->AddComponent<PhysicsShapeAuthoring>();
  auto* convert = lost->AddComponent<ConvertToEntity>();
  EXPECT_TRUE(convert->entity.IsNull());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no physics world"));

  GameObject* flat = GameObject::Create("Flat");
  flat->SetActive(false);
  flat->AddComponent<PhysicsShapeAuthoring>()->radius = 0;
  auto* c2 = flat->AddComponent<ConvertToEntity>();
  c2->world = &world;
  flat->SetActive(true);
  EXPECT_TRUE(world.Entities().Exists(c2->entity));
  EXPECT_FALSE(world.Entities().HasComponent<PhysicsCollider>(c2->entity));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "converted without a collider"));
}

TEST_F(Conversion, LoopRunsOneStepPerSixtiethAndTheSimulationGroupPerFrame) {
  float frameTime = 0;
  int frames = 0;
  world.SimulationGroup().AddSystem("Counter", [&](World&, float dt) {
    frameTime += dt;
    ++frames;
  });
  {
    LoopBinding binding(world);
    Loop::Frame(1.0f / 30);
    EXPECT_EQ(world.StepCount(), 2u);
    Loop::Frame(1.0f / 120);
    Loop::Frame(1.0f / 120);
    EXPECT_EQ(world.StepCount(), 3u);
    EXPECT_EQ(frames, 3);
    EXPECT_NEAR(frameTime, 1.0f / 30 + 2.0f / 120, 1e-6f);
  }
  Loop::Frame(1.0f / 30);
  EXPECT_EQ(world.StepCount(), 3u);  // unhooked
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace engine::physics
