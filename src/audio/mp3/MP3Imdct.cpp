// Short-block reordering, alias reduction, and the IMDCT with overlap-add and frequency
// inversion. The IMDCT output is laid out by time slot: work[slot * 32 + subband].
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"
#include "audio/mp3/MP3Lanes.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__)
// The transform templates also run on four-lane vectors passed by value; they are always
// inlined into the AVX2 function, so the note about the vector calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

inline bool isShort(const GranuleChannel& gc) { return gc.windowSwitching && gc.blockType == 2; }

// The clamps of the inner stages only bite for inputs far above full scale: propagating the
// worst-case magnitude of every stage (coefficients and rounding included) shows that no
// clamped value leaves 32 bits while |in| < 31.1e6 (2^24.89). Below this limit the unclamped
// transform gives the same bits.
constexpr int32_t kDct18UnclampedLimit = 30000000;

template <bool Clamp, typename V>
__attribute__((always_inline)) inline V stageClamp(V v) {
  if constexpr (Clamp) return clamp32(v);
  else return v;
}

// Constants of the fast 18-point DCT-IV, 28 fraction bits.
struct Dct18Tables {
  int64_t twiddle[18];  // 2 cos((2k + 1) pi / 72)
  int64_t lee[9];       // 1 / (2 cos((2k + 1) pi / 36))
  int64_t cos9[9][5];   // cos((2k + 1) m pi / 18), k = 0..4
  Dct18Tables() {
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 18; ++k) twiddle[k] = std::llround(std::ldexp(2 * std::cos((2 * k + 1) * pi / 72), 28));
    for (int k = 0; k < 9; ++k) lee[k] = std::llround(std::ldexp(0.5 / std::cos((2 * k + 1) * pi / 36), 28));
    for (int m = 0; m < 9; ++m)
      for (int k = 0; k < 5; ++k) cos9[m][k] = std::llround(std::ldexp(std::cos((2 * k + 1) * m * pi / 18), 28));
  }
};

const Dct18Tables& dct18Tables() {
  static const Dct18Tables t;
  return t;
}

// Values V are int64_t or, on x86-64, four subbands in 64-bit lanes (MP3Lanes.h); every
// multiplied value fits in 32 bits on the unclamped paths the lanes take.
template <typename V>
__attribute__((always_inline)) inline V mul28(V a, int64_t b) {
  return (mulSmall(a, b) + (int64_t(1) << 27)) >> 28;
}
// v / 2 rounded toward zero.
template <typename V>
__attribute__((always_inline)) inline V halfTowardZero(V v) { return (v - (v >> 63)) >> 1; }

// X[m] = sum x[k] cos((2k + 1) m pi / 18) for the 9 values x, using x[k] +- x[8 - k].
// The transforms' loops are unrolled (#pragma GCC unroll) so their values stay in registers.
template <bool Clamp, typename V = int64_t>
__attribute__((always_inline)) inline void dct9(const Dct18Tables& t, const V* x, V* X) {
  V s[4], d[4];
  #pragma GCC unroll 18
  for (int k = 0; k < 4; ++k) {
    s[k] = stageClamp<Clamp>(x[k] + x[8 - k]);
    d[k] = stageClamp<Clamp>(x[k] - x[8 - k]);
  }
  const V mid = stageClamp<Clamp>(x[4]);
  #pragma GCC unroll 18
  for (int m = 0; m < 9; m += 2) {
    V acc = mulSmall(mid, t.cos9[m][4]);
    #pragma GCC unroll 18
    for (int k = 0; k < 4; ++k) acc += mulSmall(s[k], t.cos9[m][k]);
    X[m] = (acc + (int64_t(1) << 27)) >> 28;
  }
  #pragma GCC unroll 18
  for (int m = 1; m < 9; m += 2) {
    V acc = mulSmall(d[0], t.cos9[m][0]);
    #pragma GCC unroll 18
    for (int k = 1; k < 4; ++k) acc += mulSmall(d[k], t.cos9[m][k]);
    X[m] = (acc + (int64_t(1) << 27)) >> 28;
  }
}

