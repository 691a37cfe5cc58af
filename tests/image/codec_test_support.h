// Runs a whole decode the way the image loader does: find, read the infos, size, decode.
#ifndef VANTRI_TESTS_IMAGE_CODEC_TEST_SUPPORT_H
#define VANTRI_TESTS_IMAGE_CODEC_TEST_SUPPORT_H

#include <cstdint>
#include <vector>

#include "image/ImageCodec.h"

namespace fixtures {

struct Decoded {
  bool found = false;
  bool info = false;
  int rc = -1;
  BitmapInfo bitmap{};
  std::vector<uint8_t> pixels;
};

inline Decoded decode_all(const std::vector<uint8_t>& file) {
  Decoded out;
  auto decoder = ImageCodec::findDecoder(file.data(), file.size());
  if (!decoder) return out;
  out.found = true;
  if (decoder->getFrameCount() != 1) return out;
  out.info = decoder->readInfo(&out.bitmap);
  size_t bytes = 0;
  if (!out.info || !ImageCodec::frameBytes(&out.bitmap, 1, &bytes)) return out;
  out.pixels.assign(bytes, 0xCD);
  out.rc = decoder->decode(1, &out.bitmap, out.pixels.data());
  return out;
}

}  // namespace fixtures

#endif  // VANTRI_TESTS_IMAGE_CODEC_TEST_SUPPORT_H
