// A game drawing 10,000 one-triangle draw calls in every animation frame through the WebGL
// bindings, beside the same GL calls made from C++ on the same context (the limit). The game runs
// in the real game system (script thread, frame cycle, EGL on Mesa over a 256x256 surface) with a
// 1,000 Hz display, so its frames follow each other as fast as their work allows:
// - BM_GameFrames: the time of one presented frame (clear, useProgram, 10,000 drawArrays, the
//   end of the frame and its present), from the end-frame reports the main thread hears;
// - BM_DirectGLFrames: the same glClear, glUseProgram and 10,000 glDrawArrays and the same
//   present, issued from C++ on the game thread once the game has stopped drawing.
// Frames per second are reported as a counter; the ratio of the two median frame times is printed
// after the runs.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "graphics/WebGLContext.h"
#include "support/bench_ratio.h"
#include "support/frame_rig.h"

namespace {

constexpr int kDraws = 10000;
constexpr int kFrames = 20;  // per direct measurement
constexpr int kSize = 256;

// GL names as numbers: the game reads no constant of the core script (the draw probe hands out the
// bindings' context object once that script has run).
const char kGame[] =
    "var gl = loadRuntime().createCanvas().getContext('webgl');"
    "function stage(type, text) {"
    "  var s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s;"
    "}"
    "var p = gl.createProgram();"
    "gl.attachShader(p, stage(0x8B31,"
    "    'attribute vec2 a; void main() { gl_Position = vec4(a, 0.0, 1.0); }'));"
    "gl.attachShader(p, stage(0x8B30,"
    "    'precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0); }'));"
    "gl.bindAttribLocation(p, 0, 'a'); gl.linkProgram(p);"
    "gl.bindBuffer(0x8892, gl.createBuffer());"
    "gl.bufferData(0x8892, new Float32Array([0, 0, 0.02, 0, 0, 0.02]), 0x88E4);"
    "gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
    "var stop = false;"
    "function frame() {"
    "  if (stop) return;"
    "  gl.clear(0x4000); gl.useProgram(p);"
    "  for (var i = 0; i < 10000; ++i) gl.drawArrays(4, 0, 3);"
    "  requestAnimationFrame(frame);"
    "}"
    "requestAnimationFrame(frame);";

// The package, the main looper and the game, made once.
struct Rig {
  vantri_bench::FrameRig frames{"webgl-draw-bench"};
  std::unique_ptr<GameSystemAndroidImpl> gs;
  std::vector<uint64_t> reports;  // main thread: the end-frame reports' times
  bool ok = false;

  Rig() {
    frames.dir.write("pkg/game.js", kGame);
    reports.reserve(1024);
    gs = frames.construct(&reports, kSize, kSize, 1000);
    ok = gs->changeState(GameSystem::PLAYING) && pumpUntil(2) &&
         vantri::game_probe::ask(gs.get(), 0x7E00, "typeof gl.drawArrays") == "function";
  }
  ~Rig() {
    if (gs) frames.end(std::move(gs));
  }
  // Delivers the main thread's messages until `n` reports have come (false after 60 s).
  bool pumpUntil(size_t n) {
    return frames.pumpUntil(reports, n, std::chrono::seconds(60), std::chrono::microseconds(100));
  }
};

std::unique_ptr<Rig> g_rig;

Rig& rig() {
  if (!g_rig) g_rig = std::make_unique<Rig>();
  return *g_rig;
}

void BM_GameFrames(benchmark::State& state) {
  Rig& r = rig();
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
BENCHMARK(BM_GameFrames)
    ->UseManualTime()
    ->Iterations(60)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_DirectGLFrames(benchmark::State& state) {
  Rig& r = rig();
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
          const WebGLObjectRecord* program = gc->getWebGLNativeContext()->getBindingState().currentProgram;
          if (webgl == nullptr || program == nullptr || !webgl->makeCurrent()) return;
          const uint64_t start = rt_clock_monotonic_ns();
          for (int f = 0; f < kFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(program->glName);
            for (int i = 0; i < kDraws; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
            webgl->present();
          }
          seconds = static_cast<double>(rt_clock_monotonic_ns() - start) / 1e9;
        },
        60000);
    if (!drew || seconds == 0) return state.SkipWithError("no direct frame was drawn");
    state.SetIterationTime(seconds / kFrames);
    total += seconds;
  }
  state.counters["frames/s"] = static_cast<double>(state.iterations()) * kFrames / total;
}
BENCHMARK(BM_DirectGLFrames)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The game ends (and its folder goes) after the measurements.
const int kEnd = vantri_bench::registerEpilogue([] { g_rig.reset(); });

}  // namespace

VANTRI_BENCH_RATIO("BM_GameFrames", "BM_DirectGLFrames");
