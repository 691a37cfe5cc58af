// Decoding a 2048 x 2048 PNG and JPEG through the codecs, against the libraries' simplest
// whole-image decodes of the same bytes (libpng's simplified API, libjpeg's memory source with
// a scanline loop). Aim: within 1.1x of each.
#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "image/ImageCodec.h"
#include "support/bench_ratio.h"

namespace {

constexpr uint32_t kSize = 2048;

// Gradients with mild noise: compressible, but not trivially.
std::vector<uint8_t> test_pixels(uint32_t components) {
  std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * components);
  std::mt19937 rng(1);
  size_t i = 0;
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      uint32_t noise = rng() & 7;
      px[i++] = static_cast<uint8_t>((x >> 3) + noise);
      px[i++] = static_cast<uint8_t>((y >> 3) + noise);
      px[i++] = static_cast<uint8_t>(((x + y) >> 4) + noise);
      if (components == 4) px[i++] = static_cast<uint8_t>(255 - (x >> 4));
    }
  }
  return px;
}

std::vector<uint8_t> encoded(int format) {
  uint32_t components = format == ImageCodec::kFormatPNG ? 4 : 3;
  std::vector<uint8_t> px = test_pixels(components);
  BitmapInfo info{0, components == 4 ? RGBA8888 : RGB888, kSize, 0, kSize * components, kSize, 1};
  std::vector<uint8_t> out;
  if (ImageCodec::createEncoder(format)->encodeToMemory(info, px.data(), out) != ImageCodec::kEncodeOk) {
    std::fprintf(stderr, "could not make the bench image\n");
    std::abort();
  }
  return out;
}

const std::vector<uint8_t>& png_file() {
  static const std::vector<uint8_t> file = encoded(ImageCodec::kFormatPNG);
  return file;
}

const std::vector<uint8_t>& jpeg_file() {
  static const std::vector<uint8_t> file = encoded(ImageCodec::kFormatJPEG);
  return file;
}

// The image loader's path: find, infos, one block, decode.
void decode_with_codec(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    auto decoder = ImageCodec::findDecoder(file.data(), file.size());
    BitmapInfo info{};
    size_t bytes = 0;
    if (!decoder || !decoder->readInfo(&info) || !ImageCodec::frameBytes(&info, 1, &bytes)) {
      state.SkipWithError("readInfo failed");
      return;
    }
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
    if (decoder->decode(1, &info, pixels.get()) != ImageCodec::kDecodeOk) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.get());
  }
}

void BM_PngDecodeCodec(benchmark::State& state) { decode_with_codec(state, png_file()); }

void BM_PngDecodeSimplified(benchmark::State& state) {
  const std::vector<uint8_t>& file = png_file();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
      state.SkipWithError("png_image_begin_read_from_memory failed");
      return;
    }
    image.format = PNG_FORMAT_RGBA;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
      state.SkipWithError("png_image_finish_read failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.get());
  }
}

void BM_JpegDecodeCodec(benchmark::State& state) { decode_with_codec(state, jpeg_file()); }

void BM_JpegDecodeLibjpeg(benchmark::State& state) {
  const std::vector<uint8_t>& file = jpeg_file();
  for (auto _ : state) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * d.output_height]);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = pixels.get() + d.output_scanline * stride;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(pixels.get());
  }
}

}  // namespace

BENCHMARK(BM_PngDecodeCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeSimplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeLibjpeg)->Unit(benchmark::kMillisecond);
VANTRI_BENCH_RATIO("BM_PngDecodeCodec", "BM_PngDecodeSimplified");
VANTRI_BENCH_RATIO("BM_JpegDecodeCodec", "BM_JpegDecodeLibjpeg");
