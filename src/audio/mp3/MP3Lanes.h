// The shared arithmetic of the transforms: the 32-bit clamp, and the multiply for int64_t
// values and (x86-64) for four 64-bit lanes, one subband or time slot per lane, of the AVX2
// paths. Internal to src/audio/mp3.
#ifndef VANTRI_AUDIO_MP3_MP3LANES_H
#define VANTRI_AUDIO_MP3_MP3LANES_H

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace vantri {
namespace audio {
namespace mp3 {

// v saturated to the 32-bit range (the clamped transform paths).
inline int64_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v); }

// a * c, for a value and a constant that both fit in 32 bits where the lane form is used.
inline int64_t mulSmall(int64_t a, int64_t c) { return a * c; }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
typedef int64_t Lanes4 __attribute__((vector_size(32)));

// a * c for lanes and a constant that all fit in 32 bits: one 32 x 32-bit multiply per
// lane. Clang turns the product of sign-extended low halves into that by itself; GCC gets
// the instruction, inlined through the flattened AVX2 caller.
#if defined(__clang__)
__attribute__((always_inline)) inline Lanes4 mulSmall(Lanes4 a, int64_t c) {
  Lanes4 k = {c, c, c, c};
  return ((a << 32) >> 32) * ((k << 32) >> 32);
}
#else
__attribute__((target("avx2"))) inline Lanes4 mulSmall(Lanes4 a, int64_t c) {
  return Lanes4(_mm256_mul_epi32(__m256i(a), _mm256_set1_epi64x(c)));
}
#endif

// Four consecutive 32-bit values.
inline __m128i loadRow(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeRow(int32_t* p, __m128i r) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r); }
// Rows r0..r3 of a 4 x 4 block of 32-bit values become its columns.
__attribute__((target("avx2"))) inline void transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
  __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
  __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
  r0 = _mm_unpacklo_epi64(t0, t1);
  r1 = _mm_unpackhi_epi64(t0, t1);
  r2 = _mm_unpacklo_epi64(t2, t3);
  r3 = _mm_unpackhi_epi64(t2, t3);
}

// Four 64-bit lanes clamped to 32 bits and narrowed to four 32-bit values.
__attribute__((target("avx2"), always_inline)) inline __m128i narrowClamped(Lanes4 c) {
  const Lanes4 hi = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  const Lanes4 lo = -hi - 1;
  c = c > hi ? hi : c;
  c = c < lo ? lo : c;
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(__m256i(c), lowHalves));
}
#endif

}  // namespace mp3
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3LANES_H
