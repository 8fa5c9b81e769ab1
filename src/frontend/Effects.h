#pragma once
// Small decorative behaviours that scenes attach to objects: moving,
// rotating, fading and shining widgets, a scrolling texture, a sprite
// stretched over the screen, and particle effects that fly to a target and
// clean themselves up. Each runs from its own fields on its own, stepped by
// the frame's delta time; none knows the rest of the game. (The match's
// focus overlay is FocusContainer.)
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/scenefile/Rendering.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Widgets.h"

// World position moves by velocity each second.
class MovingScript : public engine::Cloneable<MovingScript> {
 public:
  engine::Vector3 velocity;

 protected:
  void Update() override;
};

// When enabled: a local rotation by a random angle about an axis.
class RandomRotateOnEnable : public engine::Cloneable<RandomRotateOnEnable> {
 public:
  engine::Vector3 rotationAxis;
  float minRotation = 0;
  float maxRotation = 0;

 protected:
  void OnEnable() override;
};

// One full turn about an axis of the object's own frame every
// timeForOneRotation seconds; nothing for 0 or less.
class AnimRotateTransform : public engine::Cloneable<AnimRotateTransform> {
 public:
  float timeForOneRotation = 1;
  engine::Vector3 rotationAxis{0, 1, 0};

 protected:
  void Update() override;
};

// The UI graphic's alpha swings between two values, ping-pong over
// `duration` seconds (a ping-pong value above 1 holds toAlpha); restarts
// when enabled.
class AlphaAnim : public engine::Cloneable<AlphaAnim> {
 public:
  float fromAlpha = 0;
  float toAlpha = 1;
  float duration = 0;
  engine::RoutineField action;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  static engine::Routine Animate(engine::Ref<AlphaAnim> self);
};

// Scrolls the mesh renderer's main texture: the offset runs at offsetSpeed,
// each component wrapped into (-1, 1) keeping its sign, added to the
// offset the material had when first enabled.
class UVOffsetAnim : public engine::Cloneable<UVOffsetAnim> {
 public:
  engine::Vector2 offsetSpeed;
  engine::Ref<engine::MeshRenderer> myRenderer;
  engine::Vector2 startOffset;
  engine::Vector2 offset;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(myRenderer);
  }

 protected:
  void OnEnable() override;
  void Update() override;
};

// When enabled: the sprite's scale makes it cover the main (orthographic)
// camera's view.
class ResizeSpriteToFitScreen : public engine::Cloneable<ResizeSpriteToFitScreen> {
 protected:
  void OnEnable() override;
};

// Ends its object once the particle system has finished, or when disabled,
// whichever comes first (asked once).
class DestroyParticleSystemAfterFinish : public engine::Cloneable<DestroyParticleSystemAfterFinish> {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  bool isDestroying = false;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(ps);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void DestroyOnce();
};

// Sweeps a highlight from -offset to +offset along local x at `speed`
// units a second, again and again after one random first delay.
class ShineMove : public engine::Cloneable<ShineMove> {
 public:
  engine::Ref<engine::Transform> shine;
  bool offsetIsPosition = false;
  float offset = 0;
  float speed = 1;
  float minDelay = 0;
  float mmaxDelay = 0;
  engine::RoutineField action;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(shine);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  static engine::Routine Sweep(engine::Ref<ShineMove> self);
};

// Pulls every particle in the last part of its life towards a target.
class LifetimeParticleAttractor : public engine::Cloneable<LifetimeParticleAttractor> {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  std::vector<engine::Particle> m_Particles;
  engine::Ref<engine::Transform> target;
  float speed = 5;
  float velocitySpeed = 5;
  float minLifetimeWhenStartActing = 0.5f;
  bool useRemainingTime = false;
  bool useCurveForSpeed = false;
  engine::AnimationCurve curveForSpeed;
  bool useCurveForPosition = false;
  engine::AnimationCurve curveForPosition;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(ps);
    map.Remap(target);
  }

 protected:
  void Awake() override;
  void Update() override;
};

// Moves every particle in the last part of its life along a straight line
// from where its pull began to a target.
class FromToParticleAttractor : public engine::Cloneable<FromToParticleAttractor> {
 public:
  struct ParticlePropery {
    float remainingLifeTime = 0;
    float startLifetime = 0;
    float startPositionLifetime = 0;
    engine::Vector3 startPosition;
    engine::Vector3 realParticlePosition;
  };

  engine::Ref<engine::ParticleSystem> ps;
  std::vector<engine::Particle> m_Particles;
  std::vector<ParticlePropery> m_ParticleProperties;
  engine::Ref<engine::Transform> target;
  int numParticlesAlive = 0;
  int prevNumParticlesAlive = 0;
  float minLifetimeWhenStartActing = 0.5f;
  bool useOffsetFromRealPosition = false;
  bool useEaseCurve = false;
  engine::AnimationCurve easeCurve;

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(ps);
    map.Remap(target);
  }

 protected:
  void Awake() override;
  void Update() override;
};

// Lets scene files create every behaviour above by its class name, with
// its fields by name (a curve is a list of {"time", "value", "inTangent",
// "outTangent"} keys). Done once; the game's start-up calls it.
void RegisterEffectTypes();
