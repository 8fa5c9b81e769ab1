/*
 * Builds a small arena in code and checks what ArtScene reports about it and does to it. The
 * fixture makes one root object carrying the component, and the tests hang markers, a terrain,
 * effect templates or props below that root. The geometry tests then ask for floor height, slide
 * range and zone membership, while the others call InitBeforeShow, ClearBeforeGame, Init or Show
 * and look at materials, clones and active flags. The engine loop is shared between tests, so it
 * is reset both before and after each one.
 */
#include "src/content/ArtScene.h"

#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/Terrain.h"
#include "src/content/ArtSceneFX.h"
#include "src/content/BPCEMVisualisation.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A prop as the ball physics makes them: set up once by the arena.
class TestProp : public engine::Cloneable<TestProp, ArtSceneProp> {
 public:
  // Separates a prop that was set up once from one that was skipped (0) or set up twice (2).
  int inits = 0;
  void Init() override { ++inits; }
};

// Lets the case tables hold areas as plain numbers.
CollisionMarkerArea Area(int value) { return static_cast<CollisionMarkerArea>(value); }
constexpr int kSand = 0, kWood = 2;

class ArtSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    root = GameObject::Create("Arena");
    art = root->AddComponent<ArtScene>();
    art->rootTransform = root->GetTransform();
  }
  void TearDown() override { engine::Loop::Reset(); }

  // No test moves the root, so the position given here is also the marker's place relative to the
  // arena.
  engine::Transform* Marker(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name, root->GetTransform());
    go->GetTransform()->SetPosition(at);
    return go->GetTransform();
  }

  // Both pointers hold for one test only: SetUp resets the loop and builds a new arena before it
  // assigns them.
  GameObject* root = nullptr;
  ArtScene* art = nullptr;
};

TEST_F(ArtSceneTest, TheFloorHeightComesFromTheTerrainElseTheFloorElseTheOffset) {
  // With neither terrain nor floor marker the base height is 0 and only the offset remains. The y
  // of 5 in the query plays no part.
  EXPECT_FLOAT_EQ(art->GetFloorHeight({1, 5, 3}, 0.01f), 0.01f);
  art->floorTransform = Marker("Floor", {0, 0.25f, 0});
  // The marker's height plus the offset: 0.25 + 0.01 = 0.26.
  EXPECT_FLOAT_EQ(art->GetFloorHeight({1, 5, 3}, 0.01f), 0.26f);
  EXPECT_EQ(art->GetPositionOnFloor({1, 5, 3}, 0), Vector3(1, 0.25f, 3));

  // A terrain rising along z: 1 m per 4 m, placed at z = 10.
  GameObject* t = GameObject::Create("Terrain", root->GetTransform());
  t->GetTransform()->SetPosition({-2, 0.1f, 10});
  auto* terrain = t->AddComponent<engine::Terrain>();
  engine::TerrainData data;
  // Two by two samples with z as the outer order: the row {0, 0} lies at z = 10 and the row {1, 1}
  // at z = 14. With the object at x = -2 and a spacing of 4, the terrain covers x from -2 to 2.
  data.sizeX = 2;
  data.sizeZ = 2;
  data.scale = {4, 1, 4};
  data.heights = {0, 0, 1, 1};
  terrain->terrainData = std::make_shared<const engine::TerrainData>(data);
  art->terrain = terrain;
  EXPECT_FLOAT_EQ(art->GetFloorHeight({0, 5, 10}, 0), 0.1f);
  // z = 12 is halfway between the rows, so the sample is 0.5; the terrain's own height of 0.1 and
  // the offset of 0.01 are added. The floor marker at 0.25 is still set, which shows that the
  // terrain takes precedence.
  EXPECT_FLOAT_EQ(art->GetFloorHeight({0, 5, 12}, 0.01f), 0.1f + 0.5f + 0.01f);
  // On the last row the sample is 1, giving 0.1 + 1 = 1.1. The y of 9 passed in is replaced, not
  // added to.
  EXPECT_FLOAT_EQ(art->GetPositionOnFloor({-1, 9, 14}, 0).y, 1.1f);
}

