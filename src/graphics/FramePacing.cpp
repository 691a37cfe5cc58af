#include "graphics/FramePacing.h"

namespace vantri {
namespace graphics {

FrameTick nextFrameTick(uint64_t now, uint64_t lastFrameBegin, uint64_t interval, uint64_t lastPostedTick) {
  FrameTick t;
  const uint64_t due = lastFrameBegin + interval;
  if (now < due) {
    if (due <= lastPostedTick) return t;
    t.post = true;
    t.time = due;
    t.delayed = true;
    t.delayMs = static_cast<uint32_t>((due - now) / 1000000u);
    return t;
  }
  const uint64_t tick = interval == 0 ? lastFrameBegin : now - (now - due) % interval;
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
