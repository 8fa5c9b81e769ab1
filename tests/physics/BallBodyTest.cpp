#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/match/BPUtil.h"
#include "src/content/ArtSceneFX.h"
#include "src/devtools/DragController.h"
#include "src/physics/FractureShards.h"
#include "src/physics/LaunchBallParams.h"
#include "src/physics/RecordVectors.h"
#include "src/records/encoding/ProtoSerializer.h"
#include "tests/physics/GamePhysicsFixture.h"

namespace {

using engine::Vector3;
using engine::physics::PhysicsVelocity;
using engine::physics::Translation;
using physics_test::GamePhysicsFixture;
using physics_test::MakeMaterial;
using BallType = BocceBallsDB::BallType;
using PropertyType = BocceBallsDB::PropertyType;

// A small catalogue: one level per ball.
std::unique_ptr<BocceBallsDB> MakeCatalogue() {
  auto db = std::make_unique<BocceBallsDB>();
  auto add = [&](const char* name, BallType type, float bounce, float size, float weight) {
    auto b = std::make_unique<BocceBallsDB::Ball>();
    b->name = name;
    b->ballType = type;
    b->levels.push_back({{{PropertyType::Roll, 0.5f},
                          {PropertyType::Bounce, bounce},
                          {PropertyType::Size, size},
                          {PropertyType::Weight, weight}},
                         0,
                         {}});
    db->AddBall(std::move(b));
  };
  add("classic", BallType::Precise, 0, 0, 0);
  add("bouncy", BallType::Bounce, 1, 0, 0);
  add("glass", BallType::Breakeable, 0, 0, 0);
  add("big", BallType::Power, 0, 0.5f, 1);  // scale 1.5, mass x2
  return db;
}

class BallBody : public GamePhysicsFixture {
 protected:
  void SetUp() override {
    GamePhysicsFixture::SetUp();
    db = MakeCatalogue();
  }
  std::shared_ptr<BallProperties> Props(const char* name, int level = 0) {
    return db->GetBall(name)->GetBallProperties(level);
  }
  // A ball of a catalogue kind, thrown with the launch calculation.
  BocceBall* Throw(const char* kind, Vector3 from, float intensity, float angle = 0) {
    BocceBall* b = MakeBall(std::string(kind) + std::to_string(balls.balls.size()), from);
    b->SetLook(BallAndLevel(db->GetBall(kind), 0));
    b->friction = b->ballProperties->friction();  // the template's floor friction matches the catalogue's roll
    const auto launch = LaunchBallParams::GetLaunchBallParams(intensity, *b->ballProperties, *b, angle, 0, 1, 0);
    b->Launch(launch.velocity, launch.torque, b->ballProperties);
    return b;
  }
  Vector3 BodyPosition(BocceBall* b) { return em().GetComponent<Translation>(b->entity).value; }

