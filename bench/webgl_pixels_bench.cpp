// Pixel transfer of 1024x1024 RGBA images through the WebGL bindings against the same GL calls
// made from C++ on the same context (the limit): texImage2D and texSubImage2D of a Uint8Array
// (as it is, and with UNPACK_FLIP_Y_WEBGL and UNPACK_PREMULTIPLY_ALPHA_WEBGL, which the native
// context converts for) and readPixels into a Uint8Array, beside glTexImage2D, glTexSubImage2D
// and glReadPixels of the same bytes into the same texture and surface. GL is Mesa's llvmpipe on
// a headless 1024x1024 pixel buffer. Each benchmark reports MB/s (the counter MB, 4,194,304 bytes a call); the
// ratios of the median times are printed after the runs, which are interleaved.
#include <GLES3/gl3.h>
#include <v8.h>

#include <vector>

#include "support/bench_ratio.h"
#include "support/script_loop.h"
#include "support/webgl_script_rig.h"

VANTRI_BENCH_INTERLEAVE();

namespace {

constexpr int kSize = 1024;
constexpr double kBytes = 4.0 * kSize * kSize;
constexpr int kRepetitions = 7;
constexpr double kMinSecondsPerRepetition = 0.3;

// The engine, the GL context current on the benchmark thread with a 1024x1024 surface, the
// native context as `gl` with one texture bound, the script's pixels and the loops.
struct Fixture : vantri_bench::WebGLScriptRig {
  std::vector<uint8_t> pixels;  // the C++ side's image, the same bytes as the script's
  se::Object* texImage = nullptr;
  se::Object* texImageConverted = nullptr;
  se::Object* texSubImage = nullptr;
  se::Object* texSubImageConverted = nullptr;
  se::Object* readPixels = nullptr;

  Fixture() : WebGLScriptRig(kSize, kSize) {
    v8::HandleScope scope(engine->getIsolate());
    // Flags set at each loop's start: the loops leave each other's state alone.
    engine->evalString(
        "var N = 1024, image = new Uint8Array(N * N * 4), out = new Uint8Array(N * N * 4);"
        "for (var i = 0; i < image.length; ++i) image[i] = (i * 7) & 0xFF;"
        "var tex = gl.createTexture(); gl.bindTexture(0x0DE1, tex);"
        "gl.texImage2D(0x0DE1, 0, 0x1908, N, N, 0, 0x1908, 0x1401, null);"
        "function flags(on) { gl.pixelStorei(0x9240, on); gl.pixelStorei(0x9241, on); }"
        "function texImage(n) { flags(0);"
        "  for (var i = 0; i < n; ++i) gl.texImage2D(0x0DE1, 0, 0x1908, N, N, 0, 0x1908, 0x1401, image); return n; }"
        "function texImageConverted(n) { flags(1);"
        "  for (var i = 0; i < n; ++i) gl.texImage2D(0x0DE1, 0, 0x1908, N, N, 0, 0x1908, 0x1401, image); return n; }"
        "function texSubImage(n) { flags(0);"
        "  for (var i = 0; i < n; ++i) gl.texSubImage2D(0x0DE1, 0, 0, 0, N, N, 0x1908, 0x1401, image); return n; }"
        "function texSubImageConverted(n) { flags(1);"
        "  for (var i = 0; i < n; ++i) gl.texSubImage2D(0x0DE1, 0, 0, 0, N, N, 0x1908, 0x1401, image); return n; }"
        "function readPixels(n) { for (var i = 0; i < n; ++i) gl.readPixels(0, 0, N, N, 0x1908, 0x1401, out);"
        "  return gl.getError(); }");
    pixels.resize(static_cast<size_t>(kBytes));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) & 0xFF);
    texImage = vantri_bench::keepFunction(engine.get(), "texImage");
    texImageConverted = vantri_bench::keepFunction(engine.get(), "texImageConverted");
    texSubImage = vantri_bench::keepFunction(engine.get(), "texSubImage");
    texSubImageConverted = vantri_bench::keepFunction(engine.get(), "texSubImageConverted");
    readPixels = vantri_bench::keepFunction(engine.get(), "readPixels");
  }
};

void rate(benchmark::State& state) {
  state.counters["MB"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBytes / 1e6, benchmark::Counter::kIsRate);
}

void script(benchmark::State& state, se::Object* Fixture::*loop) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.*loop, 1, 3);
  rate(state);
}

void BM_WebGLTexImage2D(benchmark::State& state) {
  script(state, &Fixture::texImage);
}
void BM_WebGLTexImage2DFlipPremultiply(benchmark::State& state) {
  script(state, &Fixture::texImageConverted);
}
void BM_WebGLTexSubImage2D(benchmark::State& state) {
  script(state, &Fixture::texSubImage);
}
void BM_WebGLTexSubImage2DFlipPremultiply(benchmark::State& state) {
  script(state, &Fixture::texSubImageConverted);
}
void BM_WebGLReadPixels(benchmark::State& state) {
  script(state, &Fixture::readPixels);
}

// The limit: the same calls on the texture the script bound (unpack alignment 4, as the
// native context left it).
void BM_GLTexImage2D(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  for (auto _ : state) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, f.pixels.data());
  }
  rate(state);
}
void BM_GLTexSubImage2D(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  for (auto _ : state) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, f.pixels.data());
  }
  rate(state);
}
void BM_GLReadPixels(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  std::vector<uint8_t> out(f.pixels.size());
  for (auto _ : state) {
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  rate(state);
}

#define VANTRI_PIXELS_BENCH(fn) \
  BENCHMARK(fn)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true)

VANTRI_PIXELS_BENCH(BM_WebGLTexImage2D);
VANTRI_PIXELS_BENCH(BM_WebGLTexImage2DFlipPremultiply);
VANTRI_PIXELS_BENCH(BM_GLTexImage2D);
VANTRI_PIXELS_BENCH(BM_WebGLTexSubImage2D);
VANTRI_PIXELS_BENCH(BM_WebGLTexSubImage2DFlipPremultiply);
VANTRI_PIXELS_BENCH(BM_GLTexSubImage2D);
VANTRI_PIXELS_BENCH(BM_WebGLReadPixels);
VANTRI_PIXELS_BENCH(BM_GLReadPixels);

}  // namespace

VANTRI_BENCH_RATIO("BM_WebGLTexImage2D", "BM_GLTexImage2D");
VANTRI_BENCH_RATIO("BM_WebGLTexImage2DFlipPremultiply", "BM_GLTexImage2D");
VANTRI_BENCH_RATIO("BM_WebGLTexSubImage2D", "BM_GLTexSubImage2D");
VANTRI_BENCH_RATIO("BM_WebGLTexSubImage2DFlipPremultiply", "BM_GLTexSubImage2D");
VANTRI_BENCH_RATIO("BM_WebGLReadPixels", "BM_GLReadPixels");
