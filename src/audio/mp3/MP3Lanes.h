// The multiply of the transform templates, for int64_t values and (x86-64) for four 64-bit
// lanes, one subband or time slot per lane, of the AVX2 paths. Internal to src/audio/mp3.
#ifndef VANTRI_AUDIO_MP3_MP3LANES_H
#define VANTRI_AUDIO_MP3_MP3LANES_H

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace vantri {
namespace audio {
namespace mp3 {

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
#endif

}  // namespace mp3
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3LANES_H
