/*
 * Collects the sandbox's stages, rigs and ball looks and switches the chosen stage on by index.
 * The list getters of StagesList and CameraList refill a member vector and return a reference to
 * it, so the next call on the same object overwrites what the last one returned. Names, the
 * selected index and lookup by index go through those getters and therefore share one order.
 * Building physics for a stage shows it, empties the default entity world and adds clones of the
 * stage's colliders for conversion. CreateBallTest puts its entity into that same world, so
 * building a stage removes that entity too.
 */
#include "src/devtools/StagesList.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Components.h"
#include "engine/physics/World.h"
#include "engine/scenefile/Mesh.h"
#include "engine/scenefile/Rendering.h"
#include "engine/scenefile/Terrain.h"
#include "src/content/ArtScene.h"
#include "src/devtools/DragController.h"
#include "src/foundation/Xa.h"
#include "src/physics/PhysicsTerrain.h"

// ---------------------------------------------------------------- stages

std::string StagesList::StageDef::name() const {
  if (sceneDef) return sceneDef->name;
  if (engine::Transform* t = localTransform.Get()) return t->GetGameObject()->Name();
  return {};
}

ArtScene* StagesList::StageDef::artScene() const { return sceneDef ? sceneDef->sceneBehaviour.Get() : nullptr; }

// The local transform wins over the arena. An arena has a root only while its sceneBehaviour is
// set, so callers must be ready for null.
engine::Transform* StagesList::StageDef::rootTransform() const {
  if (engine::Transform* t = localTransform.Get()) return t;
  if (ArtScene* scene = artScene()) return scene->RootTransform();
  return nullptr;
}

// Reads the object's own active flag, not its parents': a stage below a switched-off parent can
// still count as active.
bool StagesList::StageDef::isActive() const {
  if (engine::Transform* t = localTransform.Get()) return t->GetGameObject()->ActiveSelf();
  if (ArtScene* scene = artScene()) return scene->GetGameObject()->ActiveSelf();
  return false;
}

// Arenas come first, so with 3 arenas and 2 children the first child has index 3. Null catalogue
// entries are skipped, which means an index here can differ from the position in the catalogue.
const std::vector<StagesList::StageDef>& StagesList::stages() {
  stages_.clear();
  if (ArtSceneDB* db = ArtSceneDB::instance())
    for (ArtSceneDB::ArtSceneDef* def : db->artScenes())
      if (def) stages_.push_back({nullptr, def});
  for (engine::Transform* child : GetTransform()->Children()) stages_.push_back({child, nullptr});
  return stages_;
}

const std::vector<std::string>& StagesList::stageNames() {
  stageNames_.clear();
  for (const StageDef& stage : stages()) stageNames_.push_back(stage.name());
  return stageNames_;
}

// The loop has no early exit, so the last match wins: with stages 1 and 3 active the answer is 3.
// A result of 0 does not tell an active first stage from no active stage.
int StagesList::visibleSelectedIndex() {
  const std::vector<StageDef>& list = stages();
  int index = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].isActive()) index = static_cast<int>(i);
  return index;
}

// Returns a copy because the list behind it is refilled by the next stages() call;
// ShowStageWithPhysics still uses its copy after ShowStage has refilled the list.
StagesList::StageDef StagesList::GetStageDef(int stageIndex) {
  const std::vector<StageDef>& list = stages();
  // An empty list has no entry at any wrapped index.
  if (list.empty()) return {};
  return list[static_cast<size_t>(Xa::WrappedIndex(stageIndex, list))];
}

// Hides nothing itself: a caller that wants a single visible stage calls HideAll first.
void StagesList::ShowStage(int stageIndex) {
  const StageDef stage = GetStageDef(stageIndex);
  Xa::Show(stage.localTransform.Get());
  if (ArtScene* scene = stage.artScene()) scene->Show();
}