  std::unique_ptr<BocceBallsDB> db;
};

TEST_F(BallBody, ThrownBallComesToRestOnTheFlatFloorAndOnTheTerrain) {
  for (bool terrain : {false, true}) {
    SCOPED_TRACE(terrain ? "terrain" : "flat");
    TearDown();
    SetUp();
    if (terrain) AddTerrain(64); else AddFloor();
    BocceBall* b = Throw("classic", {0, 0.35f, -5}, 0.3f);  // rolls about 7.6 m
    EXPECT_FALSE(b->isNotMoving());
    const int frames = FramesToRest(60 * 20);
    ASSERT_GT(frames, 0) << "still moving after 20 s";
    EXPECT_LT(frames, 60 * 12);
    // The object follows its body; the ball travelled forward and sits on the ground.
    EXPECT_EQ(b->GetTransform()->Position(), BodyPosition(b));
    EXPECT_GT(BodyPosition(b).z, -2);
    EXPECT_NEAR(BodyPosition(b).y, 0.1f, terrain ? 0.1f : 0.01f);
  }
}

TEST_F(BallBody, BodyTakesSizeMassAndFrictionFromTheProperties) {
  BocceBall* b = MakeBall("b", {0, 1, 0});
  b->SetLook(BallAndLevel(db->GetBall("big"), 0));
  EXPECT_FLOAT_EQ(b->GetTransform()->LocalScale().x, 1.5f);
  b->Launch({}, {}, b->ballProperties);
  ASSERT_TRUE(b->isEntityAssigned);
  const auto& mass = em().GetComponent<engine::physics::PhysicsMass>(b->entity);
  EXPECT_FLOAT_EQ(mass.mass, 0.9f * 2);
  // Solid sphere: 2/5 m r^2, with the scaled radius.
  EXPECT_NEAR(mass.inertia.x, 0.4f * 1.8f * 0.15f * 0.15f, 1e-6f);
  const auto& record = em().GetComponent<RecordCollisionEvent>(b->entity);
  EXPECT_FLOAT_EQ(record.rollingFriction, 0.5f);
  EXPECT_FLOAT_EQ(record.staticFriction, 0.5f);
  EXPECT_FLOAT_EQ(b->worldRadius(), 0.15f);
  // Without properties both frictions are maxRollFriction.
  BocceBall* plain = MakeBall("plain", {1, 1, 0});
  plain->maxRollFriction = 0.7f;
  plain->Launch({}, {}, nullptr);
  EXPECT_FLOAT_EQ(em().GetComponent<RecordCollisionEvent>(plain->entity).staticFriction, 0.7f);
}

TEST_F(BallBody, BounceBallCombinesRestitutionByMaximum) {
  AddFloor(physics_test::Ground());
  float seen[2] = {-1, -1};
  const char* kinds[2] = {"bouncy", "classic"};
  for (int k = 0; k < 2; ++k) {
    BocceBall* b = MakeBall(kinds[k], {float(k) * 2, 0.3f, 0});
    b->SetLook(BallAndLevel(db->GetBall(kinds[k]), 0));
    b->Launch({0, -3, 0}, {}, b->ballProperties);
  }
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    for (const auto& e : world->Physics().CollisionEvents())
      for (int k = 0; k < 2; ++k)
        if (e.entityB == balls.balls[size_t(k)]->entity || e.entityA == balls.balls[size_t(k)]->entity)
          for (const auto& p : world->Physics().ContactPoints(e)) seen[k] = p.restitution;
  }
  EXPECT_FLOAT_EQ(seen[0], 1.0f);  // the ball's 1 beats the floor's Minimum
  EXPECT_FLOAT_EQ(seen[1], 0.2f);  // the authored mode loses to the floor's Minimum
}

TEST_F(BallBody, SnapshotTakenAndRestoredGivesTheSameWorld) {
  AddFloor();
  BocceBall* palina = Throw("classic", {0, 0.1f, 0}, 0.1f);
  palina->SetPlayerIndex(0, true);
  BocceBall* a = Throw("big", {0.5f, 0.2f, -2}, 0.2f);
  a->SetPlayer(1, "p1", false);
  ASSERT_GT(FramesToRest(1200), 0);
  const Vector3 offset{10, 0, 10};
  XaBocce::WorldState saved;
  for (BocceBall* b : balls.balls) saved.Balls.push_back(b->CreateBallProto(offset));
  a->RemoveFromGame();
  EXPECT_TRUE(a->isNotMoving());
  const auto savedBytes = records::Encode(saved);
  ASSERT_TRUE(savedBytes.ok());

  // Disturb the table, then restore it.
  em().GetComponent<PhysicsVelocity>(palina->entity).linear = {3, 0, 0};
  Frames(20);
  for (size_t i = 0; i < balls.balls.size(); ++i) balls.balls[i]->SetState(*db, saved.Balls[i], offset);
  Frames(1);
  XaBocce::WorldState again;
  for (BocceBall* b : balls.balls) again.Balls.push_back(b->CreateBallProto(offset));
  EXPECT_EQ(records::Encode(again).value(), savedBytes.value());
  EXPECT_FALSE(a->isRemovedFromGame);
  EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
  EXPECT_EQ(again.Balls[1].BallAndLevel->BallType, "big");
  EXPECT_EQ(again.Balls[1].Player, "p1");
  EXPECT_TRUE(palina->isNotMoving());
}