TEST_F(ArtSceneTest, TheSlideRangeComesFromTwoOneOrNoEdgeMarkers) {
  EXPECT_FLOAT_EQ(art->MoveBallRange().min, -0.5f);
  EXPECT_FLOAT_EQ(art->MoveBallRange().max, 0.5f);
  // Without markers this one value is mirrored about zero, so 0.3 gives the range -0.3 to 0.3.
  art->moveBallMaxX = 0.3f;
  EXPECT_FLOAT_EQ(art->MoveBallRange().min, -0.3f);

  // A lone marker counts by its distance from zero, whichever side it stands on: x = -0.7 gives
  // -0.7 to 0.7, and the left marker at +0.4 below gives -0.4 to 0.4.
  art->rightEdge = Marker("Right", {-0.7f, 0, 0});
  EXPECT_FLOAT_EQ(art->MoveBallRange().min, -0.7f);
  EXPECT_FLOAT_EQ(art->MoveBallRange().max, 0.7f);
  art->rightEdge = nullptr;
  art->leftEdge = Marker("Left", {0.4f, 0, 0});
  EXPECT_FLOAT_EQ(art->MoveBallRange().min, -0.4f);
  EXPECT_FLOAT_EQ(art->MoveBallRange().max, 0.4f);

  art->rightEdge = Marker("Right2", {-0.3f, 0, 0});  // the two in either order
  // With two markers nothing is mirrored: the smaller x, -0.3, is the minimum and the larger, 0.4,
  // the maximum, although they come from the right and left edge respectively.
  EXPECT_FLOAT_EQ(art->MoveBallRange().min, -0.3f);
  EXPECT_FLOAT_EQ(art->MoveBallRange().max, 0.4f);
  EXPECT_FLOAT_EQ(art->MoveBallRange().Clamp(2), 0.4f);
}

TEST_F(ArtSceneTest, PalinaBoundsAreInclusiveAndTheDestroyLineStrict) {
  ArtScene::PalinaBounds& b = art->palinaBounds;
  EXPECT_TRUE(b.IsPositionInBounds({100, 0, -100}));  // nothing set: everywhere
  EXPECT_FALSE(b.IsOutOfBounds({100, 0, -100}));
  // maxZ falls back to 0 here, yet a position at z = 1e9 is not in the destroy area. That area
  // depends on its own marker and not on maxZ.
  EXPECT_EQ(b.maxZ(), 0.0f);
  EXPECT_FALSE(b.IsInPalinaDestroyArea({0, 0, 1e9f}));

  b.start = Marker("Far", {0, 0, 18});  // start and end in either order
  EXPECT_TRUE(b.IsPositionInBounds({0, 0, -5}));  // only one of the two: not set
  b.end = Marker("Near", {0, 0, 8});
  b.left = Marker("Left", {-1.5f, 0, 12});
  b.right = Marker("Right", {1.5f, 0, 12});
  b.palinaDestroy = Marker("Destroy", {0, 0, 20});
  struct Case {
    Vector3 p;
    bool in;
  };
  // Points exactly on an edge are inside and points a thousandth beyond it are outside. The last
  // case sits 3 m up to show that height is ignored.
  const Case cases[] = {
      {{0, 0, 8}, true},          {{0, 0, 18}, true},       {{-1.5f, 0, 12}, true},   {{1.5f, 0, 12}, true},
      {{0, 0, 7.999f}, false},    {{0, 0, 18.001f}, false}, {{1.501f, 0, 12}, false}, {{0, 3, 12}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b.IsPositionInBounds(c.p), c.in) << c.p.x << "," << c.p.z;
    EXPECT_EQ(b.IsOutOfBounds(c.p), !c.in);
  }
  EXPECT_EQ(b.maxZ(), 18.0f);
  EXPECT_FALSE(b.IsInPalinaDestroyArea({0, 0, 20}));
  EXPECT_TRUE(b.IsInPalinaDestroyArea({0, 0, 20.001f}));

  // One side marker bounds the zone symmetrically about the arena's centre
  // line: the scene's x = 0, or the x the arena is placed at.
  b.left = nullptr;
  // Only the right marker at 1.5 is left, so the zone reaches from -1.5 to 1.5.
  EXPECT_TRUE(b.IsPositionInBounds({-1.5f, 0, 12}));
  EXPECT_FALSE(b.IsPositionInBounds({-1.6f, 0, 12}));
  b.right->SetPosition({3001.5f, 0, 12});
  const Case placed[] = {{{2998.5f, 0, 12}, true}, {{3000, 0, 12}, true}, {{3001.5f, 0, 12}, true},
                         {{2998.4f, 0, 12}, false}, {{3001.6f, 0, 12}, false}, {{0, 0, 12}, false}};
  // The second argument is the arena's centre x. The marker is 1.5 from 3000, so the zone runs
  // from 2998.5 to 3001.5, and x = 0 falls outside it.
  for (const Case& c : placed) EXPECT_EQ(b.IsPositionInBounds(c.p, 3000), c.in) << c.p.x;
}

