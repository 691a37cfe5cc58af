// WebGL 2 array-texture uploads through the bindings against the same GL call made from C++ on
// the same context (the limit): texSubImage3D of a 256x256x16 RGBA8 TEXTURE_2D_ARRAY (4 MiB a
// call) from a Uint8Array, beside glTexSubImage3D of the same bytes into the same texture. GL
// is Mesa's llvmpipe on a headless pixel buffer. Each benchmark reports MB/s (the counter MB);
// the ratio of the median times is printed after the runs, which are interleaved, and then the
// cost of the pixel-range check that every texSubImage2D call makes (a 256x256 view, the unpack
// parameters as GL holds them), in nanoseconds a call.
#include <GLES3/gl3.h>
#include <v8.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"
#include "runtime/clock/rt_clock.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_ratio.h"
#include "support/script_loop.h"
#include "support/webgl_script_rig.h"

namespace benchmark {
extern bool FLAGS_benchmark_enable_random_interleaving;
}  // namespace benchmark

namespace {

const bool kInterleaved = (benchmark::FLAGS_benchmark_enable_random_interleaving = true);

constexpr int kSize = 256;
constexpr int kLayers = 16;
constexpr double kBytes = 4.0 * kSize * kSize * kLayers;
constexpr int kRepetitions = 7;
constexpr double kMinSecondsPerRepetition = 0.3;

// The engine, the GL context current on the benchmark thread, the native context as `gl` with
// one array texture of immutable storage bound, the script's pixels and its loop.
struct Fixture : vantri_bench::WebGLScriptRig {
  std::vector<uint8_t> pixels;  // the C++ side's layers, the same bytes as the script's
  se::Object* texSubImage3D = nullptr;

  Fixture() : WebGLScriptRig(16, 16, nullptr, true) {
    v8::HandleScope scope(engine->getIsolate());
    engine->evalString(
        "var N = 256, L = 16, layers = new Uint8Array(N * N * L * 4);"
        "for (var i = 0; i < layers.length; ++i) layers[i] = (i * 7) & 0xFF;"
        "var tex = gl.createTexture(); gl.bindTexture(0x8C1A, tex); gl.texStorage3D(0x8C1A, 1, 0x8058, N, N, L);"
        "function texSubImage3D(n) {"
        "  for (var i = 0; i < n; ++i) gl.texSubImage3D(0x8C1A, 0, 0, 0, 0, N, N, L, 0x1908, 0x1401, layers, 0);"
        "  return gl.getError(); }");
    pixels.resize(static_cast<size_t>(kBytes));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) & 0xFF);
    texSubImage3D = vantri_bench::keepFunction(engine.get(), "texSubImage3D");
  }
};

void rate(benchmark::State& state) {
  state.counters["MB"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBytes / 1e6, benchmark::Counter::kIsRate);
}

void BM_WebGL2TexSubImage3D(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.texSubImage3D, 1, 3);
  rate(state);
}

// The limit: the same call on the texture the script bound.
void BM_GLTexSubImage3D(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  for (auto _ : state) {
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, kSize, kSize, kLayers, GL_RGBA, GL_UNSIGNED_BYTE,
                    f.pixels.data());
  }
  rate(state);
}

#define VANTRI_TEXTURES_BENCH(fn) \
  BENCHMARK(fn)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true)

VANTRI_TEXTURES_BENCH(BM_WebGL2TexSubImage3D);
VANTRI_TEXTURES_BENCH(BM_GLTexSubImage3D);

// The check of one texSubImage2D call's pixels: a 256x256 RGBA view with a skip of 0.
const int kCheck = vantri_bench::registerEpilogue([] {
  Fixture& f = vantri_bench::once<Fixture>();
  const WebGLUnpackParams params = f.native->getUnpackParams();
  constexpr int kCalls = 1000000;
  std::string message;
  int32_t codes = 0;
  std::vector<uint64_t> samples;
  for (int round = 0; round < 5; ++round) {
    const uint64_t start = rt_clock_monotonic_ns();
    for (int i = 0; i < kCalls; ++i) {
      WebGL2PixelRange range;
      range.form = WebGL2PixelRange::Form::View;
      range.data = f.pixels.data();
      range.length = static_cast<uint64_t>(kSize) * kSize * 4;
      benchmark::DoNotOptimize(range);
      codes |= _jsb_webgl2_validate_tex_image_pixels(nullptr, params, kSize, kSize, 1, false, GL_RGBA,
                                                      GL_UNSIGNED_BYTE, &range, message);
      benchmark::DoNotOptimize(range.length);
    }
    samples.push_back(rt_clock_monotonic_ns() - start);
  }
  const double ns = static_cast<double>(vantri_bench::median(&samples)) / kCalls;
  std::printf("texSubImage2D pixel-range check: %.1f ns a call (%s)\n", ns, codes == 0 ? "all passed" : "REFUSED");
});

}  // namespace

VANTRI_BENCH_RATIO("BM_WebGL2TexSubImage3D", "BM_GLTexSubImage3D");
