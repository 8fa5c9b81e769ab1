/*
 * Pins the behaviour of the static engine::Random generator: its exact number sequence, saved
 * state, range bounds and draw counter. The generator is one shared state, so each test seeds it
 * with InitState first, and the order of the calls after that decides which numbers come out.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using engine::Random;

TEST(RandomTest, SameSeedSameSequenceAndKnownValues) {
  Random::InitState(42);
  std::vector<uint32_t> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::NextUInt());
  Random::InitState(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextUInt(), a[static_cast<size_t>(i)]);
  // Fixed numbers: any change of generator or seeding shows here, whatever
  // the compiler or standard library.
  Random::InitState(42);
  EXPECT_EQ(Random::NextUInt(), 187562232u);
  // Second and third draws after seed 42. The expected values hold only in this order, as each
  // call moves the state on.
  EXPECT_EQ(Random::Range(0, 100), 39);
  EXPECT_FLOAT_EQ(Random::Value(), 0.69291168f);
  Random::InitState(7);
  EXPECT_NE(Random::NextUInt(), 187562232u);
}

TEST(RandomTest, StateRoundTrips) {
  Random::InitState(1);
  // Moves the state past the seed, so the saved state is not just that of a fresh InitState(1).
  Random::Value();
  const Random::State saved = Random::GetState();
  const float next = Random::Value();
  Random::SetState(saved);
  EXPECT_EQ(Random::Value(), next);
}

TEST(RandomTest, RangesKeepTheirBounds) {
  Random::InitState(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    const float f = Random::Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    const float r = Random::Range(5.0f, 2.0f);  // bounds in either order
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 5.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(Random::Range(4, 4), 4);
  // A reversed integer range gives its first bound, while the float overload above takes its
  // bounds in either order.
  EXPECT_EQ(Random::Range(4, 1), 4);
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
  // Full 32-bit span works without overflow.
  const int wide = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, CountsDraws) {
  Random::InitState(9);
  EXPECT_EQ(Random::DrawCount(), 0u);
  Random::Value();
  Random::Range(0, 10);
  Random::Range(0.0f, 1.0f);
  EXPECT_EQ(Random::DrawCount(), 3u);
}

}  // namespace
