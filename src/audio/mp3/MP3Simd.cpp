/*
 * Probes the processor once through compiler built-ins and combines that level with an atomic cap
 * that can change at run time; the levels compare as integers, so the smaller one wins.
 */
#include "audio/mp3/MP3Simd.h"

#include <atomic>

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

std::atomic<int> gCap{int(Mp3Simd::kAvx512Ifma)};

Mp3Simd detect() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2")) return Mp3Simd::kPortable;
  // A processor lacking any one of these four stays at AVX2, since VANTRI_TARGET_AVX512 enables
  // them all together.
  if (!(__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")))
    return Mp3Simd::kAvx2;
  return __builtin_cpu_supports("avx512ifma") ? Mp3Simd::kAvx512Ifma : Mp3Simd::kAvx512;
#else
  return Mp3Simd::kPortable;
#endif
}

}  // namespace

Mp3Simd mp3SimdDetected() {
  static const Mp3Simd detected = detect();
  return detected;
}

Mp3Simd mp3Simd() {
  int cap = gCap.load(std::memory_order_relaxed);
  int have = int(mp3SimdDetected());
  return Mp3Simd(cap < have ? cap : have);
}

void mp3LimitSimd(Mp3Simd cap) { gCap.store(int(cap), std::memory_order_relaxed); }

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