TEST_F(ArtSceneTest, TheBoundsMarkersTakeTheColourOfWhereTheTargetBallIs) {
  ArtScene::PalinaBounds& b = art->palinaBounds;
  b.start = Marker("Start", {0, 0, 8});
  b.end = Marker("End", {0, 0, 18});
  b.left = Marker("Left", {-1, 0, 0});
  b.right = Marker("Right", {1, 0, 0});
  auto* startRenderer = b.start->GetGameObject()->AddComponent<engine::MeshRenderer>();
  auto* endRenderer = b.end->GetGameObject()->AddComponent<engine::MeshRenderer>();
  b.normalColor = engine::Color::White();
  b.inColor = engine::Color::Green();
  b.outColor = engine::Color::Red();
  // Being out of the zone is not enough for the out colour: a ball at z = 3 has yet to reach the
  // near edge at 8 and keeps the normal colour. At the same z but x = 2 it has passed the side
  // marker at 1 and turns red.
  const std::pair<Vector3, engine::Color> cases[] = {
      {{0, 0, 10}, engine::Color::Green()},  // resting zone
      {{0, 0, 3}, engine::Color::White()},   // short, still in the lane: may roll on
      {{0, 0, 19}, engine::Color::Red()},    // beyond the zone
      {{2, 0, 3}, engine::Color::Red()},     // off to the side
  };
  for (const auto& [p, colour] : cases) {
    b.SetColorBasedOnBounds(p);
    EXPECT_EQ(startRenderer->GetMaterial()->color, colour) << p.x << "," << p.z;
    EXPECT_EQ(endRenderer->GetMaterial()->color, colour);
  }
  ArtScene::PalinaBounds::SetColor(b.left.Get(), engine::Color::Blue());  // no renderer: nothing
  ArtScene::PalinaBounds::SetColor(nullptr, engine::Color::Blue());
  // The last case left the markers red, so white afterwards proves that preparing the scene
  // restores the normal colour.
  art->InitBeforeShow();
  EXPECT_EQ(startRenderer->GetMaterial()->color, engine::Color::White());
}

