/*
 * Sums per-frame figures over a window and turns them into one text block when the window is full.
 * fps_stats_start must come first: each frame is measured against the counter and time that it, or
 * the frame before, stored.
 */
#include "android/ModuleDebuggableFps.h"

#include <algorithm>
#include <cstdio>

void fps_stats_start(_FpsStats* stats, uint32_t drawCalls, uint64_t now) {
  const bool registered = stats->registered;
  *stats = _FpsStats();
  stats->registered = registered;
  stats->drawCallBase = drawCalls;
  stats->lastDrawCalls = drawCalls;
  stats->lastTime = now;
}

bool fps_stats_frame(_FpsStats* stats, uint32_t nativeCalls, uint32_t drawCalls, uint64_t now, std::string* text) {
  _FpsStats& s = *stats;
  s.nativeCallSum += nativeCalls;
  s.frames += 1;
  // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 is 16.
  const uint32_t delta = drawCalls - s.lastDrawCalls;
  s.maxDrawCalls = std::max(s.maxDrawCalls, delta);
  // The first frame sets the minimum, as the 0 left by the reset would win every comparison.
  s.minDrawCalls = s.frames == 1 ? delta : std::min(s.minDrawCalls, delta);
  s.lastDrawCalls = drawCalls;
  // A frame with no time passed adds no rate, which avoids dividing by zero, but still counts
  // towards the ten.
  if (now > s.lastTime) s.fpsSum += 1.0f / (static_cast<float>(now - s.lastTime) / 1e9f);
  bool closed = false;
  if (s.frames >= kFpsWindowFrames) {
    const float fps = s.fpsSum / kFpsWindowFrames;
    const uint32_t average = std::min<uint32_t>((drawCalls - s.drawCallBase) / kFpsWindowFrames, 99999);
    const uint32_t most = std::min<uint32_t>(s.maxDrawCalls, 99999);
    const uint32_t least = std::min<uint32_t>(s.minDrawCalls, 99999);
    const uint32_t native = std::min<uint32_t>(s.nativeCallSum / kFpsWindowFrames, 999);
    char buffer[128];
    snprintf(buffer, sizeof(buffer),
             "[FPS]%19.1f\n[Average Draw Call]%5d\n[Max Draw Call]%9d\n[Min Draw Call]%9d\n[JSB Call]%14d",
             static_cast<double>(fps), static_cast<int>(average), static_cast<int>(most), static_cast<int>(least),
             static_cast<int>(native));
    if (text != nullptr) *text = buffer;
    s.drawCallBase = drawCalls;
    s.maxDrawCalls = 0;
    s.minDrawCalls = 0;
    s.frames = 0;
    s.fpsSum = 0;
    s.nativeCallSum = 0;
    closed = true;
  }
  s.lastTime = now;
  return closed;
}
