#pragma once
// One ball of a match, the palina included. Before its throw it is a plain
// scene object the aiming code moves; once launched or restored from a
// snapshot it owns a rigid body (an entity of its match's physics world,
// the default world unless it was given one) and from then on the body is the truth: every late pass copies the body's
// pose back, turns recorded contacts into arena effects, takes the ball out
// of the game when it touches an out-of-play area, and shatters it when its
// properties say so. It also writes and applies its entry of a world
// snapshot. Looks, outline, trails and shadow are plain state beside it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Components.h"
#include "engine/physics/World.h"
#include "engine/scenefile/Rendering.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/content/ArtScene.h"
#include "src/physics/BallShadow.h"
#include "src/physics/PhysicsComponents.h"
#include "src/physics/RenderState.h"
#include "src/records/match/XaBocce.h"

class BocceBall;
class ShardBehaviour;
// The developer sandbox's start arguments; a ball only carries them.
struct StartGameArguments;

// Finds the ball whose body is an entity (the first of a list that
// IsConnectedToEntity). The match container and the developer sandbox's
// drag controller implement it; both are built on top of the balls.
class IBallProvider {
 public:
  virtual ~IBallProvider() = default;
  virtual BocceBall* GetBall(Entity entity) = 0;
};

class BocceBall : public engine::Cloneable<BocceBall> {
 public:
  struct InitBallArguments {
    StartGameArguments* startGameArguments = nullptr;
    int32_t index = 0;
    IBallProvider* controller = nullptr;     // the sandbox's DragController
    IBallProvider* gameContainer = nullptr;  // the match's GameContainer
    // The container's answer when one is bound, else the sandbox's, else none.
    BocceBall* GetBall(Entity entity) const;
  };

  struct TrailSave {
    std::vector<GradientAlphaKey> currentAlpha;
    std::vector<GradientAlphaKey> origAlpha;
    std::vector<GradientColorKey> colorKeys;
    engine::Ref<TrailRenderer> trail;
    void SetFromTrail(TrailRenderer* t);
    // Every alpha key = lerp(0, its own alpha, n); reversible.
    void SetAlpha(float n);
  };

  struct ActiveState {
    bool isInAir = false;
    engine::Ref<BocceBall> hitBall;
    ArtScene* scene = nullptr;
    std::vector<TrailSave> trailSaves;
    void SetAlpha(float n);
  };

  // --- fields (declaration order)
  std::shared_ptr<BallProperties> ballProperties;
  engine::Ref<SpriteRenderer> outline;
  engine::Ref<engine::Transform> lookParent;
  engine::Ref<engine::Transform> fractureBall;  // the shatter model; its children are the shards
  float maxRollFriction = 1;  // both contact frictions of a body made without properties
  float minVelocity = 0.01f;
  float friction = 1;  // the floor friction the launch speed uses
  bool isStarted = false;
  bool isHitInPreviousFrame = false;
  engine::Vector3 bottomVelocity;
  engine::Vector3 velocity;
  StartGameArguments* startGameArguments = nullptr;
  float radius = 0.5f;
  float mass = 1;
  Entity entity;
  bool isEntityAssigned = false;
  bool isRemovedFromGame = false;
  bool isTarget = false;
  std::vector<engine::Ref<ShardBehaviour>> shards;
  const BallLook* selectedBallLook = nullptr;
  engine::Vector3 originalScale{1, 1, 1};
  int32_t playerIndex = 0;
  std::string playerId;
  bool isGrounded = false;
  engine::Ref<engine::Camera> mainCamera;
  int32_t index = 0;
  bool isInitialized = false;
  engine::Ref<engine::GameObject> ballLookInstance;
  InitBallArguments initBallArguments;
  engine::Ref<BallShadow> shadow;
  BocceBallsDB::Ball* ball = nullptr;
  engine::Quaternion localRotOffset;
  bool skipLateUpdate = false;
  ActiveState activeState;
  int32_t shardSubindex = 0;

