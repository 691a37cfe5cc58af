// Test pictures for the image benchmarks: gradients with mild noise (compressible, but not
// trivially), and their PNG or JPEG files made with the system's own encoders.
//   std::vector<uint8_t> png = vantri_bench::encodedImage(ImageCodec::kFormatPNG, 512, 512, 4, seed);
// A failing encoder ends the process (the benchmark could measure nothing).
#ifndef VANTRI_BENCH_SUPPORT_BENCH_IMAGES_H
#define VANTRI_BENCH_SUPPORT_BENCH_IMAGES_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "image/ImageCodec.h"

namespace vantri_bench {

// width x height pixels of 3 (RGB) or 4 (RGBA) bytes; `seed` picks the noise and shifts the red
// by seed - 1.
inline std::vector<uint8_t> noisyPixels(uint32_t width, uint32_t height, uint32_t components, uint32_t seed = 1) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * components);
  std::mt19937 rng(seed);
  uint32_t step = 0;  // the gradients span about 256 values
  while ((width >> (step + 1)) >= 256) ++step;
  size_t i = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t noise = rng() & 7;
      px[i++] = static_cast<uint8_t>((x >> step) + noise + seed - 1);
      px[i++] = static_cast<uint8_t>((y >> step) + noise);
      px[i++] = static_cast<uint8_t>(((x + y) >> (step + 1)) + noise);
      if (components == 4) px[i++] = static_cast<uint8_t>(255 - (x >> (step + 1)));
    }
  }
  return px;
}

inline std::vector<uint8_t> encodedImage(int format, uint32_t width, uint32_t height, uint32_t components,
                                         uint32_t seed = 1) {
  std::vector<uint8_t> px = noisyPixels(width, height, components, seed);
  BitmapInfo info{0, components == 4 ? RGBA8888 : RGB888, height, 0, uint64_t{width} * components, width, 1};
  std::vector<uint8_t> out;
  if (ImageCodec::createEncoder(format)->encodeToMemory(info, px.data(), out) != ImageCodec::kEncodeOk) {
    std::fprintf(stderr, "could not make the bench image\n");
    std::abort();
  }
  return out;
}

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_BENCH_IMAGES_H
