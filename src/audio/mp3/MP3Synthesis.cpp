// Polyphase synthesis: per time slot a 32-point DCT (Lee's recursive even/odd split) into the
// channel's history, then the 512-tap window over the last 16 slots, rounded and saturated to
// 16 bits. Element e of the standard's 64-value vector is a[16 + e] below 16, 0 at 16,
// -a[48 - e] up to 47 and -a[e - 48] above, where a is the slot's 32-value DCT. A slot read at
// an even age feeds output j with a[16 + j] (j < 16) or a[48 - j] (j > 16); at an odd age with
// a[16 - j] or a[j - 16] (a[0] at 16). So outputs j and 32 - j read the same value of a slot:
// column j (1..16) of the slot, and output 0 reads column 0, a[16] at either age (the signs are
// in the window).
//
// Every slot is kept as one 32-value record r: r[0..15] = a[17..31], a[16] and r[16..31] =
// a[15..0]. Columns 1..16 of an even age are r[0..15] (r[15] is then a[16], whose window
// coefficient is 0), of an odd age r[16..31]; column 0 is r[15]. Both runs start on a 64-byte
// boundary of an aligned record. The history is the last 15 records.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports the placeholder of the 512-bit intrinsics' undefined operand as used
// uninitialised; the header is taken in first with that note off.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"
#include "audio/mp3/MP3Lanes.h"
#include "audio/mp3/MP3Simd.h"

#include <cstring>

#if defined(__x86_64__)
// The DCT template also runs on four-lane vectors passed by value; it is always inlined into
// the SIMD functions, so the note about the vector calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

constexpr int kFactorBits = 28;

// 1 / (2 cos((2k + 1) pi / 2N)) at 28 bits, rounded to nearest, for N = 32, 16, 8, 4, 2
// (offsets 0, 16, 24, 28, 30). Constants, so the lane code folds them into its multiplies.
constexpr int64_t kLeeFactors[31] = {
    134379594, 135686328, 138364334, 142550660, 148472697, 156480414, 167102178, 181142485,
    199859933, 225311205, 261071798, 313919142, 398402406, 552381384, 914722920, 2735359477,
    134867150, 140257154, 152187881, 173629900, 211568646, 284723498, 462365872, 1369329156,
    136847209, 161422289, 241585528, 687977377,
    145276222, 350727825,
    189812531,
};

// The inner clamps only bite for inputs far above full scale: propagating the worst-case
// magnitude of every stage (factors and rounding included) shows that no multiplied value
// leaves 32 bits while |s| < 42.3e6 (2^25.34). Below this limit the unclamped DCT gives the
// same bits.
constexpr int32_t kDct32UnclampedLimit = 40000000;

// d * f for a factor f of kLeeFactors.
inline int64_t mulFactor(int64_t d, int64_t f) { return d * f; }
#if defined(VANTRI_MP3_X86)
// In lanes, d within 32 bits (the unclamped DCT): 32 x 32-bit multiplies. Every factor but
// one fits in 32 bits; that one, 1 / (2 cos(31 pi / 64)), is 2^31 + (f - 2^31), and the
// 2^31 part is a shift, so the product is exact.
typedef uint64_t UnsignedLanes4 __attribute__((vector_size(32)));
__attribute__((always_inline)) inline Lanes4 mulFactor(Lanes4 d, int64_t f) {
  if (f <= INT32_MAX) return mulSmall(d, f);
  return Lanes4(UnsignedLanes4(d) << 31) + mulSmall(d, f - (int64_t(1) << 31));
}