// y[n] = sum in[k] cos(pi/72 (2n + 1)(2k + 1)): with u[k] = 2 cos((2k + 1) pi / 72) in[k],
// U = DCT-II(u) gives U[n] = y[n] + y[n - 1] (and U[0] = 2 y[0]); the DCT-II splits into two
// 9-point ones (Lee). Every multiplication takes a value clamped to 32 bits, so nothing leaves
// 64 bits; with two guard bits, inputs up to 2^29 (far above what a stream that does not clip
// produces) are exact.
// The transform of x (32-bit values) up to its running difference; Y gets the outputs before
// their final clamp.
template <bool Clamp, typename V = int64_t>
__attribute__((always_inline)) inline void dct18Core(const V* x, V* Y) {
  const Dct18Tables& t = dct18Tables();
  V u[18];
  // Two guard bits (x4) for the rounding of the stages; removed at the end.
  #pragma GCC unroll 18
  for (int k = 0; k < 18; ++k) u[k] = (mulSmall(x[k], t.twiddle[k]) + (int64_t(1) << 25)) >> 26;
  V p[9], q[9], P[9], Q[9];
  #pragma GCC unroll 18
  for (int k = 0; k < 9; ++k) {
    p[k] = u[k] + u[17 - k];
    q[k] = mul28(stageClamp<Clamp>(u[k] - u[17 - k]), t.lee[k]);
  }
  dct9<Clamp>(t, p, P);
  dct9<Clamp>(t, q, Q);
  // The running difference stays in 64 bits (below 2^40); each output is clamped apart from it.
  V prev = halfTowardZero(P[0]);
  Y[0] = (prev + 2) >> 2;
  #pragma GCC unroll 18
  for (int n = 1; n < 18; ++n) {
    V U = (n & 1) ? (n / 2 + 1 < 9 ? Q[n / 2] + Q[n / 2 + 1] : Q[n / 2]) : P[n / 2];
    prev = U - prev;
    Y[n] = (prev + 2) >> 2;
  }
}

