/*
 * Picks a codec from the data's leading bytes or from a format id, and bounds the sizes that
 * decoded pixels may take. frameBytes puts each frame through dimensionsAllowed again while it
 * sums the buffer size.
 */
#include "image/ImageCodec.h"

#include <png.h>

#include <cstdint>
#include <limits>

#include "image/ImageJPEGDecoder.h"
#include "image/ImageJPEGEncoder.h"
#include "image/ImagePNGDecoder.h"
#include "image/ImagePNGEncoder.h"

namespace ImageCodec {

Decoder::~Decoder() = default;
Encoder::~Encoder() = default;

std::unique_ptr<Decoder> findDecoder(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes) return nullptr;
  if (length >= 5 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    return std::make_unique<ImageJPEGDecoder>(bytes, length);
  }
  // png_sig_cmp returns 0 on a match and looks at 8 bytes, so the length has to be tested first.
  if (length >= 9 && png_sig_cmp(bytes, 0, 8) == 0) {
    return std::make_unique<ImagePNGDecoder>(bytes, length);
  }
  return nullptr;
}

std::unique_ptr<Encoder> createEncoder(int format) {
  switch (format) {
    case kFormatJPEG:
      return std::make_unique<ImageJPEGEncoder>();
    case kFormatPNG:
      return std::make_unique<ImagePNGEncoder>();
    default:
      return nullptr;
  }
}

bool dimensionsAllowed(uint64_t width, uint64_t height) {
  // The sides are bounded before the product is formed, so it cannot overflow 64 bits: 16384 x
  // 1024 just passes, 16384 x 1025 is refused.
  return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension &&
         width * height <= kMaxPixels;
}

bool frameBytes(const BitmapInfo* infos, int frameCount, size_t* bytes) {
  if (!infos || frameCount < 1) return false;
  // Kept below PTRDIFF_MAX so that any pointer arithmetic over the block stays defined.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max());
  uint64_t total = 0;
  for (int i = 0; i < frameCount; ++i) {
    uint64_t frame = 0;
    // dimensionsAllowed does not bound the stride, hence the overflow checks; 100 rows of stride
    // 400 add 40000. On failure *bytes stays untouched.
    if (!dimensionsAllowed(infos[i].width, infos[i].height) ||
        __builtin_mul_overflow(infos[i].height, infos[i].stride, &frame) ||
        __builtin_add_overflow(total, frame, &total) || total > kLimit) {
      return false;
    }
  }
  if (total > std::numeric_limits<size_t>::max()) return false;
  *bytes = static_cast<size_t>(total);
  return true;
}

}  // namespace ImageCodec