TEST_F(BallBody, ABallOfAWorldStandingFarOutHoldsRecordsExactlyAndOutlivesItsWorld) {
  const Vector3 offset(3000, 0, 0);
  auto far = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
  AddGamePhysicsSystems(*far);
  far->SetOrigin(offset);
  auto farBinding = std::make_unique<engine::physics::LoopBinding>(*far);
  const size_t homeEntities = em().GetAllEntities().size();

  BocceBall* ball = MakeBall("far", offset + Vector3(0, 0.1f, 0));
  ball->SetPhysicsWorld(far.get());
  ball->SetLook(BallAndLevel(db->GetBall("classic"), 0));
  ball->Launch({}, {}, ball->ballProperties);
  ASSERT_EQ(ball->physicsWorld(), far.get());
  EXPECT_EQ(em().GetAllEntities().size(), homeEntities);  // nothing in the default world
  EXPECT_EQ(far->Entities().GetComponent<Translation>(ball->entity).value, Vector3(0, 0.1f, 0));

  // A snapshot's position lands in the body unrounded and comes back so.
  XaBocce::Ball record = ball->CreateBallProto(offset);
  const Vector3 at(0.1234567f, 0.1f, 1.7654321f);
  record.Position = RecordVectors::ToVec(at);
  ball->SetState(*db, record, offset);
  EXPECT_EQ(far->Entities().GetComponent<Translation>(ball->entity).value, at);
  EXPECT_EQ(RecordVectors::ToV3(ball->CreateBallProto(offset).Position), at);
  // The scene shows it where the match stands, as near as the scene's
  // floats that far out can.
  ball->ManualLateUpdate();
  EXPECT_LT(Vector3::Distance(ball->GetTransform()->Position(), at + offset), 1e-3f);

  // Its world goes first (the frame loop empties after it): the ball has no
  // body any more, reads its snapshot from the scene and goes quietly.
  farBinding.reset();
  far.reset();
  EXPECT_EQ(ball->physicsWorld(), nullptr);
  EXPECT_FALSE(ball->isNotMoving());
  EXPECT_LT(Vector3::Distance(RecordVectors::ToV3(ball->CreateBallProto(offset).Position), at), 1e-3f);
  engine::DestroyImmediate(ball->GetGameObject());
  balls.balls.clear();
  EXPECT_EQ(em().GetAllEntities().size(), homeEntities);
}

TEST_F(BallBody, RestoredBallGetsTheBodyOfItsOwnBallAndLevel) {
  AddFloor();
  // The container makes a missing ball with the default ball's properties, then applies the record.
  XaBocce::Ball record;
  record.Index = 1;
  record.Position = BPUtil::ToVec({0, 0.15f, 0});
  record.BallAndLevel.emplace();
  record.BallAndLevel->BallType = "big";
  auto* go = MakeBall("restored", {})->GetGameObject();
  BocceBall* b = go->GetComponent<BocceBall>();
  b->InitWithBall(record, Props("classic"), &balls);
  b->SetState(*db, record, {});
  const auto& collider = em().GetComponent<engine::physics::PhysicsCollider>(b->entity);
  EXPECT_FLOAT_EQ(collider.value->InnerRadius(), 0.15f);
  EXPECT_FLOAT_EQ(em().GetComponent<engine::physics::PhysicsMass>(b->entity).mass, 1.8f);
  EXPECT_EQ(b->ballProperties->name, "big");

  // A name the catalogue lacks, or a level below 0, from a peer: the default ball, with a warning.
  engine::LogCapture log;
  record.BallAndLevel->BallType = "rocket";
  record.BallAndLevel->BallLevel = -4;
  b->SetState(*db, record, {});
  EXPECT_EQ(b->ballProperties->name, "classic");
  EXPECT_EQ(b->ballProperties->level, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "rocket"));
  EXPECT_FLOAT_EQ(em().GetComponent<engine::physics::PhysicsCollider>(b->entity).value->InnerRadius(), 0.1f);

  // A destroyed record hides the ball and keeps its properties.
  record.IsDestroyed = true;
  b->SetState(*db, record, {});
  EXPECT_TRUE(b->isRemovedFromGame);
  EXPECT_TRUE(em().IsDisabled(b->entity));
  EXPECT_EQ(b->ballProperties->name, "classic");
}