// y[n] = sum in[k] cos(pi/72 (2n + 1)(2k + 1)): with u[k] = 2 cos((2k + 1) pi / 72) in[k],
// U = DCT-II(u) gives U[n] = y[n] + y[n - 1] (and U[0] = 2 y[0]); the DCT-II splits into two
// 9-point ones (Lee). Every multiplication takes a value clamped to 32 bits, so nothing leaves
// 64 bits; with two guard bits, inputs up to 2^29 (far above what a stream that does not clip
// produces) are exact.
template <bool Clamp>
inline void dct18(const int32_t* in, int64_t* y) {
  int64_t x[18];
  for (int k = 0; k < 18; ++k) x[k] = in[k];
  dct18Core<Clamp>(x, y);
  #pragma GCC unroll 18
  for (int n = 0; n < 18; ++n) y[n] = clamp32(y[n]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The helpers the AVX2 function calls take their vectors by pointer (a by-value vector may
// not cross into a function compiled without AVX).
// Each lane of *v clamped to 32 bits.
__attribute__((always_inline)) inline void clampLanes(Lanes4* v) {
  const Lanes4 hi = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  const Lanes4 lo = -hi - 1;
  *v = *v > hi ? hi : *v;
  *v = *v < lo ? lo : *v;
}
// *r = (*a * w) >> 30, *a and w within 32 bits.
__attribute__((always_inline)) inline void windowLanes(const Lanes4* a, int32_t w, Lanes4* r) {
  *r = mulSmall(*a, w) >> 30;
}

// x[k] = {p[k], p[18 + k], p[36 + k], p[54 + k]} for k < 18: four subbands' values into lanes.
__attribute__((target("avx2"), always_inline)) inline void subbandsToLanes(const int32_t* p, Lanes4* x) {
  for (int k = 0; k < 16; k += 4) {
    __m128i r0 = loadRow(p + k), r1 = loadRow(p + 18 + k), r2 = loadRow(p + 36 + k), r3 = loadRow(p + 54 + k);
    transpose4(r0, r1, r2, r3);
    x[k] = Lanes4(_mm256_cvtepi32_epi64(r0));
    x[k + 1] = Lanes4(_mm256_cvtepi32_epi64(r1));
    x[k + 2] = Lanes4(_mm256_cvtepi32_epi64(r2));
    x[k + 3] = Lanes4(_mm256_cvtepi32_epi64(r3));
  }
  for (int k = 16; k < 18; ++k) x[k] = Lanes4{p[k], p[18 + k], p[36 + k], p[54 + k]};
}

// The inverse for 32-bit values: p[18 * lane + k] = rows[k][lane].
__attribute__((target("avx2"))) inline void rowsToSubbands(const int32_t (*rows)[4], int32_t* p) {
  for (int k = 0; k < 16; k += 4) {
    __m128i r0 = loadRow(rows[k]), r1 = loadRow(rows[k + 1]), r2 = loadRow(rows[k + 2]), r3 = loadRow(rows[k + 3]);
    transpose4(r0, r1, r2, r3);
    storeRow(p + k, r0);
    storeRow(p + 18 + k, r1);
    storeRow(p + 36 + k, r2);
    storeRow(p + 54 + k, r3);
  }
  for (int k = 16; k < 18; ++k)
    for (int lane = 0; lane < 4; ++lane) p[18 * lane + k] = rows[k][lane];
}

// Four long subbands sb..sb+3 (sb a multiple of 4) at once, one per 64-bit lane: dct18<false>,
// the window and overlap-add, the frequency inversion of the odd subbands, and the store
// by time slot into work[slot * 32 + sb]. Below the unclamped limit every multiplied value
// fits in 32 bits (|y[n]| <= 18 |in| < 2^30, negated too), so each product is one
// 32 x 32-bit lane multiply.
__attribute__((target("avx2"), flatten)) void longBlocks4Avx2(const int32_t* in, const int32_t* window,
                                                              int32_t* overlap, int32_t* work) {
  Lanes4 x[18], Y[18];
  subbandsToLanes(in, x);
  dct18Core<false>(x, Y);
  for (int n = 0; n < 18; ++n) clampLanes(&Y[n]);
  // The 36 windowed values: y[9..17], -y[17..9], -y[8..0], -y[0..8].
  Lanes4 v[36];
  for (int j = 0; j < 9; ++j) {
    v[j] = Y[9 + j];
    v[9 + j] = -Y[17 - j];
    v[18 + j] = -Y[8 - j];
    v[27 + j] = -Y[j];
  }
  const Lanes4 odd = {0, -1, 0, -1};  // lanes of odd subbands
  Lanes4 held[18];
  subbandsToLanes(overlap, held);
  int32_t nextRows[18][4];  // the new overlap by i, written back after the loop
  for (int i = 0; i < 18; ++i) {
    Lanes4 out, next;
    windowLanes(&v[i], window[i], &out);
    out += held[i];
    clampLanes(&out);
    windowLanes(&v[18 + i], window[18 + i], &next);
    clampLanes(&next);
    if (i & 1) {  // negated in the odd lanes
      out = (out ^ odd) - odd;
      clampLanes(&out);
    }
    storeRow(work + i * 32, narrowClamped(out));
    storeRow(nextRows[i], narrowClamped(next));
  }
  rowsToSubbands(nextRows, overlap);
}
#endif

using LongBlocks4Fn = void (*)(const int32_t*, const int32_t*, int32_t*, int32_t*);

LongBlocks4Fn pickLongBlocks4() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return longBlocks4Avx2;
#endif
  return nullptr;
}

// The four-subband long block of this CPU, or null (the scalar one then runs per subband).
LongBlocks4Fn longBlocks4() {
  static const LongBlocks4Fn fn = pickLongBlocks4();
  return fn;
}


// A bound on |in[k]| of one subband: the OR of |in[k]| (-in[k] - 1 for negatives, which
// vectorises) is at least each of them; 0 only when all are 0 or -1, so zero is told apart.
struct Peak {
  uint32_t bound;
  bool zero;
};
inline Peak peak18(const int32_t* in) {
  uint32_t bound = 0, any = 0;
  for (int k = 0; k < 18; ++k) {
    int32_t v = in[k];
    bound |= uint32_t(v ^ (v >> 31));
    any |= uint32_t(v);
  }
  return {bound, any == 0};
}

// peak18 of subbands 0..n-1 of the spectrum.
void peaksPortable(const int32_t* spectrum, int n, Peak* peaks) {
  for (int sb = 0; sb < n; ++sb) peaks[sb] = peak18(spectrum + 18 * sb);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same with the first 16 values of a subband in two vectors.
__attribute__((target("avx2"))) void peaksAvx2(const int32_t* spectrum, int n, Peak* peaks) {
  for (int sb = 0; sb < n; ++sb) {
    const int32_t* in = spectrum + 18 * sb;
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 8));
    __m256i any = _mm256_or_si256(a, b);
    __m256i bound = _mm256_or_si256(_mm256_xor_si256(a, _mm256_srai_epi32(a, 31)),
                                    _mm256_xor_si256(b, _mm256_srai_epi32(b, 31)));
    __m128i m = _mm_or_si128(_mm256_castsi256_si128(bound), _mm256_extracti128_si256(bound, 1));
    m = _mm_or_si128(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_or_si128(m, _mm_shuffle_epi32(m, 0xB1));
    uint32_t bits = uint32_t(_mm_cvtsi128_si32(m));
    for (int k = 16; k < 18; ++k) bits |= uint32_t(in[k] ^ (in[k] >> 31));
    bool zero = _mm256_testz_si256(any, any) && (in[16] | in[17]) == 0;
    peaks[sb] = {bits, zero};
  }
}
#endif

using PeaksFn = void (*)(const int32_t*, int, Peak*);

PeaksFn pickPeaks() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return peaksAvx2;
#endif
  return peaksPortable;
}

// A subband without input only releases its overlap (the transform of zeros is zero).
inline void overlapOnly(int32_t* overlap, int32_t* out) {
  #pragma GCC unroll 18
  for (int i = 0; i < 18; ++i) {
    out[i] = overlap[i];
    overlap[i] = 0;
  }
}

// bound >= |in[k]| - 1 for every k.
inline bool belowUnclampedLimit(Peak peak) { return peak.bound < uint32_t(kDct18UnclampedLimit - 1); }

// The windowed overlap-add of one long block's transform y.
void longWindow(const FixedTables& t, const int64_t* y, int32_t* overlap, int32_t* out, int type) {
  int64_t x[36];
  #pragma GCC unroll 18
  for (int j = 0; j < 9; ++j) {
    x[j] = y[9 + j];
    x[9 + j] = -y[17 - j];
    x[18 + j] = -y[8 - j];
    x[27 + j] = -y[j];
  }
  const int32_t* w = t.window[type];
  #pragma GCC unroll 18
  for (int i = 0; i < 18; ++i) {
    out[i] = saturate32(int64_t(overlap[i]) + ((x[i] * w[i]) >> 30));
    overlap[i] = saturate32((x[18 + i] * w[18 + i]) >> 30);
  }
}

void longBlock(const FixedTables& t, const int32_t* in, Peak peak, int32_t* overlap, int32_t* out, int type) {
  int64_t y[18];
  if (belowUnclampedLimit(peak))
    dct18<false>(in, y);
  else
    dct18<true>(in, y);
  longWindow(t, y, overlap, out, type);
}

void shortBlock(const FixedTables& t, const int32_t* in, int32_t* overlap, int32_t* out) {
  int64_t z[36] = {0};
  const int32_t* win = t.window[2];
  for (int w = 0; w < 3; ++w) {
    int64_t y[6];
    for (int n = 0; n < 6; ++n) {
      int64_t acc = 0;
      for (int k = 0; k < 6; ++k) acc += int64_t(in[3 * k + w]) * t.imdct6[n][k];
      y[n] = saturate32(acc >> 27);
    }
    int64_t x[12];
    for (int j = 0; j < 3; ++j) {
      x[j] = y[3 + j];
      x[9 + j] = -y[j];
    }
    for (int j = 0; j < 6; ++j) x[3 + j] = -y[5 - j];
    for (int i = 0; i < 12; ++i) z[6 + 6 * w + i] += (x[i] * win[i]) >> 30;
  }
  for (int i = 0; i < 18; ++i) {
    out[i] = saturate32(int64_t(overlap[i]) + z[i]);
    overlap[i] = saturate32(z[18 + i]);
  }
}

}  // namespace

