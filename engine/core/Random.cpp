/*
 * Keeps one process-wide generator of four 32-bit words and a count of the numbers handed out. The
 * public calls raise the count and step the generator, then map the raw word to a float or an
 * integer range.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace engine {
namespace {

struct RandomState {
  Random::State s{};
  uint64_t draws = 0;
  RandomState() { Seed(0); }
  void Seed(uint32_t seed) {
    // splitmix64 spreads the seed over the four words (never all zero).
    uint64_t x = seed;
    for (auto& w : s) {
      x += 0x9E3779B97F4A7C15ull;
      uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      w = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) s[0] = 1;
    draws = 0;
  }
  static uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
  uint32_t Next() {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }
};

RandomState& R() {
  static RandomState r;
  return r;
}

}  // namespace

void Random::InitState(uint32_t seed) { R().Seed(seed); }
Random::State Random::GetState() { return R().s; }
// Restores the words alone; the draw count carries on from where it was.
void Random::SetState(const State& state) { R().s = state; }
uint64_t Random::DrawCount() { return R().draws; }

uint32_t Random::NextUInt() {
  ++R().draws;
  return R().Next();
}

float Random::Value() {
  ++R().draws;
  // 24 bits map exactly onto floats, so both 0 and 1 are reachable.
  return static_cast<float>(R().Next() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float v = Value();
  const float r = minInclusive + (maxInclusive - minInclusive) * v;
  // Rounding can carry the result slightly past a bound, and the bounds may come reversed.
  return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

int Random::Range(int lo, int hiExclusive) {
  // Counts one per call, even if the range is empty and nothing is drawn, or if several words are
  // rejected below.
  ++R().draws;
  if (hiExclusive <= lo) return lo;
  // Widened first, because the span of two ints can exceed int.
  const uint32_t n = static_cast<uint32_t>(static_cast<int64_t>(hiExclusive) - lo);
  // Rejection keeps the result unbiased for any n.
  const uint32_t threshold = static_cast<uint32_t>(-n) % n;
  // For n = 6 the threshold is 2^32 mod 6 = 4, so words 0 to 3 are redrawn and each remainder is
  // equally frequent.
  for (;;) {
    const uint32_t r = R().Next();
    if (r >= threshold) return static_cast<int>(static_cast<int64_t>(lo) + r % n);
  }
}

}  // namespace engine
