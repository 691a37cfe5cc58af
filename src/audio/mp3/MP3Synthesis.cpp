// Polyphase synthesis: per time slot a 32-point DCT (Lee's recursive even/odd split) into the
// channel's history, then the 512-tap window over the last 16 slots, rounded and saturated to
// 16 bits. Element e of the standard's 64-value vector is a[16 + e] below 16, 0 at 16,
// -a[48 - e] up to 47 and -a[e - 48] above, where a is the slot's 32-value DCT. A slot read at
// an even age feeds output j with a[16 + j] (j < 16) or a[48 - j] (j > 16); at an odd age with
// a[16 - j] or a[j - 16] (a[0] at 16). The history keeps the DCT a of each of the last 15
// slots; for the window every slot is laid out in both orders (64 values, the signs are in the
// window), so every tap is one ascending 32-lane multiply-add.
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"
#include "audio/mp3/MP3Lanes.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
// The DCT template also runs on four-lane vectors passed by value; it is always inlined into
// the AVX2 function, so the note about the vector calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

constexpr int kFactorBits = 28;

// 1 / (2 cos((2k + 1) pi / 2N)) at 28 bits for N = 32, 16, 8, 4, 2 (offsets 0, 16, 24, 28, 30).
struct LeeFactors {
  int64_t f[31];
  LeeFactors() {
    const double pi = 3.14159265358979323846;
    int at = 0;
    for (int n = 32; n >= 2; n /= 2)
      for (int k = 0; k < n / 2; ++k) f[at++] = std::llround(std::ldexp(0.5 / std::cos((2 * k + 1) * pi / (2 * n)), kFactorBits));
  }
};

const LeeFactors& leeFactors() {
  static const LeeFactors f;
  return f;
}

// The inner clamps only bite for inputs far above full scale: propagating the worst-case
// magnitude of every stage (factors and rounding included) shows that no multiplied value
// leaves 32 bits while |s| < 42.3e6 (2^25.34). Below this limit the unclamped DCT gives the
// same bits.
constexpr int32_t kDct32UnclampedLimit = 40000000;

// d * f for a factor f of LeeFactors.
inline int64_t mulFactor(int64_t d, int64_t f) { return d * f; }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// In lanes, d within 32 bits (the unclamped DCT): 32 x 32-bit multiplies. Every factor but
// one fits in 32 bits; that one, 1 / (2 cos(31 pi / 64)), is 2^31 + (f - 2^31), and the
// 2^31 part is a shift, so the product is exact.
typedef uint64_t UnsignedLanes4 __attribute__((vector_size(32)));
__attribute__((always_inline)) inline Lanes4 mulFactor(Lanes4 d, int64_t f) {
  if (f <= INT32_MAX) return mulSmall(d, f);
  return Lanes4(UnsignedLanes4(d) << 31) + mulSmall(d, f - (int64_t(1) << 31));
}
#endif

// X[m] = sum x[k] cos((2k + 1) m pi / 2N), in place on x. With Clamp every multiplication
// takes a value clamped to 32 bits, so no product leaves 64 bits whatever the input; sums are
// not clamped. V is int64_t, or (unclamped) a vector of int64_t lanes, one slot per lane.
template <int N, bool Clamp, typename V = int64_t>
struct Lee {
  __attribute__((always_inline)) static inline void run(V* x, const int64_t* factors) {
    V a[N / 2], b[N / 2];
    // Fully unrolled, the stages stay in registers.
#pragma GCC unroll 16
    for (int k = 0; k < N / 2; ++k) {
      V lo = x[k], hi = x[N - 1 - k];
      a[k] = lo + hi;
      V d = lo - hi;
      if constexpr (Clamp) d = clamp32(d);
      b[k] = (mulFactor(d, factors[k]) + (int64_t(1) << (kFactorBits - 1))) >> kFactorBits;
    }
    Lee<N / 2, Clamp, V>::run(a, factors + N / 2);
    Lee<N / 2, Clamp, V>::run(b, factors + N / 2);
#pragma GCC unroll 16
    for (int r = 0; r < N / 2; ++r) {
      x[2 * r] = a[r];
      x[2 * r + 1] = r + 1 < N / 2 ? b[r] + b[r + 1] : b[r];
    }
  }
};

template <bool Clamp, typename V>
struct Lee<1, Clamp, V> {
  static inline void run(V*, const int64_t*) {}
};

// Bound on |s[k]| - 1 over n values (the OR of |s[k]|, -s[k] - 1 for negatives,
// which vectorises, is at least each |s[k]| - 1).
inline uint32_t orBound(const int32_t* s, int n) {
  uint32_t bound = 0;
  for (int k = 0; k < n; ++k) bound |= uint32_t(s[k] ^ (s[k] >> 31));
  return bound;
}

