// The pixel copies of the 2D context's image draws into a locked bitmap: every copy is bounded
// by the rows, columns and stride that the lock gave and by what the source holds.
//   CanvasPixelRows to{pixels, lock.width, lock.height, lock.stride};
//   canvas_copy_straight_rgba(to, data, byteLength, 3, 2);   // ImageData rows of 3 * 4 bytes
//   canvas_copy_bitmap(to, image->infos()[0], image->pixels());
// Destination pixels are premultiplied RGBA; what no source pixel reaches is left as it was.
// Pure functions, safe on any thread.
#ifndef VANTRI_CANVAS_CANVAS_PIXEL_COPY_H
#define VANTRI_CANVAS_CANVAS_PIXEL_COPY_H

#include <cstdint>

struct BitmapInfo;

struct CanvasPixelRows {
  uint8_t* pixels;  // the first row
  uint32_t width;
  uint32_t height;
  uint32_t stride;  // at least width * 4
};

// Straight-alpha RGBA rows of 4 * width bytes, premultiplied on the way; at most `byteLength`
// bytes are read.
void canvas_copy_straight_rgba(const CanvasPixelRows& to, const uint8_t* data, uint64_t byteLength, uint64_t width,
                               uint64_t height);

// A decoded bitmap (its rows from `pixels` + info.offset, info.stride apart): RGB888, L8 and LA88
// expanded to RGBA, any other format taken as 4-byte pixels (never more than a row's stride);
// straight alpha premultiplied.
void canvas_copy_bitmap(const CanvasPixelRows& to, const BitmapInfo& info, const uint8_t* pixels);

#endif  // VANTRI_CANVAS_CANVAS_PIXEL_COPY_H
