// The FPS overlay's statistics: one record per debuggable module object, fed after every
// presented frame, giving the overlay's text every ten frames.
//   _FpsStats stats;
//   fps_stats_start(&stats, drawCalls, rt_clock_monotonic_ns());      // the callback registers
//   std::string text;
//   if (fps_stats_frame(&stats, nativeCalls, drawCalls, rt_clock_monotonic_ns(), &text)) show(text);
// FPS is the mean of the ten per-frame rates; draw calls come from the back-end's running
// counter (per-frame differences in unsigned 32-bit arithmetic); native calls are the mean per
// frame. A window is measured from the registration (or the last window's end), never from the
// clock's origin. Plain data; the caller keeps each record on one thread (the main thread).
#ifndef VANTRI_ANDROID_MODULE_DEBUGGABLE_FPS_H
#define VANTRI_ANDROID_MODULE_DEBUGGABLE_FPS_H

#include <cstdint>
#include <string>

struct _FpsStats {
  bool registered = false;
  float fpsSum = 0;
  uint32_t nativeCallSum = 0;
  uint32_t drawCallBase = 0;
  uint32_t lastDrawCalls = 0;
  uint32_t maxDrawCalls = 0;
  uint32_t minDrawCalls = 0;
  uint64_t lastTime = 0;
  uint64_t frames = 0;
};

constexpr int kFpsWindowFrames = 10;

// Starts a new window at `now` with the counter as it is.
void fps_stats_start(_FpsStats* stats, uint32_t drawCalls, uint64_t now);
// Counts one presented frame; true (and the text) when it closes a window.
bool fps_stats_frame(_FpsStats* stats, uint32_t nativeCalls, uint32_t drawCalls, uint64_t now, std::string* text);

#endif  // VANTRI_ANDROID_MODULE_DEBUGGABLE_FPS_H
