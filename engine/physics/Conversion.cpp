/*
 * Turns scene objects into physics entities. ConvertToEntity::Awake picks the world and runs a
 * conversion system on its own object. Convert then works out the pose, builds the collider at the
 * pose's scale, adds the body and calls the hooks. The object-to-entity map belongs to one
 * conversion system, so the one made in Awake starts empty and is gone when Awake returns.
 */
#include "engine/physics/Conversion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::physics {

namespace {
World* gDefaultWorld = nullptr;
Vec3 Scaled(Vec3 v, Vec3 s) { return {v.x * s.x, v.y * s.y, v.z * s.z}; }
}  // namespace

void SetDefaultWorld(World* world) { gDefaultWorld = world; }
World* DefaultWorld() { return gDefaultWorld; }

std::shared_ptr<const Collider> PhysicsShapeAuthoring::CreateCollider(Vec3 scale) const {
  switch (shapeType) {
    case ShapeType::Sphere: {
      // The radius uses absolute scales so that mirroring cannot make it negative, while the
      // centre keeps the sign. Scale (-2, 1, 1) with centre (1, 0, 0) and radius 0.5 gives centre
      // (-2, 0, 0) and radius 1.
      const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      return Collider::CreateSphere({Scaled(center, scale), radius * s}, filter, material);
    }
    case ShapeType::Box: {
      // CreateBox refuses edges that are not positive, so a mirrored object needs absolute scales
      // for its size.
      const Vec3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
      return Collider::CreateBox({Scaled(center, scale), orientation, Scaled(size, absScale)}, filter, material);
    }
    case ShapeType::Mesh: {
      std::vector<Vec3> vertices;
      vertices.reserve(meshVertices.size());
      for (Vec3 v : meshVertices) vertices.push_back(Scaled(v, scale));
      return Collider::CreateMesh(std::move(vertices), meshTriangles, filter, material);
    }
  }
  return nullptr;
}

GameObjectConversionSystem::Pose GameObjectConversionSystem::PoseOf(const Transform& t) const {
  std::vector<const Transform*> above;  // the parents below the frame, nearest first
  const Transform* p = t.Parent();
  for (; p && p != frame_; p = p->Parent()) above.push_back(p);
  // The walk ends with p at the frame or at null; null with a frame set means the frame is not an
  // ancestor.
  if (!frame_ || !p) {
    if (frame_)
      Log::Warning("Object " + t.GetGameObject()->Name() + " is not below its conversion frame: its scene pose is used");
    return {world_.FromScene(t.Position()), t.Rotation(), t.LossyScale()};
  }
  // As Transform::Position, Rotation and LossyScale compose, from the top.
  Pose pose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  // A direct child of the frame: its local pose is already the pose below the frame.
  if (above.empty()) return pose;
  Matrix4x4 world;
  Quat rotation;
  Vec3 scale;
  // Runs from the topmost parent down to the nearest. With two parents, i is 1 and then 0; the
  // first pass assigns, and the second multiplies the nearer parent on the right.
  for (size_t i = above.size(); i-- > 0;) {
    const Transform* a = above[i];
    const Matrix4x4 local = Matrix4x4::TRS(a->LocalPosition(), a->LocalRotation(), a->LocalScale());
    const bool top = i + 1 == above.size();
    world = top ? local : world * local;
    rotation = top ? a->LocalRotation() : rotation * a->LocalRotation();
    scale = top ? a->LocalScale() : Vec3::Scale(scale, a->LocalScale());
  }
  return {world.MultiplyPoint3x4(pose.position), rotation * pose.rotation, Vec3::Scale(scale, pose.scale)};
}

Entity GameObjectConversionSystem::Convert(GameObject& object) {
  EntityManager& em = world_.Entities();
  const Entity entity = em.CreateEntity();
  // Entered before the hooks run, so a hook can already look up its own object with
  // GetPrimaryEntity.
  converted_[object.Id()] = entity;
  const Pose pose = PoseOf(*object.GetTransform());
  // Added ahead of the shape, so an object with no shape or an unusable one still gets a pose.
  em.AddComponent(entity, Translation{pose.position});
  em.AddComponent(entity, Rotation{pose.rotation});
  if (const auto* shape = object.GetComponent<PhysicsShapeAuthoring>()) {
    BodyDesc desc;
    desc.collider = shape->CreateCollider(pose.scale);
    desc.position = pose.position;
    desc.rotation = pose.rotation;
    desc.motionType = MotionType::Static;
    if (const auto* body = object.GetComponent<PhysicsBodyAuthoring>()) {
      desc.motionType = body->motionType;
      desc.mass = body->mass;
      desc.linearVelocity = body->initialLinearVelocity;
      desc.angularVelocity = body->initialAngularVelocity;
      desc.damping = {body->linearDamping, body->angularDamping};
    }
    if (!desc.collider)
      Log::Error("Object " + object.Name() + " converted without a collider: its shape is unusable");
    else
      AddBody(em, entity, desc);
  }
  // The hooks run even when no collider could be made, so a hook cannot count on a PhysicsCollider
  // being there.
  for (Component* c : object.AllComponents())
    if (auto* hook = dynamic_cast<IConvertGameObjectToEntity*>(c)) hook->Convert(entity, em, *this);
  return entity;
}

Entity GameObjectConversionSystem::GetPrimaryEntity(const GameObject* object) const {
  if (!object) return Entity::Null();
  auto it = converted_.find(object->Id());
  return it == converted_.end() ? Entity::Null() : it->second;
}

void ConvertToEntity::Awake() {
  World* target = world ? world : DefaultWorld();
  if (!target) {
    Log::Error("Object " + Name() + " was not converted: no physics world to convert into");
    // Leaves before the Destroy below, so an object that was not converted stays in the scene.
    return;
  }
  GameObjectConversionSystem conversion(*target, frame.Get());
  entity = conversion.Convert(*GetGameObject());
  if (conversionMode == ConversionMode::ConvertAndDestroy) Destroy(GetGameObject());
}

}  // namespace engine::physics
