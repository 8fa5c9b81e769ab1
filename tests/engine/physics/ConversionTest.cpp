// Scene objects converted into entities, and the world run by the frame loop.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// An arena-like tree: a frame, a turned and scaled group, a body in it.
GameObject* Tree(const char* name, Vector3 framePosition, GameObject** body) {
  GameObject* frame = GameObject::Create(name);
  frame->GetTransform()->SetPosition(framePosition);
  GameObject* group = GameObject::Create("Group");
  group->GetTransform()->SetParent(frame->GetTransform(), false);
  group->GetTransform()->SetLocalPosition({0.3141f, 0.05f, 7.77f});
  group->GetTransform()->SetLocalRotation(Quaternion::Euler(3, 41, -2));
  group->GetTransform()->SetLocalScale({1.1f, 0.9f, 1.3f});
  *body = GameObject::Create("Wall");
  (*body)->SetActive(false);
  (*body)->GetTransform()->SetParent(group->GetTransform(), false);
  (*body)->GetTransform()->SetLocalPosition({-1.2345f, 0.25f, 2.0001f});
  (*body)->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 17, 0));
  auto* shape = (*body)->AddComponent<PhysicsShapeAuthoring>();
  shape->shapeType = ShapeType::Box;
  shape->size = {0.2f, 0.5f, 4};
  return frame;
}

TEST_F(Conversion, AWorldAtAnOriginFarOutHoldsTheArenaBelowItsFrameBitForBit) {
  // The same tree at the scene's origin into the default world, and 3000
  // along x into a world standing there, converted below its frame.
  GameObject* nearBody = nullptr;
  Tree("Near", {}, &nearBody);
  nearBody->AddComponent<ConvertToEntity>();
  nearBody->SetActive(true);
  const Entity nearEntity = world.Entities().GetAllEntities().back();

  World far;
  const Vector3 origin(3000, 0, 0);
  far.SetOrigin(origin);
  GameObject* farBody = nullptr;
  GameObject* farFrame = Tree("Far", origin, &farBody);
  auto* convert = farBody->AddComponent<ConvertToEntity>();
  convert->world = &far;
  convert->frame = farFrame->GetTransform();
  farBody->SetActive(true);
  const Entity farEntity = convert->entity;
  ASSERT_TRUE(far.Entities().Exists(farEntity));

  const Vector3 p = world.Entities().GetComponent<Translation>(nearEntity).value;
  const Vector3 q = far.Entities().GetComponent<Translation>(farEntity).value;
  EXPECT_TRUE(SameBits(p, q)) << p.x << " / " << q.x;
  EXPECT_TRUE(SameBits(world.Entities().GetComponent<Rotation>(nearEntity).value,
                       far.Entities().GetComponent<Rotation>(farEntity).value));
  // The scene's position far out is rounded: subtracting the origin from it
  // would not give the same bits.
  EXPECT_FALSE(SameBits(far.FromScene(origin + p), p));
  // Both simulate alike: the same box, the same corner.
  const auto& nearBox = *world.Entities().GetComponent<PhysicsCollider>(nearEntity).value;
  const auto& farBox = *far.Entities().GetComponent<PhysicsCollider>(farEntity).value;
  EXPECT_EQ(nearBox.InnerRadius(), farBox.InnerRadius());

  // Without a frame an object's scene pose is taken into the world's
  // coordinates by its origin.
  GameObject* loose = GameObject::Create("Loose");
  loose->SetActive(false);
  loose->GetTransform()->SetPosition({3001, 2, 3});
  loose->AddComponent<PhysicsShapeAuthoring>();
  auto* c2 = loose->AddComponent<ConvertToEntity>();
  c2->world = &far;
  loose->SetActive(true);
  EXPECT_EQ(far.Entities().GetComponent<Translation>(c2->entity).value, Vector3(1, 2, 3));
  EXPECT_EQ(far.ToScene({1, 2, 3}), Vector3(3001, 2, 3));
  EXPECT_FALSE(world.HasOrigin());
  EXPECT_TRUE(SameBits(world.ToScene({-0.0f, 1, 2}), Vector3(-0.0f, 1, 2)));  // unchanged at the scene's origin
}

TEST(WorldRefs, AnswerNoneOnceTheirWorldIsGoneEvenWhenAnotherTakesItsPlace) {
  WorldRef ref, copyMadeWhileLive;
  EXPECT_EQ(ref.Get(), nullptr);
  uint64_t firstId = 0;
  {
    auto first = std::make_unique<World>();
    firstId = first->Id();
    ref = first.get();
    EXPECT_EQ(ref.Get(), first.get());
    EXPECT_EQ(World::Find(firstId), first.get());
    EXPECT_TRUE(static_cast<bool>(ref));
    // Another world destroyed meanwhile leaves it answering its own.
    std::make_unique<World>().reset();
    EXPECT_EQ(ref.Get(), first.get());
    copyMadeWhileLive = ref;
    EXPECT_EQ(copyMadeWhileLive.Get(), first.get());
  }
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(copyMadeWhileLive.Get(), nullptr);
  EXPECT_EQ(World::Find(firstId), nullptr);
  // A world made later (perhaps at the same address) is another world.
  auto second = std::make_unique<World>();
  EXPECT_NE(second->Id(), firstId);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_FALSE(static_cast<bool>(ref));
}

}  // namespace
}  // namespace engine::physics