  // --- binding and bodies
  void Init(const InitBallArguments& args);
  Entity CreateBallBody(engine::physics::EntityManager& entityManager, engine::Vector3 position,
                        engine::Quaternion orientation, engine::Vector3 linearVelocity,
                        engine::Vector3 angularVelocity, const BallProperties* properties);
  // The world the next body goes into (none: the default world).
  void SetPhysicsWorld(engine::physics::World* world) { targetWorld_ = world; }
  // Launches from where the ball stands; with `recordPosition`, from that
  // position relative to `offset` (a throw a match record carries: the
  // body then starts at the record's very values in a world standing at
  // the offset).
  void Launch(engine::Vector3 force, engine::Vector3 torque, std::shared_ptr<BallProperties> properties,
              std::optional<engine::Vector3> recordPosition = std::nullopt, engine::Vector3 offset = {});
  void InitWithBall(const XaBocce::Ball& record, std::shared_ptr<BallProperties> properties,
                    IBallProvider* gameContainer);
  // Applies a snapshot record. The body is rebuilt when the record's ball
  // and level make a different body (size, mass, material) than it has.
  void SetState(BocceBallsDB& ballsDB, const XaBocce::Ball& record, engine::Vector3 offset);
  XaBocce::Ball CreateBallProto(engine::Vector3 offset) const;

  bool isNotMoving() const;
  bool isThrown() const { return isStarted; }
  bool started() const { return isStarted; }
  float floorFriction() const { return friction; }
  int32_t ballIndex() const { return index; }
  bool IsConnectedToEntity(Entity e) const { return isEntityAssigned && entity == e; }
  BocceBall* GetConnectedOtherBall(Entity e) const;

  // --- the late pass
  void ManualLateUpdate();
  void CheckIfInPalinaDestroyArea(ArtScene* artScene, engine::Vector3 gameOffset);
  void CheckIfPalinaInBounds(ArtScene* artScene, engine::Vector3 gameOffset);
  void RemoveFromGame();
  void RemoveFromGameUseFX(CollisionMarkerArea area);
  void DestroyEntity();
  void ClearActiveState(ArtScene* scene);

  // --- owner and size
  void SetPlayerId(std::string id) { playerId = std::move(id); }
  void SetPlayerIndex(int32_t newPlayerIndex, bool target);
  void SetPlayer(int32_t newPlayerIndex, const std::string& id, bool target);
  void SetBallProperties(std::shared_ptr<BallProperties> properties);
  void SetScale(float scaleFactor);
  void SetScale(float scaleFactor, float maxScale);
  float sizeScaleFactor() const { return ballProperties ? ballProperties->scale() : 1.0f; }
  float worldRadius() const;
  engine::Vector3 positionOnFloor() const;
  bool IsPointTouchingBall(engine::Vector3 pos) const;

  // --- looks, outline, trails, shadow
  void SetLook(const BallAndLevel& ballAndLevel);
  void SetLook(BocceBallsDB::Ball* definition);
  void SetLook(const BallLook* look, int playerTag);
  void SetColor(engine::Color color);
  static void SetFXActive(engine::GameObject* go, bool active);
  engine::Quaternion RotationForPosition(engine::Vector3 position, engine::Vector3 startPos) const;
  void SetLookLocalRotation(engine::Quaternion localRot);
  void SetLookLocalRotationOffset(engine::Quaternion offset) { localRotOffset = offset; }
  void ShowOutline(engine::Camera* camera, engine::Color color);
  void HideOutline();
  void UpdateOutline();
  void CreateShadow(ArtScene* artScene);
  void UpdateShadowPosition();
  void SetTrailAlpha(float alpha) { activeState.SetAlpha(alpha); }

  // --- fracture
  void FractureBall(const engine::physics::PhysicsVelocity& velocityValue);
  void DestroyShards();

  // The world the ball's body lives in (none once that world is gone).
  engine::physics::World* physicsWorld() const { return world_.Get(); }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CheckCollisions();
  // With the ball in the game and its body live in `world`.
  void RemoveBallIfNecessary(engine::physics::World& world);
  bool CheckOutOfBounds(engine::physics::EntityManager& entityManager, Entity checkEntity);
  bool HasBody() const { return LiveBodyWorld() != nullptr; }
  // The world of the ball's body while the body exists, else null: looked
  // up once by each per-frame step (a world's lookup takes a lock).
  engine::physics::World* LiveBodyWorld() const;
  static bool IsNotMoving(engine::physics::EntityManager& entityManager, Entity body);
  void StoreBody(Entity e);
  // What the body was built from: a restore with another ball rebuilds it.
  struct BodyKey {
    float radius = 0, mass = 0, restitution = 0, staticFriction = 0, rollingFriction = 0;
    bool bounce = false;
    friend bool operator==(const BodyKey&, const BodyKey&) = default;
  };
  BodyKey KeyFor(const BallProperties* properties) const;

  engine::physics::World* BodyWorld() const;

  engine::physics::WorldRef world_;
  engine::physics::WorldRef targetWorld_;
  BodyKey bodyKey_;
};