// The same for eight lanes (AVX-512).
typedef int64_t Lanes8 __attribute__((vector_size(64)));
typedef uint64_t UnsignedLanes8 __attribute__((vector_size(64)));
#if defined(__clang__)
__attribute__((always_inline)) inline Lanes8 mulSmall8(Lanes8 a, int64_t c) {
  Lanes8 k = {c, c, c, c, c, c, c, c};
  return ((a << 32) >> 32) * ((k << 32) >> 32);
}
#else
VANTRI_TARGET_AVX512 inline Lanes8 mulSmall8(Lanes8 a, int64_t c) {
  return Lanes8(_mm512_mul_epi32(__m512i(a), _mm512_set1_epi64(c)));
}
#endif
__attribute__((always_inline)) inline Lanes8 mulFactor(Lanes8 d, int64_t f) {
  if (f <= INT32_MAX) return mulSmall8(d, f);
  return Lanes8(UnsignedLanes8(d) << 31) + mulSmall8(d, f - (int64_t(1) << 31));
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

// One slot's DCT a as its record.
inline void storeRecord(const int32_t* a, int32_t* r) {
  for (int q = 0; q < 16; ++q) {
    r[q] = q < 15 ? a[17 + q] : a[16];
    r[16 + q] = a[15 - q];
  }
}

// The DCT of one slot's 32 subband samples s, stored as its record r.
inline void dct32(const int32_t* s, int32_t* r) {
  int64_t x[32];
  for (int k = 0; k < 32; ++k) x[k] = s[k];
  if (orBound(s, 32) < uint32_t(kDct32UnclampedLimit - 1))
    Lee<32, false>::run(x, kLeeFactors);
  else
    Lee<32, true>::run(x, kLeeFactors);
  int32_t a[32];
  for (int m = 0; m < 32; ++m) a[m] = int32_t(clamp32(x[m]));
  storeRecord(a, r);
}

#if defined(VANTRI_MP3_X86)

// Whether all 128 samples of four slots are below the unclamped limit: orBound in vectors.
VANTRI_TARGET_AVX2 bool fourSlotsBelowLimitAvx2(const int32_t* s) {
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

// Four consecutive slots at once, one per 64-bit lane, for inputs below the limit. Slots go
// into the lanes by 4 x 4 transposes; the outputs come back out by transposes of four values
// taken in the order of the record (descending for its second half), so every row lands as
// it is. Narrow clamps four lanes to 32 bits and narrows them.
template <__m128i (*Narrow)(Lanes4)>
VANTRI_TARGET_AVX2 __attribute__((always_inline)) inline void dct32x4Body(const int32_t* s, int32_t* rec) {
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
  Lee<32, false, Lanes4>::run(x, kLeeFactors);
  for (int m = 17; m < 32; m += 4) {  // a[m..m+3] (a[16] after a[31]) to r[m - 17 ..]
    __m128i q0 = Narrow(x[m]), q1 = Narrow(x[m + 1]), q2 = Narrow(x[m + 2]), q3 = Narrow(x[m + 3 < 32 ? m + 3 : 16]);
    transpose4(q0, q1, q2, q3);
    storeRow(rec + m - 17, q0);
    storeRow(rec + 32 + m - 17, q1);
    storeRow(rec + 64 + m - 17, q2);
    storeRow(rec + 96 + m - 17, q3);
  }
  for (int m = 12; m >= 0; m -= 4) {  // a[m+3..m] to r[28 - m ..]
    __m128i q0 = Narrow(x[m + 3]), q1 = Narrow(x[m + 2]), q2 = Narrow(x[m + 1]), q3 = Narrow(x[m]);
    transpose4(q0, q1, q2, q3);
    storeRow(rec + 28 - m, q0);
    storeRow(rec + 32 + 28 - m, q1);
    storeRow(rec + 64 + 28 - m, q2);
    storeRow(rec + 96 + 28 - m, q3);
  }
}

VANTRI_TARGET_AVX2 __attribute__((flatten)) void dct32x4Avx2(const int32_t* s, int32_t* rec) {
  dct32x4Body<narrowClamped>(s, rec);
}

// With AVX-512VL the 64-bit arithmetic shifts are single instructions, and one saturating
// narrow is the clamp.
VANTRI_TARGET_AVX512 inline __m128i narrowSaturated(Lanes4 c) {
  return _mm256_maskz_cvtsepi64_epi32(0xFF, __m256i(c));
}

VANTRI_TARGET_AVX512 __attribute__((flatten)) void dct32x4Avx512(const int32_t* s, int32_t* rec) {
  dct32x4Body<narrowSaturated>(s, rec);
}

// Two consecutive slots below the limit, cheaper than in a four-lane group: the first stage
// of Lee's split per slot with the 16 k in lanes, then the two 16-point halves of both slots
// as the four lanes of one Lee<16>, then the last stage's sums. The same operations on the
// same values as Lee<32>, so the same bits.
VANTRI_TARGET_AVX512 inline void leeFirstStage(const int32_t* x, __m256i* a, __m256i* b) {
  const __m256i half = _mm256_set1_epi64x(int64_t(1) << (kFactorBits - 1));
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) {
    __m256i lo = _mm256_cvtepi32_epi64(loadRow(x + 4 * g));
    __m256i hi = _mm256_cvtepi32_epi64(_mm_shuffle_epi32(loadRow(x + 28 - 4 * g), 0x1B));  // x[31 - k]
    a[g] = _mm256_add_epi64(lo, hi);
    __m256i d = _mm256_sub_epi64(lo, hi);
    // The factors of k = 4g..4g+3; the one above 2^31 as 2^31 (a shift) plus the rest.
    int64_t f[4];
    for (int q = 0; q < 4; ++q) {
      f[q] = kLeeFactors[4 * g + q];
      if (f[q] > INT32_MAX) f[q] -= int64_t(1) << 31;
    }
    __m256i p = _mm256_mul_epi32(d, _mm256_setr_epi64x(f[0], f[1], f[2], f[3]));
    if (g == 3) p = _mm256_mask_add_epi64(p, 0x8, p, _mm256_slli_epi64(d, 31));
    b[g] = _mm256_srai_epi64(_mm256_add_epi64(p, half), kFactorBits);
  }
}

VANTRI_TARGET_AVX512 __attribute__((flatten)) void dct32x2Avx512(const int32_t* s, int32_t* rec) {
  static_assert(kLeeFactors[15] > INT32_MAX && kLeeFactors[14] <= INT32_MAX, "one factor above 2^31, the last");
  __m256i a0[4], b0[4], a1[4], b1[4];
  leeFirstStage(s, a0, b0);
  leeFirstStage(s + 32, a1, b1);
  Lanes4 y[16];  // y[k] = (a0[k], b0[k], a1[k], b1[k])
  for (int g = 0; g < 4; ++g) {
    __m256i t0 = _mm256_unpacklo_epi64(a0[g], b0[g]), t1 = _mm256_unpackhi_epi64(a0[g], b0[g]);
    __m256i t2 = _mm256_unpacklo_epi64(a1[g], b1[g]), t3 = _mm256_unpackhi_epi64(a1[g], b1[g]);
    y[4 * g] = Lanes4(_mm256_permute2x128_si256(t0, t2, 0x20));
    y[4 * g + 1] = Lanes4(_mm256_permute2x128_si256(t1, t3, 0x20));
    y[4 * g + 2] = Lanes4(_mm256_permute2x128_si256(t0, t2, 0x31));
    y[4 * g + 3] = Lanes4(_mm256_permute2x128_si256(t1, t3, 0x31));
  }
  Lee<16, false, Lanes4>::run(y, kLeeFactors + 16);
  // x[2r] = a[r], x[2r + 1] = b[r] + b[r + 1] (b[15] alone): lanes (x0[2r], x0[2r+1], x1[2r],
  // x1[2r+1]), clamped and narrowed.
  __m128i n[16];
  for (int r = 0; r < 16; ++r) {
    __m256i z = __m256i(y[r]);
    if (r < 15) z = _mm256_mask_add_epi64(z, 0xA, z, __m256i(y[r + 1]));
    n[r] = _mm256_maskz_cvtsepi64_epi32(0xFF, z);
  }
  for (int slot = 0; slot < 2; ++slot) {
    __m128i q[8];  // a[4i..4i+3]
    for (int i = 0; i < 8; ++i)
      q[i] = slot == 0 ? _mm_unpacklo_epi64(n[2 * i], n[2 * i + 1]) : _mm_unpackhi_epi64(n[2 * i], n[2 * i + 1]);
    int32_t* r = rec + 32 * slot;
    storeRow(r, _mm_alignr_epi8(q[5], q[4], 4));       // a[17..20]
    storeRow(r + 4, _mm_alignr_epi8(q[6], q[5], 4));   // a[21..24]
    storeRow(r + 8, _mm_alignr_epi8(q[7], q[6], 4));   // a[25..28]
    storeRow(r + 12, _mm_alignr_epi8(q[4], q[7], 4));  // a[29..31], a[16]
    for (int i = 0; i < 4; ++i) storeRow(r + 16 + 4 * i, _mm_shuffle_epi32(q[3 - i], 0x1B));  // a[15 - 4i ..]
  }
}

// Whether all 576 samples of a granule are below the unclamped limit: orBound in vectors.
VANTRI_TARGET_AVX512 bool granuleBelowLimitAvx512(const int32_t* s) {
  __m512i bound = _mm512_setzero_si512();
  for (int k = 0; k < 576; k += 16) {
    __m512i x = _mm512_loadu_si512(s + k);
    bound = _mm512_or_si512(bound, _mm512_xor_si512(x, _mm512_srai_epi32(x, 31)));
  }
  return uint32_t(_mm512_reduce_or_epi32(bound)) < uint32_t(kDct32UnclampedLimit - 1);
}

// Eight lanes clamped and narrowed: the four 32-bit values of slots 0..3 and of slots 4..7.
VANTRI_TARGET_AVX512 inline void narrowSaturated8(Lanes8 c, __m128i& lo, __m128i& hi) {
  __m256i n = _mm512_cvtsepi64_epi32(__m512i(c));
  lo = _mm256_castsi256_si128(n);
  hi = _mm256_extracti128_si256(n, 1);
}

// Rows a[m0], a[m1], a[m2], a[m3] of eight slots into their records at column `at`.
VANTRI_TARGET_AVX512 inline void storeRows8(Lanes8 x0, Lanes8 x1, Lanes8 x2, Lanes8 x3, int32_t* rec, int at) {
  __m128i l0, h0, l1, h1, l2, h2, l3, h3;
  narrowSaturated8(x0, l0, h0);
  narrowSaturated8(x1, l1, h1);
  narrowSaturated8(x2, l2, h2);
  narrowSaturated8(x3, l3, h3);
  transpose4(l0, l1, l2, l3);
  transpose4(h0, h1, h2, h3);
  storeRow(rec + at, l0);
  storeRow(rec + 32 + at, l1);
  storeRow(rec + 64 + at, l2);
  storeRow(rec + 96 + at, l3);
  storeRow(rec + 128 + at, h0);
  storeRow(rec + 160 + at, h1);
  storeRow(rec + 192 + at, h2);
  storeRow(rec + 224 + at, h3);
}

// Eight consecutive slots, one per lane of AVX-512 vectors, as dct32x4Body does four.
VANTRI_TARGET_AVX512 __attribute__((flatten)) void dct32x8Avx512(const int32_t* s, int32_t* rec) {
  Lanes8 x[32];
  for (int k = 0; k < 32; k += 4) {
    __m128i r0 = loadRow(s + k), r1 = loadRow(s + 32 + k), r2 = loadRow(s + 64 + k), r3 = loadRow(s + 96 + k);
    __m128i r4 = loadRow(s + 128 + k), r5 = loadRow(s + 160 + k), r6 = loadRow(s + 192 + k), r7 = loadRow(s + 224 + k);
    transpose4(r0, r1, r2, r3);
    transpose4(r4, r5, r6, r7);
    x[k] = Lanes8(_mm512_cvtepi32_epi64(_mm256_inserti128_si256(_mm256_castsi128_si256(r0), r4, 1)));
    x[k + 1] = Lanes8(_mm512_cvtepi32_epi64(_mm256_inserti128_si256(_mm256_castsi128_si256(r1), r5, 1)));
    x[k + 2] = Lanes8(_mm512_cvtepi32_epi64(_mm256_inserti128_si256(_mm256_castsi128_si256(r2), r6, 1)));
    x[k + 3] = Lanes8(_mm512_cvtepi32_epi64(_mm256_inserti128_si256(_mm256_castsi128_si256(r3), r7, 1)));
  }
  Lee<32, false, Lanes8>::run(x, kLeeFactors);
  for (int m = 17; m < 32; m += 4) storeRows8(x[m], x[m + 1], x[m + 2], x[m + 3 < 32 ? m + 3 : 16], rec, m - 17);
  for (int m = 12; m >= 0; m -= 4) storeRows8(x[m + 3], x[m + 2], x[m + 1], x[m], rec, 28 - m);
}
#endif

using Dct4Fn = void (*)(const int32_t*, int32_t*);
using Below4Fn = bool (*)(const int32_t*);

struct Dct4 {
  Dct4Fn run;
  Below4Fn fits;  // whether the four slots may take run
  Dct4Fn run8;    // eight slots that all fit, or null
  Below4Fn all;   // whether all 18 slots fit (with run8)
  Dct4Fn run2;    // two slots that fit (with run8)
};

Dct4 pickDct4() {
#if defined(VANTRI_MP3_X86)
  if (mp3Simd() >= Mp3Simd::kAvx512)
    return {dct32x4Avx512, fourSlotsBelowLimitAvx2, dct32x8Avx512, granuleBelowLimitAvx512, dct32x2Avx512};
  if (mp3Simd() >= Mp3Simd::kAvx2) return {dct32x4Avx2, fourSlotsBelowLimitAvx2, nullptr, nullptr, nullptr};
#endif
  return {nullptr, nullptr, nullptr, nullptr, nullptr};
}

// The window's signed coefficients, 16 fraction bits: tap i (the slot's age) for output j,
// and for the lanes by column: output j (j = 1..16) and its partner 32 - j (16 for 16).
// Every |c| < 2^17, and for every output the sum over the taps of |c| is 178946 < 2^18, so
// with 32-bit columns |sum| < 2^49.
struct WindowTaps {
  int32_t c[16][32];
  alignas(64) int64_t column[16][16];   // [tap][j - 1]: output j
  alignas(64) int64_t partner[16][16];  // [tap][j - 1]: output 32 - j
  alignas(64) int64_t first[16];        // [tap]: output 0
  WindowTaps() {
    const FixedTables& t = fixedTables();
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 32; ++j) {
        int32_t d = t.synthWindow[32 * i + j];
        int sign;
        if (i % 2 == 0)
          sign = j < 16 ? 1 : (j == 16 ? 0 : -1);
        else
          sign = -1;
        c[i][j] = sign * d;
      }
    for (int i = 0; i < 16; ++i) {
      for (int j = 1; j <= 16; ++j) {
        column[i][j - 1] = c[i][j];
        partner[i][j - 1] = c[i][32 - j];
      }
      first[i] = c[i][0];
    }
  }
};

