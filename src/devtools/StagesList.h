#pragma once
// What the test-match sandbox and its launcher choose from: the stages
// (every arena of the art-scene catalogue, then every stage built directly
// under the list's object), the camera rigs (each the parent of one
// DragController) and the sandbox's ball looks. CreateBallTest tries the
// conversion of a template object into a moving physics entity.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Conversion.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtSceneDB.h"

class ArtScene;
class DragController;

class StagesList : public engine::Cloneable<StagesList> {
 public:
  // One stage: exactly one of the two is set.
  struct StageDef {
    engine::Ref<engine::Transform> localTransform;  // a stage built into the scene
    ArtSceneDB::ArtSceneDef* sceneDef = nullptr;    // an arena of the catalogue

    std::string name() const;
    ArtScene* artScene() const;
    engine::Transform* rootTransform() const;
    bool isActive() const;
  };

  // Refilled on every read: the catalogue's arenas, then the children.
  const std::vector<StageDef>& stages();
  const std::vector<std::string>& stageNames();
  // The last active stage, or 0.
  int visibleSelectedIndex();
  // The stage at the index wrapped into the list; an empty stage (nothing
  // set) when the list is empty.
  StageDef GetStageDef(int stageIndex);
  void ShowStage(int stageIndex);
  void HideAll();
  // Shows the stage and makes physics bodies of clones of its colliders,
  // in an entity world emptied first. A stage without a root (an arena not
  // loaded yet) gets no physics: logged.
  void ShowStageWithPhysics(int stageIndex);

 private:
  std::vector<StageDef> stages_;
  std::vector<std::string> stageNames_;
};

class CameraList : public engine::Cloneable<CameraList> {
 public:
  // Refilled on every read: every controller below the list, inactive ones
  // included, in hierarchy order.
  const std::vector<DragController*>& dragControllers();
  // The rigs' names (each controller's parent object).
  const std::vector<std::string>& controllerNames();
  // The last controller whose rig is active by its own flag, or 0.
  int visibleSelectedIndex();
  // The controller at the index wrapped into the list; none for an empty list.
  DragController* Controller(int controllerIndex);
  // Hides every rig and destroys its balls.
  void HideAll();

 private:
  std::vector<DragController*> dragControllers_;
  std::vector<std::string> controllerNames_;
};

class IBallLookDB {
 public:
  virtual ~IBallLookDB() = default;
  virtual const BallLook* GetBallLook(const std::string& id) const = 0;
  virtual void FillBallLooks(std::vector<const BallLook*>& list) const = 0;
};

class BallLookDBBehaviour : public engine::Cloneable<BallLookDBBehaviour>, public IBallLookDB {
 public:
  std::vector<BallLook> balls;

  // The first look with that id, or none.
  const BallLook* GetBallLook(const std::string& id) const override;
  // Appends every look, in order.
  void FillBallLooks(std::vector<const BallLook*>& list) const override;

  void RemapReferences(const engine::CloneMap& map) override {
    for (BallLook& look : balls) {
      map.Remap(look.ball1);
      map.Remap(look.ball2);
    }
  }
};

// A developer scene script: converts a template object into an entity of
// the default world with a velocity, again on each press of the space key;
// the newest entity is followed by followTransform.
class CreateBallTest : public engine::Cloneable<CreateBallTest> {
 public:
  std::string mesh;      // drawn by MakeEntity
  std::string material;  // drawn by MakeEntity
  engine::Ref<engine::GameObject> template_;
  engine::Ref<engine::Transform> followTransform;
  engine::Vector3 velocity;
  engine::Vector3 angular;
  engine::physics::Entity mainEntity;
  engine::physics::Entity entityTemplate;
  bool isTemplateCreated = false;

  void InstantiateTemplate();
  // A hand-made entity at (2, 0, 4) with the mesh and material; nothing calls it.
  void MakeEntity();

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(template_);
    map.Remap(followTransform);
  }

 protected:
  void Start() override { InstantiateTemplate(); }
  void Update() override;
  void LateUpdate() override;
};
