/*
 * Ties a ball's scene object to a rigid body in a physics world. Init must come first, because it
 * reads radius, mass and base scale before removing the scene colliders; Launch or InitWithBall
 * then builds the body, and SetState may replace it. From then on the late pass runs in order:
 * react to recorded contacts, copy the body's pose to the transform, test for removal, then place
 * shadow and outline. Removal disables the body and hides the object but keeps both, so a later
 * snapshot can bring the ball back. The active state carries the arena scene and contact memory
 * between passes.
 */
#include "src/physics/BocceBall.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Bodies.h"
#include "engine/physics/Conversion.h"
#include "src/foundation/Xa.h"
#include "src/physics/ArenaHooks.h"
#include "src/physics/FractureShards.h"
#include "src/physics/RecordVectors.h"

using engine::Quaternion;
using engine::Vector3;
using engine::physics::EntityManager;
using engine::physics::PhysicsVelocity;
using engine::physics::Rotation;
using engine::physics::Translation;

namespace {

// The tolerance is so small that a ball must be practically at rest: one creeping at 0.001 still
// counts as moving.
constexpr float kNotMovingSpeed = 1.1920929e-7f;

// The frame's gathered events of an entity, or none when they are older.
template <class FrameE>
const std::vector<FrameE>* FrameEvents(EntityManager& em, Entity e) {
  // The stamp tells fresh events from leftovers: a buffer filled in an earlier frame would
  // otherwise be handled again. The result points at the entity's own buffer, so use it before
  // that entity is changed or destroyed.
  const auto* stamp = em.TryGetComponent<FrameEventsStamp>(e);
  if (!stamp || stamp->frame != engine::Time::FrameCount() || !em.HasBuffer<FrameE>(e)) return nullptr;
  return &em.GetBuffer<FrameE>(e).AsVector();
}

}  // namespace

// ------------------------------------------------------------ arguments

BocceBall* BocceBall::InitBallArguments::GetBall(Entity e) const {
  // A bound container decides alone: when it finds no ball, the controller is not asked as a
  // second try.
  if (gameContainer) return gameContainer->GetBall(e);
  if (controller) return controller->GetBall(e);
  return nullptr;
}

void BocceBall::RemapReferences(const engine::CloneMap& map) {
  map.Remap(outline);
  map.Remap(lookParent);
  map.Remap(fractureBall);
  map.Remap(ballLookInstance);
}

// ------------------------------------------------------------ binding

void BocceBall::Init(const InitBallArguments& args) {
  // The index and the arguments are refreshed by every call, so a ball can be bound to another
  // provider; everything below the guard happens once.
  index = args.index;
  startGameArguments = args.startGameArguments;
  initBallArguments = args;
  if (isInitialized) return;
  isInitialized = true;
  HideOutline();
  // Later scaling multiplies this base, so it is captured once. Reading it again after a scale of
  // 1.2 would make the next 1.2 give 1.44.
  originalScale = GetTransform()->LocalScale();
  // The radius is kept unscaled, and users multiply it by the current local scale. A sphere
  // collider takes precedence over an authoring shape. Both this and the mass must be read before
  // the components are destroyed below.
  if (auto* sphere = GetComponent<SphereCollider>()) {
    radius = sphere->radius;
  } else if (auto* shape = GetComponent<engine::physics::PhysicsShapeAuthoring>()) {
    radius = shape->radius;
  }
  if (auto* body = GetComponent<Rigidbody>()) mass = body->mass;
  // Only the entity body simulates the ball from now on.
  if (auto* sphere = GetComponent<SphereCollider>()) engine::DestroyImmediate(sphere);
  if (auto* body = GetComponent<Rigidbody>()) engine::DestroyImmediate(body);
}