TEST_F(ArtSceneTest, EffectsPickTheAcceptableTemplateNearestTheImpulse) {
  GameObject* holder = GameObject::Create("FX", root->GetTransform());
  auto* fx = holder->AddComponent<ArtSceneFX>();
  art->fx = fx;
  // Templates are children of the holder. Creating one does not register it; the list is filled
  // later by ClearBeforeGame.
  auto addDef = [&](const char* name, int area, float minForce) {
    GameObject* go = GameObject::Create(name, holder->GetTransform());
    auto* d = go->AddComponent<ArtSceneFXDefinition>();
    d->collideWith = Area(area);
    d->minForceToActivate = minForce;
    return d;
  };
  addDef("Small", kSand, 2);
  addDef("Big", kSand, 5);
  addDef("Knock", kWood, 0);
  addDef("Twin", kWood, 0);
  // An impulse of 9 would pass both sand thresholds, so the empty list is what keeps an effect
  // from appearing.
  art->ReactToCollision({Area(kSand), {1, 0, 1}, 9});
  EXPECT_TRUE(fx->usedFX.empty());  // no effect before the list is filled
  art->ClearBeforeGame();
  ASSERT_EQ(fx->fxList.size(), 4u);
  for (auto& d : fx->fxList) EXPECT_FALSE(d->GetGameObject()->ActiveSelf());  // templates stay hidden

  struct Case {
    int area;
    float impulse;
    const char* spawned;  // nullptr: none
  };
  // A template qualifies when its minimum force does not exceed the impulse, and the closest
  // minimum wins. Impulse 6 accepts Small (2) and Big (5) and takes Big; 4 accepts Small alone; 1
  // accepts neither. Knock and Twin tie at 0, and the one added first is taken.
  const Case cases[] = {{kSand, 6, "Big(Clone)"}, {kSand, 4, "Small(Clone)"}, {kSand, 1, nullptr}, {kWood, 3, "Knock(Clone)"}};
  for (const Case& c : cases) {
    const size_t before = fx->usedFX.size();
    art->ReactToCollision({Area(c.area), {0.5f, 0, 12}, c.impulse});
    if (!c.spawned) {
      EXPECT_EQ(fx->usedFX.size(), before) << c.impulse;
      continue;
    }
    ASSERT_EQ(fx->usedFX.size(), before + 1) << c.impulse;
    GameObject* clone = fx->usedFX.back().Get();
    EXPECT_EQ(clone->Name(), c.spawned);
    // The template itself is inactive, so the clone has to be switched on separately.
    EXPECT_TRUE(clone->ActiveSelf());
    EXPECT_EQ(clone->GetTransform()->Position(), Vector3(0.5f, 0, 12));
    EXPECT_EQ(clone->GetTransform()->Parent()->GetGameObject()->Name(), "RootFX");
  }
  engine::Transform* rootFx = fx->root();
  EXPECT_EQ(rootFx->Parent(), holder->GetTransform()->Parent());  // a sibling of the holder
  // The references are copied first because clearing empties usedFX, and the clones' fate could
  // not be checked afterwards.
  std::vector<engine::Ref<GameObject>> clones = fx->usedFX;
  art->ClearBeforeGame();
  EXPECT_TRUE(fx->usedFX.empty());
  for (auto& c : clones) EXPECT_TRUE(c.IsDestroyed());
  // Clearing removes the clones but keeps their parent, which the next game uses again.
  EXPECT_EQ(fx->root(), rootFx);
}

TEST_F(ArtSceneTest, InitSetsUpVisiblePropsOnceAndHidesTheArena) {
  GameObject* props = GameObject::Create("Props", root->GetTransform());
  auto* a = GameObject::Create("A", props->GetTransform())->AddComponent<TestProp>();
  GameObject* hidden = GameObject::Create("Hidden", props->GetTransform());
  hidden->SetActive(false);
  // B is active itself; the inactive parent above it is what makes Init pass it over.
  auto* skipped = GameObject::Create("B", hidden->GetTransform())->AddComponent<TestProp>();
  // Added after A but expected first in the list: the order follows the tree from the root down,
  // not the order of creation.
  auto* onRoot = root->AddComponent<TestProp>();
  GameObject* shadow = GameObject::Create("Shadow", root->GetTransform());
  art->shadowTransform = shadow->GetTransform();
  GameObject* deco = GameObject::Create("Deco", root->GetTransform());
  art->nonGameTransforms = {deco->GetTransform()};
  root->SetActive(false);  // the root is visited even while inactive

  art->Init();
  ASSERT_EQ(art->props.size(), 2u);
  EXPECT_EQ(art->props[0].Get(), onRoot);
  EXPECT_EQ(art->props[1].Get(), a);
  // A is set up although the root above it is switched off, so the root's own state must not count
  // when visibility is judged.
  EXPECT_EQ(a->inits, 1);
  EXPECT_EQ(skipped->inits, 0);
  EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_FALSE(shadow->ActiveSelf());
  EXPECT_FALSE(deco->ActiveSelf());

  art->Show();
  EXPECT_TRUE(root->ActiveSelf());
  // Init has hidden the shadow object by now, and a copy can still be made from it.
  GameObject* copy = art->CreateBallShadowObject();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTransform()->Parent(), nullptr);  // top level
  EXPECT_EQ(copy->Name(), "Shadow(Clone)");
  art->shadowTransform = nullptr;
  EXPECT_EQ(art->CreateBallShadowObject(), nullptr);
}

