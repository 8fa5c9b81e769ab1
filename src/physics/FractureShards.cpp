/*
 * Breaks a ball into pieces, each made as two clones: an invisible one that is converted into a
 * physics body, and a visible one that follows it. The two share no pointer; they meet through the
 * pair of ball index and piece number, which FractureBall writes to both. ShardBehaviour searches
 * for its body on each update until it is bound, then copies the pose and counts down.
 * DestroyShards ends the pieces early.
 */
#include "src/physics/FractureShards.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Conversion.h"
#include "src/physics/BocceBall.h"
#include "engine/scenefile/Rendering.h"
#include "src/physics/RenderState.h"

using engine::physics::EntityManager;

engine::physics::World* ShardBehaviour::World() const {
  // Raw() tells an unset reference from one whose world is gone. In the second case the result is
  // null, so the piece does not go looking in the default world.
  return world.Raw() ? world.Get() : engine::physics::DefaultWorld();
}

void ShardBehaviour::CheckConnection() {
  if (isEntityAssigned) return;
  engine::physics::World* w = World();
  if (!w) return;
  EntityManager& em = w->Entities();
  // Scans all entities, but only until the piece is bound. It is repeated because the body appears
  // only once its clone has been converted.
  for (Entity e : em.GetAllEntities()) {
    const auto* tag = em.TryGetComponent<BallTagObject>(e);
    if (tag && tag->tag == int32_t(ObjectTag::Shard) && tag->index == initArguments.ballIndex &&
        tag->subIndex == initArguments.shardIndex) {
      entity = e;
      isEntityAssigned = true;
      return;
    }
  }
}

void ShardBehaviour::Update() { CheckConnection(); }

void ShardBehaviour::LateUpdate() {
  engine::physics::World* w = World();
  // The countdown sits behind this check, so the time runs from the moment the body is bound, not
  // from the fracture.
  if (!isEntityAssigned || !w || !w->Entities().Exists(entity)) return;
  EntityManager& em = w->Entities();
  if (const auto* p = em.TryGetComponent<engine::physics::Translation>(entity))
    GetTransform()->SetPosition(w->ToScene(p->value));
  if (const auto* r = em.TryGetComponent<engine::physics::Rotation>(entity)) GetTransform()->SetRotation(r->value);
  timeRemaining -= engine::Time::DeltaTime();
  if (timeRemaining <= 0) DestroyShard();
}

void ShardBehaviour::DestroyShard() {
  engine::physics::World* w = World();
  if (isEntityAssigned && w && w->Entities().Exists(entity)) w->Entities().DestroyEntity(entity);
  // Keeps a LateUpdate or a second call from touching the entity again while the piece waits for
  // its removal.
  isEntityAssigned = false;
  engine::Destroy(GetGameObject());
}

// ------------------------------------------------------------ the ball's side

void BocceBall::FractureBall(const engine::physics::PhysicsVelocity& velocityValue) {
  engine::Transform* model = fractureBall.Get();
  if (!model) return;
  engine::Transform* ballTransform = GetTransform();
  model->SetPositionAndRotation(ballTransform->Position(), ballTransform->Rotation());
  engine::Transform* parent = model->Parent();
  const engine::Vector3 modelScale = model->LocalScale();

  const std::vector<engine::Transform*> pieces = model->Children();  // collected first: clones change nothing here
  for (engine::Transform* piece : pieces) {
    engine::GameObject* pieceObject = piece->GetGameObject();
    pieceObject->SetActive(false);  // hidden; the clones below start inactive too
    const engine::Vector3 position = piece->Position();
    const engine::Quaternion rotation = piece->Rotation();

    // The physics copy: an invisible body flying on with part of the ball's speed.
    engine::GameObject* body = engine::Instantiate(*pieceObject, parent, false);
    if (auto* mesh = body->GetComponent<engine::MeshRenderer>()) engine::DestroyImmediate(mesh);
    body->GetTransform()->SetPositionAndRotation(position, rotation);
    // As a sibling of the model the clone no longer inherits its scale, so that scale is set
    // directly.
    body->GetTransform()->SetLocalScale(modelScale);
    // Drawn per piece so that the pieces drift apart: a ball at speed 10 gives each between 5 and
    // 6.
    const float share = engine::Random::Range(0.5f, 0.6f);
    auto* bodyAuthoring = body->GetComponent<engine::physics::PhysicsBodyAuthoring>();
    if (!bodyAuthoring) bodyAuthoring = body->AddComponent<engine::physics::PhysicsBodyAuthoring>();
    bodyAuthoring->initialLinearVelocity = velocityValue.linear * share;
    auto* tag = body->AddComponent<BallTagObjectAuthoring>();
    tag->objectTag = ObjectTag::Shard;
    tag->index = index;
    tag->subIndex = shardSubindex;
    auto* convert = body->AddComponent<engine::physics::ConvertToEntity>();
    convert->conversionMode = engine::physics::ConversionMode::ConvertAndDestroy;
    convert->world = world_.Get();
    // Activated last, when tag, velocity and target world are all in place for the conversion.
    body->SetActive(true);

    // The visible copy, following that body.
    engine::GameObject* visible = engine::Instantiate(*pieceObject, parent, false);
    visible->GetTransform()->SetPositionAndRotation(position, rotation);
    visible->GetTransform()->SetLocalScale(modelScale);
    // Without its body and shape the visible copy takes no part in the physics and only follows.
    if (auto* b = visible->GetComponent<engine::physics::PhysicsBodyAuthoring>()) engine::DestroyImmediate(b);
    if (auto* s = visible->GetComponent<engine::physics::PhysicsShapeAuthoring>()) engine::DestroyImmediate(s);
    auto* shard = visible->AddComponent<ShardBehaviour>();
    shard->initArguments = {index, shardSubindex};
    shard->world = world_;
    shards.emplace_back(shard);
    // Not reset here, so pieces from a further fracture get new numbers and cannot bind to bodies
    // of earlier ones.
    ++shardSubindex;
    visible->SetActive(true);
  }
}

void BocceBall::DestroyShards() {
  for (auto& s : shards)
    if (ShardBehaviour* shard = s.Get()) shard->DestroyShard();
  shards.clear();
}