// Repeats the size, mass and friction arithmetic of CreateBallBody, so a change to one needs the
// same change in the other. The comparison is exact, which works because equal inputs go through
// equal operations. With a base scale of 1 and a radius of 0.5, a property scale going from 1 to
// 1.2 moves the key's radius from 0.5 to 0.6 and forces a rebuild.
BocceBall::BodyKey BocceBall::KeyFor(const BallProperties* p) const {
  BodyKey k;
  k.radius = radius * GetTransform()->LocalScale().x;
  k.mass = p ? mass * p->realMassMult() : mass;
  // A ball without properties gets -1 here as a marker, since its restitution comes from the
  // authoring shape or the material's default.
  k.restitution = p ? p->restitution() : -1;
  k.staticFriction = p ? p->staticFriction() : maxRollFriction;
  k.rollingFriction = p ? p->friction() : maxRollFriction;
  k.bounce = p && p->ballType == BocceBallsDB::BallType::Bounce;
  return k;
}

// Builds the body from the transform's current scale, so the scale must be set before the call.
// The caller stores the returned entity with StoreBody; a null entity means failure, and then
// bodyKey_ keeps its old value.
Entity BocceBall::CreateBallBody(EntityManager& em, Vector3 position, Quaternion orientation, Vector3 linearVelocity,
                                 Vector3 angularVelocity, const BallProperties* properties) {
  const float m = properties ? mass * properties->realMassMult() : mass;
  const float r = radius * GetTransform()->LocalScale().x;

  engine::physics::Material material;
  engine::physics::CollisionFilter filter;
  if (const auto* shape = GetComponent<engine::physics::PhysicsShapeAuthoring>()) {
    material = shape->material;
    filter = shape->filter;
  }
  if (properties) {
    material.restitution = properties->restitution();
    // With the maximum policy the livelier surface decides: a ball of 0.9 on a floor of 0.2
    // bounces with 0.9.
    if (properties->ballType == BocceBallsDB::BallType::Bounce)
      material.restitutionCombinePolicy = engine::physics::CombinePolicy::Maximum;
  }
  filter.groupIndex = 0;

  engine::physics::BodyDesc desc;
  desc.collider = engine::physics::Collider::CreateSphere({{}, r}, filter, material);
  desc.motionType = engine::physics::MotionType::Dynamic;
  desc.position = position;
  desc.rotation = orientation;
  desc.mass = m;
  desc.linearVelocity = linearVelocity;
  // A sphere's inertia is not turned: the angular velocity goes in unchanged.
  desc.angularVelocity = angularVelocity;
  // No damping is set, so the body's own damping does not slow the ball.
  desc.damping = {0, 0};
  const Entity e = engine::physics::CreateBody(em, desc);
  if (e.IsNull()) {
    engine::Log::Error("Ball " + GetGameObject()->Name() + " could not get a body (radius " + std::to_string(r) + ")");
    return e;
  }
  // The property frictions travel in this component and are not written into the collider's
  // material.
  const RecordCollisionEvent record = properties
                                          ? RecordCollisionEvent{properties->staticFriction(), properties->friction()}
                                          : RecordCollisionEvent{maxRollFriction, maxRollFriction};
  AddRecordingComponents(em, e, record);
  em.AddComponent(e, GluePhysicsObject{0.1f, position, orientation});
  // Recorded last, once the body exists, so that SetState compares against what was really built.
  bodyKey_ = KeyFor(properties);
  return e;
}

// The ball counts as started even when the entity is null; isEntityAssigned is the flag that tells
// whether there is a body.
void BocceBall::StoreBody(Entity e) {
  entity = e;
  isEntityAssigned = !e.IsNull();
  isStarted = true;
}

engine::physics::World* BocceBall::BodyWorld() const {
  // Raw tells whether a world was ever given, Get whether it still exists. A ball whose given
  // world is gone therefore gets null and does not slip into the default world.
  return targetWorld_.Raw() ? targetWorld_.Get() : engine::physics::DefaultWorld();
}

