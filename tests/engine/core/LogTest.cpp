/*
 * Checks that a LogCapture keeps messages from the sink set before it and gives that sink back
 * when its scope ends.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogTest, CaptureSeesLevelsAndRestoresPreviousSink) {
  std::vector<std::string> outer;
  auto previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view t) { outer.emplace_back(t); });
  {
    engine::LogCapture capture;
    engine::Log::Info("hello");
    engine::Log::Error("bad thing");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad"));
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Warning, "bad"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Info), 1u);
  }
  engine::Log::Info("after");
  // The sink holds outer by reference, so it is replaced before the vector goes away.
  engine::Log::SetSink(std::move(previous));
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0], "after");
}

}  // namespace
