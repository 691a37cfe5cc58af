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

#include <memory>
#include <string>

#include "runtime/clock/rt_clock.h"
#include "support/bench_ratio.h"
#include "support/webgl_game_rig.h"

namespace {

constexpr int kDraws = 10000;
constexpr int kFrames = 20;  // per direct measurement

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

std::unique_ptr<vantri_bench::WebGLGameRig> g_rig;

vantri_bench::WebGLGameRig& rig() {
  if (!g_rig) g_rig = std::make_unique<vantri_bench::WebGLGameRig>("webgl-draw-bench", kGame, "typeof gl.drawArrays");
  return *g_rig;
}

void BM_GameFrames(benchmark::State& state) {
  vantri_bench::measureGameFrames(state, rig());
}
BENCHMARK(BM_GameFrames)
    ->UseManualTime()
    ->Iterations(60)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_DirectGLFrames(benchmark::State& state) {
  vantri_bench::measureDirectFrames(state, rig(), kFrames, [](GraphicContext* gc) {
    const WebGLObjectRecord* program = gc->getWebGLNativeContext()->getBindingState().currentProgram;
    if (program == nullptr) return false;
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program->glName);
    for (int i = 0; i < kDraws; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
  });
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
