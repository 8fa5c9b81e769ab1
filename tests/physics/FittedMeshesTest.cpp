#include "src/physics/FittedMeshes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/scenefile/Mesh.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/SceneFile.h"
#include "tests/physics/SourceArena.h"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Vector2;
using engine::Vector3;

void ExpectVertices(const std::vector<Vector3>& got, const std::vector<Vector3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(Vector3::Approximately(got[i], want[i], 1e-5f))
        << "vertex " << i << ": (" << got[i].x << ", " << got[i].y << ", " << got[i].z << ") want (" << want[i].x
        << ", " << want[i].y << ", " << want[i].z << ")";
}

class FittedMeshes : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // A plane sloping up along +x and +z: 5 by 5 samples 1 m apart from
    // (-2, 0.5, -2); the sample (x, z) is 0.1 x + 0.05 z high, so any point
    // (wx, wz) of the world lies 0.3 + 0.1 wx + 0.05 wz above the terrain's
    // object.
    auto data = std::make_shared<engine::TerrainData>();
    data->sizeX = 5;
    data->sizeZ = 5;
    data->scale = {1, 1, 1};
    for (int z = 0; z < 5; ++z)
      for (int x = 0; x < 5; ++x) data->heights.push_back(0.1f * static_cast<float>(x) + 0.05f * static_cast<float>(z));
    GameObject* go = GameObject::Create("Slope");
    go->GetTransform()->SetPosition({-2, 0.5f, -2});
    terrain = go->AddComponent<engine::Terrain>();
    terrain->terrainData = data;
    material = std::make_unique<engine::Material>();
  }
  void TearDown() override { engine::Loop::Reset(); }

  // A quad object: P0 -> P1 along local +z, P3 -> P2 the far edge.
  GameObject* Quad(Vector3 position, std::vector<Vector3> corners, std::vector<Vector2> uvs) {
    GameObject* go = GameObject::Create("Quad");
    go->GetTransform()->SetPosition(position);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "quad";
    EXPECT_TRUE(mesh->SetVertices(std::move(corners)));
    EXPECT_TRUE(mesh->SetUVs(0, std::move(uvs)));
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->sharedMaterial = engine::Ref<engine::Material>(material.get());
    return go;
  }

  // A CopyTerrain made with its fields set, as a scene file makes it.
  CopyTerrain* Copy(GameObject* from, int rows, int columns, float upOffset = 0) {
    return Copy(from, terrain, rows, columns, upOffset);
  }
  CopyTerrain* Copy(GameObject* from, engine::Terrain* ground, int rows, int columns, float upOffset = 0) {
    GameObject* go = GameObject::Create("Ground");
    go->SetActive(false);
    go->GetTransform()->SetPosition({5, 5, 5});
    auto* copy = go->AddComponent<CopyTerrain>();
    copy->from = from->GetTransform();
    copy->terrain = ground;
    copy->rows = rows;
    copy->columns = columns;
    copy->upOffset = upOffset;
    copy->hideOriginal = true;
    go->SetActive(true);
    return copy;
  }

  engine::Terrain* terrain = nullptr;
  std::unique_ptr<engine::Material> material;
};

