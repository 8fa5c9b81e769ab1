#pragma once
// A running hash of values' exact bits (FNV-1a), for tests that compare two
// physics runs bit for bit step after step, with the step's events.
#include <cstdint>
#include <cstring>

#include "engine/physics/PhysicsWorld.h"

namespace test_common {

struct BitHash {
  uint64_t value = 1469598103934665603ull;
  template <class T>
  void Add(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
  }
  // The last step's collision and trigger events.
  void AddEvents(const engine::physics::PhysicsWorld& physics) {
    for (const auto& c : physics.CollisionEvents()) {
      Add(c.entityA);
      Add(c.entityB);
      Add(c.normal);
      Add(c.numberOfContactPoints);
      Add(c.estimatedImpulse);
      Add(c.averageContactPointPosition);
    }
    for (const auto& t : physics.TriggerEvents()) {
      Add(t.entityA);
      Add(t.entityB);
    }
  }
};

}  // namespace test_common
