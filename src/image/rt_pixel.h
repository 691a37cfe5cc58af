// Row-level pixel helpers: premultiplication of alpha, row flips and copies, expansion to RGBA.
//   rt_pixel_premultiply_rgba(dst, src, bytes);        // dst may equal src
//   rt_pixel_unpremultiply_rgba(px, px, bytes);        // in place
//   rt_pixel_flip_rows(px, width * 4, height);
// Each helper touches only its arguments and is safe on any thread. Byte lengths that are not
// a whole number of pixels leave the trailing partial pixel untouched.
//
// Premultiply: c' = (c * a * 32897) >> 23 (== floor(c * a / 255)); alpha unchanged.
// Un-premultiply: c' = ((T[a] * c + 0x800000) mod 2^32) >> 24 with T[a] = round(255 * 2^24 / a);
// a pixel with alpha 0 becomes all zero.
// RGBA8888 and LA88 premultiply run 16-byte vectors (SSE2 / NEON) over runs of 16 pixels or
// more when the source and the destination are equal or do not overlap; the rt_pixel_scalar
// functions are the reference loops they must match. Un-premultiply uses the reciprocal table.
#ifndef VANTRI_IMAGE_RT_PIXEL_H
#define VANTRI_IMAGE_RT_PIXEL_H

#include <cstddef>
#include <cstdint>

uint8_t* rt_pixel_premultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes);
uint8_t* rt_pixel_unpremultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes);
uint8_t* rt_pixel_premultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes);
uint8_t* rt_pixel_unpremultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes);
// 2 bytes a pixel: c' = ((17 * c) * (4369 * A)) >> 20 for the R, G and B nibbles.
uint8_t* rt_pixel_premultiply_rgba4444(uint8_t* dst, const uint8_t* src, size_t bytes);

// Swaps row i with row (rows - 1 - i), in place.
void* rt_pixel_flip_rows(void* pixels, size_t rowBytes, size_t rows);
// Copies `rows` tightly packed rows of `rowBytes` into rows `dstStride` apart (dstStride >=
// rowBytes). The first call in the process logs the misalignment warning under "rt_pixel".
uint8_t* rt_pixel_copy_rows(uint8_t* dst, size_t dstStride, const uint8_t* src, size_t rows,
                            size_t rowBytes);

// Expansions to tightly packed RGBA8888; source rows are srcStride apart. They return the ends
// of what they wrote and read (dst + width * height * 4, src + height * srcStride).
struct RtPixelEnds {
  uint8_t* dst;
  const uint8_t* src;
};
RtPixelEnds rt_pixel_rgb_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                                 size_t srcStride);
RtPixelEnds rt_pixel_la_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                                size_t srcStride);
RtPixelEnds rt_pixel_l_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                               size_t srcStride);

// The 256-entry reciprocal table of un-premultiply (T[0] = 0).
const uint32_t* rt_pixel_unpremultiply_table();

namespace rt_pixel_scalar {
uint8_t* premultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes);
uint8_t* premultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes);
}  // namespace rt_pixel_scalar

#endif  // VANTRI_IMAGE_RT_PIXEL_H