// One slot's DCT a in both window layouts: v[0..31] for even ages, v[32..63] for odd ages.
inline void expandSlot(const int32_t* a, int32_t* v) {
  int32_t* even = v;
  int32_t* odd = v + 32;
  for (int j = 0; j < 16; ++j) {
    even[j] = a[16 + j];
    odd[j] = a[16 - j];
  }
  even[16] = 0;
  odd[16] = a[0];
  for (int j = 17; j < 32; ++j) {
    even[j] = a[48 - j];
    odd[j] = a[j - 16];
  }
}

// The DCT back from the layouts: a[16..31] starts the even one, a[0..15] ends the odd one.
inline void compactSlot(const int32_t* v, int32_t* a) {
  for (int j = 0; j < 16; ++j) a[16 + j] = v[j];
  for (int j = 0; j < 16; ++j) a[j] = v[48 + j];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// expandSlot in eight-lane vectors: the two ascending runs copied, the three descending ones
// loaded one short of their end and reversed.
__attribute__((target("avx2"))) inline void expandSlotAvx2(const int32_t* a, int32_t* v) {
#define LOAD(at) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + (at)))
#define STORE(at, x) _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + (at)), (x))
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i shiftedReverse = _mm256_setr_epi32(0, 7, 6, 5, 4, 3, 2, 1);
  const __m256i top = _mm256_permutevar8x32_epi32(LOAD(24), shiftedReverse);
  STORE(0, LOAD(16));                                           // even[0..7]   = a[16..23]
  STORE(8, LOAD(24));                                           // even[8..15]  = a[24..31]
  STORE(16, _mm256_blend_epi32(top, _mm256_setzero_si256(), 1));  // even[16..23] = 0, a[31..25]
  STORE(24, _mm256_permutevar8x32_epi32(LOAD(17), reverse));    // even[24..31] = a[24..17]
  STORE(32, _mm256_permutevar8x32_epi32(LOAD(9), reverse));     // odd[0..7]    = a[16..9]
  STORE(40, _mm256_permutevar8x32_epi32(LOAD(1), reverse));     // odd[8..15]   = a[8..1]
  STORE(48, LOAD(0));                                           // odd[16..23]  = a[0..7]
  STORE(56, LOAD(8));                                           // odd[24..31]  = a[8..15]
#undef LOAD
#undef STORE
}

// The history's 15 slots in both layouts into vec[0 .. 15 * 64).
__attribute__((target("avx2"))) void expandHistoryAvx2(const int32_t* history, int32_t* vec) {
  for (int slot = 0; slot < 15; ++slot) expandSlotAvx2(history + slot * 32, vec + slot * 64);
}
#endif

void expandHistoryPortable(const int32_t* history, int32_t* vec) {
  for (int slot = 0; slot < 15; ++slot) expandSlot(history + slot * 32, vec + slot * 64);
}

using ExpandHistoryFn = void (*)(const int32_t*, int32_t*);

ExpandHistoryFn pickExpandHistory() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return expandHistoryAvx2;
#endif
  return expandHistoryPortable;
}

// The DCT of one slot's 32 subband samples s, stored in both window layouts at v[0..63].
inline void dct32(const int32_t* s, int32_t* v) {
  int64_t x[32];
  for (int k = 0; k < 32; ++k) x[k] = s[k];
  if (orBound(s, 32) < uint32_t(kDct32UnclampedLimit - 1))
    Lee<32, false>::run(x, leeFactors().f);
  else
    Lee<32, true>::run(x, leeFactors().f);
  int32_t a[32];
  for (int m = 0; m < 32; ++m) a[m] = int32_t(clamp32(x[m]));
  expandSlot(a, v);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// Whether all 128 samples of four slots are below the unclamped limit: orBound in vectors.
__attribute__((target("avx2"))) bool fourSlotsBelowLimitAvx2(const int32_t* s) {
  __m256i bound = _mm256_setzero_si256();
  for (int k = 0; k < 128; k += 8) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
    bound = _mm256_or_si256(bound, _mm256_xor_si256(x, _mm256_srai_epi32(x, 31)));
  }
  __m128i b = _mm_or_si128(_mm256_castsi256_si128(bound), _mm256_extracti128_si256(bound, 1));
  b = _mm_or_si128(b, _mm_shuffle_epi32(b, 0x4E));
  b = _mm_or_si128(b, _mm_shuffle_epi32(b, 0xB1));
  return uint32_t(_mm_cvtsi128_si32(b)) < uint32_t(kDct32UnclampedLimit - 1);
}

