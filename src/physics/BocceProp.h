#pragma once
// A loose spherical arena object the balls can hit and push: a dynamic
// sphere body with the same contact recording and rest glue as a ball, a
// shadow, and an entry in the match's world snapshot. The arena's source
// props stay hidden; the match plays with clones of them.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/World.h"
#include "src/content/ArtScene.h"
#include "src/physics/BallShadow.h"
#include "src/physics/PhysicsComponents.h"
#include "src/records/match/XaBocce.h"

class BocceProp : public engine::Cloneable<BocceProp, ArtSceneProp> {
 public:
  struct SavedTransform {
    engine::Vector3 localPosition;
    engine::Quaternion localRotation;
    engine::Vector3 localScale{1, 1, 1};
    void SetToTransform(engine::Transform* t) const;
  };

  struct PhysicsProperties {
    float restitution = 1;
    float rollingFriction = 1;
    float staticFriction = 1;
  };

  engine::Ref<BallShadow> shadow;
  float massKg = 1;
  SavedTransform savedTransform;
  Entity entity;
  bool isEntityAssigned = false;
  float radius = 0;  // the sphere collider's, unscaled
  bool isRemovedFromGame = false;

  float worldRadius() const { return radius * GetTransform()->LocalScale().x; }

  // On the arena's source prop, once: records the pose and radius and
  // switches the object's own collider and shape authoring off.
  void Init() override;
  BocceProp* CreateNew(engine::Transform* parent) const;
  // Its body goes into `world` (none: the default world).
  void InitForGame(ArtScene* artScene, engine::physics::World* world = nullptr);
  Entity CreateBallBody(engine::physics::EntityManager& entityManager, engine::Vector3 position,
                        engine::Quaternion orientation, const PhysicsProperties* properties);
  bool isNotMoving() const;
  XaBocce::Prop CreatePropProto(engine::Vector3 offset, int32_t index) const;
  void SetState(const XaBocce::Prop& prop, engine::Vector3 offset);
  void ManualLateUpdate();
  void CreateShadow(ArtScene* artScene);
  void UpdateShadowPosition();
  void DestroyEntity();

  // The world the prop's body lives in (none once that world is gone).
  engine::physics::World* physicsWorld() const { return world_.Get(); }
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(shadow); }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool HasBody() const;
  engine::physics::WorldRef world_;
};
