// The WebGL command stream against the GL calls it stands for: a batch of 10,000 small commands
// (5,000 uniform4fv updates, each followed by a one-point drawArrays) decoded, checked and
// replayed on a native context, beside the same glUniform4fv and glDrawArrays calls issued
// directly from C++ (the limit). Both run on the system's WebGL context over a 16x16 pixel buffer
// (Mesa, surfaceless) and end each batch with glFinish, so GL's own work is in both. Commands per
// second are reported as a counter; the ratio to the direct calls is printed after the runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt.h"
#include "support/bench_ratio.h"
#include "support/webgl_point_program.h"

namespace {

constexpr int kPairs = 5000;  // uniform update + draw: 10,000 commands
constexpr int kCommands = 2 * kPairs;

// The context, a program drawing one point in `color`, and the batch.
struct Rig {
  WebGLContextEGLAndroid gl;
  std::unique_ptr<WebGLNativeContext> native;
  WebGLObjectRecord* color = nullptr;
  std::vector<float> batch;
  bool ok = false;

  Rig() {
    uint32_t attributes = kWebGLAttributeAlpha;
    if (!gl.init(&attributes) || !gl.createSurface(nullptr, 16, 16)) return;
    native.reset(new WebGLNativeContext("webgl"));
    native->setImpl(gl.getImpl());
    color = vantri_bench::usePointProgram(*native);
    if (color == nullptr) return;
    for (int i = 0; i < kPairs; ++i) {
      const float shade = static_cast<float>(i % 256) / 255.0f;
      for (float v : {65.0f, static_cast<float>(color->id), 4.0f, shade, 1.0f - shade, 0.5f, 1.0f}) batch.push_back(v);
      for (float v : {32.0f, static_cast<float>(GL_POINTS), 0.0f, 1.0f}) batch.push_back(v);
    }
    ok = native->getError() == GL_NO_ERROR;
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

void BM_CommandStreamReplay(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no WebGL context");
  WebGLCommandStreamEnv env;
  for (auto _ : state) {
    const uint64_t decoded = _jsb_webgl_replay_commands(r.native.get(), r.batch.data(), r.batch.size(), env);
    benchmark::DoNotOptimize(decoded);
    glFinish();
  }
  if (r.native->getError() != GL_NO_ERROR) state.SkipWithError("the replay recorded an error");
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCommands, benchmark::Counter::kIsRate);
}

void BM_DirectGLCalls(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no WebGL context");
  const GLint location = static_cast<GLint>(r.color->glName) - 1;
  for (auto _ : state) {
    for (size_t i = 0; i < r.batch.size(); i += 11) {
      glUniform4fv(location, 1, &r.batch[i + 3]);
      glDrawArrays(GL_POINTS, 0, 1);
    }
    glFinish();
  }
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCommands, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CommandStreamReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectGLCalls)->Unit(benchmark::kMillisecond);
VANTRI_BENCH_RATIO("BM_CommandStreamReplay", "BM_DirectGLCalls");
