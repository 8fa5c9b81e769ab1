#pragma once
// Colliders: an immutable shape with its material and collision filter,
// shared by every body that uses it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Math.h"

class btCollisionShape;
class btStridingMeshInterface;

namespace engine::physics {

// How two touching materials combine a value. When the two bodies name
// different policies, the one with the higher value here wins:
// ArithmeticMean > Maximum > Minimum > GeometricMean.
enum class CombinePolicy : uint8_t { GeometricMean = 0, Minimum = 1, Maximum = 2, ArithmeticMean = 3 };

enum class CollisionResponse : uint8_t {
  Collide = 0,             // solid: contacts are solved and raise collision events
  RaiseTriggerEvents = 1,  // passes through others, raises trigger events
  None = 2,                // touches nothing
};

struct Material {
  float friction = 0.5f;
  CombinePolicy frictionCombinePolicy = CombinePolicy::GeometricMean;
  float restitution = 0.0f;
  CombinePolicy restitutionCombinePolicy = CombinePolicy::GeometricMean;
  CollisionResponse collisionResponse = CollisionResponse::Collide;
};

// The value two materials combine to under the winning policy.
float CombineMaterialValue(float a, CombinePolicy policyA, float b, CombinePolicy policyB);
float CombinedFriction(const Material& a, const Material& b);
float CombinedRestitution(const Material& a, const Material& b);

// Categories a collider belongs to and categories it collides with. Two
// colliders touch when each belongs to a category the other collides with;
// a shared positive group index always touches, a shared negative one never.
struct CollisionFilter {
  uint32_t belongsTo = 0xFFFFFFFFu;
  uint32_t collidesWith = 0xFFFFFFFFu;
  int32_t groupIndex = 0;

  static constexpr CollisionFilter Default() { return {}; }
  static bool IsCollisionEnabled(const CollisionFilter& a, const CollisionFilter& b);
};

enum class ColliderType : uint8_t { Sphere, Box, Mesh, Terrain };

struct SphereGeometry {
  Vec3 center;
  float radius = 0.5f;
};

struct BoxGeometry {
  Vec3 center;
  Quat orientation;
  Vec3 size{1, 1, 1};  // full edge lengths
};

// Inertia of the shape for a mass of 1 (diagonal, in the collider's frame).
struct MassProperties {
  Vec3 inertiaPerUnitMass;
};

class Collider {
 public:
  // Each returns null and logs an error for geometry that cannot make a
  // body (non-positive or non-finite sizes, bad indices, too few samples).
  static std::shared_ptr<const Collider> CreateSphere(const SphereGeometry& geometry,
                                                      CollisionFilter filter = {}, Material material = {});
  static std::shared_ptr<const Collider> CreateBox(const BoxGeometry& geometry, CollisionFilter filter = {},
                                                   Material material = {});
  // A static triangle mesh; the data is copied.
  static std::shared_ptr<const Collider> CreateMesh(std::vector<Vec3> vertices,
                                                    std::vector<std::array<int32_t, 3>> triangles,
                                                    CollisionFilter filter = {}, Material material = {});
  // A static height field of sizeX by sizeZ samples; the sample at column x,
  // row z is heights[x + z * sizeX] and lies at (x * scale.x,
  // height * scale.y, z * scale.z) in the body's frame. The data is copied.
  static std::shared_ptr<const Collider> CreateTerrain(std::vector<float> heights, int32_t sizeX, int32_t sizeZ,
                                                       Vec3 scale, CollisionFilter filter = {},
                                                       Material material = {});

  ~Collider();
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;

  ColliderType Type() const { return type_; }
  const Material& GetMaterial() const { return material_; }
  const CollisionFilter& Filter() const { return filter_; }
  bool IsTrigger() const { return material_.collisionResponse == CollisionResponse::RaiseTriggerEvents; }
  // Spheres and boxes can move; meshes and terrains are static only.
  bool CanBeDynamic() const { return type_ == ColliderType::Sphere || type_ == ColliderType::Box; }
  MassProperties GetMassProperties() const;
  // Radius of the largest sphere inside the shape about its centre (for the
  // swept sphere of continuous collision detection).
  float InnerRadius() const { return innerRadius_; }

  // Where the library's shape sits in the body's frame: its centre offset and
  // turn (a height field is centred on its bounds by the library).
  Vec3 ShapeOffset() const { return shapeOffset_; }
  Quat ShapeRotation() const { return shapeRotation_; }
  bool HasShapeTransform() const { return hasShapeTransform_; }
  btCollisionShape* Shape() const { return shape_.get(); }
  const std::vector<float>& TerrainHeights() const { return heights_; }

 private:
  Collider(ColliderType type, CollisionFilter filter, Material material);
  void SetShapeTransform(Vec3 offset, Quat rotation);

  ColliderType type_;
  CollisionFilter filter_;
  Material material_;
  float innerRadius_ = 0;
  Vec3 shapeOffset_;
  Quat shapeRotation_;
  bool hasShapeTransform_ = false;
  // The shape references these arrays: they live as long as the collider.
  std::vector<float> heights_;
  std::vector<Vec3> vertices_;
  std::vector<std::array<int32_t, 3>> triangles_;
  std::unique_ptr<btStridingMeshInterface> meshInterface_;
  std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace engine::physics