// Despite their names, force and torque go into the body unchanged as its linear and angular
// velocity; the mass does not divide them.
void BocceBall::Launch(Vector3 force, Vector3 torque, std::shared_ptr<BallProperties> properties,
                       std::optional<Vector3> recordPosition, Vector3 offset) {
  ballProperties = std::move(properties);
  world_ = BodyWorld();
  engine::physics::World* w = world_.Get();
  if (!w) {
    engine::Log::Error("No physics world to launch ball " + GetGameObject()->Name() + " into");
    return;
  }
  engine::Transform* t = GetTransform();
  const Vector3 at = recordPosition ? RecordVectors::BodyPosition(*w, *recordPosition, offset) : w->FromScene(t->Position());
  StoreBody(CreateBallBody(w->Entities(), at, t->Rotation(), force, torque, ballProperties.get()));
  // A ball with no catalogue entry shows its effects; otherwise the entry decides. SetLook
  // switched them off, so this is where they start.
  const bool trails = ball == nullptr || ball->useTrails();
  SetFXActive(ballLookInstance.Get(), trails);
}

void BocceBall::InitWithBall(const XaBocce::Ball& record, std::shared_ptr<BallProperties> properties,
                             IBallProvider* gameContainer) {
  // The transform is placed first because the body below takes its starting position from it. The
  // ball is restored at rest, with both velocities zero.
  GetTransform()->SetPosition(RecordVectors::ToV3(record.Position));
  Init({nullptr, record.Index, nullptr, gameContainer});
  index = record.Index;
  ballProperties = std::move(properties);
  world_ = BodyWorld();
  engine::physics::World* w = world_.Get();
  if (!w) {
    engine::Log::Error("No physics world to restore ball " + GetGameObject()->Name() + " into");
    return;
  }
  engine::Transform* t = GetTransform();
  StoreBody(CreateBallBody(w->Entities(), w->FromScene(t->Position()), t->Rotation(), {}, {}, ballProperties.get()));
  HideOutline();
}

engine::physics::World* BocceBall::LiveBodyWorld() const {
  if (!isEntityAssigned) return nullptr;
  // Both checks are needed: the world may have gone, or the entity may have been destroyed inside
  // a world that still stands.
  engine::physics::World* w = world_.Get();
  return w && w->Entities().Exists(entity) ? w : nullptr;
}

void BocceBall::SetState(BocceBallsDB& ballsDB, const XaBocce::Ball& record, Vector3 offset) {
  playerId = record.Player;
  // A destroyed record ends here: the ball keeps its look and properties, and its body is
  // disabled, not destroyed, so a later record can enable it again.
  if (record.IsDestroyed) {
    isRemovedFromGame = true;
    Xa::Hide(engine::Ref<engine::GameObject>(GetGameObject()));
    if (HasBody()) world_->Entities().SetEnabled(entity, false);
    return;
  }

  // The record's ball and level; a name the catalogue lacks (or a level
  // below 0) from a peer gets the default ball (level 0), with a warning.
  const XaBocce::BallAndLevel none;
  const XaBocce::BallAndLevel& bl = record.BallAndLevel ? *record.BallAndLevel : none;
  BocceBallsDB::Ball* definition = ballsDB.GetBallOrDefault(bl.BallType);
  if (definition) {
    // This must come before the KeyFor comparison, because setting the properties changes the
    // local scale from which the key's radius is computed.
    SetBallProperties(definition->GetBallProperties(bl.BallLevel));
  } else {
    engine::Log::Error("No ball in the catalogue for snapshot ball " + std::to_string(record.Index));
  }
  // Index 0 is the target ball.
  isTarget = record.Index == 0;
  SetLook(definition);

  Xa::Show(engine::Ref<engine::GameObject>(GetGameObject()));
  if (!HasBody()) {
    engine::Log::Error("Ball " + std::to_string(record.Index) + " has no body to restore");
    isRemovedFromGame = false;
    return;
  }
  EntityManager& em = world_->Entities();
  const Vector3 position = RecordVectors::BodyPosition(*world_.Get(), RecordVectors::ToV3(record.Position), offset);
  if (KeyFor(ballProperties.get()) != bodyKey_) {
    // Another ball or level: its own size, mass and material, not the old body's.
    const Quaternion rotation = em.GetComponent<Rotation>(entity).value;
    // The rotation was copied out above because the old entity's components end here. The new body
    // goes into the same world, so em stays valid.
    em.DestroyEntity(entity);
    StoreBody(CreateBallBody(em, position, rotation, {}, {}, ballProperties.get()));
    if (!isEntityAssigned) return;
  }
  em.SetEnabled(entity, true);
  isRemovedFromGame = false;
  em.GetComponent<Translation>(entity).value = position;
  // The glue position moves with the body, so that it does not keep referring to the place before
  // the restore.
  if (auto* glue = em.TryGetComponent<GluePhysicsObject>(entity)) glue->gluePosition = position;
  em.GetComponent<PhysicsVelocity>(entity) = {};
  // Contacts recorded before the restore belong to the old position; left in place, they could
  // trigger effects or a removal in the next late pass.
  ClearRecordedEvents(em, entity);
}

