/*
 * Drops spinning balls onto a sloping, wavy terrain between two boards and folds the run into one
 * 64-bit number. A single running hash passes through HashBytes, first for the contact events of
 * the steps, then for the balls' final components, so the order of events and balls counts as well
 * as their bits.
 */
#include "tests/engine/physics/ThrowHash.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace engine::physics::testing {

namespace {

// Pass the previous result back in as h to chain objects into one hash. It sees bytes, not values:
// 0.0f and -0.0f hash differently.
uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
  return h;
}

}  // namespace

uint64_t SimulateThrow(int steps) {
  World w;
  const int size = 48;
  std::vector<float> heights(size_t(size * size));
  for (int z = 0; z < size; ++z)
    for (int x = 0; x < size; ++x) {
      const float fx = float(x);
      const float fz = float(z);
      heights[size_t(x + z * size)] = 0.004f * fx + 0.02f * std::sin(fx * 0.7f) * std::cos(fz * 0.5f);
    }
  BodyDesc ground;
  ground.motionType = MotionType::Static;
  ground.collider = Collider::CreateTerrain(heights, size, size, {0.1f, 1, 0.1f}, {},
                                            MakeMaterial(0.8f, 0.1f, CombinePolicy::Minimum, CombinePolicy::Minimum));
  ground.position = {-2.4f, 0, -2.4f};
  CreateBody(w.Entities(), ground);
  // The terrain spans 47 cells of 0.1 m from x = -2.4, so the boards stand on its two x edges.
  for (float x : {-2.4f, 2.3f}) {
    BodyDesc board;
    board.motionType = MotionType::Static;
    board.collider = Collider::CreateBox({{}, {}, {0.05f, 0.3f, 4.8f}});
    board.position = {x, 0.1f, 0};
    CreateBody(w.Entities(), board);
  }
  std::vector<Entity> balls;
  for (int i = 0; i < 8; ++i) {
    const float fi = float(i);
    const float speed = 3.0f + 0.2f * fi;
    const float angle = -0.3f + 0.08f * fi;
    const Vec3 velocity{speed * std::sin(angle), 0.5f, speed * std::cos(angle) * 0.3f};
    // Ball 3 bounces off the ground at 0.7, since Maximum beats the ground's Minimum; for the
    // others Minimum wins and gives 0.1.
    const Entity b = AddBall(w, {-1.8f + 0.12f * fi, 0.4f, -1.0f + 0.25f * fi}, velocity,
                             MakeMaterial(0.6f, 0.7f, CombinePolicy::GeometricMean,
                                          i == 3 ? CombinePolicy::Maximum : CombinePolicy::GeometricMean));
    // The signs are opposite to a rolling ball's, so the balls land sliding and friction has work
    // to do.
    w.Entities().GetComponent<PhysicsVelocity>(b).angular = {-velocity.z * 20, 0, velocity.x * 20};
    balls.push_back(b);
  }
  uint64_t h = 1469598103934665603ull;
  for (int s = 0; s < steps; ++s) {
    w.Step();
    // Hashed inside the loop because events last until the next step.
    for (const auto& ev : w.Physics().CollisionEvents()) {
      h = HashBytes(h, &ev.entityA, sizeof ev.entityA);
      h = HashBytes(h, &ev.entityB, sizeof ev.entityB);
      h = HashBytes(h, &ev.estimatedImpulse, sizeof ev.estimatedImpulse);
    }
  }
  for (Entity b : balls) {
    auto& em = w.Entities();
    h = HashBytes(h, &em.GetComponent<Translation>(b), sizeof(Translation));
    h = HashBytes(h, &em.GetComponent<Rotation>(b), sizeof(Rotation));
    h = HashBytes(h, &em.GetComponent<PhysicsVelocity>(b), sizeof(PhysicsVelocity));
  }
  return h;
}

}  // namespace engine::physics::testing