const WindowTaps& windowTaps() {
  static const WindowTaps t;
  return t;
}

// |acc| < 2^49, so the rounded value fits 32 bits and is the low word of a logical shift,
// which vectorises where an arithmetic 64-bit shift does not.
inline int16_t toSample(int64_t acc) {
  int32_t v = int32_t(uint32_t(uint64_t(acc + (int64_t(1) << 24)) >> 25));
  v = v > 32767 ? 32767 : v;
  v = v < -32768 ? -32768 : v;
  return int16_t(v);
}

// The window of the 18 new slots, records rec[15..32] after the 15 of the history, into out:
// slot s at out[32 s] (one channel) or channel ch of the pairs at out[64 s] (two).
using WindowFn = void (*)(const WindowTaps*, const int32_t*, int16_t*, int, int);

// The portable default: per slot and tap, every column once into its one or two outputs.
void windowPortable(const WindowTaps* w, const int32_t* rec, int16_t* out, int channels, int ch) {
  for (int s = 0; s < 18; ++s) {
    const int32_t* newest = rec + (15 + s) * 32;
    int64_t acc[32] = {0};
    for (int i = 0; i < 16; ++i) {
      const int32_t* r = newest - 32 * i;
      const int32_t* col = r + (i & 1) * 16;  // column j at col[j - 1]
      const int32_t* c = w->c[i];
      acc[0] += int64_t(c[0]) * r[15];
      for (int j = 1; j <= 16; ++j) acc[j] += int64_t(c[j]) * col[j - 1];
      for (int j = 17; j < 32; ++j) acc[j] += int64_t(c[j]) * col[31 - j];
    }
    if (channels == 1)
      for (int j = 0; j < 32; ++j) out[32 * s + j] = toSample(acc[j]);
    else
      for (int j = 0; j < 32; ++j) out[64 * s + 2 * j + ch] = toSample(acc[j]);
  }
}