XaBocce::Ball BocceBall::CreateBallProto(Vector3 offset) const {
  XaBocce::Ball r;
  r.Index = index;
  // The record is written for removed balls too, with the flag set; SetState reads that flag
  // first.
  r.IsDestroyed = isRemovedFromGame;
  // From the body when there is one: in a world standing far out the scene
  // position is rounded, the body's is not.
  r.Position = RecordVectors::ToVec(
      HasBody() ? RecordVectors::RecordPosition(*world_.Get(),
                                                world_->Entities().GetComponent<Translation>(entity).value, offset)
                : GetTransform()->Position() - offset);
  r.Player = playerId;
  // Without properties the record still carries an entry, with its default name and level.
  XaBocce::BallAndLevel bl;
  if (ballProperties) {
    bl.BallType = ballProperties->name;
    bl.BallLevel = ballProperties->level;
  }
  r.BallAndLevel = bl;
  return r;
}

bool BocceBall::isNotMoving() const {
  // A removed ball counts as at rest, so waiting for all balls to stop does not hang on it. A ball
  // still in the game without a live body gives false.
  if (isRemovedFromGame) return true;
  engine::physics::World* w = LiveBodyWorld();
  return w && IsNotMoving(w->Entities(), entity);
}

bool BocceBall::IsNotMoving(EntityManager& em, Entity body) {
  const auto& v = em.GetComponent<PhysicsVelocity>(body);
  return v.linear.Magnitude() <= kNotMovingSpeed && v.angular.Magnitude() <= kNotMovingSpeed;
}

BocceBall* BocceBall::GetConnectedOtherBall(Entity e) const {
  // Contact pairs include this ball itself. Filtering out its own entity lets callers test both
  // sides without taking the ball for its own opponent.
  if (IsConnectedToEntity(e)) return nullptr;
  return initBallArguments.GetBall(e);
}

// ------------------------------------------------------------ late pass

void BocceBall::LateUpdate() {
  // With skipLateUpdate set, the pass runs only when ManualLateUpdate is called directly.
  if (!skipLateUpdate) ManualLateUpdate();
}

void BocceBall::ManualLateUpdate() {
  CheckCollisions();
  // Looked up after the collision effects; placing the ball's transform
  // cannot end its world or body.
  if (engine::physics::World* w = LiveBodyWorld()) {
    const EntityManager& em = w->Entities();
    GetTransform()->SetPositionAndRotation(w->ToScene(em.TryGetComponent<Translation>(entity)->value),
                                           em.TryGetComponent<Rotation>(entity)->value);
    // Must follow the pose copy: the court test and the removal effect both read the transform,
    // which would otherwise still hold the previous pass's position.
    if (!isRemovedFromGame) RemoveBallIfNecessary(*w);
  }
  UpdateShadowPosition();
  UpdateOutline();
}

