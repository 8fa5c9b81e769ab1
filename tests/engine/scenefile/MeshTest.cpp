/*
 * Checks mesh data on its own, then meshes held by MeshFilter components, then meshes read from
 * scene files. Most cases start from Square, a single upward quad, and change one thing. Setters
 * return false and leave the mesh as it was when the data does not fit, which is why the order of
 * vertices, texture coordinates and indices matters. Filters share a const mesh until GetMesh
 * gives one of them its own copy.
 */
#include "engine/scenefile/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Loop.h"
#include "engine/scenefile/ComponentTypes.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {
namespace {

void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_TRUE(Vector3::Approximately(got, want, 1e-5f))
      << what << ": (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", " << want.y << ", "
      << want.z << ")";
}

// A unit square in the ground plane, one quad facing up.
Mesh Square() {
  // Vertices go first, because texture coordinates and indices are checked against their count.
  // The corner order 0, 1, 2, 3 makes the face point to +y: (0, 0, 1) x (1, 0, 1) = (0, 1, 0).
  Mesh m;
  m.name = "square";
  EXPECT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}));
  EXPECT_TRUE(m.SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_TRUE(m.SetIndices({0, 1, 2, 3}, MeshTopology::Quads, 0));
  return m;
}

TEST(MeshTest, NormalsWeighFacesByTheirArea) {
  // Vertex 0 is shared by a small flat triangle (area 0.5, facing up) and a
  // large upright one (area 2, facing +x): its normal leans four to one
  // towards +x, where a plain average of directions would give 45 degrees.
  Mesh m;
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 2, 0}, {0, 0, 2}, {5, 5, 5}}));
  ASSERT_TRUE(m.SetIndices({0, 1, 2, 0, 3, 4}, MeshTopology::Triangles, 0));
  m.RecalculateNormals();
  ASSERT_EQ(m.Normals().size(), 6u);
  // The cross product of two edges is twice the triangle's area long, so summing it unnormalised
  // gives the weights: (0, 1, 0) for the flat one plus (4, 0, 0) for the upright one is (4, 1, 0),
  // of length sqrt(17).
  ExpectNear(m.Normals()[0], Vector3(4, 1, 0) / std::sqrt(17.0f), "shared vertex");
  ExpectNear(m.Normals()[1], {0, 1, 0}, "flat triangle");
  ExpectNear(m.Normals()[3], {1, 0, 0}, "upright triangle");
  // No face adds to this vertex, so its sum stays zero and must not be divided by its length.
  ExpectNear(m.Normals()[5], {0, 0, 0}, "vertex of no face");

  // A bent quad counts as one face: all four corners get the same normal,
  // the sum of its two halves (a, b, c) and (a, c, d).
  Mesh bent = Square();
  // The count stays at four, so the quad is kept and only corner 2 rises, which takes it out of
  // the plane of the others.
  ASSERT_TRUE(bent.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}}));
  bent.RecalculateNormals();
  // (a, b, c) gives (-1, 1, 0), (a, c, d) gives (0, 1, -1).
  for (const Vector3& n : bent.Normals()) ExpectNear(n, Vector3(-1, 2, -1) / std::sqrt(6.0f), "bent quad corner");
}

TEST(MeshTest, BoundsFollowTheVertices) {
  Mesh m = Square();
  // Bounds are given as a centre and half sizes: 0 to 1 along x and z is 0.5 plus or minus 0.5,
  // and the flat y has no extent.
  EXPECT_EQ(m.GetBounds(), (Bounds{{0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}}));
  ASSERT_TRUE(m.SetVertices({{-1, 2, 0}, {0, 0, 1}, {3, 0, 1}, {1, -2, 0}}));
  // Each axis is taken by itself, so the corner (-1, -2, 0) need not be a vertex: -1 comes from
  // the first one and -2 from the last.
  EXPECT_EQ(m.GetBounds().Min(), Vector3(-1, -2, 0));
  EXPECT_EQ(m.GetBounds().Max(), Vector3(3, 2, 1));
  // The faces go first, because SetVertices refuses a list too short for the indices still in use.
  ASSERT_TRUE(m.SetIndices({}, MeshTopology::Quads, 0));
  ASSERT_TRUE(m.SetVertices({}));
  EXPECT_EQ(m.GetBounds(), Bounds{});
}