TEST_F(ArtSceneTest, LightingValuesGoToTheShadersAndTheArenaMaterials) {
  auto* lighting = root->AddComponent<BPCEMVisualisation>();
  GameObject* sun = GameObject::Create("Sun", root->GetTransform());
  sun->GetTransform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));  // pointing down
  auto* light = sun->AddComponent<engine::Light>();
  light->intensity = 1.5f;
  IBLDescription ibl;
  ibl.diffuseLightAmmount = 0.5f;
  ibl.cubemap = "sky";
  engine::Material plain, twoBoxes;
  // Declaring this property marks a material as one that takes the second box. The plain material
  // lacks it and must be left without the extra values.
  twoBoxes.properties = {"_BBoxMax1"};
  // The scene's lighting gets addresses of local objects here and below, so they have to outlive
  // the InitBeforeShow call that reads and writes them.
  lighting->imageBasedLighting = &ibl;
  lighting->mainLight = light;
  lighting->mainLightFactor = 2;
  lighting->center = {0, 1, 10};
  lighting->size = {4, 2, 20};
  lighting->params1 = {{0, 0, 0}, {2, 2, 2}, {0, 0, 0}};
  lighting->materialsList = {&plain, &twoBoxes};
  art->InitBeforeShow();  // runs UpdateMaterials for the arena's own lighting

  // The diffuse amount times the main light factor: 0.5 * 2 = 1. The light's intensity of 1.5 is
  // not part of it and travels in the colour's w instead.
  EXPECT_FLOAT_EQ(*engine::Shader::GetGlobalFloat("_Xa_DiffuseAmount_"), 1.0f);
  EXPECT_EQ(*engine::Shader::GetGlobalTexture("_Xa_LightCube_"), "sky");
  const engine::Vector4 lightPos = *engine::Shader::GetGlobalVector("_Xa_LIGHT_POSITION_");
  EXPECT_NEAR(lightPos.y, 1.0f, 1e-5);  // minus the forward of a light pointing down
  EXPECT_EQ(lightPos.w, 0.0f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector("_Xa_LIGHT_COLOR_")->w, 1.5f);
  const engine::Vector4 min = plain.GetVector("_BBoxMin"), max = plain.GetVector("_BBoxMax");
  // The box is the centre minus and plus half the size: (0, 1, 10) and (4, 2, 20) give (-2, 0, 0)
  // and (2, 2, 20).
  EXPECT_EQ(Vector3(min.x, min.y, min.z), Vector3(-2, 0, 0));
  EXPECT_EQ(Vector3(max.x, max.y, max.z), Vector3(2, 2, 20));
  EXPECT_FALSE(plain.HasProperty("_BBoxMin1"));
  EXPECT_TRUE(twoBoxes.HasProperty("_BBoxMin1"));
  // The second box comes from params1: centre 0 plus half of 2 gives 1.
  EXPECT_EQ(twoBoxes.GetVector("_BBoxMax1").x, 1.0f);
}

}  // namespace
