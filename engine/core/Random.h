#pragma once
// The one shared random source of the game. Its own generator (xoshiro128**)
// and its own mapping to ranges, so a seed gives the same numbers with every
// compiler and standard library.
#include <array>
#include <cstdint>

namespace engine {

class Random {
 public:
  using State = std::array<uint32_t, 4>;

  static void InitState(uint32_t seed);
  static State GetState();
  static void SetState(const State& state);

  // Uniform in [0, 1], both ends included.
  static float Value();
  // Uniform between the bounds, both ends included (the bounds may come in
  // either order).
  static float Range(float minInclusive, float maxInclusive);
  // Uniform whole number in [lo, hi); lo when hi <= lo.
  static int Range(int lo, int hiExclusive);

  // Numbers handed out since the last InitState (each call above counts one).
  static uint64_t DrawCount();

  // A raw 32-bit draw (counts one).
  static uint32_t NextUInt();
};

}  // namespace engine
