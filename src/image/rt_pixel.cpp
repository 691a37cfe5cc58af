/*
 * Converts rows of pixels between premultiplied and straight alpha, expands grey and RGB to RGBA,
 * and flips or copies rows. Premultiplying runs a 16-byte vector loop over as much of the buffer
 * as it can and leaves the rest to the scalar loop; both give the same bytes. Un-premultiplying
 * uses a table of reciprocals instead of dividing. Sizes are in bytes, and the alpha conversions
 * leave an incomplete pixel at the end untouched.
 */
#include "image/rt_pixel.h"

#include <atomic>
#include <cstring>

#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_pixel";
constexpr size_t kVectorMinPixels = 16;
// The vector path reads bytes as little-endian 16-bit lanes.
constexpr bool kVectorPath = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

inline uint8_t premultiply(uint32_t c, uint32_t a) {
  // Computes c * a / 255 rounded down, without a division. For c = 200 and a = 128 the product
  // 25600 gives 100 (100.39 before truncation). The largest product, 65025 * 32897, still fits in
  // 32 bits.
  return static_cast<uint8_t>((c * a * 32897u) >> 23);
}

// T[a] = round(255 * 2^24 / a), halves up; computed at compile time so that it is ready before
// any static initialiser runs.
struct UnpremultiplyTable {
  uint32_t t[256] = {};
  constexpr UnpremultiplyTable() {
    // Entry 0 stays 0. The largest entry, for a = 1, is 255 * 2^24 and just fits in 32 bits.
    for (uint64_t a = 1; a < 256; ++a) t[a] = static_cast<uint32_t>(((255ull << 25) + a) / (2 * a));
  }
};
constexpr UnpremultiplyTable kUnpremultiply;

inline uint8_t unpremultiply(uint32_t c, uint32_t a) {
  // Adding half of 2^24 rounds to nearest. For c = 100 and a = 128 the entry is 33423360 and the
  // result 199, so a 200 premultiplied at that alpha does not come back exactly. c must not exceed
  // a, as holds in premultiplied data; otherwise the 32-bit sum can wrap.
  return static_cast<uint8_t>((kUnpremultiply.t[a] * c + 0x800000u) >> 24);
}

// True when a vector pass may read ahead of what it writes: the ranges are equal or disjoint.
inline bool vector_safe(const uint8_t* dst, const uint8_t* src, size_t bytes) {
  // With dst one pixel past src, the scalar loop reads pixels it has just written, whereas a block
  // would load them beforehand. Partly overlapping ranges take the scalar loop so that the result
  // does not depend on the path.
  uintptr_t d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
  return d == s || d + bytes <= s || s + bytes <= d;
}

// The vector path is written with the compiler's generic vectors, so that one source becomes
// SSE2 on x86-64 and NEON on AArch64; it uses only 16-bit lane operations (no byte shuffles,
// no narrowing). 16 bytes a block: 4 RGBA or 8 LA pixels.
typedef uint16_t u16x8 __attribute__((vector_size(16)));
typedef uint32_t u32x4 __attribute__((vector_size(16)));

inline u16x8 load16(const uint8_t* p) {
  u16x8 v;
  // memcpy allows any alignment, which a cast to a vector pointer would not.
  std::memcpy(&v, p, sizeof(v));
  return v;
}
inline void store16(uint8_t* p, u16x8 v) { std::memcpy(p, &v, sizeof(v)); }

// floor(c * a / 255) per 16-bit lane holding c and a below 256. For x = c * a (at most 65025),
// floor(x / 255) == (x + 1 + ((x + 1) >> 8)) >> 8 within 16 bits, which equals
// (c * a * 32897) >> 23 for every pair.
inline u16x8 premultiply_lanes(u16x8 c, u16x8 a) {
  // At the top of the range x is 65026; adding x >> 8, which is 254, gives 65280, still within 16
  // bits, and the shift yields 255.
  u16x8 x = c * a + 1;
  return (x + (x >> 8)) >> 8;
}

