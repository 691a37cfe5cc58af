// Decoding a 2048 x 2048 PNG and JPEG through the codecs, against the libraries' simplest
// whole-image decodes of the same bytes (libpng's simplified API, libjpeg's memory source with
// a scanline loop). Aim: within 1.1x of each.
#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "image/ImageCodec.h"
#include "support/bench_images.h"
#include "support/bench_ratio.h"

namespace {

constexpr uint32_t kSize = 2048;

std::vector<uint8_t> encoded(int format) {
  return vantri_bench::encodedImage(format, kSize, kSize, format == ImageCodec::kFormatPNG ? 4 : 3);
}

// Encoded on the first call and then shared: both PNG benchmarks decode identical bytes, and they
// call this ahead of their loops, so encoding is not timed.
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
    // The order matters: a null decoder stops the chain before it is used, and frameBytes works
    // from the info that readInfo has filled.
    if (!decoder || !decoder->readInfo(&info) || !ImageCodec::frameBytes(&info, 1, &bytes)) {
      state.SkipWithError("readInfo failed");
      return;
    }
    // Allocated anew in each iteration, as in the library versions, so both sides pay for it; new
    // without parentheses leaves the bytes unzeroed.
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
    // libpng refuses the image unless the version is set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
      state.SkipWithError("png_image_begin_read_from_memory failed");
      return;
    }
    // Set after the begin call, which writes the file's own format here, and before
    // PNG_IMAGE_SIZE, which depends on it: 2048 x 2048 x 4 = 16777216 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
    // A row stride of 0 means tightly packed rows. libpng releases its read state here on success
    // and on failure.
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
    // Must be in place before the decompressor is created. The standard handler exits the process
    // on a fatal error, so the calls below have no failure branch.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output dimensions are valid only once decompression has started. Three components give
    // 2048 x 3 = 6144 bytes a row.
    size_t stride = static_cast<size_t>(d.output_width) * d.output_components;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * d.output_height]);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
    // row's address.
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
// Codec time over library time: 11 ms against 10 ms gives 1.1.
VANTRI_BENCH_RATIO("BM_PngDecodeCodec", "BM_PngDecodeSimplified");
VANTRI_BENCH_RATIO("BM_JpegDecodeCodec", "BM_JpegDecodeLibjpeg");