TEST(MeshTest, SettersRefuseWhatDoesNotFitAndKeepTheMesh) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, so the mesh and the error
    // text come in as arguments.
    bool (*apply)(Mesh&, std::string*);
    const char* message;
  };
  // Square has four vertices and one sub-mesh. Index 4 is therefore the first invalid one, and
  // sub-mesh 1 could be appended while 2 would leave a gap. With only two vertices left, 2 is the
  // first index of the quad without a vertex.
  const Case cases[] = {
      {"indices of part of a quad", [](Mesh& m, std::string* e) { return m.SetIndices({0, 1, 2}, MeshTopology::Quads, 0, e); },
       "3 indices are not whole quads"},
      {"an index past the vertices",
       [](Mesh& m, std::string* e) { return m.SetIndices({0, 1, 4}, MeshTopology::Triangles, 0, e); }, "index 4 names no vertex"},
      {"a negative index", [](Mesh& m, std::string* e) { return m.SetIndices({0, -1, 2}, MeshTopology::Triangles, 0, e); },
       "index -1 names no vertex"},
      {"a sub-mesh beyond the next", [](Mesh& m, std::string* e) { return m.SetIndices({0, 1, 2}, MeshTopology::Triangles, 2, e); },
       "sub-mesh 2 of 1"},
      {"fewer vertices than the faces use", [](Mesh& m, std::string* e) { return m.SetVertices({{0, 0, 0}, {1, 0, 0}}, e); },
       "its faces use vertex 2"},
      {"texture coordinates of another count", [](Mesh& m, std::string* e) { return m.SetUVs(0, {{0, 0}}, e); },
       "1 texture coordinates for 4 vertices"},
      {"a channel out of range", [](Mesh& m, std::string* e) { return m.SetUVs(8, {}, e); }, "channel 8"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh mesh with texture coordinates, normals and a quad, so a setter that
    // wrote part of its data before refusing would show in the checks below.
    Mesh m = Square();
    m.RecalculateNormals();
    std::string error;
    EXPECT_FALSE(c.apply(m, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(m.Vertices().size(), 4u) << c.what;
    EXPECT_EQ(m.UVs(0).size(), 4u) << c.what;
    EXPECT_EQ(m.Normals().size(), 4u) << c.what;
    EXPECT_EQ(m.SubMeshCount(), 1) << c.what;
    EXPECT_EQ(m.GetIndices(0), (std::vector<std::int32_t>{0, 1, 2, 3})) << c.what;
    EXPECT_EQ(m.GetTopology(0), MeshTopology::Quads) << c.what;
  }
  // A new vertex count drops the channels that no longer fit.
  Mesh m = Square();
  m.RecalculateNormals();
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_TRUE(m.UVs(0).empty());
  EXPECT_TRUE(m.Normals().empty());
  // A second sub-mesh of triangles beside the quads.
  ASSERT_TRUE(m.SetIndices({3, 2, 4}, MeshTopology::Triangles, 1));
  // The quad outlived the change to five vertices, since its indices 0 to 3 still name vertices.
  // The triangles therefore went in as the next sub-mesh, with a topology of their own.
  EXPECT_EQ(m.SubMeshCount(), 2);
  EXPECT_EQ(m.GetTopology(1), MeshTopology::Triangles);
}

TEST(MeshFilterTest, OwnCopiesLeaveTheSharedMeshAlone) {
  Loop::Reset();
  auto shared = std::make_shared<const Mesh>(Square());
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* fa = a->AddComponent<MeshFilter>();
  auto* fb = b->AddComponent<MeshFilter>();
  fa->sharedMesh = shared;
  fb->sharedMesh = shared;

  // The first call copies the shared mesh and puts the copy in this filter's sharedMesh, so later
  // calls return the same pointer and the other filter still sees the original.
  Mesh* own = fa->GetMesh();
  ASSERT_TRUE(own->SetVertices({{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}));
  EXPECT_EQ(fa->GetMesh(), own);  // made once
  EXPECT_EQ(fa->sharedMesh.get(), own);
  EXPECT_TRUE(fa->HasOwnMesh());
  EXPECT_EQ(shared->Vertices()[0], Vector3(0, 0, 0));
  EXPECT_EQ(fb->sharedMesh, shared);
  EXPECT_EQ(own->UVs(0), shared->UVs(0));  // the copy has everything the shared mesh had

  // A clone draws what its original draws and copies it on first use.
  GameObject* c = Instantiate(*a);
  auto* fc = c->GetComponent<MeshFilter>();
  ASSERT_NE(fc, nullptr);
  EXPECT_EQ(fc->sharedMesh.get(), own);
  // The clone points at the copy made for the first filter but does not count it as its own, so
  // its GetMesh copies once more. Without that, raising the clone to y = 2 would also lift the
  // original from y = 1.
  EXPECT_FALSE(fc->HasOwnMesh());
  ASSERT_TRUE(fc->GetMesh()->SetVertices({{0, 2, 0}, {0, 2, 1}, {1, 2, 1}, {1, 2, 0}}));
  EXPECT_EQ(own->Vertices()[0].y, 1.0f);

  // A new shared mesh replaces the own copy until the next GetMesh.
  fa->sharedMesh = shared;
  EXPECT_FALSE(fa->HasOwnMesh());
  // The fresh copy is taken from the shared mesh, at y = 0, and not from the earlier copy at y =
  // 1.
  EXPECT_EQ(fa->GetMesh()->Vertices()[0].y, 0.0f);
  Loop::Reset();
}

nlohmann::json OneObject(const char* meshJson) {
  // nlohmann::json turns a braced list into an object when each element is a pair that starts with
  // a string, and into an array otherwise. The extra braces around the scene object and the
  // component make them arrays of one.
  return {{"format", "bocce-scene"},
          {"version", 1},
          {"objects",
           {{{"name", "Quad"},
             {"components", {{{"type", "MeshFilter"}, {"fields", {{"mesh", nlohmann::json::parse(meshJson)}}}}}}}}}};
}

TEST(MeshFilterTest, SceneFilesHoldMeshes) {
  Loop::Reset();
  GameObject* go = SceneFile::Build(OneObject(R"({"name": "court", "vertices": [[0, 0, 0], [0, 0, 2], [1, 0, 2], [1, 0, 0], [2, 1, 0]],
      "uv": [[0, 0], [0, 1], [1, 1], [1, 0], [2, 0]], "triangles": [[3, 2, 4]], "quads": [[0, 1, 2, 3]]})"),
                                    nullptr, nullptr, "test")
                       .at(0);
  auto* filter = go->GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  const Mesh* m = filter->sharedMesh.get();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name, "court");
  EXPECT_EQ(m->Vertices().size(), 5u);
  EXPECT_EQ(m->UVs(0)[4], Vector2(2, 0));
  ASSERT_EQ(m->SubMeshCount(), 2);
  EXPECT_EQ(m->GetTopology(0), MeshTopology::Triangles);
  EXPECT_EQ(m->GetIndices(0), (std::vector<std::int32_t>{3, 2, 4}));
  EXPECT_EQ(m->GetTopology(1), MeshTopology::Quads);
  EXPECT_EQ(m->GetIndices(1), (std::vector<std::int32_t>{0, 1, 2, 3}));
  // The file gives no normals, so reading it computes them. Vertex 0 belongs to the flat quad
  // alone and points straight up.
  ASSERT_EQ(m->Normals().size(), 5u);
  ExpectNear(m->Normals()[0], {0, 1, 0}, "quad corner");
  EXPECT_EQ(m->GetBounds().Max(), Vector3(2, 1, 2));

  struct Case {
    const char* mesh;
    const char* message;
  };
  // The last index is 2^32 + 2. Cut to 32 bits it would become 2, a valid vertex, so the range has
  // to be checked before narrowing; likewise 2.5 must not be truncated to 2.
  const Case bad[] = {
      {R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1]], "quads": [[0, 1, 2, 3]]})", "index 3 names no vertex"},
      {R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1]], "uv": [[0, 0]]})", "one texture coordinate per vertex"},
      {R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1]], "triangles": [[0, 1]]})", "a list of index triples"},
      {R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1]], "triangles": [[0, 1, 2.5]]})", "a list of index triples"},
      {R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1]], "triangles": [[0, 1, 4294967298]]})", "of 32 bits"},
  };
  for (const Case& c : bad) {
    try {
      SceneFile::Build(OneObject(c.mesh), nullptr, nullptr, "test");
      // Reached only when Build did not throw. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.mesh << ": no error";
    } catch (const SceneReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.mesh << ": " << e.what();
    }
  }
  Loop::Reset();
}

}  // namespace
}  // namespace engine