#if defined(VANTRI_MP3_X86)

// Column 0 of the 33 records in order, then zeros, so that lanes past the last slot read
// something defined (and are dropped).
inline void firstColumn(const int32_t* rec, int32_t* zero) {
  for (int r = 0; r < 33; ++r) zero[r] = rec[32 * r + 15];
  for (int r = 33; r < 48; ++r) zero[r] = 0;
}

// One slot's 32 samples of channel ch into the interleaved pairs at pair[0..63]: eight at a
// time widened to 32 bits (moved to the upper half for the right channel) and blended in.
VANTRI_TARGET_AVX2 inline void interleaveAvx2(const int16_t* pcm, int16_t* pair, int ch) {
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

// Rounded as toSample does, as eight 32-bit values: the low words of four 64-bit lanes each.
VANTRI_TARGET_AVX2 inline __m256i roundedAvx2(__m256i lo, __m256i hi) {
  const __m256i half = _mm256_set1_epi64x(int64_t(1) << 24);
  const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  lo = _mm256_srli_epi64(_mm256_add_epi64(lo, half), 25);
  hi = _mm256_srli_epi64(_mm256_add_epi64(hi, half), 25);
  __m128i a = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(lo, pick));
  __m128i b = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(hi, pick));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// AVX2: four 32 x 32 -> 64-bit products per instruction; per tap the 16 columns are widened
