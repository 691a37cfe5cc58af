// Where frame ticks fall on the display-refresh grid, with chosen times.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/FramePacing.h"

namespace {

using vantri::graphics::frameIntervalForRate;
using vantri::graphics::FrameTick;
using vantri::graphics::nextFrameTick;

constexpr uint64_t kMs = 1000000;
constexpr uint64_t kOrigin = 1000 * kMs;
constexpr uint64_t k60Hz = 16666666;

TEST(FramePacingTest, TicksFallOnTheGridPointAfterTheLastFrameOrOnTheLatestOne) {
  struct Case {
    const char* name;
    uint64_t now, since, interval, lastPosted;
    bool post, delayed;
    uint64_t time;
    uint32_t delayMs;
  } cases[] = {
      {"ahead: delayed by the rest, rounded up", kOrigin + 5 * kMs, kOrigin, k60Hz, 0, true, true, kOrigin + k60Hz, 12},
      {"ahead and already posted", kOrigin + 5 * kMs, kOrigin, k60Hz, kOrigin + k60Hz, false, false, 0, 0},
      {"exactly due: at once", kOrigin + k60Hz, kOrigin, k60Hz, 0, true, false, kOrigin + k60Hz, 0},
      {"late: the latest grid point", kOrigin + 40 * kMs, kOrigin, k60Hz, 0, true, false, kOrigin + 33333332, 0},
      {"late and that point posted", kOrigin + 40 * kMs, kOrigin, k60Hz, kOrigin + 33333332, false, false, 0, 0},
      {"late past a posted earlier point", kOrigin + 40 * kMs, kOrigin, k60Hz, kOrigin + k60Hz, true, false,
       kOrigin + 33333332, 0},
      // The grid keeps its origin: a frame that began 3 ms after its grid point is followed on the
      // next point, not 3 ms after it.
      {"a frame that began late", kOrigin + k60Hz + 5 * kMs, kOrigin + k60Hz + 3 * kMs, k60Hz, kOrigin + k60Hz, true,
       true, kOrigin + 2 * k60Hz, 12},
      {"the tick that ran is passed", kOrigin + k60Hz + 2 * kMs, kOrigin + k60Hz, k60Hz, kOrigin + k60Hz, true, true,
       kOrigin + 2 * k60Hz, 15},
      {"several intervals late: one tick, the latest", kOrigin + 5 * k60Hz + kMs, kOrigin + k60Hz, k60Hz,
       kOrigin + k60Hz, true, false, kOrigin + 5 * k60Hz, 0},
      {"no pacing: the frame's begin", kOrigin + 3 * kMs, kOrigin, 0, kOrigin - 1, true, false, kOrigin, 0},
      {"no pacing, no new begin", kOrigin + 3 * kMs, kOrigin, 0, kOrigin, false, false, 0, 0},
      {"30 Hz ahead", kOrigin + 1 * kMs, kOrigin, 33333333, 0, true, true, kOrigin + 33333333, 33},
      {"less than a millisecond ahead: a whole one", kOrigin + k60Hz - 1, kOrigin, k60Hz, 0, true, true,
       kOrigin + k60Hz, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameTick t = nextFrameTick(c.now, kOrigin, c.since, c.interval, c.lastPosted);
    EXPECT_EQ(t.post, c.post);
    if (!c.post) continue;
    EXPECT_EQ(t.delayed, c.delayed);
    EXPECT_EQ(t.time, c.time);
    EXPECT_EQ(t.delayMs, c.delayMs);
  }
}

// A game of 100,000 frames whose ticks arrive up to 2 ms after their time (or whole intervals
// late, now and then) and whose frames run up to 20 ms: every tick is a grid point of its own,
// none arrives before its time, and the frames never outrun the display.
TEST(FramePacingTest, NoGridPointHasTwoFramesOverALongRun) {
  uint64_t seed = 12345;
  auto next = [&seed](uint64_t range) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return (seed >> 33) % range;
  };
  uint64_t now = kOrigin;
  uint64_t lastPosted = 0, lastRan = 0, begin = kOrigin;
  int frames = 0;
  for (int i = 0; i < 100000; ++i) {
    // The end of a frame asks for the next one.
    const FrameTick t = nextFrameTick(now, kOrigin, begin > lastRan ? begin : lastRan, k60Hz, lastPosted);
    ASSERT_TRUE(t.post) << "frame " << i;
    ASSERT_GT(t.time, lastPosted);
    ASSERT_EQ((t.time - kOrigin) % k60Hz, 0u);
    lastPosted = t.time;
    // Delivered when due (a delay of whole milliseconds is never short), a little late, and
    // sometimes much later.
    const uint64_t arrives = t.delayed ? now + t.delayMs * kMs : now;
    ASSERT_GE(arrives, t.time);
    now = arrives + next(2 * kMs) + (next(50) == 0 ? next(40 * kMs) : 0);
    begin = now;  // the frame begins
    now += next(20 * kMs);
    lastRan = t.time;  // and ends
    ++frames;
  }
  EXPECT_LE(static_cast<uint64_t>(frames), (now - kOrigin) / k60Hz + 1);
}

TEST(FramePacingTest, TheIntervalOfARate) {
  EXPECT_EQ(frameIntervalForRate(60), k60Hz);
  EXPECT_EQ(frameIntervalForRate(30), 33333333u);
  EXPECT_EQ(frameIntervalForRate(1), 1000000000u);
  EXPECT_EQ(frameIntervalForRate(0), 0u);
  EXPECT_EQ(frameIntervalForRate(-5), 0u);
}

}  // namespace
