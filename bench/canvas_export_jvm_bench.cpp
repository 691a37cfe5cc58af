// Canvas export through the whole stack (script -> binding -> the 2D context's pixels, drawn by
// the host's Java2D -> encoder): toDataURL and _toTempFilePath of a 1280 x 720 canvas as PNG and
// as JPEG, each beside the encoder writing the same pixels directly, to memory or to a file (the
// limit). _toTempFilePath is timed from the call to its _onToTempFilePath result. Prints the
// ratios. The JVM tests' fixture runs the game.
//   ./vantri bench canvas_export_jvm
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/BitmapInfo.h"
#include "image/ImageJPEGEncoder.h"
#include "image/ImagePNGEncoder.h"
#include "support/bench_ratio.h"
#include "support/jvm_device_game.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRects = 400;

// Opaque rectangles on whole pixels, so that C++ can lay down the very pixels Java2D draws.
struct Rect {
  int x, y, w, h;
  uint8_t r, g, b;
};
Rect rectAt(int i) {
  return Rect{(i * 97) % (kWidth - 120),       (i * 53) % (kHeight - 90),      40 + (i * 31) % 80, 30 + (i * 17) % 60,
              static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(i * 91 % 256), static_cast<uint8_t>(i * 13 % 256)};
}

std::string gameJs() {
  std::string js =
      "var rt = loadRuntime(), canvas = rt.createCanvas(); canvas.width = 1280; canvas.height = 720;"
      "var ctx = canvas.getContext('2d'); ctx.fillStyle = '#000'; ctx.fillRect(0, 0, 1280, 720);"
      "var rects = [";
  for (int i = 0; i < kRects; ++i) {
    const Rect r = rectAt(i);
    js += (i ? "," : "") + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
          std::to_string(r.h) + "," + std::to_string(r.r) + "," + std::to_string(r.g) + "," + std::to_string(r.b);
  }
  js +=
      "];"
      "for (var i = 0; i < rects.length; i += 7) {"
      "  ctx.fillStyle = 'rgb(' + rects[i + 4] + ',' + rects[i + 5] + ',' + rects[i + 6] + ')';"
      "  ctx.fillRect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);"
      "}"
      "var answered = 0, failed = 0;"
      "rt._onToTempFilePath = function (r) { answered++; if (!r.tempFilePath) failed++; };";
  return js;
}

// The same picture, premultiplied RGBA rows top down.
std::vector<uint8_t> samePixels() {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  for (int i = 0; i < kRects; ++i) {
    const Rect r = rectAt(i);
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = r.r;
        p[1] = r.g;
        p[2] = r.b;
      }
    }
  }
  return px;
}

struct Game : vantri_bench::JvmDeviceGame {
  std::vector<uint8_t> pixels = samePixels();
  BitmapInfo info{1, PixelFormat::RGBA8888, kHeight, 0, kWidth * 4, kWidth, 1};
  Game() : JvmDeviceGame("bench-canvas-export", gameJs(), "{}", "play") {
    // The drawing is what the limit encodes: a few pixels of the canvas against the copy.
    if (!ready) return;
    for (int i = 0; i < 16 && ready; ++i) {
      const int x = (i * 331) % kWidth, y = (i * 197) % kHeight;
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
      const std::string want = std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + ",255";
      const std::string seen = driver.eval("Array.prototype.join.call(ctx.getImageData(" + std::to_string(x) + ", " +
                                           std::to_string(y) + ", 1, 1).data)");
      ready = seen == want;
      if (!ready) fprintf(stderr, "the canvas holds %s at %d, %d, not %s\n", seen.c_str(), x, y, want.c_str());
    }
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

void dataURL(benchmark::State& state, const char* call) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  for (auto _ : state) {
    if (g.driver.eval(call) == "0") return state.SkipWithError("no data URL");
  }
}
void BM_ToDataURL_PNG(benchmark::State& state) { dataURL(state, "canvas.toDataURL().length"); }
void BM_ToDataURL_JPEG(benchmark::State& state) { dataURL(state, "canvas.toDataURL('image/jpeg').length"); }

// From the call to the result, which the script thread delivers once the pool has encoded.
void tempFile(benchmark::State& state, const char* options) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  for (auto _ : state) {
    const std::string want = g.driver.eval("(canvas._toTempFilePath(" + std::string(options) + "), answered + 1)");
    while (g.driver.eval("answered") != want) usleep(100);
  }
  if (g.driver.eval("failed") != "0") state.SkipWithError("an export failed");
}
void BM_ToTempFilePath_PNG(benchmark::State& state) { tempFile(state, "{}"); }
void BM_ToTempFilePath_JPEG(benchmark::State& state) { tempFile(state, "{fileType: 'jpg'}"); }

// The limits: the encoders over the same pixels, JPEG at the quality each export uses.
void encode(benchmark::State& state, int format, float quality, bool toFile) {
  Game& g = game();
  if (!g.ready) return state.SkipWithError("the game did not start");
  const std::string path = g.folder.root + "/temp/direct" + (format == ImageCodec::kFormatPNG ? ".png" : ".jpg");
  for (auto _ : state) {
    std::unique_ptr<ImageCodec::Encoder> encoder;
    if (format == ImageCodec::kFormatPNG) {
      encoder = std::make_unique<ImagePNGEncoder>();
    } else {
      auto jpeg = std::make_unique<ImageJPEGEncoder>();
      jpeg->setQuality(quality);
      encoder = std::move(jpeg);
    }
    std::vector<uint8_t> bytes;
    const int rc = toFile ? encoder->encodeToFile(g.info, g.pixels.data(), path)
                          : encoder->encodeToMemory(g.info, g.pixels.data(), bytes);
    if (rc != ImageCodec::kEncodeOk) return state.SkipWithError("the encoder failed");
  }
}
void BM_EncodePNGToMemory(benchmark::State& state) { encode(state, ImageCodec::kFormatPNG, 1.0f, false); }
void BM_EncodeJPEGToMemory(benchmark::State& state) { encode(state, ImageCodec::kFormatJPEG, 0.92f, false); }
void BM_EncodePNGToFile(benchmark::State& state) { encode(state, ImageCodec::kFormatPNG, 1.0f, true); }
void BM_EncodeJPEGToFile(benchmark::State& state) { encode(state, ImageCodec::kFormatJPEG, 1.0f, true); }

const int kEnd = vantri_bench::registerEpilogue([] {
  game().end();
  fflush(stdout);
  fflush(stderr);
  _exit(0);
});

}  // namespace

// The game encodes on its own threads: timed by the clock, not this thread's CPU time.
BENCHMARK(BM_ToDataURL_PNG)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePNGToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDataURL_JPEG)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeJPEGToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToTempFilePath_PNG)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePNGToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToTempFilePath_JPEG)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeJPEGToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
VANTRI_BENCH_RATIO("BM_ToDataURL_PNG/real_time", "BM_EncodePNGToMemory/real_time");
VANTRI_BENCH_RATIO("BM_ToDataURL_JPEG/real_time", "BM_EncodeJPEGToMemory/real_time");
VANTRI_BENCH_RATIO("BM_ToTempFilePath_PNG/real_time", "BM_EncodePNGToFile/real_time");
VANTRI_BENCH_RATIO("BM_ToTempFilePath_JPEG/real_time", "BM_EncodeJPEGToFile/real_time");