// Bytes are little-endian in the lanes: the low byte of lane k is byte 2k.
size_t premultiply_rgba_vector(uint8_t* dst, const uint8_t* src, size_t bytes) {
  const u16x8 low = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const u16x8 alphaByte = {0, 0xFF00, 0, 0xFF00, 0, 0xFF00, 0, 0xFF00};
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    u16x8 v = load16(src + i);
    // Seen as a little-endian 32-bit word, a pixel has its alpha in the top byte.
    u32x4 alpha = reinterpret_cast<u32x4>(v) >> 24;
    u16x8 a = reinterpret_cast<u16x8>(alpha | (alpha << 16));  // pixel's alpha in both lanes
    u16x8 even = premultiply_lanes(v & low, a);                 // R, B
    u16x8 odd = premultiply_lanes(v >> 8, a);                   // G, (A)
    u16x8 out = even | (odd << 8);
    // The odd lanes also multiplied alpha by itself. That byte is masked out and the original
    // alpha put back.
    store16(dst + i, (out & ~alphaByte) | (v & alphaByte));
  }
  // The count of bytes done is a multiple of 16, and the caller finishes from there.
  return i;
}

size_t premultiply_la_vector(uint8_t* dst, const uint8_t* src, size_t bytes) {
  const u16x8 low = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    u16x8 v = load16(src + i);
    // Grey is the low byte of each lane and alpha the high byte, so v >> 8 is the factor and v &
    // ~low carries alpha over unchanged.
    store16(dst + i, premultiply_lanes(v & low, v >> 8) | (v & ~low));
  }
  return i;
}

}  // namespace

namespace rt_pixel_scalar {

uint8_t* premultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    // Alpha is read before anything is written, so dst may equal src.
    uint32_t a = src[i + 3];
    dst[i] = premultiply(src[i], a);
    dst[i + 1] = premultiply(src[i + 1], a);
    dst[i + 2] = premultiply(src[i + 2], a);
    dst[i + 3] = static_cast<uint8_t>(a);
  }
  return dst;
}

uint8_t* premultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 2 <= bytes; i += 2) {
    uint32_t a = src[i + 1];
    dst[i] = premultiply(src[i], a);
    dst[i + 1] = static_cast<uint8_t>(a);
  }
  return dst;
}

}  // namespace rt_pixel_scalar

const uint32_t* rt_pixel_unpremultiply_table() { return kUnpremultiply.t; }

uint8_t* rt_pixel_premultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes) {
  size_t done = 0;
  // Short buffers, below 64 bytes, go straight to the scalar loop. For 17 pixels, 68 bytes, the
  // vector loop does 64 and the scalar loop the last 4.
  if (kVectorPath && bytes >= kVectorMinPixels * 4 && vector_safe(dst, src, bytes)) done = premultiply_rgba_vector(dst, src, bytes);
  rt_pixel_scalar::premultiply_rgba(dst + done, src + done, bytes - done);
  return dst;
}

uint8_t* rt_pixel_premultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes) {
  size_t done = 0;
  // The same 16-pixel minimum is 32 bytes here.
  if (kVectorPath && bytes >= kVectorMinPixels * 2 && vector_safe(dst, src, bytes)) done = premultiply_la_vector(dst, src, bytes);
  rt_pixel_scalar::premultiply_la(dst + done, src + done, bytes - done);
  return dst;
}

uint8_t* rt_pixel_unpremultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t a = src[i + 3];
    // A fully transparent pixel has no colour to recover, so all four bytes become 0 whatever the
    // source held.
    if (a == 0) {
      std::memset(dst + i, 0, 4);
      continue;
    }
    dst[i] = unpremultiply(src[i], a);
    dst[i + 1] = unpremultiply(src[i + 1], a);
    dst[i + 2] = unpremultiply(src[i + 2], a);
    dst[i + 3] = static_cast<uint8_t>(a);
  }
  return dst;
}

uint8_t* rt_pixel_unpremultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 2 <= bytes; i += 2) {
    uint32_t a = src[i + 1];
    dst[i] = a == 0 ? 0 : unpremultiply(src[i], a);
    dst[i + 1] = static_cast<uint8_t>(a);
  }
  return dst;
}

