#pragma once
// A throw of eight balls over a terrain, hashed: every pose and velocity bit
// at the end and the contacts of every step. The determinism test computes
// it in its own process and runs HashChild for the same in a fresh one.
#include <cstdint>

namespace engine::physics::testing {

inline constexpr int kThrowSteps = 300;

// Builds the scene, throws, steps `steps` times and hashes the result.
uint64_t SimulateThrow(int steps);

}  // namespace engine::physics::testing
