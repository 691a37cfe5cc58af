// A WebGL 2 game drawing 10,000 drawElementsInstanced calls (three indices, two instances, from
// a vertex array with a per-instance attribute) in every animation frame through the bindings,
// beside the same GL calls made from C++ on the same context (the limit). The game runs in the
// real game system (script thread, frame cycle, EGL on Mesa over a 256x256 surface) with a
// 1,000 Hz display, so its frames follow each other as fast as their work allows:
// - BM_GameFrames: the time of one presented frame (clear, useProgram, bindVertexArray, 10,000
//   drawElementsInstanced, the end of the frame and its present), from the end-frame reports;
// - BM_DirectGLFrames: the same glClear, glUseProgram, glBindVertexArray and 10,000
//   glDrawElementsInstanced and the same present, from C++ on the game thread once the game has
//   stopped drawing.
// The draw validator's own cost per call is printed after the runs: with the index range's answer
// kept (warm), and right after an upload into the element buffer dropped it.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "runtime/clock/rt_clock.h"
#include "support/bench_ratio.h"
#include "support/webgl_game_rig.h"

namespace {

constexpr int kDraws = 10000;
constexpr int kFrames = 20;  // per direct measurement

// GL names as numbers: the game reads no constant of the core script.
const char kGame[] =
    "var gl = loadRuntime().createCanvas().getContext('webgl2');"
    "function stage(type, text) {"
    "  var s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s;"
    "}"
    "var p = gl.createProgram();"
    "gl.attachShader(p, stage(0x8B31, '#version 300 es\\n'"
    "    + 'layout(location = 0) in vec2 a; layout(location = 1) in vec2 o;'"
    "    + 'void main() { gl_Position = vec4(a + o, 0.0, 1.0); }'));"
    "gl.attachShader(p, stage(0x8B30, '#version 300 es\\nprecision mediump float; out vec4 c;'"
    "    + 'void main() { c = vec4(1.0, 0.5, 0.0, 1.0); }'));"
    "gl.linkProgram(p);"
    "var vao = gl.createVertexArray(); gl.bindVertexArray(vao);"
    "gl.bindBuffer(0x8892, gl.createBuffer());"
    "gl.bufferData(0x8892, new Float32Array([0, 0, 0.02, 0, 0, 0.02]), 0x88E4);"
    "gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
    "gl.bindBuffer(0x8892, gl.createBuffer());"
    "gl.bufferData(0x8892, new Float32Array([0, 0, 0.5, 0.5]), 0x88E4);"
    "gl.vertexAttribPointer(1, 2, 0x1406, false, 0, 0); gl.vertexAttribDivisor(1, 1);"
    "gl.enableVertexAttribArray(1);"
    "gl.bindBuffer(0x8893, gl.createBuffer());"
    "gl.bufferData(0x8893, new Uint16Array([0, 1, 2]), 0x88E4);"
    "var stop = false;"
    "function frame() {"
    "  if (stop) return;"
    "  gl.clear(0x4000); gl.useProgram(p); gl.bindVertexArray(vao);"
    "  for (var i = 0; i < 10000; ++i) gl.drawElementsInstanced(4, 3, 0x1403, 0, 2);"
    "  requestAnimationFrame(frame);"
    "}"
    "requestAnimationFrame(frame);";

std::unique_ptr<vantri_bench::WebGLGameRig> g_rig;

vantri_bench::WebGLGameRig& rig() {
  if (!g_rig) {
    g_rig = std::make_unique<vantri_bench::WebGLGameRig>("webgl2-draw-bench", kGame, "typeof gl.drawElementsInstanced");
  }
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
    WebGLNativeContext* native = gc->getWebGLNativeContext();
    const WebGLObjectRecord* program = native->getBindingState().currentProgram;
    const WebGLObjectRecord* array = native->getObject(native->getBindingState().boundVertexArray);
    if (program == nullptr || array == nullptr) return false;
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program->glName);
    glBindVertexArray(array->glName);
    for (int i = 0; i < kDraws; ++i) glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr, 2);
    return true;
  });
}
BENCHMARK(BM_DirectGLFrames)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Nanoseconds per call of the instanced element draw's validator on the game's context: `calls`
// calls on the kept answer, or each right after an upload of the same index (which drops it).
double validatorNs(vantri_bench::WebGLGameRig& r, bool afterUpload, int calls) {
  double ns = -1;
  vantri::game_probe::run(
      r.gs.get(),
      [&] {
        WebGLNativeContext* native = r.gs->graphicContext()->getWebGLNativeContext();
        std::string message;
        const uint16_t first = 0;
        uint64_t spent = 0;
        for (int i = 0; i < calls; ++i) {
          if (afterUpload) native->bufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(first), &first);
          const uint64_t start = rt_clock_monotonic_ns();
          const int32_t code = _jsb_webgl2_validate_draw_elements_instanced(native, 3, GL_UNSIGNED_SHORT, 0, 2, message);
          spent += rt_clock_monotonic_ns() - start;
          if (code != 0) return;
        }
        ns = static_cast<double>(spent) / calls;
      },
      60000);
  return ns;
}

// The validator's figures and then the end of the game (its folder goes with it).
const int kEnd = vantri_bench::registerEpilogue([] {
  if (g_rig && g_rig->ok) {
    std::printf("drawElementsInstanced validator: %.1f ns a call with the index range kept, %.1f ns after an upload\n",
                validatorNs(*g_rig, false, 100000), validatorNs(*g_rig, true, 10000));
  }
  g_rig.reset();
});

}  // namespace

VANTRI_BENCH_RATIO("BM_GameFrames", "BM_DirectGLFrames");
