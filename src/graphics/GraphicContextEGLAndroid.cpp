/*
 * Turns a frame request into at most one kFrameTick message on the game handler. The request must
 * first pass the window and backlog check, then the grid calculation, and a delayed tick also
 * needs a loop model. The pacing counters live in the base class, while _lastPostedTick feeds each
 * calculation with the point posted before.
 */
#include "graphics/GraphicContextEGLAndroid.h"

#include "graphics/FramePacing.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"

GraphicContextEGLAndroid::GraphicContextEGLAndroid(GameSystem* gameSystem, MessageHandler* gameHandler)
    : GraphicContext(gameSystem, gameHandler) {}

GraphicContextEGLAndroid::~GraphicContextEGLAndroid() = default;

void GraphicContextEGLAndroid::scheduleFrame() {
  const uint64_t begun = _framesBegun.load(std::memory_order_relaxed);
  const uint64_t ended = _framesEnded.load(std::memory_order_relaxed);
  // With 5 frames begun and 3 ended the difference is 2, so the request is only counted;
  // resumeCheck later compares that count.
  if (!hasWindow() || begun - ended >= 2) {
    _framesSkipped.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  MessageHandler* handler = gameHandler();
  if (handler == nullptr) return;
  const uint64_t now = rt_clock_monotonic_ns();
  uint64_t begin = _lastFrameBegin.load(std::memory_order_relaxed);
  if (begin == 0) {
    begin = now;
    _lastFrameBegin.store(begin, std::memory_order_relaxed);
  }
  uint64_t origin = _frameGridOrigin.load(std::memory_order_relaxed);
  if (origin == 0) {
    origin = begin;
    _frameGridOrigin.store(origin, std::memory_order_relaxed);
  }
  const uint64_t ran = _lastFrameTick.load(std::memory_order_relaxed);
  const uint64_t since = ran > begin ? ran : begin;
  const vantri::graphics::FrameTick t =
      vantri::graphics::nextFrameTick(now, origin, since, frameInterval(), _lastPostedTick);
  if (!t.post) return;
  MessageLooper::LoopModel* model = t.delayed ? handler->looper()->loopModel() : nullptr;
  if (t.delayed && model == nullptr) return;  // nothing can time it
  // Recorded only once the loop-model check has passed, so a request dropped there does not use up
  // its grid point.
  _lastPostedTick = t.time;
  Message tick(message_id::kFrameTick, 1, static_cast<uint32_t>(t.time), t.time >> 32);
  if (t.delayed) {
    handler->postDelayed(std::move(tick), t.delayMs);
  } else {
    handler->post(std::move(tick));
  }
}