// The loop walks the member vector itself, so nothing called from its body may read stages()
// again, as that would clear the vector under the loop.
void StagesList::HideAll() {
  for (const StageDef& stage : stages()) {
    Xa::Hide(stage.localTransform.Get());
    if (ArtScene* scene = stage.artScene()) scene->Hide();
  }
}

void StagesList::ShowStageWithPhysics(int stageIndex) {
  const StageDef stage = GetStageDef(stageIndex);
  // Must come before the component searches below: they pass false and leave out inactive objects,
  // so a stage that is still hidden would yield no colliders.
  ShowStage(stageIndex);
  engine::Transform* root = stage.rootTransform();
  // Leaving here keeps the stage shown and the entity world as it was, since the world is emptied
  // further down.
  if (!root) {
    engine::Log::Error("The stage " + stage.name() + " has no loaded scene: no physics built for it");
    return;
  }
  // The engine's scene colliders are terrains; other shapes are authored
  // with the physics package's shape component (below).
  std::vector<engine::Terrain*> colliders;
  // Both lists are filled before the first clone is made. Clones go under their source's parent,
  // so a search made while cloning could find them and clone them again.
  for (engine::Terrain* t : root->GetGameObject()->GetComponentsInChildren<engine::Terrain>(false))
    if (t->IsEnabled()) colliders.push_back(t);
  std::vector<engine::physics::PhysicsShapeAuthoring*> shapes;
  for (auto* s : root->GetGameObject()->GetComponentsInChildren<engine::physics::PhysicsShapeAuthoring>(false))
    if (s->IsEnabled()) shapes.push_back(s);

  // Every entity goes, not just those of an earlier stage, so balls and other bodies have to be
  // created after this call.
  engine::physics::World* world = engine::physics::DefaultWorld();
  if (world)
    for (engine::physics::Entity e : world->Entities().GetAllEntities()) world->Entities().DestroyEntity(e);

  for (engine::Terrain* collider : colliders) {
    engine::GameObject* source = collider->GetGameObject();
    engine::GameObject* clone = engine::Instantiate(*source, source->GetTransform()->Parent());
    // The clone only carries physics; the stage's own objects keep drawing.
    for (engine::MeshFilter* f : clone->GetComponents<engine::MeshFilter>()) engine::DestroyImmediate(f);
    for (engine::MeshRenderer* r : clone->GetComponents<engine::MeshRenderer>()) engine::DestroyImmediate(r);
    // Off while components are added and set, then on again, so that the object becomes active
    // with its masks filled in and ConvertToEntity in place.
    clone->SetActive(false);
    auto* terrain = clone->GetComponent<PhysicsTerrain>();
    if (!terrain) terrain = clone->AddComponent<PhysicsTerrain>();
    // All 32 bits are set in both masks, so the terrain is not filtered out by category.
    terrain->belongsTo = 0xFFFFFFFFu;
    terrain->collidesWith = 0xFFFFFFFFu;
    clone->AddComponent<engine::physics::ConvertToEntity>();
    clone->SetActive(true);
  }
  // These clones bring their shape component from the source and need only ConvertToEntity.
  for (engine::physics::PhysicsShapeAuthoring* shape : shapes) {
    engine::GameObject* source = shape->GetGameObject();
    engine::GameObject* clone = engine::Instantiate(*source, source->GetTransform()->Parent());
    clone->SetActive(false);
    clone->AddComponent<engine::physics::ConvertToEntity>();
    clone->SetActive(true);
  }
}

// ---------------------------------------------------------------- rigs

const std::vector<DragController*>& CameraList::dragControllers() {
  // The list holds bare pointers, good only until a controller is destroyed; read it again instead
  // of keeping it.
  dragControllers_.clear();
  for (DragController* c : GetGameObject()->GetComponentsInChildren<DragController>(true)) dragControllers_.push_back(c);
  return dragControllers_;
}

const std::vector<std::string>& CameraList::controllerNames() {
  controllerNames_.clear();
  for (DragController* c : dragControllers()) {
    engine::Transform* parent = c->GetTransform()->Parent();
    // A controller without a parent gives its own name, so the names stay in step with
    // dragControllers() index by index.
    controllerNames_.push_back(parent ? parent->GetGameObject()->Name() : c->GetGameObject()->Name());
  }
  return controllerNames_;
}

