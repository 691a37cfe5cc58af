// Where the next frame tick falls on the display-refresh grid, decided apart from the clock and
// the messages so that every case can be checked with chosen times.
//   vantri::graphics::FrameTick t = nextFrameTick(now, origin, since, interval, lastPostedTick);
//   if (t.post) post(frameTick(t.time), t.delayMs);   // 0: at once
// The grid is origin + k * interval, the display's refresh, which keeps its own pace whenever
// frames begin: the next tick is the first grid point after `since` (the later of the last
// frame's begin and the tick of the last frame that ran), delayed while it is ahead and at once
// on the latest grid point when it has passed; a tick not later than the last posted one is not
// posted again. So no grid point gets two frames, over any length of run. A delay is rounded up
// to whole milliseconds: a tick never arrives before the moment it stands for. Pure functions.
#ifndef VANTRI_GRAPHICS_FRAMEPACING_H
#define VANTRI_GRAPHICS_FRAMEPACING_H

#include <cstdint>

namespace vantri {
namespace graphics {

constexpr uint64_t kNanosPerSecond = 1000000000ull;

struct FrameTick {
  bool post = false;     // false: the tick is already posted (or due earlier)
  uint64_t time = 0;     // ns of the monotonic clock, the frame's timestamp
  uint32_t delayMs = 0;  // from now, rounded up; 0 at once
  bool delayed = false;  // true: through the loop model's delayed post
};

// `origin` is not 0 and not after `since` or `now` (the caller stamps it with the first frame's
// begin, or now); interval 0 means no pacing: the tick is `since` itself, at once.
FrameTick nextFrameTick(uint64_t now, uint64_t origin, uint64_t since, uint64_t interval, uint64_t lastPostedTick);

// 1,000,000,000 / rate, 0 for a rate of 0 or less.
uint64_t frameIntervalForRate(int32_t rate);

}  // namespace graphics
}  // namespace vantri

#endif  // VANTRI_GRAPHICS_FRAMEPACING_H
