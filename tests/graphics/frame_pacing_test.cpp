// Where frame ticks fall on the display-refresh grid, with chosen times.
#include <gtest/gtest.h>

#include "graphics/FramePacing.h"

namespace {

using vantri::graphics::frameIntervalForRate;
using vantri::graphics::FrameTick;
using vantri::graphics::nextFrameTick;

constexpr uint64_t kMs = 1000000;
constexpr uint64_t kBegin = 1000 * kMs;
constexpr uint64_t k60Hz = 16666666;

TEST(FramePacingTest, TicksFallOneIntervalAfterTheLastBeginOrOnTheLatestGridPoint) {
  struct Case {
    const char* name;
    uint64_t now, interval, lastPosted;
    bool post, delayed;
    uint64_t time;
    uint32_t delayMs;
  } cases[] = {
      {"ahead: delayed by the rest, truncated", kBegin + 5 * kMs, k60Hz, 0, true, true, kBegin + k60Hz, 11},
      {"ahead and already posted", kBegin + 5 * kMs, k60Hz, kBegin + k60Hz, false, false, 0, 0},
      {"exactly due: at once", kBegin + k60Hz, k60Hz, 0, true, false, kBegin + k60Hz, 0},
      {"late: the latest grid point", kBegin + 40 * kMs, k60Hz, 0, true, false, kBegin + 33333332, 0},
      {"late and that point posted", kBegin + 40 * kMs, k60Hz, kBegin + 33333332, false, false, 0, 0},
      {"late past a posted earlier point", kBegin + 40 * kMs, k60Hz, kBegin + k60Hz, true, false, kBegin + 33333332, 0},
      {"no pacing: the frame's begin", kBegin + 3 * kMs, 0, kBegin - 1, true, false, kBegin, 0},
      {"no pacing, no new begin", kBegin + 3 * kMs, 0, kBegin, false, false, 0, 0},
      {"30 Hz ahead", kBegin + 1 * kMs, 33333333, 0, true, true, kBegin + 33333333, 32},
      {"less than a millisecond ahead", kBegin + k60Hz - 1, k60Hz, 0, true, true, kBegin + k60Hz, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameTick t = nextFrameTick(c.now, kBegin, c.interval, c.lastPosted);
    EXPECT_EQ(t.post, c.post);
    if (!c.post) continue;
    EXPECT_EQ(t.delayed, c.delayed);
    EXPECT_EQ(t.time, c.time);
    EXPECT_EQ(t.delayMs, c.delayMs);
  }
}

TEST(FramePacingTest, TheIntervalOfARate) {
  EXPECT_EQ(frameIntervalForRate(60), k60Hz);
  EXPECT_EQ(frameIntervalForRate(30), 33333333u);
  EXPECT_EQ(frameIntervalForRate(1), 1000000000u);
  EXPECT_EQ(frameIntervalForRate(0), 0u);
  EXPECT_EQ(frameIntervalForRate(-5), 0u);
}

}  // namespace
