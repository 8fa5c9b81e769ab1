// The engine's assert: what the handler is told, that a replaced handler
// can report the failure its own way, and that the program never runs on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Assert.h"

namespace {

struct Seen : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void ThrowingHandler(const engine::AssertFailure& f) {
  throw Seen(std::string(f.condition) + "|" + std::string(f.message) + "|" + std::to_string(f.line));
}

void ReturningHandler(const engine::AssertFailure&) {}

int Checked(int index) {
  ENGINE_ASSERT(index >= 0 && index < 3, "index out of range");
  return index;
}

TEST(AssertTest, TheHandlerIsToldTheConditionTheMessageAndThePlace) {
  const engine::AssertHandler before = engine::SetAssertHandler(&ThrowingHandler);
  EXPECT_EQ(Checked(2), 2) << "a holding condition calls nothing";
  try {
    Checked(3);
    ADD_FAILURE() << "the handler was not called";
  } catch (const Seen& seen) {
    const std::string what = seen.what();
    EXPECT_EQ(what.rfind("index >= 0 && index < 3|index out of range|", 0), 0u) << what;
    EXPECT_NE(what.substr(what.rfind('|') + 1), "0");
  }
  EXPECT_EQ(engine::SetAssertHandler(before), &ThrowingHandler);
}

TEST(AssertTest, TheDefaultNamesThePlaceAndAbortsAndAReturningHandlerStillAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Checked(-1), "AssertTest\\.cpp:[0-9]+: assertion failed: .*index out of range");
  EXPECT_DEATH(
      {
        engine::SetAssertHandler(&ReturningHandler);
        Checked(7);
      },
      "");
  // nullptr puts the default back.
  engine::SetAssertHandler(&ReturningHandler);
  engine::SetAssertHandler(nullptr);
  EXPECT_DEATH(Checked(9), "assertion failed");
}

}  // namespace