// once and feed the sums of their outputs and of the partners, eight registers in all.
VANTRI_TARGET_AVX2 void windowAvx2(const WindowTaps* w, const int32_t* rec, int16_t* out, int channels, int ch) {
  // Output 0 of every slot first, four slots per vector, rounded to 32 bits.
  alignas(32) int32_t zero[48];
  firstColumn(rec, zero);
  alignas(32) int32_t first[20];
  for (int base = 0; base < 20; base += 4) {
    __m256i acc = _mm256_setzero_si256();
    for (int i = 0; i < 16; ++i) {
      __m256i x = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zero + 15 + base - i)));
      acc = _mm256_add_epi64(acc, _mm256_mul_epi32(x, _mm256_set1_epi64x(w->first[i])));
    }
    __m256i r = roundedAvx2(acc, acc);
    _mm_store_si128(reinterpret_cast<__m128i*>(first + base), _mm256_castsi256_si128(r));
  }
  for (int s = 0; s < 18; ++s) {
    const int32_t* newest = rec + (15 + s) * 32;
    __m256i col[4], par[4];
    for (int g = 0; g < 4; ++g) col[g] = par[g] = _mm256_setzero_si256();
    // Taps by pairs, even age then odd.
    for (int i = 0; i < 16; i += 2) {
#pragma GCC unroll 2
      for (int odd = 0; odd < 2; ++odd) {
        const int32_t* d = newest - 32 * (i + odd) + 16 * odd;
        const __m256i* cc = reinterpret_cast<const __m256i*>(w->column[i + odd]);
        const __m256i* pc = reinterpret_cast<const __m256i*>(w->partner[i + odd]);
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
          __m256i x = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * g)));
          col[g] = _mm256_add_epi64(col[g], _mm256_mul_epi32(x, _mm256_load_si256(cc + g)));
          par[g] = _mm256_add_epi64(par[g], _mm256_mul_epi32(x, _mm256_load_si256(pc + g)));
        }
      }
    }
    // col: outputs 1..16, par: 31..16. Outputs 0..7 and 8..15 are the columns moved up one,
    // output 0 put in front; 16..23 and 24..31 the partners reversed.
    const __m256i up = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256i c0 = _mm256_permutevar8x32_epi32(roundedAvx2(col[0], col[1]), up);
    __m256i c1 = _mm256_permutevar8x32_epi32(roundedAvx2(col[2], col[3]), up);
    __m256i v0 = _mm256_blend_epi32(c0, _mm256_set1_epi32(first[s]), 1);
    __m256i v1 = _mm256_blend_epi32(c1, c0, 1);
    __m256i v2 = _mm256_permutevar8x32_epi32(roundedAvx2(par[2], par[3]), reverse);
    __m256i v3 = _mm256_permutevar8x32_epi32(roundedAvx2(par[0], par[1]), reverse);
    // packs saturates to 16 bits, then the 128-bit halves are ordered.
    __m256i lo = _mm256_permute4x64_epi64(_mm256_packs_epi32(v0, v1), 0xD8);
    __m256i hi = _mm256_permute4x64_epi64(_mm256_packs_epi32(v2, v3), 0xD8);
    if (channels == 1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * s), lo);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * s + 16), hi);
    } else {
      alignas(32) int16_t pcm[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(pcm), lo);
      _mm256_store_si256(reinterpret_cast<__m256i*>(pcm + 16), hi);
      interleaveAvx2(pcm, out + 64 * s, ch);
    }
  }
}