// Four consecutive slots at once, one per 64-bit lane (AVX2), for inputs below the limit.
// Slots go into the lanes and come back out by 4 x 4 transposes.
__attribute__((target("avx2"), flatten)) void dct32x4Avx2(const int32_t* s, int32_t* v) {
  Lanes4 x[32];
  for (int k = 0; k < 32; k += 4) {
    __m128i r0 = loadRow(s + k), r1 = loadRow(s + 32 + k);
    __m128i r2 = loadRow(s + 64 + k), r3 = loadRow(s + 96 + k);
    transpose4(r0, r1, r2, r3);
    x[k] = Lanes4(_mm256_cvtepi32_epi64(r0));
    x[k + 1] = Lanes4(_mm256_cvtepi32_epi64(r1));
    x[k + 2] = Lanes4(_mm256_cvtepi32_epi64(r2));
    x[k + 3] = Lanes4(_mm256_cvtepi32_epi64(r3));
  }
  Lee<32, false, Lanes4>::run(x, leeFactors().f);
  // Clamped in the lanes, narrowed to the low halves, then read back by slot.
  alignas(32) int32_t a[4][32];
  for (int m = 0; m < 32; m += 4) {
    __m128i q0 = narrowClamped(x[m]), q1 = narrowClamped(x[m + 1]);
    __m128i q2 = narrowClamped(x[m + 2]), q3 = narrowClamped(x[m + 3]);
    transpose4(q0, q1, q2, q3);
    _mm_store_si128(reinterpret_cast<__m128i*>(a[0] + m), q0);
    _mm_store_si128(reinterpret_cast<__m128i*>(a[1] + m), q1);
    _mm_store_si128(reinterpret_cast<__m128i*>(a[2] + m), q2);
    _mm_store_si128(reinterpret_cast<__m128i*>(a[3] + m), q3);
  }
  for (int lane = 0; lane < 4; ++lane) expandSlotAvx2(a[lane], v + 64 * lane);
}
#endif

using Dct4Fn = void (*)(const int32_t*, int32_t*);
using Below4Fn = bool (*)(const int32_t*);

struct Dct4 {
  Dct4Fn run;
  Below4Fn fits;  // whether the four slots may take run
};

Dct4 pickDct4() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return {dct32x4Avx2, fourSlotsBelowLimitAvx2};
#endif
  return {nullptr, nullptr};
}

// Signed window rows: tap i (the vector's age) for output j, 16 fraction bits.
struct SynthWindow {
  int32_t c[32][16];  // [output][tap]
  SynthWindow() {
    const FixedTables& t = fixedTables();
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 32; ++j) {
        int32_t d = t.synthWindow[32 * i + j];
        int sign;
        if (i % 2 == 0)
          sign = j < 16 ? 1 : (j == 16 ? 0 : -1);
        else
          sign = -1;
        c[j][i] = sign * d;
      }
  }
};

const SynthWindow& synthWindow() {
  static const SynthWindow w;
  return w;
}

// The same rows by tap: t[i][j], and widened to 64 bits for the AVX2 multiply.
struct SynthWindowT {
  int32_t t[16][32];
  alignas(32) int64_t t64[16][32];
  SynthWindowT() {
    const SynthWindow& w = synthWindow();
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 32; ++j) t64[i][j] = t[i][j] = w.c[j][i];
  }
};

const SynthWindowT& synthWindowT() {
  static const SynthWindowT t;
  return t;
}

// |acc| < 2^52 (16 taps of 32-bit values by coefficients below 2^17), so the rounded value
// fits 32 bits and is the low word of a logical shift, which vectorises where an arithmetic
// 64-bit shift does not.
inline int16_t toSample(int64_t acc) {
  int32_t v = int32_t(uint32_t(uint64_t(acc + (int64_t(1) << 24)) >> 25));
  v = v > 32767 ? 32767 : v;
  v = v < -32768 ? -32768 : v;
  return int16_t(v);
}

}  // namespace

