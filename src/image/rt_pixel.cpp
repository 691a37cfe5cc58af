#include "image/rt_pixel.h"

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_pixel";
constexpr size_t kVectorMinPixels = 16;

inline uint8_t premultiply(uint32_t c, uint32_t a) {
  return static_cast<uint8_t>((c * a * 32897u) >> 23);
}

// T[a] = round(255 * 2^24 / a), halves up; computed at compile time so that it is ready before
// any static initialiser runs.
struct UnpremultiplyTable {
  uint32_t t[256] = {};
  constexpr UnpremultiplyTable() {
    for (uint64_t a = 1; a < 256; ++a) t[a] = static_cast<uint32_t>(((255ull << 25) + a) / (2 * a));
  }
};
constexpr UnpremultiplyTable kUnpremultiply;

inline uint8_t unpremultiply(uint32_t c, uint32_t a) {
  return static_cast<uint8_t>((kUnpremultiply.t[a] * c + 0x800000u) >> 24);
}

// True when a vector pass may read ahead of what it writes: the ranges are equal or disjoint.
inline bool vector_safe(const uint8_t* dst, const uint8_t* src, size_t bytes) {
  return dst == src || dst + bytes <= src || src + bytes <= dst;
}

#if defined(__SSE2__)
// Premultiplies the 8-bit lanes of `v` by the alpha lanes that `spread` copies over each pixel;
// lanes under `alphaMask` keep their value.
template <int kShuffle>
inline __m128i premultiply_block(__m128i v, __m128i alphaMask) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i k = _mm_set1_epi16(static_cast<short>(32897));
  __m128i lo = _mm_unpacklo_epi8(v, zero);
  __m128i hi = _mm_unpackhi_epi8(v, zero);
  __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, kShuffle), kShuffle);
  __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, kShuffle), kShuffle);
  // c * a fits 16 bits; (x * 32897) >> 23 == mulhi(x, 32897) >> 7.
  lo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(lo, alo), k), 7);
  hi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(hi, ahi), k), 7);
  __m128i out = _mm_packus_epi16(lo, hi);
  return _mm_or_si128(_mm_and_si128(alphaMask, v), _mm_andnot_si128(alphaMask, out));
}

template <int kShuffle>
size_t premultiply_vector(uint8_t* dst, const uint8_t* src, size_t bytes, __m128i alphaMask) {
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), premultiply_block<kShuffle>(v, alphaMask));
  }
  return i;
}
#endif

}  // namespace

namespace rt_pixel_scalar {

uint8_t* premultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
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
#if defined(__SSE2__)
  if (bytes >= kVectorMinPixels * 4 && vector_safe(dst, src, bytes)) {
    done = premultiply_vector<_MM_SHUFFLE(3, 3, 3, 3)>(dst, src, bytes,
                                                       _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  }
#endif
  rt_pixel_scalar::premultiply_rgba(dst + done, src + done, bytes - done);
  return dst;
}

uint8_t* rt_pixel_premultiply_la(uint8_t* dst, const uint8_t* src, size_t bytes) {
  size_t done = 0;
#if defined(__SSE2__)
  if (bytes >= kVectorMinPixels * 2 && vector_safe(dst, src, bytes)) {
    done = premultiply_vector<_MM_SHUFFLE(3, 3, 1, 1)>(dst, src, bytes,
                                                       _mm_set1_epi16(static_cast<short>(0xFF00)));
  }
#endif
  rt_pixel_scalar::premultiply_la(dst + done, src + done, bytes - done);
  return dst;
}

uint8_t* rt_pixel_unpremultiply_rgba(uint8_t* dst, const uint8_t* src, size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t a = src[i + 3];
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
    uint32_t fa = 4369u * a;
    uint32_t r = ((17u * ((word >> 12) & 0xF)) * fa) >> 20;
    uint32_t g = ((17u * ((word >> 8) & 0xF)) * fa) >> 20;
    uint32_t b = ((17u * ((word >> 4) & 0xF)) * fa) >> 20;
    dst[i] = static_cast<uint8_t>((b << 4) | a);
    dst[i + 1] = static_cast<uint8_t>((r << 4) | g);
  }
  return dst;
}

void* rt_pixel_flip_rows(void* pixels, size_t rowBytes, size_t rows) {
  auto* p = static_cast<uint8_t*>(pixels);
  uint8_t tmp[256];
  for (size_t i = 0; i < rows / 2; ++i) {
    uint8_t* a = p + i * rowBytes;
    uint8_t* b = p + (rows - 1 - i) * rowBytes;
    for (size_t done = 0; done < rowBytes;) {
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
  if (!warned.exchange(true)) {
    rt_log(4, kTag,
           "affecting render performance due to misalignment of data non-conformity with "
           "GL_UNPACK_ALIGNMENT");
  }
  for (size_t r = 0; r < rows; ++r) std::memcpy(dst + r * dstStride, src + r * rowBytes, rowBytes);
  return dst;
}

namespace {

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
