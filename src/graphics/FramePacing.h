// Where the next frame tick falls on the display-refresh grid, decided apart from the clock and
// the messages so that every case can be checked with chosen times.
//   vantri::graphics::FrameTick t = nextFrameTick(now, lastFrameBegin, interval, lastPostedTick);
//   if (t.post) post(frameTick(t.time), t.delayMs);   // 0: at once
// The grid is lastFrameBegin + k * interval: one interval after the last frame began, the tick
// is delayed while that moment is ahead, and at once on the latest grid point when it has
// passed; a tick not later than the last posted one is not posted again. Pure functions.
#ifndef VANTRI_GRAPHICS_FRAMEPACING_H
#define VANTRI_GRAPHICS_FRAMEPACING_H

#include <cstdint>

namespace vantri {
namespace graphics {

constexpr uint64_t kNanosPerSecond = 1000000000ull;

struct FrameTick {
  bool post = false;     // false: the tick is already posted (or due earlier)
  uint64_t time = 0;     // ns of the monotonic clock, the frame's timestamp
  uint32_t delayMs = 0;  // from now, truncated; 0 at once
  bool delayed = false;  // true: through the loop model's delayed post
};

// `lastFrameBegin` is not 0 (the caller stamps it with now first); interval 0 means no pacing.
FrameTick nextFrameTick(uint64_t now, uint64_t lastFrameBegin, uint64_t interval, uint64_t lastPostedTick);

// 1,000,000,000 / rate, 0 for a rate of 0 or less.
uint64_t frameIntervalForRate(int32_t rate);

}  // namespace graphics
}  // namespace vantri

#endif  // VANTRI_GRAPHICS_FRAMEPACING_H
