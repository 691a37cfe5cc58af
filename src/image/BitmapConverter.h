// Row converters between pixel formats, found by (source format, target format).
//   BitmapConverter c = bitmap_find_converter(RGB888, RGBA8888);
//   if (c) c(rows, width * 3, BitmapRows{src, srcStride, RGB888, 0}, BitmapRows{dst, -stride, ...});
// A negative stride walks rows upwards. Equal formats use bitmap_convert_same_format, which
// copies or (un-)premultiplies. The map is built before main and only read afterwards.
#ifndef VANTRI_IMAGE_BITMAP_CONVERTER_H
#define VANTRI_IMAGE_BITMAP_CONVERTER_H

#include <cstdint>

// One side of a conversion: the first row to read or write.
struct BitmapRows {
  void* data;
  int32_t stride;
  uint32_t format;
  uint8_t premultiplied;
};

// Converts `rows` rows; `rowBytes` is the byte length of one source row.
using BitmapConverter = void (*)(uint64_t rows, uint64_t rowBytes, const BitmapRows& source,
                                 const BitmapRows& target);

// The converter for a pair of different formats, or null (keys: source | target << 16).
BitmapConverter bitmap_find_converter(uint32_t sourceFormat, uint32_t targetFormat);

// Equal formats: copies rows whose flags agree; otherwise premultiplies (target flag set) or
// un-premultiplies (source flag set) RGBA8888 and LA88, and copies any other format after
// logging under "rt_bitmap" once per call.
void bitmap_convert_same_format(uint64_t rows, uint64_t rowBytes, const BitmapRows& source,
                                const BitmapRows& target);

#endif  // VANTRI_IMAGE_BITMAP_CONVERTER_H
