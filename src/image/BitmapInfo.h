// The description of one pixel buffer; the pixels travel beside it.
//   BitmapInfo src{0, RGB888, h, 0, w * 3, w, 1};
//   BitmapInfo dst{}; dst.format = RGBA8888; dst.topDown = 0;   // ask for a vertical flip
//   std::vector<uint8_t> storage;
//   if (src.convertTo(pixels, 4, dst, storage)) upload(storage.data() + dst.offset, dst);
// A decoded image is an array of BitmapInfo, one per frame, whose pixels follow one another in
// one block (frame k after the height * stride bytes of the frames before it).
#ifndef VANTRI_IMAGE_BITMAP_INFO_H
#define VANTRI_IMAGE_BITMAP_INFO_H

#include <cstdint>
#include <vector>

#include "image/PixelFormat.h"

struct BitmapInfo {
  uint8_t premultiplied;  // 1: colour premultiplied by alpha (formats with alpha only)
  uint32_t format;        // PixelFormat id
  uint64_t height;        // rows
  uint64_t offset;        // bytes from the buffer's start to the first row
  uint64_t stride;        // bytes from one row to the next
  uint64_t width;         // pixels per row
  uint32_t topDown;       // non-zero: the first row in memory is the top row

  uint64_t getBitsPerPixel() const { return pixel_format_info(format).bitsPerPixel; }
  bool hasAlpha() const { return pixel_format_info(format).hasAlpha; }

  // True when the source rows starting at `sourceAddress` can stand in for a conversion to
  // `target` unchanged: same format with alpha, equal premultiplied flags, stride and address
  // multiples of `alignment`, and a top-down target.
  bool isCompatibleWith(const void* sourceAddress, const BitmapInfo& target, uint32_t alignment) const;

  // Converts the rows this info describes (read from `sourcePixels`, the first row; this info's
  // offset and topDown are not read) to target's format, premultiplied flag and topDown, into
  // `storage`, rows aligned to `alignment` (a power of two). Fills target's offset, stride, width
  // and height. False, touching nothing, when no converter exists for the pair, the alignment
  // is not a power of two or the sizes do not fit.
  bool convertTo(const void* sourcePixels, uint32_t alignment, BitmapInfo& target,
                 std::vector<uint8_t>& storage) const;
};

#endif  // VANTRI_IMAGE_BITMAP_INFO_H
