#pragma once
// The physics material of a test body, its fields in the material's own
// order: friction, restitution, then how each is combined with the other
// body's (friction's policy first).
#include "engine/physics/Collider.h"

namespace test_common {

inline engine::physics::Material MakeMaterial(
    float friction, float restitution,
    engine::physics::CombinePolicy frictionPolicy = engine::physics::CombinePolicy::GeometricMean,
    engine::physics::CombinePolicy restitutionPolicy = engine::physics::CombinePolicy::GeometricMean) {
  engine::physics::Material m;
  m.friction = friction;
  m.frictionCombinePolicy = frictionPolicy;
  m.restitution = restitution;
  m.restitutionCombinePolicy = restitutionPolicy;
  return m;
}

}  // namespace test_common