void BocceBall::CheckCollisions() {
  if (isRemovedFromGame) return;
  engine::physics::World* w = LiveBodyWorld();
  if (!w) return;
  EntityManager& em = w->Entities();
  // A resting ball is skipped, so its lasting floor contact is not worked through in each pass.
  if (IsNotMoving(em, entity) || !em.HasBuffer<StateCollisionEvent>(entity)) return;
  const auto contacts = em.GetBuffer<StateCollisionEvent>(entity).AsVector();  // a copy: effects may change entities
  if (contacts.empty()) {
    // Only an empty contact list marks the ball as airborne, and that arms the landing effect. For
    // the passes none, floor, floor, the first sets the flag, the second reacts and clears it, and
    // the third does nothing.
    activeState.isInAir = true;
    return;
  }
  for (const auto& c : contacts) {
    // Either side of the pair may be this ball, so the other one has to be picked out.
    const Entity other = c.EntityA() == entity ? c.EntityB() : c.EntityA();
    BocceBall* b = initBallArguments.GetBall(other);
    if (b) {
      // Remembering the last ball hit keeps a lasting touch from reacting in every pass: three
      // passes against the same ball, with no other contact between, give one effect. A contact
      // with anything else clears the memory.
      if (activeState.hitBall.Get() != b && activeState.scene)
        ArenaHooks::ReactToCollision(*activeState.scene, CollisionMarkerArea::CollideWithBall,
                                     world_->ToScene(c.collisionDetails.AverageContactPointPosition),
                                     c.collisionDetails.EstimatedImpulse);
      activeState.hitBall = b;
    } else {
      activeState.hitBall.Reset();
      if (activeState.isInAir) {
        // The flag is cleared even when the surface has no marker, so that landing is used up
        // without an effect.
        activeState.isInAir = false;
        const auto* marker = em.TryGetComponent<CollisionMarker>(other);
        if (marker && activeState.scene)
          ArenaHooks::ReactToCollision(*activeState.scene, marker->area,
                                       world_->ToScene(c.collisionDetails.AverageContactPointPosition),
                                       c.collisionDetails.EstimatedImpulse);
      }
    }
  }
}