int CameraList::visibleSelectedIndex() {
  const std::vector<DragController*>& list = dragControllers();
  int index = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    engine::Transform* parent = list[i]->GetTransform()->Parent();
    // A controller without a parent has no rig to test and is never the selected one.
    if (parent && parent->GetGameObject()->ActiveSelf()) index = static_cast<int>(i);
  }
  return index;
}

DragController* CameraList::Controller(int controllerIndex) {
  const std::vector<DragController*>& list = dragControllers();
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(Xa::WrappedIndex(controllerIndex, list))];
}

void CameraList::HideAll() {
  for (DragController* c : dragControllers()) {
    c->Hide();
    c->DestroyAll();
  }
}

// ---------------------------------------------------------------- looks

const BallLook* BallLookDBBehaviour::GetBallLook(const std::string& id) const {
  // The result points into balls, as do the entries of FillBallLooks; adding or removing looks can
  // leave such pointers dangling.
  for (const BallLook& look : balls)
    if (look.id == id) return &look;
  return nullptr;
}

void BallLookDBBehaviour::FillBallLooks(std::vector<const BallLook*>& list) const {
  for (const BallLook& look : balls) list.push_back(&look);
}

// ---------------------------------------------------------------- conversion test

void CreateBallTest::InstantiateTemplate() {
  engine::GameObject* t = template_.Get();
  engine::physics::World* world = engine::physics::DefaultWorld();
  if (!t || !world) {
    engine::Log::Error("CreateBallTest needs a template and a physics world");
    return;
  }
  t->SetActive(false);
  engine::physics::GameObjectConversionSystem conversion(*world);
  // Each call replaces mainEntity. Entities from earlier calls stay in the world but are no longer
  // followed.
  mainEntity = conversion.Convert(*t);
  entityTemplate = mainEntity;
  engine::physics::EntityManager& em = world->Entities();
  // Converted while deactivated: the entity must take part in the world.
  em.RemoveComponent<engine::physics::Disabled>(mainEntity);
  // The conversion may have added a velocity already: it is overwritten then, and added only when
  // missing.
  if (em.HasComponent<engine::physics::PhysicsVelocity>(mainEntity)) {
    auto& v = em.GetComponent<engine::physics::PhysicsVelocity>(mainEntity);
    v.linear = velocity;
    v.angular = angular;
  } else {
    em.AddComponent(mainEntity, engine::physics::PhysicsVelocity{velocity, angular});
  }
}

void CreateBallTest::MakeEntity() {
  engine::physics::World* world = engine::physics::DefaultWorld();
  if (!world) return;
  // The engine draws no entity meshes: the entity gets its placement only.
  engine::physics::EntityManager& em = world->Entities();
  // The entity is not stored in mainEntity, so LateUpdate does not follow it.
  const engine::physics::Entity e = em.CreateEntity();
  em.AddComponent(e, engine::physics::Translation{{2, 0, 4}});
  em.AddComponent(e, engine::physics::Rotation{});
}

void CreateBallTest::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) InstantiateTemplate();
}

void CreateBallTest::LateUpdate() {
  engine::Transform* follow = followTransform.Get();
  engine::physics::World* world = engine::physics::DefaultWorld();
  // The entity may not have been made yet, or may be gone because the world was emptied; the
  // follower then stays where it is.
  if (!follow || !world || !world->Entities().Exists(mainEntity)) return;
  engine::physics::EntityManager& em = world->Entities();
  if (em.HasComponent<engine::physics::Translation>(mainEntity))
    follow->SetPosition(em.GetComponent<engine::physics::Translation>(mainEntity).value);
  if (em.HasComponent<engine::physics::Rotation>(mainEntity))
    follow->SetRotation(em.GetComponent<engine::physics::Rotation>(mainEntity).value);
}
