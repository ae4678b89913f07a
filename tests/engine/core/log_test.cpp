/*
 * Checks that a live capture records a logged warning's level and text.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureCollectsLinesAtTheirLevel) {
  engine::LogCapture capture;
  engine::Log::Warning("a warning");
  // Fatal on mismatch, because lines()[0] below needs an entry.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_TRUE(capture.Contains("warning"));
}