TEST_F(BallBody, BallWithoutBodyIsNeverAtRest) {
  BocceBall* b = MakeBall("idle", {0, 1, 0});
  EXPECT_FALSE(b->isNotMoving());
  b->RemoveFromGame();
  EXPECT_TRUE(b->isNotMoving());
}

// A thin out-of-play wall the ball crosses within one frame of five steps:
// removal must see the steps before the last.
TEST_F(BallBody, OutOfPlayTouchInAnEarlierStepOfTheFrameRemovesTheBall) {
  const Entity wall = AddBox({0, 0.5f, 0}, {0.05f, 1, 4}, true);
  em().AddComponent(wall, AreaMarker{AreaMarkerArea::OutsidePlayArea});
  BocceBall* b = MakeBall("crossing", {-0.3f, 0.5f, 0});
  b->Launch({6, 0, 0}, {}, nullptr);
  engine::Loop::Frame(5 * physics_test::kDt);
  EXPECT_GT(BodyPosition(b).x, 0.15f);  // already past the wall after the frame
  EXPECT_TRUE(b->isRemovedFromGame);
  EXPECT_TRUE(em().IsDisabled(b->entity));
  EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
}

TEST_F(BallBody, EventsOfAnEarlierFrameAreNotReadAgain) {
  const Entity wall = AddBox({0, 0.5f, 0}, {0.05f, 1, 4}, true);
  em().AddComponent(wall, AreaMarker{AreaMarkerArea::OutsidePlayArea});
  BocceBall* b = MakeBall("touching", {-0.05f, 0.5f, 0});
  b->skipLateUpdate = true;  // the late pass does not look this frame
  b->Launch({}, {}, nullptr);
  Frames(1);
  b->skipLateUpdate = false;
  engine::Loop::Frame(0.001f);  // a frame without a step
  EXPECT_FALSE(b->isRemovedFromGame);
}

class Fracture : public BallBody {
 protected:
  // A shatter model of three pieces, beside the ball.
  void GiveShatterModel(BocceBall* b) {
    auto* model = engine::GameObject::Create("FractureModel");
    for (int i = 0; i < 3; ++i) {
      auto* piece = engine::GameObject::Create("piece" + std::to_string(i), model->GetTransform());
      piece->GetTransform()->SetLocalPosition({0.03f * float(i - 1), 0, 0});
      piece->AddComponent<engine::physics::PhysicsShapeAuthoring>()->radius = 0.03f;
      piece->AddComponent<engine::MeshRenderer>();
    }
    b->fractureBall = model->GetTransform();
  }
  size_t ShardBodies() {
    return em().CreateQuery().With<BallTagObject>().CalculateEntityCount();
  }
};

TEST_F(Fracture, FragileBallBreaksOnlyOnABallContact) {
  AddFloor();
  BocceBall* glass = Throw("glass", {0, 0.3f, 0}, 0.0f);
  GiveShatterModel(glass);
  Frames(60);  // lands on and rolls along the floor
  EXPECT_FALSE(glass->isRemovedFromGame);
  EXPECT_EQ(ShardBodies(), 0u);

  Throw("classic", {BodyPosition(glass).x, 0.1f, BodyPosition(glass).z + 1}, 0.0f);
  em().GetComponent<PhysicsVelocity>(glass->entity).linear = {0, 0, 3};
  for (int i = 0; i < 60 && !glass->isRemovedFromGame; ++i) Frames(1);
  ASSERT_TRUE(glass->isRemovedFromGame);
  EXPECT_EQ(glass->shards.size(), 3u);
  EXPECT_EQ(glass->shardSubindex, 3);
  Frames(2);
  EXPECT_EQ(ShardBodies(), 3u);
  for (auto& s : glass->shards) EXPECT_TRUE(s->isEntityAssigned);
  // The pieces fly on with half the ball's speed or a little more.
  Frames(60 * 5);
  EXPECT_EQ(ShardBodies(), 0u);
  for (auto& s : glass->shards) EXPECT_FALSE(s.IsLive());
}

