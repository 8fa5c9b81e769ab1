#pragma once
// Plain data for decorative effects that a renderer draws and tests read:
// a sprite with the size of its bounds, and a particle system whose live
// particles are a plain buffer. Nothing here draws or simulates; effect
// behaviours read and write the buffer each frame.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer : public Cloneable<SpriteRenderer> {
 public:
  std::string sprite;
  Vector2 boundsSize{1, 1};  // the sprite's size in world units at scale 1
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float remainingLifetime = 0;
  float startLifetime = 0;
};

class ParticleSystem : public Cloneable<ParticleSystem> {
 public:
  int maxParticles = 1000;
  bool isEmitting = true;
  std::vector<Particle> particles;  // the live ones, at most maxParticles

  int particleCount() const { return static_cast<int>(particles.size()); }
  // Copies the live particles into the front of `buffer` (which must hold
  // maxParticles) and returns how many there are.
  int GetParticles(std::vector<Particle>& buffer) const;
  // The first `count` particles of `buffer` become the live ones.
  void SetParticles(const std::vector<Particle>& buffer, int count);
  // Still emitting or still holding particles.
  bool IsEffectAlive() const { return isEmitting || !particles.empty(); }
};

}  // namespace engine
