// The fixed table of the 18 pixel formats every pixel buffer of the system is described in.
//   const PixelFormatInfo& f = pixel_format_info(PixelFormat::RGBA8888);  // {32, true}
//   uint64_t bytes = pixel_format_bytes_per_pixel(info.format);            // bits / 8
// Ids outside the table read as NONE (0 bits, no alpha). The table is constant data, safe
// to read from any thread.
#ifndef VANTRI_IMAGE_PIXEL_FORMAT_H
#define VANTRI_IMAGE_PIXEL_FORMAT_H

#include <cstdint>

// Channel order in memory is the GL order (R, G, B, A bytes; L then A). RGBA4444 is one
// little-endian 16-bit word R<<12 | G<<8 | B<<4 | A.
enum PixelFormat : uint32_t {
  NONE = 0,
  RGBA8888 = 1,
  RGB888 = 2,
  L8 = 3,
  LA88 = 4,
  A8 = 5,
  R8 = 6,
  RG88 = 7,
  RGBA32F = 8,
  RGB32F = 9,
  RG32F = 10,
  R32F = 11,
  D24S8 = 12,
  UNMAPPED16 = 13,
  D24 = 14,
  D32F = 15,
  RGBA16F = 16,
  RGBA4444 = 17,
};

constexpr uint32_t kPixelFormatCount = 18;

struct PixelFormatInfo {
  uint64_t bitsPerPixel;
  bool hasAlpha;
};

const PixelFormatInfo& pixel_format_info(uint32_t format);
inline uint64_t pixel_format_bytes_per_pixel(uint32_t format) {
  return pixel_format_info(format).bitsPerPixel / 8;
}

#endif  // VANTRI_IMAGE_PIXEL_FORMAT_H