void BocceBall::RemoveBallIfNecessary(engine::physics::World& world) {
  EntityManager& em = world.Entities();
  // Every step of this frame counts, however many the frame ran.
  const auto* triggers = FrameEvents<FrameTriggerEvent>(em, entity);
  const auto* contacts = FrameEvents<FrameCollisionEvent>(em, entity);
  // Leaving play is tested before shattering, so a ball that does both in one frame is removed
  // without shards. Either entity of a pair may carry the area marker, and the first match returns
  // because the ball is already out.
  if (triggers)
    for (const auto& t : *triggers)
      if (CheckOutOfBounds(em, t.value.EntityA()) || CheckOutOfBounds(em, t.value.EntityB())) return;
  if (contacts)
    for (const auto& c : *contacts)
      if (CheckOutOfBounds(em, c.value.EntityA()) || CheckOutOfBounds(em, c.value.EntityB())) return;
  // Off the court by any way the arena's areas missed (over a wall, through
  // the floor): out at once, as an out-of-play area would make it, so that
  // no ball falls for ever and none far off the court counts.
  if (activeState.scene && ArenaHooks::IsOffCourt(*activeState.scene, GetTransform()->Position(), worldRadius())) {
    const Vector3 p = GetTransform()->Position();
    engine::Log::Info("Ball " + std::to_string(index) + " left the court at (" + std::to_string(p.x) + ", " +
                      std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
    RemoveFromGameUseFX(CollisionMarkerArea::ExplodeBall);
    return;
  }

  // The contacts pointer is null when no events were gathered this frame, so it has to be tested
  // before the loop.
  if (!ballProperties || ballProperties->destroyOnImpact == BallProperties::DestroyOnImpact::Dont || !contacts ||
      contacts->empty())
    return;
  for (const auto& c : *contacts) {
    const bool hitsBall =
        GetConnectedOtherBall(c.value.EntityA()) != nullptr || GetConnectedOtherBall(c.value.EntityB()) != nullptr;
    // With DestroyOnAnyImpact the first contact is enough, floor included; the remaining setting
    // needs one side to be another ball.
    if (hitsBall || ballProperties->destroyOnImpact == BallProperties::DestroyOnImpact::DestroyOnAnyImpact) {
      // The velocity is copied by value because the shatter and the removal that follow may change
      // the entity it comes from.
      const PhysicsVelocity v = em.GetComponent<PhysicsVelocity>(entity);
      FractureBall(v);
      RemoveFromGame();
      return;
    }
  }
}

// True means the ball has already been removed, so the caller must stop. Entities without a
// marker, or with another area, give false.
bool BocceBall::CheckOutOfBounds(EntityManager& em, Entity checkEntity) {
  const auto* marker = em.TryGetComponent<AreaMarker>(checkEntity);
  if (marker && marker->area == AreaMarkerArea::OutsidePlayArea) {
    RemoveFromGameUseFX(CollisionMarkerArea::ExplodeBall);
    return true;
  }
  return false;
}

void BocceBall::RemoveFromGameUseFX(CollisionMarkerArea area) {
  // The effect is played at the ball's current place before it is hidden. Without a scene the
  // removal still happens, just silently.
  if (activeState.scene) ArenaHooks::ReactToCollision(*activeState.scene, area, GetTransform()->Position(), 0);
  RemoveFromGame();
}

// The entity stays assigned and is merely disabled, which lets SetState revive the ball without
// building a new body. DestroyEntity is the call that ends it.
void BocceBall::RemoveFromGame() {
  isRemovedFromGame = true;
  if (HasBody()) world_->Entities().SetEnabled(entity, false);
  Xa::Hide(engine::Ref<engine::GameObject>(GetGameObject()));
}

void BocceBall::CheckIfInPalinaDestroyArea(ArtScene* artScene, Vector3 gameOffset) {
  if (!isTarget || !HasBody() || !artScene) return;
  // The arena's areas are laid out relative to the game's origin, so the offset is taken off
  // first: a ball at x 103 in a game at x 100 is tested at x 3.
  if (ArenaHooks::IsInPalinaDestroyArea(*artScene, GetTransform()->Position() - gameOffset))
    RemoveFromGameUseFX(CollisionMarkerArea::ExplodeBall);
}

void BocceBall::CheckIfPalinaInBounds(ArtScene* artScene, Vector3 gameOffset) {
  // Unlike the destroy-area check, this one needs no body and works from the transform alone.
  if (!isTarget || !artScene) return;
  if (ArenaHooks::IsPalinaOutOfBounds(*artScene, GetTransform()->Position() - gameOffset))
    RemoveFromGameUseFX(CollisionMarkerArea::InvalidThrow);
}

// Call this after the look is in place: the trails are gathered from the current children of
// lookParent, and a look swapped in later is not in the list. The alphas found now become the full
// level for fading. The scene is held as a plain pointer, so it must outlive the passes that use
// it or be replaced by another call.
void BocceBall::ClearActiveState(ArtScene* scene) {
  activeState.isInAir = false;
  activeState.hitBall.Reset();
  activeState.scene = scene;
  activeState.trailSaves.clear();
  if (engine::Transform* holder = lookParent.Get())
    for (TrailRenderer* trail : holder->GetGameObject()->GetComponentsInChildren<TrailRenderer>(true)) {
      TrailSave save;
      save.SetFromTrail(trail);
      activeState.trailSaves.push_back(std::move(save));
    }
}

void BocceBall::DestroyEntity() {
  if (!isEntityAssigned) return;
  // Cleared first, so a second call does nothing and the ball stops answering to this entity.
  isEntityAssigned = false;
  // A world already gone took its bodies with it.
  if (engine::physics::World* w = world_.Get()) w->Entities().DestroyEntity(entity);
  entity = Entity::Null();
}

void BocceBall::OnEnable() {
  // The shadow is switched separately from the ball, so it has to be turned on and off, and
  // finally destroyed, along with it.
  if (BallShadow* s = shadow.Get()) s->GetGameObject()->SetActive(true);
}

void BocceBall::OnDisable() {
  if (BallShadow* s = shadow.Get()) s->GetGameObject()->SetActive(false);
}

void BocceBall::OnDestroy() {
  DestroyEntity();
  DestroyShards();
  if (BallShadow* s = shadow.Get()) engine::Destroy(s->GetGameObject());
}

// ------------------------------------------------------------ owner and size

void BocceBall::SetPlayerIndex(int32_t newPlayerIndex, bool target) {
  playerIndex = newPlayerIndex;
  isTarget = target;
  // The target keeps its own colour; otherwise index 0 is blue and every other index red.
  if (!isTarget) SetColor(newPlayerIndex == 0 ? engine::Color::Blue() : engine::Color::Red());
}

void BocceBall::SetPlayer(int32_t newPlayerIndex, const std::string& id, bool target) {
  SetPlayerIndex(newPlayerIndex, target);
  playerId = id;
}

void BocceBall::SetBallProperties(std::shared_ptr<BallProperties> properties) {
  ballProperties = std::move(properties);
  // Scales from the original size, not the current one, so repeated calls do not add up: an
  // original of 2 with a scale of 1.5 gives 3 each time. Null properties leave the size as it is.
  // An existing body is not resized here.
  if (ballProperties) GetTransform()->SetLocalScale(originalScale * ballProperties->scale());
}

void BocceBall::SetScale(float scaleFactor) {
  GetTransform()->SetLocalScale(originalScale * (scaleFactor * sizeScaleFactor()));
}

void BocceBall::SetScale(float scaleFactor, float maxScale) {
  // The cap limits the combined factor, not the world size: a property scale of 1.5 times 2 is 3,
  // and a maximum of 2.5 makes the ball 2.5 times its original size.
  GetTransform()->SetLocalScale(originalScale * std::min(sizeScaleFactor() * scaleFactor, maxScale));
}

// Takes the x axis alone, which presumes an evenly scaled ball.
float BocceBall::worldRadius() const { return radius * GetTransform()->LocalScale().x; }

Vector3 BocceBall::positionOnFloor() const {
  Vector3 p = GetTransform()->Position();
  p.y = 0;
  return p;
}

bool BocceBall::IsPointTouchingBall(Vector3 pos) const {
  // The ball's height is flattened to 0 but the point's is not, so pass a point on the floor. For
  // a world radius of 0.5 and a ball above (1, 0, 0), the point (1.3, 0, 0) touches, while (1.3,
  // 0.6, 0) is about 0.67 away and does not.
  return Vector3::Distance(positionOnFloor(), pos) <= radius * GetTransform()->LocalScale().x;
}

// ------------------------------------------------------------ looks

void BocceBall::SetLook(const BallAndLevel& ballAndLevel) {
  SetLook(ballAndLevel.ball);
  if (ballAndLevel.ball) SetBallProperties(ballAndLevel.ball->GetBallProperties(ballAndLevel.level));
}

void BocceBall::SetLook(BocceBallsDB::Ball* definition) {
  if (!definition) return;
  ball = definition;
  if (engine::GameObject* old = ballLookInstance.Get()) engine::DestroyImmediate(old);
  ballLookInstance = definition->CreateNewLookBall(lookParent.Get());
  SetFXActive(ballLookInstance.Get(), false);
  // The ball's own mesh is the fallback: it is drawn only when no look could be created.
  if (auto* own = GetComponent<engine::MeshRenderer>()) own->SetEnabled(!ballLookInstance.IsLive());
}

void BocceBall::SetLook(const BallLook* look, int playerTag) {
  if (!look) return;
  engine::GameObject* chosen = look->Template(playerTag);
  if (!chosen) return;
  engine::GameObject* clone = engine::Instantiate(*chosen, GetTransform(), false);
  engine::Transform* t = clone->GetTransform();
  t->SetLocalPosition({});
  t->SetLocalRotation({});
  t->SetLocalScale({20, 20, 20});
  // Flattens the template's inner offsets and scales, so the size comes from the scale set on the
  // clone's root.
  Xa::ApplyToAllDecendants(
      t,
      [](engine::Transform* d) {
        d->SetLocalScale({1, 1, 1});
        d->SetLocalPosition({});
      },
      false);
  // The old look goes only after the new one is cloned; a missing look or template returned
  // earlier and left the old one standing.
  if (engine::GameObject* old = ballLookInstance.Get()) engine::DestroyImmediate(old);
  ballLookInstance = clone;
  if (auto* own = GetComponent<engine::MeshRenderer>()) own->SetEnabled(false);
  selectedBallLook = look;
}

void BocceBall::SetColor(engine::Color color) {
  if (auto* own = GetComponent<engine::MeshRenderer>()) own->GetMaterial()->color = color;
}

void BocceBall::SetFXActive(engine::GameObject* go, bool active) {
  if (!engine::IsLive(go)) return;
  for (TrailRenderer* trail : go->GetComponentsInChildren<TrailRenderer>(false)) trail->SetEnabled(active);
  // Inactive children are included because this very call switches particle objects off; without
  // them, a later call could not find them to switch them on again.
  for (ParticleSystem* particles : go->GetComponentsInChildren<ParticleSystem>(true))
    particles->GetGameObject()->SetActive(active);
}

Quaternion BocceBall::RotationForPosition(Vector3 position, Vector3 startPos) const {
  const float circumference = 2 * engine::Mathf::PI * radius * originalScale.x * sizeScaleFactor();
  // Rolling without slipping, along x alone: a radius of 0.5 at scale 1 has a circumference of
  // about 3.14, so moving 1.57 turns the ball 180 degrees. A zero circumference gives no turn
  // instead of a division by zero.
  const float degrees = circumference != 0 ? (position.x - startPos.x) / circumference * 360 : 0;
  return Quaternion::AngleAxis(degrees, Vector3::Back());
}

void BocceBall::SetLookLocalRotation(Quaternion localRot) {
  // The offset is applied first and the roll on top of it, so the look starts from its offset
  // pose.
  if (engine::Transform* holder = lookParent.Get()) holder->SetLocalRotation(localRot * localRotOffset);
}

void BocceBall::ShowOutline(engine::Camera* camera, engine::Color color) {
  mainCamera = camera;
  if (SpriteRenderer* o = outline.Get()) {
    o->GetGameObject()->SetActive(true);
    o->color = color;
  }
  // Turns the outline at once, so it does not face the wrong way until the next late pass.
  UpdateOutline();
}

void BocceBall::HideOutline() {
  if (SpriteRenderer* o = outline.Get()) o->GetGameObject()->SetActive(false);
}

void BocceBall::UpdateOutline() {
  SpriteRenderer* o = outline.Get();
  engine::Camera* c = mainCamera.Get();
  if (!o || !c) return;
  engine::Transform* t = o->GetTransform();
  t->LookAt(c->GetTransform()->Position());
}

void BocceBall::CreateShadow(ArtScene* artScene) {
  // The old shadow is removed before anything else, so a null scene leaves the ball without one.
  if (BallShadow* old = shadow.Get()) engine::DestroyImmediate(old->GetGameObject());
  shadow.Reset();
  if (!artScene) return;
  BallShadow* s = ArenaHooks::CreateBallShadow(*artScene);
  if (!s) return;
  shadow = s;
  s->GetGameObject()->SetName(GetGameObject()->Name() + "_Shadow");
  // OnEnable and OnDisable fire only on changes, so a shadow made while the ball is inactive has
  // to take over that state here.
  s->GetGameObject()->SetActive(GetGameObject()->ActiveInHierarchy());
  UpdateShadowPosition();
}

void BocceBall::UpdateShadowPosition() {
  if (BallShadow* s = shadow.Get()) s->SetPosition(GetTransform()->Position(), radius * GetTransform()->LocalScale().x);
}

void BocceBall::ActiveState::SetAlpha(float n) {
  for (auto& save : trailSaves) save.SetAlpha(n);
}

void BocceBall::TrailSave::SetFromTrail(TrailRenderer* t) {
  trail = t;
  if (!t) return;
  currentAlpha = t->colorGradient.alphaKeys;
  origAlpha = t->colorGradient.alphaKeys;  // separate arrays: fading never loses the trail's own keys
  colorKeys = t->colorGradient.colorKeys;
}

void BocceBall::TrailSave::SetAlpha(float n) {
  // Fades from the original keys, not the current ones: a key of 0.8 becomes 0.4 at 0.5 and
  // returns to 0.8 at 1. Scaling the current values would darken the trail further with each call.
  for (size_t j = 0; j < origAlpha.size() && j < currentAlpha.size(); ++j)
    currentAlpha[j].alpha = engine::Mathf::Lerp(0, origAlpha[j].alpha, n);
  if (TrailRenderer* t = trail.Get()) t->colorGradient.SetKeys(colorKeys, currentAlpha);
}
