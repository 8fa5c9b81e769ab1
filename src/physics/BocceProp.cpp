/*
 * Runs a pushable sphere through a match, with the physics body as the authority and the scene
 * object following it. Init runs on the arena's source prop, CreateNew clones it with the saved
 * pose and radius, and InitForGame then places the clone on the floor and gives it a body and a
 * shadow. From then on each late update copies the body's pose to the transform. CreatePropProto
 * and SetState write and restore snapshots relative to an offset, and DestroyEntity ends the
 * body's life.
 */
#include "src/physics/BocceProp.h"

#include "engine/core/Log.h"
#include "engine/physics/Bodies.h"
#include "engine/physics/Conversion.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/RecordVectors.h"
#include "src/physics/RenderState.h"

using engine::Quaternion;
using engine::Vector3;
using engine::physics::EntityManager;

namespace {
// Practically a test for complete rest: a body that still creeps slightly counts as moving.
constexpr float kNotMovingSpeed = 1.1920929e-7f;
}

void BocceProp::SavedTransform::SetToTransform(engine::Transform* t) const {
  t->SetLocalPosition(localPosition);
  t->SetLocalRotation(localRotation);
  t->SetLocalScale(localScale);
}

// A sphere collider takes precedence for the radius; the shape's radius counts only when there is
// no such collider. With neither, the radius keeps its earlier value.
void BocceProp::Init() {
  engine::Transform* t = GetTransform();
  savedTransform = {t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
  if (auto* sphere = GetComponent<SphereCollider>()) {
    radius = sphere->radius;
    sphere->SetEnabled(false);
  } else if (auto* shape = GetComponent<engine::physics::PhysicsShapeAuthoring>()) {
    radius = shape->radius;
  }
  // Switched off but not removed, because CreateBallBody still looks this component up for its
  // material and filter.
  if (auto* shape = GetComponent<engine::physics::PhysicsShapeAuthoring>()) shape->SetEnabled(false);
}

BocceProp* BocceProp::CreateNew(engine::Transform* parent) const {
  BocceProp* clone = engine::Instantiate(*this, parent, false);
  // Uses the pose saved by Init, not the source's present one, so Init must have run on the source
  // first. The pose is local and therefore relative to the new parent.
  savedTransform.SetToTransform(clone->GetTransform());
  clone->savedTransform = savedTransform;
  clone->radius = radius;
  return clone;
}

void BocceProp::InitForGame(ArtScene* artScene, engine::physics::World* world) {
  isEntityAssigned = true;
  engine::Transform* t = GetTransform();
  Vector3 onFloor = artScene ? ArenaHooks::GetPositionOnFloor(*artScene, t->Position(), 0) : t->Position();
  onFloor = onFloor + Vector3::Up() * radius;  // the unscaled radius: the physics pushes a larger prop out
  t->SetPosition(onFloor);
  world_ = world ? world : engine::physics::DefaultWorld();
  if (!world_) {
    engine::Log::Error("No physics world for prop " + GetGameObject()->Name());
    isEntityAssigned = false;
  } else {
    // Bodies live in the world's own coordinates, so the scene position is converted here and
    // converted back in ManualLateUpdate.
    entity = CreateBallBody(world_->Entities(), world_->FromScene(t->Position()), t->Rotation(), nullptr);
    isEntityAssigned = !entity.IsNull();
  }
  GetGameObject()->SetActive(true);

  // A live shadow is reused first, then one found among the children, inactive ones included; only
  // when both are missing is a new one created.
  if (!shadow.IsLive()) shadow = GetGameObject()->GetComponentInChildren<BallShadow>(true);
  if (BallShadow* s = shadow.Get()) {
    s->referenceRadus = worldRadius();
    s->height = s->GetTransform()->Position().y;
    s->SetToArtScene(artScene);
    s->SetOrigProjSize();
  } else {
    CreateShadow(artScene);
  }
  // An arena without a shadow template leaves the prop without a shadow.
  if (BallShadow* s = shadow.Get()) {
    s->SaveOrigRotation();
    UpdateShadowPosition();
  }
}

Entity BocceProp::CreateBallBody(EntityManager& em, Vector3 position, Quaternion orientation,
                                 const PhysicsProperties* properties) {
  // Without a shape component the engine's default material and filter apply. Null properties keep
  // the material's restitution and record both frictions as 1.
  engine::physics::Material material;
  engine::physics::CollisionFilter filter;
  if (const auto* shape = GetComponent<engine::physics::PhysicsShapeAuthoring>()) {
    material = shape->material;
    filter = shape->filter;
  }
  if (properties) material.restitution = properties->restitution;
  // Must follow the copy of the shape's filter, so that a group index set there does not carry
  // over.
  filter.groupIndex = 0;
  // The x scale stands for all three axes, as a sphere has one radius: radius 0.5 at scale 2 gives
  // a collider of 1.
  const float colliderRadius = radius * GetTransform()->LocalScale().x;

  engine::physics::BodyDesc desc;
  desc.collider = engine::physics::Collider::CreateSphere({{}, colliderRadius}, filter, material);
  desc.position = position;
  desc.rotation = orientation;
  desc.mass = massKg;
  desc.damping = {0, 0};
  const Entity e = engine::physics::CreateBody(em, desc);
  if (e.IsNull()) {
    engine::Log::Error("Prop " + GetGameObject()->Name() + " could not get a body");
    return e;
  }
  AddRecordingComponents(em, e,
                         properties ? RecordCollisionEvent{properties->staticFriction, properties->rollingFriction}
                                    : RecordCollisionEvent{1, 1});
  // The glue starts at the spawn pose; SetState has to move it along whenever it moves the body.
  em.AddComponent(e, GluePhysicsObject{0.1f, position, orientation});
  return e;
}

// Guards the uses of `world_` and `entity` below: the flag must be set, the world still alive and
// the entity still in it.
bool BocceProp::HasBody() const {
  engine::physics::World* w = world_.Get();
  return isEntityAssigned && w && w->Entities().Exists(entity);
}

// False can also mean that there is no body, so a caller waiting for rest cannot take it as proof
// of motion.
bool BocceProp::isNotMoving() const {
  if (!HasBody()) return false;
  const auto& v = world_->Entities().GetComponent<engine::physics::PhysicsVelocity>(entity);
  return v.linear.Magnitude() <= kNotMovingSpeed && v.angular.Magnitude() <= kNotMovingSpeed;
}

// A removed prop is still written with its pose, only flagged as destroyed. Positions are stored
// relative to the offset: in the branch without a body, x 105 with offset 100 is stored as 5.
XaBocce::Prop BocceProp::CreatePropProto(Vector3 offset, int32_t propIndex) const {
  XaBocce::Prop r;
  r.Index = propIndex;
  r.IsDestroyed = isRemovedFromGame;
  // From the body when there is one (the scene's position is rounded in a
  // world standing far out).
  if (HasBody()) {
    const EntityManager& em = world_->Entities();
    r.Position = RecordVectors::ToVec(
        RecordVectors::RecordPosition(*world_.Get(), em.TryGetComponent<engine::physics::Translation>(entity)->value, offset));
    r.Rotation = RecordVectors::ToQuat(em.TryGetComponent<engine::physics::Rotation>(entity)->value);
  } else {
    r.Position = RecordVectors::ToVec(GetTransform()->Position() - offset);
    r.Rotation = RecordVectors::ToQuat(GetTransform()->Rotation());
  }
  return r;
}

void BocceProp::SetState(const XaBocce::Prop& prop, Vector3 offset) {
  if (prop.IsDestroyed) {
    isRemovedFromGame = true;
    GetGameObject()->SetActive(false);
    // The body is disabled and not destroyed, so a later snapshot in which the prop is present can
    // bring it back.
    if (HasBody()) world_->Entities().SetEnabled(entity, false);
    return;
  }
  GetGameObject()->SetActive(true);
  isRemovedFromGame = false;
  if (!HasBody()) return;
  EntityManager& em = world_->Entities();
  em.SetEnabled(entity, true);
  const Vector3 position = RecordVectors::BodyPosition(*world_.Get(), RecordVectors::ToV3(prop.Position), offset);
  const Quaternion rotation = RecordVectors::FromQuat(prop.Rotation);
  em.GetComponent<engine::physics::Translation>(entity).value = position;
  em.GetComponent<engine::physics::Rotation>(entity).value = rotation;
  // The glue pose moves with the body; otherwise it would still hold the place the prop was in
  // before the restore.
  if (auto* glue = em.TryGetComponent<GluePhysicsObject>(entity)) {
    glue->gluePosition = position;
    glue->glueRotation = rotation;
  }
  // The restored prop starts at rest and without the contacts recorded before the jump.
  em.GetComponent<engine::physics::PhysicsVelocity>(entity) = {};
  ClearRecordedEvents(em, entity);
}

void BocceProp::ManualLateUpdate() {
  if (!HasBody()) return;
  const EntityManager& em = world_->Entities();
  // Overwrites the transform from the body, so anything that wants to move a prop with a body must
  // move the body.
  GetTransform()->SetPositionAndRotation(world_->ToScene(em.TryGetComponent<engine::physics::Translation>(entity)->value),
                                         em.TryGetComponent<engine::physics::Rotation>(entity)->value);
  UpdateShadowPosition();
}

void BocceProp::LateUpdate() { ManualLateUpdate(); }

void BocceProp::CreateShadow(ArtScene* artScene) {
  // The old shadow goes even when no new one can be made, so a null scene leaves the prop without
  // a shadow.
  if (BallShadow* old = shadow.Get()) engine::DestroyImmediate(old->GetGameObject());
  shadow.Reset();
  if (!artScene) return;
  BallShadow* s = ArenaHooks::CreateBallShadow(*artScene);
  if (!s) return;
  shadow = s;
  s->GetGameObject()->SetName(GetGameObject()->Name() + "_Shadow");
  s->GetGameObject()->SetActive(true);
  UpdateShadowPosition();
}

void BocceProp::UpdateShadowPosition() {
  BallShadow* s = shadow.Get();
  if (!s) return;
  s->SetPosition(GetTransform()->Position(), worldRadius());
  // A shadow that is a child of the prop would otherwise turn with the rolling sphere.
  s->GetTransform()->SetRotation(s->origRotation);
}

void BocceProp::DestroyEntity() {
  if (!isEntityAssigned) return;
  // Clearing the flag first makes a repeated call do nothing, as when OnDestroy follows an
  // explicit DestroyEntity.
  isEntityAssigned = false;
  // A world already gone took its bodies with it.
  if (engine::physics::World* w = world_.Get()) w->Entities().DestroyEntity(entity);
  entity = Entity::Null();
}

void BocceProp::OnDestroy() {
  DestroyEntity();
  if (BallShadow* s = shadow.Get()) engine::DestroyImmediate(s->GetGameObject());
}