namespace {

// The window for one time slot: taps by age, tap i reading the slot of age i in its layout.
// The portable default (vectorised where the CPU has widening 32 x 32-bit multiply-adds).
void windowSlot(const SynthWindowT* w, const int32_t* newest, int16_t* pcm) {
  int64_t acc[32] = {0};
  for (int i = 0; i < 16; ++i) {
    const int32_t* v = newest - 64 * i + (i & 1) * 32;
    const int32_t* c = w->t[i];
    for (int j = 0; j < 32; ++j) acc[j] += int64_t(c[j]) * v[j];
  }
  for (int j = 0; j < 32; ++j) pcm[j] = toSample(acc[j]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same with AVX2, chosen at load time where the CPU has it: four 32 x 32 -> 64-bit
// products per instruction, the 32 sums in eight registers across all taps.
__attribute__((target("avx2"))) inline __m256i low32Avx2(__m256i lo, __m256i hi) {
  // The low words of four 64-bit lanes each, in order: eight 32-bit values.
  const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  __m128i a = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(lo, pick));
  __m128i b = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(hi, pick));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

__attribute__((target("avx2"))) void windowSlotAvx2(const SynthWindowT* w, const int32_t* newest, int16_t* pcm) {
  __m256i acc[8];
#pragma GCC unroll 8
  for (int g = 0; g < 8; ++g) acc[g] = _mm256_setzero_si256();
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const int32_t* v = newest - 64 * i + (i & 1) * 32;
    const int64_t* c = w->t64[i];
#pragma GCC unroll 8
    for (int g = 0; g < 8; ++g) {
      __m256i x = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * g)));
      __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(c + 4 * g));
      acc[g] = _mm256_add_epi64(acc[g], _mm256_mul_epi32(x, k));
    }
  }
  // Rounded as toSample does; packs saturates to 16 bits, then the 128-bit halves are ordered.
  const __m256i half = _mm256_set1_epi64x(int64_t(1) << 24);
  __m256i r[4];
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q)
    r[q] = low32Avx2(_mm256_srli_epi64(_mm256_add_epi64(acc[2 * q], half), 25),
                     _mm256_srli_epi64(_mm256_add_epi64(acc[2 * q + 1], half), 25));
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    __m256i p = _mm256_permute4x64_epi64(_mm256_packs_epi32(r[2 * h], r[2 * h + 1]), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pcm + 16 * h), p);
  }
}

#endif

using WindowFn = void (*)(const SynthWindowT*, const int32_t*, int16_t*);

WindowFn pickWindow() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return windowSlotAvx2;
#endif
  return windowSlot;
}

// One slot's 32 samples of channel ch into the interleaved stereo pairs at pair[0..63].
void interleavePortable(const int16_t* pcm, int16_t* pair, int ch) {
  for (int j = 0; j < 32; ++j) pair[2 * j + ch] = pcm[j];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight samples at a time widened to 32 bits (moved to the upper half for the right channel)
// and blended into the pairs.
__attribute__((target("avx2"))) void interleaveAvx2(const int16_t* pcm, int16_t* pair, int ch) {
  for (int q = 0; q < 4; ++q) {
    __m256i p = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm + 8 * q)));
    __m256i* at = reinterpret_cast<__m256i*>(pair + 16 * q);
    __m256i o = _mm256_loadu_si256(at);
    if (ch == 0)
      o = _mm256_blend_epi16(o, p, 0x55);
    else
      o = _mm256_blend_epi16(o, _mm256_slli_epi32(p, 16), 0xAA);
    _mm256_storeu_si256(at, o);
  }
}
#endif

using InterleaveFn = void (*)(const int16_t*, int16_t*, int);

InterleaveFn pickInterleave() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return interleaveAvx2;
#endif
  return interleavePortable;
}

}  // namespace

void synthesize(State* st, int ch, int16_t* out, int channels) {
  static const WindowFn window = pickWindow();
  const SynthWindowT& w = synthWindowT();
  Channel& c = st->ch[ch];
  int32_t vec[33 * 64];
  static const ExpandHistoryFn expandHistory = pickExpandHistory();
  expandHistory(c.history, vec);
  static const Dct4 dct4 = pickDct4();
  int slot = 0;
  if (dct4.run) {
    for (; slot + 4 <= 18; slot += 4) {
      const int32_t* s = c.work + slot * 32;
      if (dct4.fits(s))
        dct4.run(s, vec + (15 + slot) * 64);
      else
        for (int k = 0; k < 4; ++k) dct32(s + 32 * k, vec + (15 + slot + k) * 64);
    }
    // The last two slots in the lanes with the two before them, which come out the same
    // again (a slot below the limit gives the same bits in the lanes and alone).
    if (slot < 18 && dct4.fits(c.work + 14 * 32)) {
      dct4.run(c.work + 14 * 32, vec + (15 + 14) * 64);
      slot = 18;
    }
  }
  for (; slot < 18; ++slot) dct32(c.work + slot * 32, vec + (15 + slot) * 64);
  static const InterleaveFn interleave = pickInterleave();
  int16_t pcm[32];
  for (int slot = 0; slot < 18; ++slot) {
    if (channels == 1) {
      window(&w, vec + (15 + slot) * 64, out + slot * 32);
    } else {
      window(&w, vec + (15 + slot) * 64, pcm);
      interleave(pcm, out + slot * 64, ch);  // two channels
    }
  }
  for (int slot = 0; slot < 15; ++slot) compactSlot(vec + (18 + slot) * 64, c.history + slot * 32);
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