TEST_F(Fracture, DestroyOnAnyImpactShattersOnTheFloorAndPiecesKeepNumbering) {
  AddFloor();
  BocceBall* b = MakeBall("fragile", {0, 0.3f, 0});
  GiveShatterModel(b);
  auto props = Props("classic");
  props->destroyOnImpact = BallProperties::DestroyOnImpact::DestroyOnAnyImpact;
  b->Launch({0, -1, 0}, {}, props);
  for (int i = 0; i < 30 && !b->isRemovedFromGame; ++i) Frames(1);
  ASSERT_TRUE(b->isRemovedFromGame);
  EXPECT_EQ(b->shardSubindex, 3);
  // Brought back by a snapshot and broken again: new, continuing piece numbers.
  XaBocce::Ball record = b->CreateBallProto({});
  record.IsDestroyed = false;
  record.Position = BPUtil::ToVec({0, 0.3f, 0});
  b->SetState(*db, record, {});
  b->ballProperties = props;
  em().GetComponent<PhysicsVelocity>(b->entity).linear = {0, -1, 0};
  for (int i = 0; i < 30 && !b->isRemovedFromGame; ++i) Frames(1);
  ASSERT_TRUE(b->isRemovedFromGame);
  EXPECT_EQ(b->shardSubindex, 6);
  ASSERT_EQ(b->shards.size(), 6u);
  EXPECT_EQ(b->shards[5]->initArguments.shardIndex, 5);
}

// The same throw twice in one process: bit-identical snapshots.
// Four throws on a terrain. With an `offset`, the match stands there: its
// own world (not the default) stands at the offset, the balls are placed
// and thrown from their record positions plus the offset, and the
// snapshot is taken relative to it.
XaBocce::WorldState SimulateThrow(Vector3 offset = {}) {
  engine::Loop::Reset();
  auto world = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
  AddGamePhysicsSystems(*world);
  const bool placed = !(offset == Vector3());
  if (placed) world->SetOrigin(offset);
  engine::physics::SetDefaultWorld(placed ? nullptr : world.get());
  engine::physics::LoopBinding binding(*world);
  auto db = MakeCatalogue();
  physics_test::TestBallList list;
  {
    std::vector<float> heights(32 * 32);
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) heights[size_t(x + z * 32)] = 0.05f * std::sin(0.4f * float(x) + 0.2f * float(z));
    engine::physics::BodyDesc d;
    d.motionType = engine::physics::MotionType::Static;
    d.collider = engine::physics::Collider::CreateTerrain(heights, 32, 32, {0.5f, 1, 0.5f}, {},
                                                          physics_test::Ground());
    d.position = {-7.75f, 0, -7.75f};
    engine::physics::CreateBody(world->Entities(), d);
  }
  const char* kinds[] = {"classic", "bouncy", "big", "classic"};
  for (int i = 0; i < 4; ++i) {
    auto* go = engine::GameObject::Create("ball" + std::to_string(i));
    const Vector3 from{0.3f * float(i) - 0.45f, 0.4f, -4 + 0.7f * float(i)};
    go->GetTransform()->SetPosition(from + offset);
    go->AddComponent<engine::physics::PhysicsShapeAuthoring>()->material = MakeMaterial(0.5f, 0.5f);
    go->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* b = go->AddComponent<BocceBall>();
    b->Init({nullptr, i, nullptr, &list});
    if (placed) b->SetPhysicsWorld(world.get());
    list.balls.push_back(b);
    b->SetLook(BallAndLevel(db->GetBall(kinds[i]), 0));
    const auto launch = LaunchBallParams::GetLaunchBallParams(0.2f + 0.05f * float(i), *b->ballProperties, *b,
                                                              float(i) * 3 - 4, 0, 1, 0);
    if (placed)
      b->Launch(launch.velocity, launch.torque, b->ballProperties, from, offset);
    else
      b->Launch(launch.velocity, launch.torque, b->ballProperties);
  }
  for (int i = 0; i < 900; ++i) engine::Loop::Frame(physics_test::kDt);
  XaBocce::WorldState state;
  for (BocceBall* b : list.balls) {
    state.Balls.push_back(b->CreateBallProto(offset));
    // The scene shows the body where the match stands.
    EXPECT_LT(Vector3::Distance(b->GetTransform()->Position() - offset, RecordVectors::ToV3(state.Balls.back().Position)),
              1e-3f);
  }
  engine::Loop::Reset();
  engine::physics::SetDefaultWorld(nullptr);
  return state;
}

