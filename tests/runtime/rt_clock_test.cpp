// The runtime's two clocks against the C library's: the monotonic clock in nanoseconds and the
// wall clock in milliseconds (microseconds divided down, never rounded up).
#include "runtime/clock/rt_clock.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <time.h>

#include <cstdint>

namespace {

uint64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

int64_t wallUs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

TEST(RtClockTest, MonotonicNanosecondsLieBetweenTheSystemsReadingsAndNeverGoBack) {
  uint64_t last = 0;
  for (int i = 0; i < 1000; ++i) {
    uint64_t before = monotonicNs();
    uint64_t now = rt_clock_monotonic_ns();
    uint64_t after = monotonicNs();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_LE(last, now);
    last = now;
  }
}

TEST(RtClockTest, RealtimeMillisecondsAreTheWallClocksWholeMilliseconds) {
  for (int i = 0; i < 1000; ++i) {
    int64_t before = wallUs();
    int64_t now = rt_clock_realtime_ms();
    int64_t after = wallUs();
    EXPECT_LE(before / 1000, now);
    EXPECT_LE(now, after / 1000);
  }
  EXPECT_GT(rt_clock_realtime_ms(), int64_t{1600000000000}) << "milliseconds since 1970";
}

}  // namespace
