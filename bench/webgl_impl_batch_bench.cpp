// The recording back-end against the calls it stands for: 100,000 small commands (50,000
// uniform4fv updates, each followed by a one-point drawArrays) recorded on this thread and
// replayed on a render thread that owns the WebGL context, beside the same back-end calls made
// directly on that one thread (the limit). Both end with glFinish and getError, so GL's own work
// and the wait for the last command are in both. Commands per second are reported as a counter;
// the ratio to the direct calls is printed after the runs.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "runtime/looper_thread.h"
#include "support/bench_ratio.h"
#include "support/webgl_point_program.h"

namespace {

constexpr int kPairs = 50000;  // uniform update + draw: 100,000 commands
constexpr int kCommands = 2 * kPairs;

// The render thread with the context, a program drawing one point in `color`, and the batch
// that records for it.
struct Rig {
  looper_test::LooperThread render;
  std::unique_ptr<WebGLContextEGLAndroid> gl;
  std::unique_ptr<WebGLNativeContext> native;
  WebGLObjectRecord* color = nullptr;
  std::unique_ptr<WebGLImplBatch> batch;
  bool ok = false;

  Rig() {
    render.runSync([this] {
      gl.reset(new WebGLContextEGLAndroid());
      uint32_t attributes = kWebGLAttributeAlpha;
      if (!gl->init(&attributes) || !gl->createSurface(nullptr, 16, 16)) return;
      native.reset(new WebGLNativeContext("webgl"));
      native->setImpl(gl->getImpl());
      color = vantri_bench::usePointProgram(*native);
      ok = color != nullptr && native->getError() == GL_NO_ERROR;
    });
    if (ok) batch.reset(new WebGLImplBatch(gl->getImpl(), render.looper()));
  }
  ~Rig() {
    batch.reset();
    render.runSync([this] {
      native.reset();
      gl.reset();
    });
  }

  // The commands, on `target`; true when GL reported no error.
  bool run(WebGL_Impl& target) {
    float rgba[4] = {0, 0, 0.5f, 1};
    for (int i = 0; i < kPairs; ++i) {
      rgba[0] = static_cast<float>(i % 256) / 255.0f;
      target.uniform4fv(color, 0, 4, rgba);
      target.drawArrays(GL_POINTS, 0, 1);
    }
    target.finish();
    return target.getError() == GL_NO_ERROR;
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

void BM_RecordedAndReplayed(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no WebGL context");
  bool clean = true;
  for (auto _ : state) clean = r.run(*r.batch) && clean;
  if (!clean) state.SkipWithError("the replay recorded an error");
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCommands, benchmark::Counter::kIsRate);
}

void BM_DirectCalls(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no WebGL context");
  bool clean = true;
  for (auto _ : state) r.render.runSync([&] { clean = r.run(*r.gl->getImpl()) && clean; });
  if (!clean) state.SkipWithError("the direct calls recorded an error");
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCommands, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RecordedAndReplayed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
VANTRI_BENCH_RATIO("BM_RecordedAndReplayed/real_time", "BM_DirectCalls/real_time");