void reorder(State* st, int gr, int ch) {
  const GranuleChannel& gc = st->side.gr[gr][ch];
  if (!isShort(gc)) return;
  Channel& c = st->ch[ch];
  const BandTable& bands = bandTable(st->header.rateIndex);
  int32_t* xr = c.spectrum;
  int32_t* tmp = c.work;
  for (int b = gc.mixedBlock ? 3 : 0; b < 13; ++b) {
    int start = 3 * bands.s[b];
    int width = bands.s[b + 1] - bands.s[b];
    for (int j = 0; j < width; ++j)
      for (int w = 0; w < 3; ++w) tmp[start + 3 * j + w] = xr[start + w * width + j];
    for (int i = 0; i < 3 * width; ++i) xr[start + i] = tmp[start + i];
    int end = 3 * bands.s[b + 1];
    if (end >= c.nonZero) {
      c.nonZero = end;
      break;
    }
  }
}

namespace {

// The butterflies of one subband boundary (lo[-i] against up[i]) when a value may reach
// 2^30: the outputs are clamped.
void aliasSaturating(const FixedTables& t, int32_t* lo, int32_t* up) {
  for (int i = 0; i < 8; ++i) {
    int64_t a = lo[-i], b = up[i];
    lo[-i] = saturate32((a * t.aliasCs[i] - b * t.aliasCa[i]) >> 31);
    up[i] = saturate32((b * t.aliasCs[i] + a * t.aliasCa[i]) >> 31);
  }
}

// Alias reduction of the boundaries 1..last (before subband k = 1..last).
void aliasReducePortable(int32_t* xr, int last) {
  const FixedTables& t = fixedTables();
  for (int k = 1; k <= last && k < 32; ++k) {
    int32_t* lo = xr + 18 * k - 1;
    int32_t* up = xr + 18 * k;
    // |a|, |b| <= 2^30 keep both outputs below 2^31 (cs^2 + ca^2 = 1): no clamp needed; all
    // zero stays zero.
    uint32_t bound = 0, any = 0;
    for (int i = 0; i < 8; ++i) {
      bound |= uint32_t(lo[-i] ^ (lo[-i] >> 31)) | uint32_t(up[i] ^ (up[i] >> 31));
      any |= uint32_t(lo[-i]) | uint32_t(up[i]);
    }
    if (any == 0) continue;
    if (bound >= (1u << 30)) {
      aliasSaturating(t, lo, up);
      continue;
    }
    for (int i = 0; i < 8; ++i) {
      int64_t a = lo[-i], b = up[i];
      lo[-i] = int32_t((a * t.aliasCs[i] - b * t.aliasCa[i]) >> 31);
      up[i] = int32_t((b * t.aliasCs[i] + a * t.aliasCa[i]) >> 31);
    }
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// (a * c - b * d) >> 31, truncated to 32 bits, for the eight 32-bit lanes of a and b: the
// even lanes and the odd ones multiplied apart (32 x 32 -> 64 bits), the 32 result bits
// (31..62) taken as the upper half of the doubled difference.
__attribute__((target("avx2"))) inline __m256i aliasProducts(__m256i a, __m256i c, __m256i cOdd,
                                                            __m256i b, __m256i d, __m256i dOdd,
                                                            bool add) {
  __m256i ac = _mm256_mul_epi32(a, c), bd = _mm256_mul_epi32(b, d);
  __m256i acOdd = _mm256_mul_epi32(_mm256_srli_epi64(a, 32), cOdd);
  __m256i bdOdd = _mm256_mul_epi32(_mm256_srli_epi64(b, 32), dOdd);
  __m256i even = add ? _mm256_add_epi64(ac, bd) : _mm256_sub_epi64(ac, bd);
  __m256i odd = add ? _mm256_add_epi64(acOdd, bdOdd) : _mm256_sub_epi64(acOdd, bdOdd);
  even = _mm256_srli_epi64(_mm256_slli_epi64(even, 1), 32);
  odd = _mm256_slli_epi64(odd, 1);
  return _mm256_blend_epi32(even, odd, 0xAA);
}

// The eight butterflies of a boundary in one vector each side: lane j of the lower side holds
// lo[-(7 - j)], the upper side is reversed to match, and so are the coefficients.
__attribute__((target("avx2"))) void aliasReduceAvx2(int32_t* xr, int last) {
  const FixedTables& t = fixedTables();
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i cs = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.aliasCs)), reverse);
  const __m256i ca = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.aliasCa)), reverse);
  const __m256i csOdd = _mm256_srli_epi64(cs, 32), caOdd = _mm256_srli_epi64(ca, 32);
  const __m256i atOrAbove30 = _mm256_set1_epi32(int32_t(0xC0000000u));
  for (int k = 1; k <= last && k < 32; ++k) {
    int32_t* lo = xr + 18 * k - 1;
    int32_t* up = xr + 18 * k;
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo - 7));
    __m256i b = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(up)), reverse);
    __m256i any = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(any, any)) continue;
    __m256i bound = _mm256_or_si256(_mm256_xor_si256(a, _mm256_srai_epi32(a, 31)),
                                    _mm256_xor_si256(b, _mm256_srai_epi32(b, 31)));
    if (!_mm256_testz_si256(bound, atOrAbove30)) {
      aliasSaturating(t, lo, up);
      continue;
    }
    __m256i newA = aliasProducts(a, cs, csOdd, b, ca, caOdd, false);
    __m256i newB = aliasProducts(b, cs, csOdd, a, ca, caOdd, true);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo - 7), newA);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(up), _mm256_permutevar8x32_epi32(newB, reverse));
  }
}
#endif