// IFMA: the 52-bit multiply-add adds the low 52 bits of the product of the low 52 bits of
// its operands, so with sign-extended 64-bit operands each lane's sum is right modulo 2^52.
// Started at the rounding half 2^24, every sum stays below 2^49 + 2^24 < 2^51 in magnitude,
// so bit 51 is its sign: shifted up 12 and arithmetically down 37 it is the rounded sample.
VANTRI_TARGET_IFMA inline __m512i roundedIfma(__m512i acc) {
  return _mm512_srai_epi64(_mm512_slli_epi64(acc, 12), 37);
}

// One slot's outputs from res: 1..8, 9..16, then 31..24 and 23..17 (and one unused), all
// saturated to 16 bits; output 0 in first. The 32 samples put in order and stored.
VANTRI_TARGET_IFMA inline void storeSlotIfma(const int16_t* res, int16_t first, int16_t* out, int channels, int ch) {
  __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(res));       // outputs 1..16
  __m256i p = _mm256_load_si256(reinterpret_cast<const __m256i*>(res + 16));  // 31..24, 23..17
  const __m256i up = _mm256_setr_epi16(16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
  const __m256i reverse = _mm256_setr_epi16(31, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  __m256i lo = _mm256_permutex2var_epi16(c, up, _mm256_castsi128_si256(_mm_cvtsi32_si128(uint16_t(first))));
  __m256i hi = _mm256_permutex2var_epi16(p, reverse, c);
  if (channels == 1) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), lo);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), hi);
  } else {
    // Widened to 32 bits (the right channel in the upper halves), stored under a mask.
    const __mmask32 mine = ch == 0 ? 0x55555555u : 0xAAAAAAAAu;
    __m512i l = _mm512_cvtepu16_epi32(lo), h = _mm512_cvtepu16_epi32(hi);
    if (ch) {
      l = _mm512_slli_epi32(l, 16);
      h = _mm512_slli_epi32(h, 16);
    }
    _mm512_mask_storeu_epi16(out, mine, l);
    _mm512_mask_storeu_epi16(out + 32, mine, h);
  }
}

