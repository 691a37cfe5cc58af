// Fixed-point constants of the layer III signal stages, computed once at first use.
// Internal to src/audio/mp3.
#ifndef VANTRI_AUDIO_MP3_MP3FIXEDTABLES_H
#define VANTRI_AUDIO_MP3_MP3FIXEDTABLES_H

#include <cstdint>

namespace vantri {
namespace audio {
namespace mp3 {

struct FixedTables {
  int32_t cubeRoot[514];     // cbrt(k), 27 fraction bits (one entry past 512 for interpolation)
  int32_t aliasCs[8];        // 31 bits
  int32_t aliasCa[8];        // 31 bits
  // Transform coefficients keep the 64-bit sums of full-range 32-bit inputs from overflowing.
  int32_t imdct18[18][18];   // cos(pi/72 (2n+1)(2k+1)), 27 bits
  int32_t imdct6[6][6];      // cos(pi/24 (2n+1)(2k+1)), 27 bits
  int32_t window[4][36];     // block types 0..3 (type 2 uses the first 12), 30 bits
  int32_t dctEven[16][16];   // cos((2k+1) r pi/32), 26 bits
  int32_t dctOdd[16][16];    // cos((2k+1)(2r+1) pi/64), 26 bits
  int32_t synthWindow[512];  // the synthesis window, 16 fraction bits (exact)
};

const FixedTables& fixedTables();

// Quarter-step gains 2^(q/4), q = 0..3, at 30 bits.
extern const int32_t kQuarterGain[4];
// Cube-root rescale 2^(s/3) / 2, s = 1..6 (index s - 1), at 30 bits.
extern const int32_t kCubeRescale[6];
// MPEG-1 intensity ratios for positions 0..6 and LSF factors 2^(-k/8), at 31 bits.
extern const int32_t kIntensityRatio[7];
extern const int32_t kLsfIntensity[8];
constexpr int32_t kInvSqrt2Q31 = 1518500249;

inline int32_t saturate32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int32_t(v));
}
// (a * b) >> 31 and >> 30.
inline int32_t mulQ31(int32_t a, int32_t b) { return saturate32((int64_t(a) * b) >> 31); }

}  // namespace mp3
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3FIXEDTABLES_H
