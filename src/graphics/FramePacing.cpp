/*
 * Computes the timestamp and delay of the next frame tick from nanosecond values the caller passes
 * in, using integer arithmetic only. Two rounding helpers place a time on the grid, and nothing is
 * remembered between calls.
 */
#include "graphics/FramePacing.h"

namespace vantri {
namespace graphics {

namespace {

constexpr uint64_t kNanosPerMilli = 1000000u;

// The first grid point after t.
uint64_t gridPointAfter(uint64_t t, uint64_t origin, uint64_t interval) {
  if (t < origin) return origin;
  // A time already on the grid moves on: origin 100, interval 16 and t 116 give 132.
  return origin + ((t - origin) / interval + 1) * interval;
}

// The latest grid point not after t.
uint64_t gridPointAtOrBefore(uint64_t t, uint64_t origin, uint64_t interval) {
  if (t < origin) return origin;
  return origin + (t - origin) / interval * interval;
}

}  // namespace

FrameTick nextFrameTick(uint64_t now, uint64_t origin, uint64_t since, uint64_t interval, uint64_t lastPostedTick) {
  FrameTick t;
  if (interval == 0) {
    if (since <= lastPostedTick) return t;
    t.post = true;
    t.time = since;
    return t;
  }
  const uint64_t due = gridPointAfter(since, origin, interval);
  if (now < due) {
    if (due <= lastPostedTick) return t;
    t.post = true;
    t.time = due;
    t.delayed = true;
    // With 1,500,001 ns left the sum is 2,500,000, which divides down to 2 ms.
    t.delayMs = static_cast<uint32_t>((due - now + kNanosPerMilli - 1) / kNanosPerMilli);
    return t;
  }
  const uint64_t tick = gridPointAtOrBefore(now, origin, interval);
  if (tick <= lastPostedTick) return t;
  t.post = true;
  t.time = tick;
  return t;
}

uint64_t frameIntervalForRate(int32_t rate) {
  return rate > 0 ? kNanosPerSecond / static_cast<uint64_t>(rate) : 0;
}

}  // namespace graphics
}  // namespace vantri