uint8_t* rt_pixel_premultiply_rgba4444(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 2 <= bytes; i += 2) {
    uint32_t word = src[i] | (static_cast<uint32_t>(src[i + 1]) << 8);
    uint32_t a = word & 0xF;
    // Multiplying a nibble by 17 spreads 0..15 over 0..255. 4369 is 17 * 257, so fa spreads alpha
    // over 0..65535, and the shift by 20 keeps the top nibble of the product. A red of 15 with
    // alpha 8 gives 255 * 34952 >> 20 = 8; with alpha 15 each colour keeps its value.
    uint32_t fa = 4369u * a;
    uint32_t r = ((17u * ((word >> 12) & 0xF)) * fa) >> 20;
    uint32_t g = ((17u * ((word >> 8) & 0xF)) * fa) >> 20;
    uint32_t b = ((17u * ((word >> 4) & 0xF)) * fa) >> 20;
    // The word is stored low byte first: blue and alpha, then red and green.
    dst[i] = static_cast<uint8_t>((b << 4) | a);
    dst[i + 1] = static_cast<uint8_t>((r << 4) | g);
  }
  return dst;
}

void* rt_pixel_flip_rows(void* pixels, size_t rowBytes, size_t rows) {
  auto* p = static_cast<uint8_t*>(pixels);
  uint8_t tmp[256];
  // Swaps rows from both ends inwards. Of 5 rows, 0 and 4 then 1 and 3 change places and row 2
  // stays.
  for (size_t i = 0; i < rows / 2; ++i) {
    uint8_t* a = p + i * rowBytes;
    uint8_t* b = p + (rows - 1 - i) * rowBytes;
    for (size_t done = 0; done < rowBytes;) {
      // Swapping through a fixed buffer needs no allocation for any row length: a row of 600 bytes
      // goes in pieces of 256, 256 and 88.
      size_t n = rowBytes - done < sizeof(tmp) ? rowBytes - done : sizeof(tmp);
      std::memcpy(tmp, a + done, n);
      std::memcpy(a + done, b + done, n);
      std::memcpy(b + done, tmp, n);
      done += n;
    }
  }
  return pixels;
}

uint8_t* rt_pixel_copy_rows(uint8_t* dst, size_t dstStride, const uint8_t* src, size_t rows,
                            size_t rowBytes) {
  static std::atomic<bool> warned{false};
  // exchange lets exactly one caller see false, so the warning is logged once per process even
  // when threads race.
  if (!warned.exchange(true)) {
    rt_log(RT_LOG_WARN, kTag,
           "affecting render performance due to misalignment of data non-conformity with "
           "GL_UNPACK_ALIGNMENT");
  }
  // Source rows are packed while destination rows are dstStride apart. With 15-byte rows and a
  // stride of 16, row 2 moves from byte 30 to byte 32, and the padding bytes are not written.
  for (size_t r = 0; r < rows; ++r) std::memcpy(dst + r * dstStride, src + r * rowBytes, rowBytes);
  return dst;
}

namespace {

// Reads rows srcStride apart and writes them packed, 4 bytes a pixel. The output outgrows the
// input, so it cannot run in place. The returned source end counts the padding of the last row
// too: for 5 by 2 RGB pixels with a stride of 16, the ends are dst + 40 and src + 32.
template <size_t kSrcBpp, typename Pixel>
RtPixelEnds expand_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                           size_t srcStride, Pixel pixel) {
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcStride;
    for (size_t x = 0; x < width; ++x, s += kSrcBpp, dst += 4) pixel(dst, s);
  }
  return {dst, src + height * srcStride};
}

}  // namespace

RtPixelEnds rt_pixel_rgb_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                                 size_t srcStride) {
  return expand_to_rgba<3>(dst, src, width, height, srcStride, [](uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = 255;
  });
}

// Alpha is copied as it stands and the grey is not multiplied by it, so straight input stays
// straight.
RtPixelEnds rt_pixel_la_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                                size_t srcStride) {
  return expand_to_rgba<2>(dst, src, width, height, srcStride, [](uint8_t* d, const uint8_t* s) {
    d[0] = d[1] = d[2] = s[0];
    d[3] = s[1];
  });
}

RtPixelEnds rt_pixel_l_to_rgba(uint8_t* dst, const uint8_t* src, size_t width, size_t height,
                               size_t srcStride) {
  return expand_to_rgba<1>(dst, src, width, height, srcStride, [](uint8_t* d, const uint8_t* s) {
    d[0] = d[1] = d[2] = s[0];
    d[3] = 255;
  });
}
