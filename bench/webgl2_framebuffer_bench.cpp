// Framebuffer calls of the WebGL 2 bindings from a script loop against the same GL calls made
// from C++ on the same context (the limit): blitFramebuffer between two complete 16x16 RGBA8
// framebuffers (its validator walks the 18 attachment slots of both for their completeness) and
// clearBufferfv of a colour buffer from a Float32Array. A third pair sets the blit validator's own
// cost per call beside the GL call it guards. GL is Mesa's llvmpipe on a headless pixel buffer,
// which queues the work: every iteration of every benchmark ends with glFinish. Each benchmark
// reports calls per second; the medians of the repetitions are compared in the ratios, run
// interleaved so that passing load falls on both sides alike.
#include <GLES3/gl3.h>
#include <v8.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_ratio.h"
#include "support/script_loop.h"
#include "support/webgl_script_rig.h"

namespace benchmark {
extern bool FLAGS_benchmark_enable_random_interleaving;
}  // namespace benchmark

namespace {

const bool kInterleaved = (benchmark::FLAGS_benchmark_enable_random_interleaving = true);

constexpr int kCallsPerIteration = 1000;
constexpr int kRepetitions = 9;
constexpr double kMinSecondsPerRepetition = 0.3;

// GL names as numbers: the bench reads no constant of the core script.
const char kScript[] =
    "function framebuffer() { var r = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, r);"
    "  gl.renderbufferStorage(0x8D41, 0x8058, 16, 16); var f = gl.createFramebuffer();"
    "  gl.bindFramebuffer(0x8D40, f); gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, r); return f; }"
    "var source = framebuffer(), target = framebuffer(), colour = new Float32Array([0.25, 0.5, 0.75, 1]);"
    "gl.bindFramebuffer(0x8CA8, source); gl.bindFramebuffer(0x8CA9, target);"
    "function blitLoop(n) { for (var i = 0; i < n; ++i)"
    "  gl.blitFramebuffer(0, 0, 16, 16, 0, 0, 16, 16, 0x4000, 0x2600); return n; }"
    "function clearLoop(n) { for (var i = 0; i < n; ++i) gl.clearBufferfv(0x1800, 0, colour); return n; }";

// The engine with both context classes, the GL context current on the benchmark thread, the
// WebGL 2 native context as `gl` and the loops.
struct Fixture : vantri_bench::WebGLScriptRig {
  se::Object* blitLoop = nullptr;
  se::Object* clearLoop = nullptr;
  const WebGLObjectRecord* source = nullptr;
  const WebGLObjectRecord* target = nullptr;

  Fixture() : WebGLScriptRig(16, 16, nullptr, true) {
    v8::HandleScope scope(engine->getIsolate());
    if (!engine->evalString(kScript)) abort();
    blitLoop = vantri_bench::keepFunction(engine.get(), "blitLoop");
    clearLoop = vantri_bench::keepFunction(engine.get(), "clearLoop");
    source = native->getBindingState().readFramebuffer;
    target = native->getBindingState().drawFramebuffer;
    if (source == nullptr || target == nullptr || source == target) abort();
  }
};

void countCalls(benchmark::State& state) {
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerIteration, benchmark::Counter::kIsRate);
}

void runScript(benchmark::State& state, se::Object* Fixture::*loop) {
  Fixture& f = vantri_bench::once<Fixture>();
  v8::HandleScope scope(f.engine->getIsolate());
  se::ValueArray args{se::ScriptValue(kCallsPerIteration)};
  se::ScriptValue result;
  for (int i = 0; i < 20; ++i) (f.*loop)->call(args, nullptr, &result);
  glFinish();
  for (auto _ : state) {
    (f.*loop)->call(args, nullptr, &result);
    glFinish();
  }
  countCalls(state);
}

void BM_WebGL2BlitFramebuffer(benchmark::State& state) {
  runScript(state, &Fixture::blitLoop);
}

void BM_DirectBlitFramebuffer(benchmark::State& state) {
  vantri_bench::once<Fixture>();
  for (auto _ : state) {
    for (int i = 0; i < kCallsPerIteration; ++i) {
      glBlitFramebuffer(0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glFinish();
  }
  countCalls(state);
}

void BM_WebGL2ClearBufferfv(benchmark::State& state) {
  runScript(state, &Fixture::clearLoop);
}

void BM_DirectClearBufferfv(benchmark::State& state) {
  vantri_bench::once<Fixture>();
  const GLfloat colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (auto _ : state) {
    for (int i = 0; i < kCallsPerIteration; ++i) glClearBufferfv(GL_COLOR, 0, colour);
    glFinish();
  }
  countCalls(state);
}

// The validator alone, over the two framebuffers the blits use (the same glFinish at the end).
void BM_BlitValidator(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  std::string message;
  for (auto _ : state) {
    int32_t refused = 0;
    for (int i = 0; i < kCallsPerIteration; ++i) {
      refused |= _jsb_webgl2_validate_blit_framebuffer(0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST,
                                                       f.source, f.target, message);
      benchmark::DoNotOptimize(refused);
    }
    if (refused != 0) state.SkipWithError("the blit was refused");
    glFinish();
  }
  countCalls(state);
}

}  // namespace

#define VANTRI_FRAMEBUFFER_BENCH(name) \
  BENCHMARK(name)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true)
VANTRI_FRAMEBUFFER_BENCH(BM_WebGL2BlitFramebuffer);
VANTRI_FRAMEBUFFER_BENCH(BM_DirectBlitFramebuffer);
VANTRI_FRAMEBUFFER_BENCH(BM_WebGL2ClearBufferfv);
VANTRI_FRAMEBUFFER_BENCH(BM_DirectClearBufferfv);
VANTRI_FRAMEBUFFER_BENCH(BM_BlitValidator);
VANTRI_BENCH_RATIO("BM_WebGL2BlitFramebuffer", "BM_DirectBlitFramebuffer");
VANTRI_BENCH_RATIO("BM_WebGL2ClearBufferfv", "BM_DirectClearBufferfv");
VANTRI_BENCH_RATIO("BM_BlitValidator", "BM_DirectBlitFramebuffer");
