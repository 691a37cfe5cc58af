// The image draws' copies into a locked bitmap: premultiplied, bounded by the lock's rows,
// columns and stride and by the source's bytes (the buffers are exactly as long as they say,
// so a sanitized run catches any access past them).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas/CanvasPixelCopy.h"
#include "image/BitmapInfo.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Marks bytes the copy must leave alone. No source byte or expected colour in the tables below is
// 0xEE, so a stray write shows up as a mismatch.
constexpr uint8_t kUntouched = 0xEE;

// A locked bitmap of width x height with `stride` bytes a row, filled with kUntouched.
struct Lock {
  // The widening to size_t comes before the multiplication, so the size is not computed in 32
  // bits.
  Lock(uint32_t w, uint32_t h, uint32_t stride)
      : bytes(size_t(stride) * h, kUntouched), rows{bytes.data(), w, h, stride} {}
  // Takes the full stride, padding included: with a stride of 6, row 1 is bytes 6 to 11.
  Bytes row(uint32_t r) const { return Bytes(bytes.begin() + r * rows.stride, bytes.begin() + (r + 1) * rows.stride); }
  // Must stay declared before rows, whose initializer takes bytes.data(). A copied Lock would
  // still have rows pointing into the original's storage.
  Bytes bytes;
  CanvasPixelRows rows;
};

TEST(CanvasPixelCopy, StraightRowsArePremultipliedAndBoundedByBothSides) {
  struct Case {
    const char* what;
    // May hold fewer bytes than width * height * 4: the 3 x 2 case needs 24 and has 8, so two
    // pixels arrive and the rest of the lock keeps its fill.
    Bytes data;
    uint64_t width, height;
    uint32_t lockWidth, lockHeight, lockStride;
    // Needs one entry per lock row, because the check loop indexes it by row without a bounds
    // test.
    std::vector<Bytes> want;  // the lock's rows afterwards
  } cases[] = {
      {"whole", {255, 0, 0, 128, 0, 255, 0, 255}, 2, 1, 2, 1, 8, {{128, 0, 0, 128, 0, 255, 0, 255}}},
      {"padded rows keep their padding",
       {10, 20, 30, 255, 40, 50, 60, 255},
       1,
       2,
       1,
       2,
       6,
       {{10, 20, 30, 255, kUntouched, kUntouched}, {40, 50, 60, 255, kUntouched, kUntouched}}},
      {"data shorter than its size",
       {1, 2, 3, 255, 4, 5, 6, 255},
       3,
       2,
       3,
       2,
       12,
       {{1, 2, 3, 255, 4, 5, 6, 255, kUntouched, kUntouched, kUntouched, kUntouched}, Bytes(12, kUntouched)}},
      {"a partial last pixel is not read",
       {1, 2, 3, 255, 9, 9},
       2,
       1,
       2,
       1,
       8,
       {{1, 2, 3, 255, kUntouched, kUntouched, kUntouched, kUntouched}}},
      {"a lock smaller than the data",
       {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255},
       2,
       2,
       1,
       1,
       4,
       {{1, 1, 1, 255}}},
      {"a lock larger than the data",
       {7, 7, 7, 255},
       1,
       1,
       2,
       2,
       8,
       {{7, 7, 7, 255, kUntouched, kUntouched, kUntouched, kUntouched}, Bytes(8, kUntouched)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lock lock(c.lockWidth, c.lockHeight, c.lockStride);
    // Colour is scaled by alpha / 255: red 255 at alpha 128 becomes 128, while alpha 255 changes
    // nothing.
    canvas_copy_straight_rgba(lock.rows, c.data.data(), c.data.size(), c.width, c.height);
    for (uint32_t r = 0; r < c.lockHeight; ++r) EXPECT_EQ(lock.row(r), c.want[r]) << "row " << r;
  }
}

TEST(CanvasPixelCopy, DecodedBitmapsArriveAsPremultipliedRGBA) {
  struct Case {
    const char* what;
    // As the cases use them, the first six values are the premultiplied flag, format, height,
    // offset, stride and width. With the flag at 1, red 200 at alpha 128 stays 200 instead of
    // being scaled to about 100.
    BitmapInfo info;
    Bytes pixels;  // info.offset bytes first
    uint32_t lockWidth, lockHeight;
    std::vector<Bytes> want;
  } cases[] = {
      {"RGB888 opaque", {0, RGB888, 1, 0, 6, 2, 1}, {1, 2, 3, 4, 5, 6}, 2, 1, {{1, 2, 3, 255, 4, 5, 6, 255}}},
      {"L8 opaque, rows apart by their stride",
       {0, L8, 2, 0, 2, 1, 1},
       {9, 0, 8},
       1,
       2,
       {{9, 9, 9, 255}, {8, 8, 8, 255}}},
      {"LA88 straight", {0, LA88, 1, 0, 2, 1, 1}, {255, 128}, 1, 1, {{128, 128, 128, 128}}},
      {"RGBA8888 straight", {0, RGBA8888, 1, 0, 4, 1, 1}, {255, 0, 0, 128}, 1, 1, {{128, 0, 0, 128}}},
      {"RGBA8888 premultiplied as it is", {1, RGBA8888, 1, 0, 4, 1, 1}, {200, 0, 0, 128}, 1, 1, {{200, 0, 0, 128}}},
      {"from the offset", {1, RGBA8888, 1, 3, 4, 1, 1}, {0, 0, 0, 1, 2, 3, 255}, 1, 1, {{1, 2, 3, 255}}},
      // 2-byte pixels are never read past their row's stride.
      {"RGBA4444 within its stride",
       {1, RGBA4444, 1, 0, 4, 2, 1},
       {1, 2, 3, 4},
       2,
       1,
       {{1, 2, 3, 4, kUntouched, kUntouched, kUntouched, kUntouched}}},
      {"a lock smaller than the image",
       {0, RGB888, 2, 0, 6, 2, 1},
       {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4},
       1,
       1,
       {{1, 1, 1, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows are packed without padding, so a write past one row's end lands in the next row or
    // beyond the buffer.
    Lock lock(c.lockWidth, c.lockHeight, c.lockWidth * 4);
    // No source length is passed, so info alone bounds the reads. The L8 case has 3 bytes for two
    // rows of stride 2: the last row's padding is absent and must not be read.
    canvas_copy_bitmap(lock.rows, c.info, c.pixels.data());
    for (uint32_t r = 0; r < c.lockHeight; ++r) EXPECT_EQ(lock.row(r), c.want[r]) << "row " << r;
  }
}

}  // namespace
