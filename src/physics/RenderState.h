#pragma once
// What the ball and prop objects draw beyond the engine's mesh renderers,
// as plain state a renderer reads and tests check: trails with their colour
// gradients, particle effects, floor projectors, the outline sprite, and the
// template's classic collider and rigid body that a ball reads once and
// then drops (its entity body simulates it instead).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

struct GradientColorKey {
  engine::Color color = engine::Color::White();
  float time = 0;
  friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
  }
};

class TrailRenderer : public engine::Cloneable<TrailRenderer> {
 public:
  Gradient colorGradient;
};

class ParticleSystem : public engine::Cloneable<ParticleSystem> {};

// A decal projected on the floor.
class Projector : public engine::Cloneable<Projector> {
 public:
  float orthographicSize = 1;
  std::string material;   // the shared material's name
  bool ownMaterial = false;  // uses a copy of its own
  float alpha = 1;        // the material's "_Alpha"
};

// The engine's classic sphere collider and rigid body of a template.
class SphereCollider : public engine::Cloneable<SphereCollider> {
 public:
  float radius = 0.5f;
  engine::Vector3 center;
};

class Rigidbody : public engine::Cloneable<Rigidbody> {
 public:
  float mass = 1;
  bool isKinematic = false;
  engine::Vector3 velocity;
  engine::Vector3 angularVelocity;
};

// A flat sprite (the ball's outline).
class SpriteRenderer : public engine::Cloneable<SpriteRenderer> {
 public:
  engine::Color color = engine::Color::White();
};
