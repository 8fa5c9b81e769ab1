/*
 * Checks how pointer events become per-frame input state. Events queue up between calls of
 * Loop::Frame, and the next frame turns them into down, up, held and touch values that stay
 * readable until the frame after. Loop::Reset runs around each test because Input and Loop are
 * used through static calls.
 */
#include "engine/core/Loop.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Loop::Reset(); }
  void TearDown() override { Loop::Reset(); }
};

TEST_F(InputTest, EventsBelongToTheNextFrame) {
  Loop::Frame(0.1f);
  Input::PointerDown({10, 20});
  EXPECT_FALSE(Input::PointerWentDown());  // not in the finished frame
  EXPECT_FALSE(Input::PointerHeld());
  Loop::Frame(0.1f);
  EXPECT_TRUE(Input::PointerWentDown());
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::GetTouch().phase, TouchPhase::Began);
  EXPECT_EQ(Input::TouchCount(), 1);

  Input::PointerMove({15, 20});
  Input::PointerMove({18, 24});
  Loop::Frame(0.1f);
  EXPECT_FALSE(Input::PointerWentDown());
  Touch t = Input::GetTouch();
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // Moves within one frame add up: from (10, 20) by way of (15, 20) to (18, 24) is (8, 4).
  EXPECT_EQ(t.deltaPosition, Vector2(8, 4));
  EXPECT_EQ(Input::PointerPosition(), Vector2(18, 24));

  Loop::Frame(0.1f);
  EXPECT_EQ(Input::GetTouch().phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch().deltaPosition, Vector2());

  Input::PointerUp({18, 24});
  Loop::Frame(0.1f);
  EXPECT_TRUE(Input::PointerWentUp());
  EXPECT_FALSE(Input::PointerHeld());
  // The lifted touch is still reported for this one frame with phase Ended, and the count drops to
  // zero in the next.
  EXPECT_EQ(Input::GetTouch().phase, TouchPhase::Ended);
  Loop::Frame(0.1f);
  EXPECT_FALSE(Input::PointerWentUp());
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsBothDownAndUp) {
  Input::PointerDown({1, 1});
  Input::PointerUp({1, 1});
  Loop::Frame(0.1f);
  EXPECT_TRUE(Input::PointerWentDown());
  EXPECT_TRUE(Input::PointerWentUp());
  EXPECT_FALSE(Input::PointerHeld());
  Input::PointerUp({1, 1});  // already up: ignored
  Loop::Frame(0.1f);
  EXPECT_FALSE(Input::PointerWentUp());
}

}  // namespace