// AVX-512 IFMA: eight products per instruction, added in the same instruction.
//
// Taps i (even) and k = 15 - i (odd) share their coefficients: for j = 1..15 the window gives
// c(i, 32 - j) = -c(k, j) and c(k, 32 - j) = c(i, j). With the columns x of age i and y of
// age k, output j gets c_i x + c_k y and output 32 - j gets c_i y - c_k x, which is
// t + (c_k - c_i) y and t - (c_i + c_k) x for t = c_i (x + y): three products, not four.
// |x + y| < 2^33 and |c_i +- c_k| < 2^18 fit the 52-bit operands, so every sum is right
// modulo 2^52, and each output's (below 2^51) comes out exactly. Output 16 takes the column
// form (its partner lanes are unused).
struct GaussTaps {
  alignas(64) int64_t t[8][16];      // [pair][j - 1]: c_i, for x + y
  alignas(64) int64_t col[8][16];    // c_k - c_i, for y
  alignas(64) int64_t par[8][16];    // -(c_i + c_k), for x
  GaussTaps() {
    const WindowTaps& w = windowTaps();
    for (int n = 0; n < 8; ++n) {
      int i = 2 * n, k = 15 - i;
      for (int j = 1; j <= 16; ++j) {
        int64_t ci = w.c[i][j], ck = w.c[k][j];
        t[n][j - 1] = ci;
        col[n][j - 1] = ck - ci;
        par[n][j - 1] = -(ci + ck);
      }
    }
  }
};

const GaussTaps& gaussTaps() {
  static const GaussTaps t;
  return t;
}

