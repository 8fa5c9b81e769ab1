/*
 * Drives the game's physics on arenas in two ways and checks where things end up. One group loads
 * the hills arena and the ball catalogue, runs frames and reads back props, balls, effects and the
 * ground mesh. The other builds bare arenas from a few objects and asks ArenaHooks for the court
 * rectangle or an off-court answer after successive changes, so its expected numbers depend on the
 * order of the steps. A last test calls the terrain collider factory directly with hand-made
 * height data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scenefile/Mesh.h"
#include "engine/scenefile/Rendering.h"
#include "src/content/ArtScene.h"
#include "src/content/ArtSceneFX.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/LaunchBallParams.h"
#include "tests/physics/GamePhysicsFixture.h"
#include "tests/physics/SourceArena.h"

namespace {

using engine::Vector3;
using physics_test::GamePhysicsFixture;

// Extends the physics fixture with the catalogue and the source of the hills arena. The base SetUp
// has to run first. A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use
// db without a null check.
class ShippedArena : public GamePhysicsFixture {
 protected:
  void SetUp() override {
    GamePhysicsFixture::SetUp();
    db = source_arena::LoadCatalogue();
    ASSERT_NE(db, nullptr);
  }
  // Built together with the fixture object, before SetUp runs, and therefore anew for each test.
  source_arena::SourceAssets hills{source_arena::BundleSource("arena_hills")};
  BocceBallsDB* db = nullptr;
};

// The size and season checks are lower bounds, so the catalogue may grow without touching this
// test. The card type check is exact: a fourth type among the playing balls would fail it.
TEST_F(ShippedArena, TheShippedCatalogueReads) {
  const auto& playing = db->GetPlayingBalls();
  EXPECT_GE(playing.size(), 6u);
  std::set<CollectableCardType> rarities;
  std::set<int> seasons;
  for (auto* b : playing) {
    rarities.insert(b->cardType);
    seasons.insert(b->season);
    EXPECT_FALSE(b->levels.empty()) << b->name;
    EXPECT_GT(b->GetBallProperties(0)->friction(), 0) << b->name;
  }
  EXPECT_EQ(rarities.size(), 3u);
  EXPECT_GE(seasons.size(), 2u);
  EXPECT_FALSE(db->GetAvailablePalinas().empty());
}

TEST_F(ShippedArena, ThrowOnTheHillsComesToRestAmongTheProps) {
  // The capture has to exist before the arena loads, or errors logged during loading would not be
  // counted.
  engine::LogCapture log;
  const auto arena = source_arena::LoadArenaForPlay("arena_hills", "ArenaHills", hills);
  ASSERT_NE(arena.scene, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  ASSERT_EQ(arena.props.size(), 3u);
  for (BocceProp* p : arena.props) {
    EXPECT_TRUE(p->isEntityAssigned);
    EXPECT_TRUE(p->shadow.IsLive());
  }
  // The props settle on the terrain before the first throw.
  for (int i = 0; i < 600; ++i) {
    // A frame runs before the first check, so props that have not yet been stepped are not asked
    // whether they rest. The loop gives up after 600 frames, and the check after it then reports
    // the prop that is still moving.
    Frames(1);
    bool rest = true;
    for (BocceProp* p : arena.props) rest = rest && p->isNotMoving();
    if (rest) break;
  }
  for (BocceProp* p : arena.props) EXPECT_TRUE(p->isNotMoving());

  BocceBall* b = MakeBall("thrown", {0, 0.2f, 1});
  b->SetLook(BallAndLevel(db->GetBall("classic"), 0));
  b->friction = b->ballProperties->friction();
  // Hands the ball the arena's scene. Without it the ball would raise no surface effects, and the
  // last check of this test would find usedFX empty.
  b->ClearActiveState(arena.scene);
  // The throw is specified as a distance of 8, which is converted to an intensity and scaled by
  // the arena's own velocityMult. Starting at z 1, the ball should stop somewhere near z 9, and
  // the window of 6 to 22 below leaves room for the hills and the props.
  const auto launch = LaunchBallParams::GetLaunchBallParams(LaunchBallParams::IntensityForDistance(8), *b->ballProperties,
                                                            *b, 0, 0, arena.scene->velocityMult, 0);
  b->Launch(launch.velocity, launch.torque, b->ballProperties);
  // The limit is 30 seconds at 60 frames a second. A result above 0 means the ball came to rest
  // within it.
  const int frames = FramesToRest(60 * 30);
  ASSERT_GT(frames, 0);
  EXPECT_FALSE(b->isRemovedFromGame);
  const Vector3 at = b->GetTransform()->Position();
  EXPECT_GT(at.z, 6);
  EXPECT_LT(at.z, 22);  // short of the back wall
  EXPECT_LT(std::fabs(at.x), 2);
  // Landing and rolling raised the arena's surface effects.
  EXPECT_FALSE(arena.scene->fx->usedFX.empty());
}

TEST_F(ShippedArena, BallRollingPastTheBackWallZoneLeavesTheGame) {
  const auto arena = source_arena::LoadArenaForPlay("arena_hills", "ArenaHills", hills);
  ASSERT_NE(arena.scene, nullptr);
  // Dropped into the out-of-play area behind the thrower.
  BocceBall* b = MakeBall("lost", {0, 0.3f, -3.5f});
  b->ClearActiveState(arena.scene);
  // A launch with zero velocity still gives the ball its physics body, so it simply falls where it
  // was placed. Null properties are accepted here.
  b->Launch({}, {}, nullptr);
  Frames(30);
  EXPECT_TRUE(b->isRemovedFromGame);
  // A ball taken out of the game counts as not moving, so waiting for the balls to rest does not
  // hang on a lost one.
  EXPECT_TRUE(b->isNotMoving());
}

TEST_F(ShippedArena, TheDrawnHillsGroundFollowsTheHeightField) {
  engine::LogCapture log;
  const auto arena = source_arena::LoadArenaForPlay("arena_hills", "ArenaHills", hills);
  ASSERT_NE(arena.scene, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  engine::Transform* root = arena.scene->GetTransform();
  engine::Transform* ground = root->Find("Ground");
  engine::Transform* quad = root->Find("GroundQuad");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(quad, nullptr);
  // The flat quad stays in the scene but is switched off, so that it is not drawn along with the
  // generated ground. Its material is still compared with the ground's at the end.
  EXPECT_FALSE(quad->GetGameObject()->ActiveSelf());
  const auto* filter = ground->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  const engine::Mesh& mesh = *filter->sharedMesh;
  // One vertex over every height sample of the 33 by 97 grid.
  ASSERT_EQ(mesh.Vertices().size(), 33u * 97u);
  // The grid has 32 by 96 cells between its samples, and each cell takes four indices, as a quad.
  EXPECT_EQ(mesh.GetIndices(0).size(), 32u * 96u * 4u);
  // Columns along the court every 0.25 m, rows across it every 0.125 m.
  const Vector3 second = ground->TransformPoint(mesh.Vertices()[33 + 1]);
  EXPECT_NEAR(second.x, -2 + 0.125f, 1e-5f);
  EXPECT_NEAR(second.z, -2 + 0.25f, 1e-5f);
  // The y of each corner is compared with itself, so just the extent in x and z is tested: 32
  // steps of 0.125 give 4 m from -2 to 2, and 96 steps of 0.25 give 24 m from -2 to 22.
  EXPECT_TRUE(Vector3::Approximately(mesh.GetBounds().Min(), {-2, mesh.GetBounds().Min().y, -2}));
  EXPECT_TRUE(Vector3::Approximately(mesh.GetBounds().Max(), {2, mesh.GetBounds().Max().y, 22}));
  const engine::Terrain* heights = arena.scene->terrain.Get();
  ASSERT_NE(heights, nullptr);
  float highest = 0;
  for (const Vector3& v : mesh.Vertices()) {
    const Vector3 world = ground->TransformPoint(v);
    EXPECT_NEAR(world.y, heights->SampleHeight(world), 1e-5f);
    highest = std::max(highest, world.y);
  }
  EXPECT_GT(highest, 0.01f);  // the waves show in the drawn ground
  EXPECT_EQ(ground->GetComponent<engine::MeshRenderer>()->sharedMaterial.Get(),
            quad->GetComponent<engine::MeshRenderer>()->sharedMaterial.Get());
}

// An arena with its floor under a physics object: a box collider, centred
// on the floor object, whose top lies at the floor object's height.
class CourtOnAFloor : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // Arena, Physics and Floor form a chain of parents, so a test can move the floor at any of
    // three levels and expect the same kind of change in the court.
    arena = engine::GameObject::Create("Arena")->AddComponent<ArtScene>();
    physics = engine::GameObject::Create("Physics", arena->GetTransform());
    floor = engine::GameObject::Create("Floor", physics->GetTransform());
    shape = floor->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    shape->shapeType = engine::physics::ShapeType::Box;
    shape->center = {0, -0.5f, 0};
    shape->size = {60, 1, 60};
    arena->floorTransform = floor->GetTransform();
  }
  ArtScene* arena = nullptr;
  engine::GameObject* physics = nullptr;
  engine::GameObject* floor = nullptr;
  engine::physics::PhysicsShapeAuthoring* shape = nullptr;
};

// The court's rectangle is asked for every ball every frame and kept between
// calls: it follows every change of the floor, its parents and its shape.
TEST_F(CourtOnAFloor, FollowsTheFloorItsParentsAndItsShape) {
  // Asks once per step and compares the four edges. The ASSERT leaves just this lambda, so later
  // steps still run after a missing court, and the trace names the step that failed.
  auto expectCourt = [&](const char* step, ArenaHooks::CourtArea want) {
    SCOPED_TRACE(step);
    const std::optional<ArenaHooks::CourtArea> got = ArenaHooks::CourtOf(*arena);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->minX, want.minX, 1e-4f);
    EXPECT_NEAR(got->maxX, want.maxX, 1e-4f);
    EXPECT_NEAR(got->minZ, want.minZ, 1e-4f);
    EXPECT_NEAR(got->maxZ, want.maxZ, 1e-4f);
  };
  expectCourt("as built", {-30, 30, -30, 30});
  expectCourt("asked again", {-30, 30, -30, 30});
  // The offset (5, 2) in x and z shifts the square of 30 either way to -25..35 and -28..32.
  physics->GetTransform()->SetLocalPosition({5, 0, 2});
  expectCourt("parent moved", {-25, 35, -28, 32});
  shape->size = {10, 1, 40};
  expectCourt("shape resized", {0, 10, -18, 22});
  // A quarter turn swaps the extents: around the centre (5, 2), the 40 long side now lies along x,
  // giving -15..25, and the 10 wide side along z, giving -3..7.
  floor->GetTransform()->SetLocalEulerAngles({0, 90, 0});
  expectCourt("floor turned", {-15, 25, -3, 7});
  shape->shapeType = engine::physics::ShapeType::Mesh;
  // For a mesh the rectangle comes from the vertices, and the box's centre and size no longer
  // count. The turn takes (x, z) to (z, -x), so the points span 0..6 in x and -4..0 in z. Adding
  // (5, 2) gives 5..11 and -2..2.
  shape->meshVertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 6}};
  expectCourt("now a mesh", {5, 11, -2, 2});
  shape->meshVertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 2}};
  expectCourt("other vertices", {5, 7, 0, 2});
  arena->GetTransform()->SetLocalPosition({0, 0, 10});
  expectCourt("the arena moved", {5, 7, 10, 12});
  engine::GameObject* holder = engine::GameObject::Create("Holder", arena->GetTransform());
  holder->GetTransform()->SetLocalPosition({-5, 0, 0});
  // Passing false keeps the local values, so the floor jumps in the world: it loses the (5, 2) of
  // Physics and takes the holder's -5 in x, while the arena's 10 in z still applies.
  floor->GetTransform()->SetParent(holder->GetTransform(), false);
  expectCourt("floor under another parent, locals kept", {-5, -3, 8, 10});
  floor->GetTransform()->SetParent(nullptr, false);
  expectCourt("floor at the scene root", {0, 2, -2, 0});
  floor->GetTransform()->SetParent(physics->GetTransform(), false);
  expectCourt("floor back, locals kept", {5, 7, 10, 12});
  arena->GetTransform()->SetLocalPosition({0, 0, 0});
  expectCourt("the arena back", {5, 7, 0, 2});

  engine::GameObject* other = engine::GameObject::Create("OtherFloor", arena->GetTransform());
  auto* otherShape = other->AddComponent<engine::physics::PhysicsShapeAuthoring>();
  otherShape->shapeType = engine::physics::ShapeType::Sphere;
  otherShape->radius = 3;
  arena->floorTransform = other->GetTransform();
  expectCourt("another floor", {-3, 3, -3, 3});
  // With no floor assigned there is no rectangle at all, rather than an empty one or the last one
  // known.
  arena->floorTransform.Reset();
  EXPECT_FALSE(ArenaHooks::CourtOf(*arena).has_value());
}

// A resting ball asks every frame whether it is off the court; the answer
// follows the floor's height and place, its parents, and the ball's own
// position and size, whichever changes.
TEST_F(CourtOnAFloor, OffTheCourtFollowsTheFloorAndTheBall) {
  // The court now spans 2 either side in x and 10 in z, with its top at the floor object's height.
  shape->size = {4, 1, 20};
  Vector3 ball{0, 0.1f, 5};
  float radius = 0.1f;
  // Each change builds on the ones before it, so the rows cannot be reordered. By height, a ball
  // is off once its top is under the floor: at y -0.15 a radius of 0.1 puts the top at -0.05,
  // which is off, while a radius of 0.2 puts it at 0.05, which is not. With no floor, the answer
  // is never off.
  const struct {
    const char* step;
    std::function<void()> change;
    bool off;
  } steps[] = {
      {"resting on the floor", [] {}, false},
      {"asked again", [] {}, false},
      {"the floor raised over it", [&] { floor->GetTransform()->SetLocalPosition({0, 0.25f, 0}); }, true},
      {"asked again, raised", [] {}, true},
      {"the floor's parent lowered", [&] { physics->GetTransform()->SetLocalPosition({0, -0.25f, 0}); }, false},
      {"the arena raised", [&] { arena->GetTransform()->SetLocalPosition({0, 0.3f, 0}); }, true},
      {"the arena back", [&] { arena->GetTransform()->SetLocalPosition({0, 0, 0}); }, false},
      {"the ball moved by hand below the floor", [&] { ball.y = -0.15f; }, true},
      {"a larger ball there", [&] { radius = 0.2f; }, false},
      {"the ball moved by hand off the side", [&] { ball = {2.5f, 0.1f, 5}; }, true},
      {"the court widened under it", [&] { shape->size = {6, 1, 20}; }, false},
      {"the floor moved away", [&] { floor->GetTransform()->SetLocalPosition({10, 0.25f, 0}); }, true},
      {"another floor under it", [&] {
         // The new floor hangs from the arena, not from the lowered Physics object. Its half width
         // of 4 takes in the ball at x 2.5, which the old floor, moved to x 10, no longer reaches.
         engine::GameObject* other = engine::GameObject::Create("OtherFloor", arena->GetTransform());
         auto* otherShape = other->AddComponent<engine::physics::PhysicsShapeAuthoring>();
         otherShape->shapeType = engine::physics::ShapeType::Box;
         otherShape->size = {8, 1, 20};
         other->GetTransform()->SetLocalPosition({0, -0.5f, 0});
         arena->floorTransform = other->GetTransform();
       }, false},
      {"no floor", [&] { arena->floorTransform.Reset(); }, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.change();
    EXPECT_EQ(ArenaHooks::IsOffCourt(*arena, ball, radius), step.off);
  }
}

// Every arena in play asks in turn (the developer split screen plays two
// courts, one per client): each gets its own court, more arenas than are
// kept included, and a change of one is followed while the others are asked.
TEST(CourtArea, EachArenaInTurnGetsItsOwnCourt) {
  engine::Loop::Reset();
  // What a test needs to predict a court: the arena to ask, the floor's parent to move, and the
  // width that sets this arena apart.
  struct Court {
    ArtScene* arena;
    engine::Transform* parent;
    float width;
  };
  std::vector<Court> courts;
  for (int i = 0; i < 6; ++i) {
    auto* arena = engine::GameObject::Create("Arena")->AddComponent<ArtScene>();
    engine::GameObject* physics = engine::GameObject::Create("Physics", arena->GetTransform());
    // Centres 100 apart and widths from 2 to 7 give each arena a different rectangle, so an answer
    // meant for another arena fails. Arena 3, for example, has its centre at 300 and a width of 5,
    // hence 297.5 to 302.5.
    physics->GetTransform()->SetLocalPosition({100.0f * static_cast<float>(i), 0, 0});
    engine::GameObject* floor = engine::GameObject::Create("Floor", physics->GetTransform());
    auto* shape = floor->AddComponent<engine::physics::PhysicsShapeAuthoring>();
    shape->shapeType = engine::physics::ShapeType::Box;
    shape->size = {2.0f + static_cast<float>(i), 1, 40};
    arena->floorTransform = floor->GetTransform();
    courts.push_back({arena, physics->GetTransform(), 2.0f + static_cast<float>(i)});
  }
  auto expectOwn = [](const Court& c, float x) {
    const std::optional<ArenaHooks::CourtArea> got = ArenaHooks::CourtOf(*c.arena);
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->minX, x - c.width / 2, 1e-4f);
    EXPECT_NEAR(got->maxX, x + c.width / 2, 1e-4f);
    EXPECT_NEAR(got->minZ, -20, 1e-4f);
  };
  // Two arenas take turns first, then all six. The repeated rounds ask for the same courts again
  // after the others have been asked in between.
  for (size_t used : {size_t(2), courts.size()})
    for (int round = 0; round < 3; ++round)
      for (size_t i = 0; i < used; ++i) {
        SCOPED_TRACE("arenas " + std::to_string(used) + ", round " + std::to_string(round) + ", arena " +
                     std::to_string(i));
        expectOwn(courts[i], 100.0f * static_cast<float>(i));
      }
  // Arena 1 is asked between the move and the question about arena 0, whose court must now run
  // from -51 to -49.
  courts[0].parent->SetLocalPosition({-50, 0, 0});
  expectOwn(courts[1], 100);
  expectOwn(courts[0], -50);
}

TEST(PhysicsTerrainCollider, WithoutTerrainOrMaterial) {
  engine::Loop::Reset();
  engine::physics::World world;
  engine::physics::GameObjectConversionSystem conversion(world);
  auto* go = engine::GameObject::Create("NoTerrain");
  go->AddComponent<PhysicsTerrain>();
  engine::LogCapture log;
  // Conversion still yields an entity when the terrain is missing. It logs an error and leaves out
  // the collider instead of failing.
  const Entity e = conversion.Convert(*go);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No terrain found!"));
  EXPECT_FALSE(world.Entities().HasComponent<engine::physics::PhysicsCollider>(e));

  engine::TerrainData data;
  data.sizeX = 3;
  data.sizeZ = 3;
  data.scale = {1, 2, 1};
  // Just the middle sample of the 3 by 3 grid is raised, at index 1 + 1 * 3 = 4. The collider is
  // later expected to hold it as 0.5, so the vertical scale of 2 is not multiplied into the stored
  // heights.
  data.heights = {0, 0, 0, 0, 0.5f, 0, 0, 0, 0};
  PhysicsTerrain terrain;
  auto collider = PhysicsTerrain::CreateTerrainCollider(terrain, data, {});
  ASSERT_NE(collider, nullptr);
  // Without a material on the component, friction and restitution are both 0 and combine by
  // Minimum.
  EXPECT_FLOAT_EQ(collider->GetMaterial().friction, 0);
  EXPECT_FLOAT_EQ(collider->GetMaterial().restitution, 0);
  EXPECT_EQ(collider->GetMaterial().frictionCombinePolicy, engine::physics::CombinePolicy::Minimum);
  EXPECT_EQ(collider->GetMaterial().restitutionCombinePolicy, engine::physics::CombinePolicy::Minimum);
  EXPECT_EQ(collider->TerrainHeights().size(), 9u);
  EXPECT_FLOAT_EQ(collider->TerrainHeights()[1 + 1 * 3], 0.5f);  // sample (x, z) at x + z * r
  terrain.physicsMaterial = PhysicsMaterial{0.7f, 0.3f};
  auto withMaterial = PhysicsTerrain::CreateTerrainCollider(terrain, data, {});
  EXPECT_FLOAT_EQ(withMaterial->GetMaterial().friction, 0.7f);
  EXPECT_FLOAT_EQ(withMaterial->GetMaterial().restitution, 0.3f);
  // Eight heights no longer fill a grid of 3 by 3, and the factory answers with null instead of a
  // partial collider.
  data.heights.pop_back();  // unusable data is refused
  EXPECT_EQ(PhysicsTerrain::CreateTerrainCollider(terrain, data, {}), nullptr);

  // The vector acts as half extents, and the index selects the signs by its bits: 4 for x, 2 for y
  // and 1 for z. Index 3 is therefore negative in x and positive in y and z.
  const auto corners = PhysicsExtensions::GetRelativeCorners({1, 2, 3});
  EXPECT_EQ(corners[0], (engine::Vector3{-1, -2, -3}));
  EXPECT_EQ(corners[3], (engine::Vector3{-1, 2, 3}));
  EXPECT_EQ(corners[4], (engine::Vector3{1, -2, -3}));
  engine::Loop::Reset();
}

}  // namespace
