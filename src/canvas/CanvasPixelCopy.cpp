/*
 * Copies source pixels into locked rows one row at a time, because source and destination strides
 * may differ. Both functions clamp rows and columns to the smaller side and do nothing when either
 * pointer is null. Straight RGBA is premultiplied as it is written, while a bitmap row is first
 * brought to RGBA and then premultiplied in place if its alpha is still straight.
 */
#include "canvas/CanvasPixelCopy.h"

#include <algorithm>
#include <cstring>

#include "image/BitmapInfo.h"
#include "image/rt_pixel.h"

void canvas_copy_straight_rgba(const CanvasPixelRows& to, const uint8_t* data, uint64_t byteLength, uint64_t width,
                               uint64_t height) {
  if (to.pixels == nullptr || data == nullptr) return;
  const uint64_t rowBytes = width * 4;
  const uint64_t rows = std::min<uint64_t>(height, to.height);
  const uint64_t copyBytes = std::min<uint64_t>(width, to.width) * 4;
  for (uint64_t r = 0; r < rows; ++r) {
    const uint64_t from = r * rowBytes;
    if (from >= byteLength) break;
    // Short data ends the copy early: with width 3 and byteLength 20, row 1 starts at byte 12 and
    // gets 8 bytes, two pixels; row 2 would start at 24 and stops the loop.
    const uint64_t n = std::min(copyBytes, byteLength - from);
    rt_pixel_premultiply_rgba(to.pixels + r * to.stride, data + from, static_cast<size_t>(n));
  }
}

void canvas_copy_bitmap(const CanvasPixelRows& to, const BitmapInfo& info, const uint8_t* pixels) {
  if (to.pixels == nullptr || pixels == nullptr) return;
  const uint8_t* source = pixels + info.offset;
  const uint64_t rows = std::min<uint64_t>(info.height, to.height);
  const uint64_t columns = std::min<uint64_t>(info.width, to.width);
  for (uint64_t r = 0; r < rows; ++r) {
    uint8_t* row = to.pixels + r * to.stride;
    const uint8_t* from = source + r * info.stride;
    switch (info.format) {
      case RGB888:
        rt_pixel_rgb_to_rgba(row, from, columns, 1, info.stride);
        break;
      case L8:
        rt_pixel_l_to_rgba(row, from, columns, 1, info.stride);
        break;
      case LA88:
        rt_pixel_la_to_rgba(row, from, columns, 1, info.stride);
        break;
      default:
        memcpy(row, from, static_cast<size_t>(std::min<uint64_t>(columns * 4, info.stride)));
        break;
    }
    if (info.premultiplied == 0 && info.hasAlpha())
      rt_pixel_premultiply_rgba(row, row, static_cast<size_t>(columns * 4));
  }
}
