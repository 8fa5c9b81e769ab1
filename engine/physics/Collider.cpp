/*
 * Builds colliders around Bullet shapes and decides how two colliders' materials and filters
 * combine. Each Create function checks its input first, then makes the Collider, fills in its
 * Bullet shape and hands it out as a pointer to const. Meshes and terrains move their arrays into
 * the collider before Bullet gets pointers to them, because the shape reads that memory for as
 * long as it lives.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine::physics {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Positive(Vec3 v) { return v.x > 0 && v.y > 0 && v.z > 0; }
bool ValidMaterial(const Material& m) {
  // The >= 0 test alone already fails for NaN, but infinity would pass it, hence isfinite.
  return std::isfinite(m.friction) && m.friction >= 0 && std::isfinite(m.restitution) && m.restitution >= 0;
}
std::shared_ptr<const Collider> Refuse(const std::string& what) {
  Log::Error("Collider not created: " + what);
  return nullptr;
}
}  // namespace

float CombineMaterialValue(float a, CombinePolicy policyA, float b, CombinePolicy policyB) {
  // Compares the enumerators' numeric values, so renumbering CombinePolicy changes which one wins.
  // With 0.2 under Minimum and 0.8 under Maximum, Maximum wins and the result is 0.8.
  const CombinePolicy policy = std::max(policyA, policyB);
  switch (policy) {
    case CombinePolicy::GeometricMean: return std::sqrt(a * b);
    case CombinePolicy::Minimum: return std::min(a, b);
    case CombinePolicy::Maximum: return std::max(a, b);
    case CombinePolicy::ArithmeticMean: return (a + b) * 0.5f;
  }
  // Reached only when the policy holds a value outside the enumerators.
  return std::sqrt(a * b);
}

float CombinedFriction(const Material& a, const Material& b) {
  return CombineMaterialValue(a.friction, a.frictionCombinePolicy, b.friction, b.frictionCombinePolicy);
}

float CombinedRestitution(const Material& a, const Material& b) {
  return CombineMaterialValue(a.restitution, a.restitutionCombinePolicy, b.restitution, b.restitutionCombinePolicy);
}

bool CollisionFilter::IsCollisionEnabled(const CollisionFilter& a, const CollisionFilter& b) {
  // A shared nonzero group index decides alone, before the masks are looked at. Otherwise both
  // directions must agree: with a in category 1 colliding with 2, and b in category 2 colliding
  // with 2, the first test is 1 & 2 = 0 and the pair does not touch.
  if (a.groupIndex > 0 && a.groupIndex == b.groupIndex) return true;
  if (a.groupIndex < 0 && a.groupIndex == b.groupIndex) return false;
  return (a.belongsTo & b.collidesWith) != 0 && (b.belongsTo & a.collidesWith) != 0;
}

Collider::Collider(ColliderType type, CollisionFilter filter, Material material)
    : type_(type), filter_(filter), material_(material) {}

// Defined here because the header only forward-declares the Bullet types, and the unique_ptr
// members need them complete to delete them. Members die in reverse order of declaration: the
// shape first, then the mesh interface, then the arrays they point into.
Collider::~Collider() = default;

void Collider::SetShapeTransform(Vec3 offset, Quat rotation) {
  shapeOffset_ = offset;
  shapeRotation_ = rotation;
  hasShapeTransform_ = !(offset == Vec3{}) || !(rotation == Quat::Identity());
}

std::shared_ptr<const Collider> Collider::CreateSphere(const SphereGeometry& g, CollisionFilter filter,
                                                       Material material) {
  if (!(std::isfinite(g.radius) && g.radius > 0) || !Finite(g.center))
    return Refuse("a sphere needs a finite centre and a positive radius");
  if (!ValidMaterial(material)) return Refuse("friction and restitution must be finite and not negative");
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<Collider> c(new Collider(ColliderType::Sphere, filter, material));
  c->shape_ = std::make_unique<btSphereShape>(g.radius);
  c->innerRadius_ = g.radius;
  c->SetShapeTransform(g.center, Quat::Identity());
  return c;
}

std::shared_ptr<const Collider> Collider::CreateBox(const BoxGeometry& g, CollisionFilter filter, Material material) {
  if (!Finite(g.size) || !Positive(g.size) || !Finite(g.center))
    return Refuse("a box needs a finite centre and positive edge lengths");
  if (!ValidMaterial(material)) return Refuse("friction and restitution must be finite and not negative");
  std::shared_ptr<Collider> c(new Collider(ColliderType::Box, filter, material));
  const Vec3 half = g.size * 0.5f;
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // The library's box keeps its margin inside the half extents, so the
  // outer surface is exactly where the geometry says; a thin board needs a
  // margin below its half thickness.
  const float minHalf = std::min({half.x, half.y, half.z});
  // The cap is half the smallest half extent: a board 0.02 thick has a half thickness of 0.01 and
  // gets a margin of at most 0.005.
  box->setMargin(std::min(box->getMargin(), minHalf * 0.5f));
  c->shape_ = std::move(box);
  c->innerRadius_ = std::min({half.x, half.y, half.z});
  c->SetShapeTransform(g.center, g.orientation);
  return c;
}

std::shared_ptr<const Collider> Collider::CreateMesh(std::vector<Vec3> vertices,
                                                     std::vector<std::array<int32_t, 3>> triangles,
                                                     CollisionFilter filter, Material material) {
  if (vertices.size() < 3 || triangles.empty()) return Refuse("a mesh needs at least one triangle");
  for (const Vec3& v : vertices)
    if (!Finite(v)) return Refuse("a mesh vertex is not finite");
  // Bullet follows these indices straight into the vertex array, so a bad one must be caught here.
  // With 3 vertices, index 3 is already refused.
  for (const auto& t : triangles)
    for (int32_t i : t)
      if (i < 0 || size_t(i) >= vertices.size())
        return Refuse("a mesh triangle names vertex " + std::to_string(i) + " of " +
                      std::to_string(vertices.size()));
  if (!ValidMaterial(material)) return Refuse("friction and restitution must be finite and not negative");
  std::shared_ptr<Collider> c(new Collider(ColliderType::Mesh, filter, material));
  c->vertices_ = std::move(vertices);
  c->triangles_ = std::move(triangles);
  // Bullet walks both arrays as raw numbers with a byte stride, so an element must be exactly
  // three packed values. Reading the floats as btScalar also needs Bullet in single precision.
  static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(std::array<int32_t, 3>) == 3 * sizeof(int32_t));
  auto mesh = std::make_unique<btTriangleIndexVertexArray>(
      int(c->triangles_.size()), reinterpret_cast<int*>(c->triangles_.data()), int(3 * sizeof(int32_t)),
      int(c->vertices_.size()), reinterpret_cast<btScalar*>(c->vertices_.data()), int(sizeof(Vec3)));
  // The tree is built inside this constructor, so the vertices and triangles must be complete by
  // now. The shape does not own the interface it is given; meshInterface_ keeps it alive, and
  // moving the unique_ptr leaves its address unchanged.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  c->meshInterface_ = std::move(mesh);
  c->shape_ = std::move(shape);
  return c;
}

std::shared_ptr<const Collider> Collider::CreateTerrain(std::vector<float> heights, int32_t sizeX, int32_t sizeZ,
                                                        Vec3 scale, CollisionFilter filter, Material material) {
  if (sizeX < 2 || sizeZ < 2) return Refuse("a terrain needs at least 2 by 2 height samples");
  // Multiplied as size_t because the product can exceed int32_t: 50000 by 50000 samples is 2.5
  // billion.
  if (heights.size() != size_t(sizeX) * size_t(sizeZ))
    return Refuse("a terrain of " + std::to_string(sizeX) + " by " + std::to_string(sizeZ) + " samples got " +
                  std::to_string(heights.size()) + " heights");
  if (!Finite(scale) || !Positive(scale)) return Refuse("a terrain scale must be finite and positive");
  for (float h : heights)
    if (!std::isfinite(h)) return Refuse("a terrain height is not finite");
  if (!ValidMaterial(material)) return Refuse("friction and restitution must be finite and not negative");
  std::shared_ptr<Collider> c(new Collider(ColliderType::Terrain, filter, material));
  c->heights_ = std::move(heights);
  // There are at least four heights by now, so both iterators point at real elements.
  const auto [lo, hi] = std::minmax_element(c->heights_.begin(), c->heights_.end());
  const float minH = *lo;
  const float maxH = *hi;
  // Sample (x, z) sits at heights[x + z * sizeX], the layout the library reads.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(sizeX, sizeZ, c->heights_.data(), minH, maxH, 1, false);
  // Bullet scales the raw heights itself, so minH and maxH are passed to it unscaled and scale.y
  // is applied to their middle below.
  shape->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
  // The library centres the field on its bounds; move it back so sample
  // (0, 0) is at the body's origin and heights land where the data says.
  const Vec3 centre{float(sizeX - 1) * 0.5f * scale.x, (minH + maxH) * 0.5f * scale.y,
                    float(sizeZ - 1) * 0.5f * scale.z};
  // For 5 by 3 samples, scale (2, 1, 2) and heights from 0 to 10, the centre is (4, 5, 2). Sample
  // (0, 0) lies at x = -4, z = -2 in Bullet's centred field and so moves to 0, 0, while height 0
  // moves from y = -5 to 0.
  c->SetShapeTransform(centre, Quat::Identity());
  c->shape_ = std::move(shape);
  return c;
}

MassProperties Collider::GetMassProperties() const {
  btVector3 inertia(0, 0, 0);
  // Static types keep zero inertia. A sphere of radius 2 gives 0.4 * 4 = 1.6 on each axis, which
  // PhysicsMass::CreateDynamic multiplies by the mass.
  if (CanBeDynamic()) shape_->calculateLocalInertia(1.0f, inertia);
  return {{inertia.x(), inertia.y(), inertia.z()}};
}

}  // namespace engine::physics
