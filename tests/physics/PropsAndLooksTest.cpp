/*
 * Exercises props and the visible side of balls in the shared game physics world. The prop tests
 * clone a source prop, give the clone a body with InitForGame, and then check its placement or
 * take it through rest, a saved record, removal and restoration. The look tests cover trail
 * fading, swapping a ball's renderer for a template's look, rolling from a change of position, and
 * lookup in the ball list.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

#include "src/match/BPUtil.h"
#include "src/physics/BocceBalls.h"
#include "src/physics/BocceProp.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::Vector3;
using engine::physics::PhysicsVelocity;
using engine::physics::Translation;
using physics_test::GamePhysicsFixture;

class Props : public GamePhysicsFixture {
 protected:
  // A source prop as an arena holds it, and its clone in play.
  BocceProp* MakeProp(Vector3 at, float scale = 1) {
    auto* go = engine::GameObject::Create("Prop");
    go->GetTransform()->SetPosition(at);
    // The scale goes on the source before it is cloned, so the clone's collider can be checked
    // against it.
    go->GetTransform()->SetLocalScale({scale, scale, scale});
    auto* shape = go->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    shape->radius = 0.2f;
    shape->material = physics_test::MakeMaterial(0.5f, 0.3f);
    auto* source = go->AddComponent<BocceProp>();
    source->massKg = 3;
    source->Init();
    EXPECT_FALSE(shape->IsEnabled());  // the source's own collider is switched off
    return source->CreateNew(nullptr);
  }
};

TEST_F(Props, PropBodyRestsAndItsSnapshotRestores) {
  AddFloor();
  BocceProp* prop = MakeProp({1, 0, 2});
  EXPECT_FALSE(prop->isNotMoving());  // no body yet, though it lies still
  prop->InitForGame(nullptr);
  ASSERT_TRUE(prop->isEntityAssigned);
  EXPECT_FLOAT_EQ(em().GetComponent<engine::physics::PhysicsMass>(prop->entity).mass, 3);
  // Both recorded frictions are 1 for a prop, although its shape material was made with 0.5.
  const auto& record = em().GetComponent<RecordCollisionEvent>(prop->entity);
  EXPECT_FLOAT_EQ(record.staticFriction, 1);
  EXPECT_FLOAT_EQ(record.rollingFriction, 1);
  int frames = 0;
  // The limit of 600 frames, ten seconds of game time, keeps a prop that never settles from
  // hanging the test; the assertion after the loop then fails.
  while (!prop->isNotMoving() && frames < 600) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(prop->isNotMoving());

  // The same offset goes into the saved record and into each SetState call, so it cancels out and
  // the prop must return to exactly where it rested.
  const Vector3 offset{5, 0, 5};
  const XaBocce::Prop saved = prop->CreatePropProto(offset, 2);
  EXPECT_EQ(saved.Index, 2);
  const Vector3 restedAt = prop->GetTransform()->Position();
  // Knocked away, then removed by a record, then brought back.
  em().GetComponent<PhysicsVelocity>(prop->entity).linear = {2, 0, 0};
  // At 2 m/s, ten frames can carry the prop up to a third of a metre, so a restore that left the
  // position alone would show.
  Frames(10);
  XaBocce::Prop gone = saved;
  gone.IsDestroyed = true;
  prop->SetState(gone, offset);
  EXPECT_FALSE(prop->GetGameObject()->ActiveSelf());
  // Removal only disables the entity, so the same handle can be enabled again by the next record.
  EXPECT_TRUE(em().IsDisabled(prop->entity));
  prop->SetState(saved, offset);
  EXPECT_TRUE(prop->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(em().IsDisabled(prop->entity));
  EXPECT_EQ(em().GetComponent<PhysicsVelocity>(prop->entity).linear, (Vector3{0, 0, 0}));
  // Contacts recorded before the restore belong to the old pose and must not outlive it.
  EXPECT_TRUE(em().GetBuffer<StateCollisionEvent>(prop->entity).IsEmpty());
  // No frame runs after the restore, so the late update is called by hand before the transform is
  // read.
  prop->ManualLateUpdate();
  EXPECT_TRUE(Vector3::Approximately(prop->GetTransform()->Position(), restedAt, 1e-6f));
}

TEST_F(Props, ScaledPropGetsTheScaledColliderButIsPlacedByTheRecordedRadius) {
  AddFloor();
  BocceProp* prop = MakeProp({0, 0, 0}, 2);
  prop->InitForGame(nullptr);
  // The prop starts at y = 0 and is lifted by the shape's unscaled radius, 0.2, while the collider
  // and worldRadius use 0.2 * 2 = 0.4.
  EXPECT_FLOAT_EQ(prop->GetTransform()->Position().y, 0.2f);
  EXPECT_FLOAT_EQ(em().GetComponent<engine::physics::PhysicsCollider>(prop->entity).value->InnerRadius(), 0.4f);
  EXPECT_FLOAT_EQ(prop->worldRadius(), 0.4f);
}

class Looks : public GamePhysicsFixture {};

TEST_F(Looks, TrailFadeIsReversible) {
  auto* go = engine::GameObject::Create("Trail");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->colorGradient.SetKeys({{engine::Color::Red(), 0}}, {{0.8f, 0}, {0.3f, 1}});
  BocceBall::TrailSave save;
  save.SetFromTrail(trail);
  save.SetAlpha(0);
  EXPECT_FLOAT_EQ(trail->colorGradient.alphaKeys[0].alpha, 0);
  EXPECT_FLOAT_EQ(trail->colorGradient.alphaKeys[1].alpha, 0);
  EXPECT_FLOAT_EQ(trail->colorGradient.alphaKeys[1].time, 1);
  // The alpha is a factor on the saved keys, not on the current ones: after the fade to 0, a
  // factor of 0.5 still gives 0.8 * 0.5 = 0.4.
  save.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(trail->colorGradient.alphaKeys[0].alpha, 0.4f);
  save.SetAlpha(2);  // clamped
  EXPECT_EQ(trail->colorGradient.alphaKeys, (std::vector<GradientAlphaKey>{{0.8f, 0}, {0.3f, 1}}));
  EXPECT_EQ(trail->colorGradient.colorKeys[0].color, engine::Color::Red());
}

TEST_F(Looks, LookReplacesThePlainRendererAndStartsWithoutEffects) {
  auto db = std::make_unique<BocceBallsDB>();
  auto* look = engine::GameObject::Create("LookTemplate");
  look->AddComponent<engine::MeshRenderer>();
  auto* child = engine::GameObject::Create("Sparkle", look->GetTransform());
  // A non-zero offset, so that the zero position expected later proves SetLook moved the child to
  // the look's centre.
  child->GetTransform()->SetLocalPosition({1, 2, 3});
  child->AddComponent<ParticleSystem>();
  child->AddComponent<TrailRenderer>();
  auto def = std::make_unique<BocceBallsDB::Ball>();
  def->name = "shiny";
  def->lookTemplate = look;
  def->levels.resize(1);
  BocceBallsDB::Ball* shiny = db->AddBall(std::move(def));

  BocceBall* b = MakeBall("ball", {});
  auto* holder = engine::GameObject::Create("LookHolder", b->GetTransform());
  b->lookParent = holder->GetTransform();
  b->SetLook(shiny);
  ASSERT_TRUE(b->ballLookInstance.IsLive());
  // Kept to check below that the second SetLook destroys this look instead of reusing it.
  engine::GameObject* first = b->ballLookInstance.Get();
  EXPECT_EQ(first->GetTransform()->LocalScale(), (Vector3{20, 20, 20}));
  EXPECT_EQ(first->GetTransform()->GetChild(0)->LocalPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(first->GetComponent<engine::MeshRenderer>()->sortingLayerName, "Balls");
  EXPECT_FALSE(b->GetComponent<engine::MeshRenderer>()->IsEnabled());
  EXPECT_FALSE(first->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());  // effects off until thrown
  // The same definition again still makes a new look.
  b->SetLook(shiny);
  EXPECT_FALSE(first->IsAlive());
  // Thrown with a catalogue that uses trails: effects on.
  db->useTrails = true;
  b->Launch({}, {}, nullptr);
  EXPECT_TRUE(b->ballLookInstance->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  // Colour goes to the plain renderer's own material.
  b->SetPlayerIndex(1, false);
  EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->GetMaterial()->color, engine::Color::Red());
}

TEST_F(Looks, SlidingSidewaysRollsTheLookByTheCircumference) {
  BocceBall* b = MakeBall("ball", {});
  const float circumference = 2 * engine::Mathf::PI * physics_test::kBallRadius;
  // Moving a quarter of the circumference, about 0.157 m along +x, must turn the ball 90 degrees
  // about -z. The absolute dot product is compared because q and -q are the same rotation.
  const auto q = b->RotationForPosition({circumference / 4, 0, 0}, {});
  EXPECT_GT(std::fabs(engine::Quaternion::Dot(q, engine::Quaternion::AngleAxis(90, {0, 0, -1}))), 0.99999f);
  // The test is on distance from the centre: (0.05, 0.05) is about 0.071 m away and inside the 0.1
  // m radius, while (0.1, 0.1) is about 0.141 m away and outside, though neither coordinate alone
  // exceeds the radius.
  EXPECT_TRUE(b->IsPointTouchingBall({0.05f, 0, 0.05f}));
  EXPECT_FALSE(b->IsPointTouchingBall({0.1f, 0, 0.1f}));
}

TEST_F(Looks, BallListFindsByNameAndHasNoDefaultWhenEmpty) {
  auto* list = engine::GameObject::Create("Balls")->AddComponent<BocceBalls>();
  // The capture has to exist before the lookup on the empty list, which logs an error as well as
  // returning null.
  engine::LogCapture log;
  EXPECT_EQ(list->GetDefaultBall(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no default ball"));
  BocceBallsDB::Ball a, b;
  a.name = "a";
  b.name = "b";
  list->balls = {&a, &b};
  EXPECT_EQ(list->Count(), 2);
  // With entries present, the first one is the default; an unknown name gives null and does not
  // fall back to it.
  EXPECT_EQ(list->GetDefaultBall(), &a);
  EXPECT_EQ(list->GetBall("b"), &b);
  EXPECT_EQ(list->GetBall("c"), nullptr);
}

}  // namespace
