// A game that draws through the WebGL bindings in every animation frame, run in the real game
// system (script thread, frame cycle, EGL on Mesa over a 256x256 surface) with a 1,000 Hz display
// so that its frames follow each other as fast as their work allows, and the two measurements
// the WebGL draw benchmarks share:
//   vantri_bench::WebGLGameRig rig("my-bench", kGame, "typeof gl.drawArrays");  // "function" when ready
//   vantri_bench::measureGameFrames(state, rig);    // one presented frame per iteration
//   vantri_bench::measureDirectFrames(state, rig, 20, [&](GraphicContext* gc) {
//     ... one frame's GL calls from C++, on the game thread, with the context current ...
//     return true;                                  // false: nothing could be drawn
//   });
// The game's script must stop drawing when its global `stop` is set (measureDirectFrames sets
// it). The rig owns the game, its folder and the main looper's messages; header-only.
#ifndef VANTRI_BENCH_SUPPORT_WEBGL_GAME_RIG_H
#define VANTRI_BENCH_SUPPORT_WEBGL_GAME_RIG_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "support/frame_rig.h"
#include "graphics/GraphicContext.h"
#include "graphics/WebGLContext.h"
#include "graphics/draw_probe.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageLooper.h"
#include "support/common/temp_dir.h"
#include "vantri/platform/native_window.h"

namespace vantri_bench {

struct WebGLGameRig {
  static constexpr int kSize = 256;

  FrameRig frames;
  std::unique_ptr<GameSystemAndroidImpl> gs;
  std::vector<uint64_t> reports;  // main thread: the end-frame reports' times
  bool ok = false;

  // `ready` is asked of the game once it has presented two frames and must answer "function".
  WebGLGameRig(const char* name, const char* game, const char* ready) : frames(name) {
    frames.dir.write("pkg/game.js", game);
    reports.reserve(1024);
    gs = frames.construct(&reports, kSize, kSize, 1000);
    ok = gs->changeState(GameSystem::PLAYING) && pumpUntil(2) &&
         vantri::game_probe::ask(gs.get(), 0x7E00, ready) == "function";
  }
  ~WebGLGameRig() {
    if (gs) frames.end(std::move(gs));
  }
  WebGLGameRig(const WebGLGameRig&) = delete;
  WebGLGameRig& operator=(const WebGLGameRig&) = delete;

  // Delivers the main thread's messages until `n` reports have come (false after 60 s).
  bool pumpUntil(size_t n) {
    return frames.pumpUntil(reports, n, std::chrono::seconds(60), std::chrono::microseconds(100));
  }
};

// The time between two end-frame reports per iteration; the game's GL error must stay 0.
inline void measureGameFrames(benchmark::State& state, WebGLGameRig& r) {
  if (!r.ok) return state.SkipWithError("the game drew no frame through the WebGL bindings");
  double total = 0;
  for (auto _ : state) {
    const size_t from = r.reports.size();
    if (!r.pumpUntil(from + 2)) return state.SkipWithError("the game stopped presenting");
    const double seconds = static_cast<double>(r.reports[from + 1] - r.reports[from]) / 1e9;
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["frames/s"] = static_cast<double>(state.iterations()) / total;
  const std::string error = vantri::game_probe::ask(r.gs.get(), 0x7E00, "gl.getError()");
  if (error != "0") state.SkipWithError(("the game's draws left GL error " + error).c_str());
}

// `frames` frames of `frame` (its GL calls) each followed by the same present, timed per frame,
// once the game has stopped drawing.
inline void measureDirectFrames(benchmark::State& state, WebGLGameRig& r, int frames,
                                const std::function<bool(GraphicContext*)>& frame) {
  if (!r.ok) return state.SkipWithError("the game drew no frame through the WebGL bindings");
  vantri::game_probe::ask(r.gs.get(), 0x7E00, "stop = true");
  GraphicContext* gc = r.gs->graphicContext();
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    bool drew = vantri::game_probe::run(
        r.gs.get(),
        [&] {
          WebGLContext* webgl = gc->getWebGLContext();
          if (webgl == nullptr || !webgl->makeCurrent()) return;
          const uint64_t start = rt_clock_monotonic_ns();
          for (int f = 0; f < frames; ++f) {
            if (!frame(gc)) return;
            webgl->present();
          }
          seconds = static_cast<double>(rt_clock_monotonic_ns() - start) / 1e9;
        },
        60000);
    if (!drew || seconds == 0) return state.SkipWithError("no direct frame was drawn");
    state.SetIterationTime(seconds / frames);
    total += seconds;
  }
  state.counters["frames/s"] = static_cast<double>(state.iterations()) * frames / total;
}

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_WEBGL_GAME_RIG_H
