// Which vector instruction sets the MP3 stages use: the best this processor has, detected once,
// at most a cap that tests lower to run the narrower paths (the portable one is what processors
// without these instruction sets run) on any machine. Stages ask at every call, so a lowered
// cap takes effect at the next granule.
//   if (mp3Simd() >= Mp3Simd::kAvx2) ...
// Internal to src/audio/mp3 and its tests.
#ifndef VANTRI_AUDIO_MP3_MP3SIMD_H
#define VANTRI_AUDIO_MP3_MP3SIMD_H

// The instruction sets of each level, for the functions that the level's paths run.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTRI_MP3_X86 1
#define VANTRI_TARGET_AVX2 __attribute__((target("avx2")))
#define VANTRI_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
#define VANTRI_TARGET_IFMA __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq,avx512ifma")))
#endif

namespace vantri {
namespace audio {
namespace mp3 {

enum class Mp3Simd : int {
  kPortable = 0,
  kAvx2 = 1,
  kAvx512 = 2,      // F, VL, BW and DQ
  kAvx512Ifma = 3,  // and IFMA
};

// The processor's level (kPortable off x86-64).
Mp3Simd mp3SimdDetected();
// min(detected, cap).
Mp3Simd mp3Simd();
// Sets the cap (kAvx512Ifma, the default, is no cap); safe from any thread.
void mp3LimitSimd(Mp3Simd cap);

}  // namespace mp3
}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MP3_MP3SIMD_H
