#pragma once
// The visible piece of a shattered ball: it finds the physics body made
// for it (by its ball index and piece number), follows it for five
// seconds, then removes both.
#include "engine/core/GameObject.h"
#include "engine/physics/World.h"
#include "src/physics/PhysicsComponents.h"

class ShardBehaviour : public engine::Cloneable<ShardBehaviour> {
 public:
  struct InitArguments {
    int32_t ballIndex = 0;
    int32_t shardIndex = 0;
  };

  Entity entity;
  bool isEntityAssigned = false;
  float timeRemaining = 5;
  InitArguments initArguments;
  // The world the piece's body is converted into (the default world when
  // unset; none once a world it was given is gone).
  engine::physics::WorldRef world;

  void Init(InitArguments args) { initArguments = args; }
  // Binds the first entity tagged as this piece's body, while unbound.
  void CheckConnection();
  // Destroys the body when it exists, then the piece (at the end of the frame).
  void DestroyShard();

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  engine::physics::World* World() const;
};