VANTRI_TARGET_IFMA void windowIfma(const WindowTaps* w, const int32_t* rec, int16_t* out, int channels, int ch) {
  const GaussTaps& g = gaussTaps();
  const __m512i half = _mm512_set1_epi64(int64_t(1) << 24);
  const int stride = channels == 1 ? 32 : 64;
  // Output 0 of every slot, eight slots per vector: column 0 of the records in order (the
  // lanes past the last record read zeros and are dropped).
  alignas(64) int32_t zero[48];
  firstColumn(rec, zero);
  alignas(16) int16_t first[24];
  {
    // Three groups of slots, even and odd taps apart: six independent sums.
    __m512i acc[6] = {half, half, half, _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
    for (int i = 0; i < 16; i += 2) {
#pragma GCC unroll 6
      for (int q = 0; q < 6; ++q) {
        const int tap = i + q / 3, base = 8 * (q % 3);
        __m512i x =
            _mm512_cvtepi32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(zero + 15 + base - tap)));
        acc[q] = _mm512_madd52lo_epu64(acc[q], x, _mm512_set1_epi64(w->first[tap]));
      }
    }
    for (int q = 0; q < 3; ++q)
      _mm_store_si128(reinterpret_cast<__m128i*>(first + 8 * q),
                      _mm512_cvtsepi64_epi16(roundedIfma(_mm512_add_epi64(acc[q], acc[q + 3]))));
  }
  // Half the columns (h = 0: 1..8, h = 8: 9..16) of six slots at a time, so that every
  // coefficient vector loaded serves six slots; the 18 sums stay in registers.
  alignas(32) int16_t res[18][32];
  for (int h = 0; h < 16; h += 8) {
    for (int s0 = 0; s0 < 18; s0 += 6) {
      __m512i t[6], c[6], p[6];
      for (int q = 0; q < 6; ++q) {
        t[q] = half;
        c[q] = p[q] = _mm512_setzero_si512();
      }
#pragma GCC unroll 8
      for (int n = 0; n < 8; ++n) {
        const __m512i kt = _mm512_load_si512(g.t[n] + h), kc = _mm512_load_si512(g.col[n] + h);
        const __m512i kp = _mm512_load_si512(g.par[n] + h);
#pragma GCC unroll 6
        for (int q = 0; q < 6; ++q) {
          const int32_t* newest = rec + (15 + s0 + q) * 32 + h;
          const int32_t* x = newest - 64 * n;                  // age 2n
          const int32_t* y = newest - 32 * (15 - 2 * n) + 16;  // age 15 - 2n
          __m512i x0 = _mm512_cvtepi32_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(x)));
          __m512i y0 = _mm512_cvtepi32_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(y)));
          t[q] = _mm512_madd52lo_epu64(t[q], _mm512_add_epi64(x0, y0), kt);
          c[q] = _mm512_madd52lo_epu64(c[q], y0, kc);
          p[q] = _mm512_madd52lo_epu64(p[q], x0, kp);
        }
      }
      for (int q = 0; q < 6; ++q) {
        int16_t* r = res[s0 + q];
        _mm_store_si128(reinterpret_cast<__m128i*>(r + h),
                        _mm512_cvtsepi64_epi16(roundedIfma(_mm512_add_epi64(t[q], c[q]))));
        _mm_store_si128(reinterpret_cast<__m128i*>(r + 16 + h),
                        _mm512_cvtsepi64_epi16(roundedIfma(_mm512_add_epi64(t[q], p[q]))));
      }
    }
  }
  for (int s = 0; s < 18; ++s) storeSlotIfma(res[s], first[s], out + stride * s, channels, ch);
}

#endif

WindowFn pickWindow() {
#if defined(VANTRI_MP3_X86)
  if (mp3Simd() >= Mp3Simd::kAvx512Ifma) return windowIfma;
  if (mp3Simd() >= Mp3Simd::kAvx2) return windowAvx2;
#endif
  return windowPortable;
}

}  // namespace

void synthesize(State* st, int ch, int16_t* out, int channels) {
  const WindowFn window = pickWindow();
  const Dct4 dct4 = pickDct4();
  const WindowTaps& w = windowTaps();
  Channel& c = st->ch[ch];
  // The history's 15 records, then the 18 new ones.
  alignas(64) int32_t rec[33 * 32];
  std::memcpy(rec, c.history, sizeof(c.history));
  int32_t* fresh = rec + 15 * 32;
  int slot = 0;
  if (dct4.run8 && dct4.all(c.work)) {
    // The common case, every slot in the lanes: 0..7, 8..15, then 16 and 17.
    dct4.run8(c.work, fresh);
    dct4.run8(c.work + 8 * 32, fresh + 8 * 32);
    dct4.run2(c.work + 16 * 32, fresh + 16 * 32);
    slot = 18;
  } else if (dct4.run) {
    for (; slot + 4 <= 18; slot += 4) {
      const int32_t* s = c.work + slot * 32;
      if (dct4.run8 && slot + 8 <= 16 && dct4.fits(s) && dct4.fits(s + 128)) {
        dct4.run8(s, fresh + slot * 32);
        slot += 4;
      } else if (dct4.fits(s)) {
        dct4.run(s, fresh + slot * 32);
      } else {
        for (int k = 0; k < 4; ++k) dct32(s + 32 * k, fresh + (slot + k) * 32);
      }
    }
    // The last two slots in the lanes with the two before them, which come out the same
    // again (a slot below the limit gives the same bits in the lanes and alone).
    if (slot < 18 && dct4.fits(c.work + 14 * 32)) {
      dct4.run(c.work + 14 * 32, fresh + 14 * 32);
      slot = 18;
    }
  }
  for (; slot < 18; ++slot) dct32(c.work + slot * 32, fresh + slot * 32);
  window(&w, rec, out, channels, ch);
  std::memcpy(c.history, rec + 18 * 32, sizeof(c.history));
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