TEST(GamePhysicsDeterminism, SameThrowGivesBitIdenticalSnapshots) {
  const auto first = records::Encode(SimulateThrow());
  const auto second = records::Encode(SimulateThrow());
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first.value(), second.value());
}

TEST(GamePhysicsDeterminism, AMatchInItsOwnWorldFarOutRestsBitForBitAsOneAtTheOrigin) {
  const auto home = records::Encode(SimulateThrow());
  const auto far = records::Encode(SimulateThrow({3000, 0, 0}));
  ASSERT_TRUE(home.ok());
  ASSERT_TRUE(far.ok());
  EXPECT_EQ(home.value(), far.value());
}

}  // namespace

namespace {

// Arena effects on a real arena: each contact kind has an effect template
// whose clones the arena keeps.
class ContactEffects : public BallBody {
 protected:
  void SetUp() override {
    BallBody::SetUp();
    auto* root = engine::GameObject::Create("Arena");
    scene = root->AddComponent<ArtScene>();
    auto* holder = engine::GameObject::Create("FX", root->GetTransform());
    scene->fx = holder->AddComponent<ArtSceneFX>();
    for (CollisionMarkerArea m : {CollisionMarkerArea::Sand, CollisionMarkerArea::CollideWithBall,
                                  CollisionMarkerArea::ExplodeBall, CollisionMarkerArea::InvalidThrow}) {
      auto* fx = engine::GameObject::Create("fx", holder->GetTransform())->AddComponent<ArtSceneFXDefinition>();
      fx->collideWith = m;
    }
    scene->fx->ClearAllFX();
  }
  std::vector<CollisionMarkerArea> Effects() {
    std::vector<CollisionMarkerArea> out;
    for (auto& clone : scene->fx->usedFX)
      if (clone) out.push_back(clone->GetComponent<ArtSceneFXDefinition>()->collideWith);
    return out;
  }
  engine::Transform* Marker(float z) {
    auto* t = engine::GameObject::Create("marker")->GetTransform();
    t->SetPosition({0, 0, z});
    return t;
  }
  ArtScene* scene = nullptr;
};

TEST_F(ContactEffects, LandingRaisesTheSurfaceOnceAndEachNewBallOnce) {
  const Entity floor = AddFloor();
  em().AddComponent(floor, CollisionMarker{CollisionMarkerArea::Sand});
  BocceBall* still = MakeBall("still", {0, 0.1f, 1});
  still->Launch({}, {}, nullptr);
  BocceBall* b = MakeBall("thrown", {0, 0.5f, 0});
  b->ClearActiveState(scene);
  b->Launch({0, 0, 2}, {}, nullptr);
  for (int i = 0; i < 90; ++i) Frames(1);
  const auto effects = Effects();
  ASSERT_FALSE(effects.empty());
  EXPECT_EQ(effects[0], CollisionMarkerArea::Sand);
  // Once per landing (a bounce lands again), not once per frame of rolling.
  const auto landings = std::count(effects.begin(), effects.end(), CollisionMarkerArea::Sand);
  EXPECT_GE(landings, 1);
  EXPECT_LE(landings, 3);
  EXPECT_GE(std::count(effects.begin(), effects.end(), CollisionMarkerArea::CollideWithBall), 1);
  // Without a scene nothing is raised.
  scene->fx->ClearAllFX();
  b->ClearActiveState(nullptr);
  em().GetComponent<PhysicsVelocity>(b->entity).linear = {0, 3, 0};
  Frames(60);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(ContactEffects, PalinaBoundsChecksUseTheArenaAndTheGameOffset) {
  scene->palinaBounds.start = Marker(2);
  scene->palinaBounds.end = Marker(6);
  scene->palinaBounds.palinaDestroy = Marker(7);
  BocceBall* palina = MakeBall("palina", {0, 0.1f, 7});
  palina->SetPlayerIndex(0, true);
  palina->ClearActiveState(scene);
  palina->CheckIfPalinaInBounds(scene, {0, 0, 1});  // z 6 relative to the offset: in bounds
  EXPECT_FALSE(palina->isRemovedFromGame);
  palina->CheckIfPalinaInBounds(scene, {});
  EXPECT_TRUE(palina->isRemovedFromGame);
  EXPECT_EQ(Effects(), (std::vector<CollisionMarkerArea>{CollisionMarkerArea::InvalidThrow}));

  // The destroy line is strict, and the test needs a body.
  BocceBall* other = MakeBall("palina2", {0, 0.1f, 7.5f});
  other->SetPlayerIndex(0, true);
  other->CheckIfInPalinaDestroyArea(scene, {});
  EXPECT_FALSE(other->isRemovedFromGame);
  other->Launch({}, {}, nullptr);
  other->CheckIfInPalinaDestroyArea(scene, {0, 0, 0.5f});  // exactly on the line
  EXPECT_FALSE(other->isRemovedFromGame);
  other->CheckIfInPalinaDestroyArea(scene, {});
  EXPECT_TRUE(other->isRemovedFromGame);
  // A ball that is not the palina is never checked.
  BocceBall* ball = MakeBall("ball", {0, 0.1f, 9});
  ball->CheckIfPalinaInBounds(scene, {});
  EXPECT_FALSE(ball->isRemovedFromGame);
}

// A second client's match: its arena copy, with the bound markers, stands
// at the match's offset, and so do its balls.
TEST_F(ContactEffects, PalinaBoundsFollowAnArenaPlacedAtTheGameOffset) {
  const engine::Vector3 offset(3000, 0, 0);
  scene->palinaBounds.start = Marker(2);
  scene->palinaBounds.end = Marker(6);
  scene->palinaBounds.palinaDestroy = Marker(7);
  scene->palinaBounds.left = Marker(4);
  scene->palinaBounds.left->SetPosition({-1, 0, 4});
  scene->palinaBounds.right = Marker(4);
  scene->palinaBounds.right->SetPosition({1, 0, 4});
  for (engine::Transform* m : {scene->palinaBounds.start.Get(), scene->palinaBounds.end.Get(),
                               scene->palinaBounds.palinaDestroy.Get(), scene->palinaBounds.left.Get(),
                               scene->palinaBounds.right.Get()})
    m->SetParent(scene->GetTransform(), true);
  scene->GetTransform()->SetPosition(offset);
  BocceBall* inside = MakeBall("palina", engine::Vector3(0, 0.1f, 4) + offset);
  inside->SetPlayerIndex(0, true);
  inside->ClearActiveState(scene);
  inside->Launch({}, {}, nullptr);
  inside->CheckIfPalinaInBounds(scene, offset);
  inside->CheckIfInPalinaDestroyArea(scene, offset);
  EXPECT_FALSE(inside->isRemovedFromGame);
  BocceBall* beyond = MakeBall("palina2", engine::Vector3(0, 0.1f, 8) + offset);
  beyond->SetPlayerIndex(0, true);
  beyond->Launch({}, {}, nullptr);
  beyond->CheckIfInPalinaDestroyArea(scene, offset);
  EXPECT_TRUE(beyond->isRemovedFromGame);
  for (const engine::Vector3 at : {engine::Vector3(0, 0.1f, 1), engine::Vector3(1.5f, 0.1f, 4)}) {
    BocceBall* out = MakeBall("palina-out", at + offset);
    out->SetPlayerIndex(0, true);
    out->CheckIfPalinaInBounds(scene, offset);
    EXPECT_TRUE(out->isRemovedFromGame) << at.x << ", " << at.z;
  }
  // With one side marker the zone is as wide on the other side of the
  // arena's centre line, wherever the arena stands.
  scene->palinaBounds.left = nullptr;
  for (const auto& [x, in] : {std::pair{-0.9f, true}, std::pair{-1.1f, false}}) {
    BocceBall* b = MakeBall("palina-one-side", engine::Vector3(x, 0.1f, 4) + offset);
    b->SetPlayerIndex(0, true);
    b->CheckIfPalinaInBounds(scene, offset);
    EXPECT_EQ(b->isRemovedFromGame, !in) << x;
  }
}

TEST_F(ContactEffects, ShadowFollowsTheBallAndFadesWithHeight) {
  auto* shadowTemplate = engine::GameObject::Create("ShadowTemplate");
  auto* shadow = shadowTemplate->AddComponent<BallShadow>();
  shadow->mesh = shadowTemplate->AddComponent<engine::MeshRenderer>();
  shadow->height = 0.01f;
  shadow->referenceRadus = 0.05f;
  scene->shadowTransform = shadowTemplate->GetTransform();
  BocceBall* b = MakeBall("shaded", {1, 0.11f, 2});
  b->CreateShadow(scene);
  ASSERT_TRUE(b->shadow.IsLive());
  BallShadow* s = b->shadow.Get();
  EXPECT_EQ(s->GetGameObject()->Name(), "shaded_Shadow");
  EXPECT_TRUE(Vector3::Approximately(s->GetTransform()->Position(), {1, 0.01f, 2}));
  EXPECT_FLOAT_EQ(s->GetTransform()->LocalScale().x, 2);  // radius 0.1 over 0.05
  EXPECT_FLOAT_EQ(s->mesh->GetMaterial()->GetFloat("_Alpha"), 1);  // resting on the shadow plane
  b->GetTransform()->SetPosition({1, 0.61f, 2});
  b->UpdateShadowPosition();
  EXPECT_NEAR(s->mesh->GetMaterial()->GetFloat("_Alpha"), 0.49f / 0.99f, 1e-5f);
  s->referenceRadus = 0;
  b->UpdateShadowPosition();
  EXPECT_FLOAT_EQ(s->GetTransform()->LocalScale().x, 1);
  // Hidden and shown with the ball.
  b->GetGameObject()->SetActive(false);
  EXPECT_FALSE(s->GetGameObject()->ActiveSelf());
  b->GetGameObject()->SetActive(true);
  EXPECT_TRUE(s->GetGameObject()->ActiveSelf());
}

}  // namespace

namespace {

// Without a match container a ball asks the sandbox's drag controller.
TEST_F(BallBody, SandboxControllerFindsBallsWhenNoContainerIsBound) {
  AddFloor();
  auto* sandbox = engine::GameObject::Create("Sandbox")->AddComponent<DragController>();
  StartGameArguments start;
  BocceBall* a = MakeBall("a", {0, 0.1f, 0});
  BocceBall* b = MakeBall("b", {0.3f, 0.1f, 0});
  for (BocceBall* ball : {a, b}) {
    ball->Init({&start, ball->index, sandbox, nullptr});
    ball->Launch({}, {}, nullptr);
    sandbox->balls.emplace_back(ball);
  }
  EXPECT_EQ(a->startGameArguments, &start);
  EXPECT_EQ(a->GetConnectedOtherBall(b->entity), b);
  EXPECT_EQ(a->GetConnectedOtherBall(a->entity), nullptr);  // its own body
  Entity stale = b->entity;
  stale.version += 1;
  EXPECT_EQ(a->GetConnectedOtherBall(stale), nullptr);
  // A bound container is asked first.
  a->initBallArguments.gameContainer = &balls;
  EXPECT_EQ(a->initBallArguments.GetBall(b->entity), b);
  balls.balls.clear();
  EXPECT_EQ(a->initBallArguments.GetBall(b->entity), nullptr);
}

}  // namespace