using AliasReduceFn = void (*)(int32_t*, int);

AliasReduceFn pickAliasReduce() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return aliasReduceAvx2;
#endif
  return aliasReducePortable;
}

}  // namespace

void aliasReduce(State* st, int gr, int ch) {
  static const AliasReduceFn reduce = pickAliasReduce();
  const GranuleChannel& gc = st->side.gr[gr][ch];
  Channel& c = st->ch[ch];
  int count = c.nonZero;
  int m = count / 18;
  if (count >= 540) m = 30;
  int last;
  if (!isShort(gc))
    last = m + 1;
  else if (gc.mixedBlock)
    last = mixedKeepsFour(st) ? 3 : 1;
  else
    last = 0;
  reduce(c.spectrum, last);
  c.nonZero = m;
}

void imdct(State* st, int gr, int ch) {
  const FixedTables& t = fixedTables();
  const GranuleChannel& gc = st->side.gr[gr][ch];
  Channel& c = st->ch[ch];
  int m = c.nonZero;
  int limit = m >= 30 ? 32 : m + 2;
  int longSubbands = 32;
  int type = gc.windowSwitching ? gc.blockType : 0;
  if (isShort(gc)) longSubbands = gc.mixedBlock ? (mixedKeepsFour(st) ? 4 : 2) : 0;
  const int longType = isShort(gc) ? 0 : type;
  const LongBlocks4Fn x4 = longBlocks4();
  // Long subbands in groups of four whose inputs are all non-zero and below the unclamped
  // limit go through the four-lane path in one piece.
  static const PeaksFn findPeaks = pickPeaks();
  Peak peaks[32];
  findPeaks(c.spectrum, limit, peaks);
  bool done4[32] = {false};
  const int longLimit = limit < longSubbands ? limit : longSubbands;
  for (int sb = 0; x4 && sb + 4 <= longLimit; sb += 4) {
    const int32_t* in = c.spectrum + 18 * sb;
    bool fits = true;
    for (int j = 0; j < 4 && fits; ++j) fits = !peaks[sb + j].zero && belowUnclampedLimit(peaks[sb + j]);
    if (!fits) continue;
    x4(in, t.window[longType], c.overlap + 18 * sb, c.work + sb);
    for (int j = 0; j < 4; ++j) done4[sb + j] = true;
  }
  int32_t out[18];
  for (int sb = 0; sb < 32; ++sb) {
    int32_t* overlap = c.overlap + 18 * sb;
    if (done4[sb]) {
      continue;
    } else if (sb < limit) {
      const int32_t* in = c.spectrum + 18 * sb;
      const Peak& peak = peaks[sb];
      if (peak.zero)
        overlapOnly(overlap, out);
      else if (sb < longSubbands)
        longBlock(t, in, peak, overlap, out, longType);
      else
        shortBlock(t, in, overlap, out);
    } else {
      overlapOnly(overlap, out);
    }
    if (sb & 1)
      for (int i = 1; i < 18; i += 2) out[i] = out[i] == INT32_MIN ? INT32_MAX : -out[i];
    for (int i = 0; i < 18; ++i) c.work[i * 32 + sb] = out[i];
  }
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