TEST_F(FittedMeshes, TwoByTwoReproducesTheQuadOnTheTerrain) {
  // The quad is turned a quarter about y, so local (x, z) lies at world
  // (0.5 + z, 0.5 - x): its corners P0..P3 stand over (-0.5, 1.5),
  // (1.5, 1.5), (1.5, -0.5) and (-0.5, -0.5).
  GameObject* from = Quad({0.5f, 0, 0.5f}, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  from->GetTransform()->SetEulerAngles({0, 90, 0});
  engine::LogCapture log;
  CopyTerrain* copy = Copy(from, 2, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  const engine::Transform* placed = copy->GetTransform();
  EXPECT_TRUE(Vector3::Approximately(placed->Position(), {0.5f, 0, 0.5f}));
  EXPECT_TRUE(engine::Quaternion::Approximately(placed->Rotation(), from->GetTransform()->Rotation()));
  const Mesh* mesh = copy->GetComponent<MeshFilter>()->sharedMesh.get();
  ASSERT_NE(mesh, nullptr);
  // Column 0 holds P0 and P3, column 1 holds P1 and P2, each at the
  // terrain's height over its world point.
  ExpectVertices(mesh->Vertices(), {{-1, 0.325f, -1}, {1, 0.225f, -1}, {-1, 0.525f, 1}, {1, 0.425f, 1}});
  EXPECT_EQ(mesh->UVs(0), (std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  ASSERT_EQ(mesh->SubMeshCount(), 1);
  EXPECT_EQ(mesh->GetTopology(0), engine::MeshTopology::Quads);
  EXPECT_EQ(mesh->GetIndices(0), (std::vector<std::int32_t>{0, 2, 3, 1}));
  ASSERT_EQ(mesh->Normals().size(), 4u);
  EXPECT_GT(mesh->Normals()[0].y, 0.9f);  // facing up

  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial.Get(), material.get());
  EXPECT_FALSE(from->ActiveSelf());  // hidden: the copy shows instead
}

TEST_F(FittedMeshes, ThreeRowsByFourColumnsFollowTheSlope) {
  // Columns run along +z from z = -1 to 2, rows along +x from -0.5 to 0.5;
  // the copy sits at the quad's place raised by 0.2.
  GameObject* from = Quad({0, 0.5f, 0}, {{-0.5f, 0, -1}, {-0.5f, 0, 2}, {0.5f, 0, 2}, {0.5f, 0, -1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  CopyTerrain* copy = Copy(from, 3, 4, 0.2f);
  EXPECT_TRUE(Vector3::Approximately(copy->GetTransform()->Position(), {0, 0.7f, 0}));
  const Mesh* mesh = copy->GetComponent<MeshFilter>()->sharedMesh.get();
  ASSERT_NE(mesh, nullptr);
  // Vertex c * 3 + r at x = -0.5 + 0.5 r, z = -1 + c; its height over the
  // terrain's object is 0.3 + 0.1 x + 0.05 z = 0.2 + 0.05 r + 0.05 c.
  ExpectVertices(mesh->Vertices(), {
                                       {-0.5f, 0.20f, -1}, {0, 0.25f, -1}, {0.5f, 0.30f, -1},  // column 0
                                       {-0.5f, 0.25f, 0},  {0, 0.30f, 0},  {0.5f, 0.35f, 0},   // column 1
                                       {-0.5f, 0.30f, 1},  {0, 0.35f, 1},  {0.5f, 0.40f, 1},   // column 2
                                       {-0.5f, 0.35f, 2},  {0, 0.40f, 2},  {0.5f, 0.45f, 2},   // column 3
                                   });
  // Texture coordinates (r / 2, c / 3).
  const std::vector<Vector2> wantUv = {{0, 0},         {0.5f, 0},         {1, 0},         {0, 1 / 3.0f}, {0.5f, 1 / 3.0f},
                                       {1, 1 / 3.0f},  {0, 2 / 3.0f},     {0.5f, 2 / 3.0f}, {1, 2 / 3.0f}, {0, 1},
                                       {0.5f, 1},      {1, 1}};
  ASSERT_EQ(mesh->UVs(0).size(), wantUv.size());
  for (size_t i = 0; i < wantUv.size(); ++i)
    EXPECT_TRUE(Vector2::Approximately(mesh->UVs(0)[i], wantUv[i])) << "uv " << i;
  EXPECT_EQ(mesh->GetIndices(0), (std::vector<std::int32_t>{0, 3, 4, 1, 1, 4, 5, 2, 3, 6, 7, 4,  //
                                                             4, 7, 8, 5, 6, 9, 10, 7, 7, 10, 11, 8}));
  // One flat slope: every normal is the plane's, (-0.1, 1, -0.05) made unit.
  const Vector3 up = Vector3(-0.1f, 1, -0.05f).Normalized();
  for (const Vector3& n : mesh->Normals()) EXPECT_TRUE(Vector3::Approximately(n, up)) << n.x << " " << n.y << " " << n.z;
  EXPECT_TRUE(Vector3::Approximately(mesh->GetBounds().center, {0, 0.325f, 0.5f}));
  EXPECT_TRUE(Vector3::Approximately(mesh->GetBounds().extents, {0.5f, 0.125f, 1.5f}));
}

TEST_F(FittedMeshes, CopyTerrainRefusesWhatCannotMakeAGridAndChangesNothing) {
  struct Case {
    const char* what;
    int rows, columns;
    int vertices, uvs;
    int terrainState;  // 0 usable, 1 no data, 2 none
    const char* message;
  };
  const Case cases[] = {
      {"terrain without data", 2, 2, 4, 4, 1, "has no height data"},
      {"no terrain", 2, 2, 4, 4, 2, "it has no terrain"},
      {"three vertices", 2, 2, 3, 3, 0, "has 3 vertices and 3 texture coordinates"},
      {"no texture coordinates", 2, 2, 4, 0, 0, "has 4 vertices and 0 texture coordinates"},
      {"one row", 1, 2, 4, 4, 0, "1 rows by 2 columns"},
      {"no columns", 2, 0, 4, 4, 0, "2 rows by 0 columns"},
      {"rows finer than any height map", 4098, 2, 4, 4, 0, "4098 rows by 2 columns; at most 4097 each"},
      {"columns finer than any height map", 2, 100000, 4, 4, 0, "at most 4097 each"},
  };
  for (const Case& c : cases) {
    engine::Loop::Reset();
    SetUp();
    std::vector<Vector3> corners = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    std::vector<Vector2> uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    corners.resize(static_cast<size_t>(c.vertices));
    uvs.resize(static_cast<size_t>(c.uvs));
    GameObject* from = Quad({0, 0, 0}, corners, uvs);
    if (c.terrainState == 1) terrain->terrainData.reset();
    engine::LogCapture log;
    CopyTerrain* copy = Copy(from, c.terrainState == 2 ? nullptr : terrain, c.rows, c.columns);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.what;
    EXPECT_EQ(copy->GetTransform()->Position(), Vector3(5, 5, 5)) << c.what;
    EXPECT_EQ(copy->GetComponent<MeshFilter>(), nullptr) << c.what;
    EXPECT_EQ(copy->GetComponent<MeshRenderer>(), nullptr) << c.what;
    EXPECT_TRUE(from->ActiveSelf()) << c.what;  // the original stays visible
  }
  // A from object without any mesh.
  GameObject* bare = GameObject::Create("Bare");
  engine::LogCapture log;
  GameObject* go = GameObject::Create("Ground");
  auto* copy = go->AddComponent<CopyTerrain>();
  EXPECT_FALSE(copy->CreateMeshFrom(bare->GetTransform(), terrain));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Bare' has no mesh"));
}

TEST_F(FittedMeshes, ADisabledCopyKeepsTheOriginalShowing) {
  GameObject* from = Quad({0, 0, 0}, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  GameObject* go = GameObject::Create("Ground");
  go->SetActive(false);
  auto* copy = go->AddComponent<CopyTerrain>();
  copy->SetEnabled(false);
  copy->from = from->GetTransform();
  copy->terrain = terrain;
  copy->rows = 2;
  copy->columns = 2;
  copy->hideOriginal = true;
  go->SetActive(true);
  ASSERT_NE(copy->GetComponent<MeshFilter>(), nullptr);  // built all the same
  EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh->Vertices().size(), 4u);
  EXPECT_TRUE(from->ActiveSelf());
}

// A flat square of four vertices at local y = 0 on an object at (0, 2, 0)
// scaled twice in x and z: its world corners are (+-1, 2, +-1).
MeshFilter* FlatSquare(const std::shared_ptr<const Mesh>& shared, engine::Terrain* terrain, Vector3 offset) {
  GameObject* go = GameObject::Create("Rug");
  go->SetActive(false);
  go->GetTransform()->SetPosition({0, 2, 0});
  go->GetTransform()->SetLocalScale({2, 1, 2});
  auto* filter = go->AddComponent<MeshFilter>();
  filter->sharedMesh = shared;
  auto* match = go->AddComponent<MatchMeshToTerrain>();
  match->terrain = terrain;
  match->offset = offset;
  go->SetActive(true);
  return filter;
}

std::shared_ptr<const Mesh> SharedSquare() {
  auto mesh = std::make_shared<Mesh>();
  EXPECT_TRUE(mesh->SetVertices({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}));
  EXPECT_TRUE(mesh->SetIndices({0, 3, 2, 1}, engine::MeshTopology::Quads, 0));
  mesh->RecalculateNormals();
  return mesh;
}

TEST_F(FittedMeshes, MatchMeshToTerrainMovesEveryVertexOntoTheGroundWithItsOffset) {
  const std::shared_ptr<const Mesh> shared = SharedSquare();
  MeshFilter* other = FlatSquare(shared, nullptr, {});  // refused: it keeps the shared mesh
  MeshFilter* filter = FlatSquare(shared, terrain, {0.1f, 0.05f, -0.2f});
  // World corners (-1, -1), (1, -1), (1, 1), (-1, 1) lie 0.15, 0.35, 0.45
  // and 0.25 above the terrain's object at y 0.5; with the offset they go
  // to (-0.9, 0.7, -1.2), (1.1, 0.9, -1.2), (1.1, 1.0, 0.8), (-0.9, 0.8,
  // 0.8), which the object's placement turns back into its own space.
  ASSERT_TRUE(filter->HasOwnMesh());
  ExpectVertices(filter->sharedMesh->Vertices(),
                 {{-0.45f, -1.3f, -0.6f}, {0.55f, -1.1f, -0.6f}, {0.55f, -1.0f, 0.4f}, {-0.45f, -1.2f, 0.4f}});
  // Normals follow the slope (in the object's own space, stretched by
  // its scale): no longer straight up.
  ASSERT_EQ(filter->sharedMesh->Normals().size(), 4u);
  EXPECT_LT(filter->sharedMesh->Normals()[0].y, 0.999f);
  EXPECT_GT(filter->sharedMesh->Normals()[0].y, 0.9f);
  EXPECT_LT(filter->sharedMesh->Normals()[0].x, 0);
  // The shared mesh and the other filter are untouched.
  EXPECT_EQ(shared->Vertices()[0], Vector3(-0.5f, 0, -0.5f));
  EXPECT_EQ(other->sharedMesh, shared);
}

TEST_F(FittedMeshes, MatchMeshToTerrainRefusesWithoutDataOrFilterAndFitsOnReinit) {
  const std::shared_ptr<const Mesh> shared = SharedSquare();
  terrain->terrainData.reset();
  engine::LogCapture log;
  MeshFilter* filter = FlatSquare(shared, terrain, {});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no height data"));
  EXPECT_FALSE(filter->HasOwnMesh());
  EXPECT_EQ(filter->sharedMesh, shared);

  // The terrain gets its data later; Reinit fits the mesh then.
  auto data = std::make_shared<engine::TerrainData>();
  data->sizeX = 2;
  data->sizeZ = 2;
  data->scale = {4, 1, 4};
  data->heights = {0.25f, 0.25f, 0.25f, 0.25f};
  terrain->terrainData = data;
  filter->GetComponent<MatchMeshToTerrain>()->Reinit();
  // 0.25 above the terrain's object at 0.5: world y 0.75, local -1.25.
  ExpectVertices(filter->sharedMesh->Vertices(),
                 {{-0.5f, -1.25f, -0.5f}, {0.5f, -1.25f, -0.5f}, {0.5f, -1.25f, 0.5f}, {-0.5f, -1.25f, 0.5f}});

  log.Clear();
  GameObject* bare = GameObject::Create("Bare");
  auto* match = bare->AddComponent<MatchMeshToTerrain>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "it has no terrain"));
  log.Clear();
  EXPECT_FALSE(match->CreateMeshFrom(terrain));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Bare' makes no mesh: it has no mesh filter"));
}

}  // namespace

TEST(FittedMeshesInSceneFiles, BothComponentsReadTheirFieldsAndFitAtCreation) {
  engine::Loop::Reset();
  source_arena::RegisterTypes();
  source_arena::SourceAssets hills{source_arena::BundleSource("arena_hills")};
  const auto doc = engine::SceneFile::Parse(R"({"format": "bocce-scene", "version": 1, "objects": [
    {"name": "Terrain", "id": "terrain", "position": [-2, 0.5, -2],
     "components": [{"type": "Terrain", "fields": {"terrainData": {"asset": "terrain/hills"}}}]},
    {"name": "Quad", "id": "quad", "position": [0, 0.5, 10], "components": [
      {"type": "MeshFilter", "fields": {"mesh": {"vertices": [[-1, 0, -1], [-1, 0, 1], [1, 0, 1], [1, 0, -1]],
                                                 "uv": [[0, 0], [0, 1], [1, 1], [1, 0]], "quads": [[0, 1, 2, 3]]}}}]},
    {"name": "Copy", "components": [{"type": "CopyTerrain", "fields": {
      "from": {"ref": "quad"}, "hideOriginal": true, "rows": 3, "columns": 5, "terrain": {"ref": "terrain"}, "upOffset": 0.3}}]},
    {"name": "Rug", "position": [1, 3, 12], "components": [
      {"type": "MeshFilter", "fields": {"mesh": {"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1]], "triangles": [[0, 1, 2]]}}},
      {"type": "MatchMeshToTerrain", "fields": {"terrain": {"ref": "terrain"}, "offset": [0, 0.25, 0]}}]}]})",
                                            "fitted");
  engine::LogCapture log;
  const auto roots = engine::SceneFile::Build(doc, nullptr, &hills, "fitted");
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  const auto* ground = roots[0]->GetComponent<engine::Terrain>();
  ASSERT_NE(ground, nullptr);

  auto* copy = roots[2]->GetComponent<CopyTerrain>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->rows, 3);
  EXPECT_EQ(copy->columns, 5);
  EXPECT_TRUE(Vector3::Approximately(copy->GetTransform()->Position(), {0, 0.8f, 10}));
  EXPECT_FALSE(roots[1]->ActiveSelf());
  const Mesh& grid = *copy->GetComponent<MeshFilter>()->sharedMesh;
  ASSERT_EQ(grid.Vertices().size(), 15u);
  for (const Vector3& v : grid.Vertices()) {
    const Vector3 world = copy->GetTransform()->TransformPoint(v);
    // The quad lies at the terrain's height: the grid lies its up offset
    // above the surface.
    EXPECT_NEAR(world.y, ground->SampleHeight(world) + 0.3f, 1e-5f);
  }

  const Mesh& rug = *roots[3]->GetComponent<MeshFilter>()->sharedMesh;
  for (const Vector3& v : rug.Vertices()) {
    const Vector3 world = roots[3]->GetTransform()->TransformPoint(v);
    EXPECT_NEAR(world.y, ground->SampleHeight(world) + 0.25f, 1e-5f);
  }
  engine::Loop::Reset();
}
