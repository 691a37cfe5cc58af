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

// One granule of one channel as the transform sees it.
struct GranuleJob {
  const int32_t* spectrum;
  int32_t* overlap;
  int32_t* work;     // by time slot: work[slot * 32 + subband]
  int limit;         // subbands from here on have no input
  int longSubbands;  // subbands below this are long blocks, the others short
  int longType;      // window of the long blocks
};

// Subband sb of the job, one value at a time: the transform, the frequency inversion of the
// odd subbands, and the store by time slot.
__attribute__((noinline)) void subbandScalar(const FixedTables& t, const GranuleJob& g, int sb) {
  int32_t* overlap = g.overlap + 18 * sb;
  int32_t out[18];
  if (sb < g.limit) {
    const int32_t* in = g.spectrum + 18 * sb;
    const Peak peak = peak18(in);
    if (peak.zero)
      overlapOnly(overlap, out);
    else if (sb < g.longSubbands)
      longBlock(t, in, peak, overlap, out, g.longType);
    else
      shortBlock(t, in, overlap, out);
  } else {
    overlapOnly(overlap, out);
  }
  if (sb & 1)
    for (int i = 1; i < 18; i += 2) out[i] = out[i] == INT32_MIN ? INT32_MAX : -out[i];
  for (int i = 0; i < 18; ++i) g.work[i * 32 + sb] = out[i];
}

void imdctPortable(const GranuleJob& g) {
  const FixedTables& t = fixedTables();
  for (int sb = 0; sb < 32; ++sb) subbandScalar(t, g, sb);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The lane paths take four subbands sb..sb+3 (sb a multiple of 4) at once, one per 64-bit
// lane, and give the same bits as subbandScalar. Their helpers are inlined into the AVX2
// and the AVX-512 entry points (the latter compiles them with 32 vector registers, 64-bit
// shifts, min and max). They take their vectors by pointer (a by-value vector may not cross
// into a function compiled without AVX).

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
__attribute__((target("avx2"), always_inline)) inline void rowsToSubbands(const int32_t (*rows)[4], int32_t* p) {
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

// Lanes 1 and 3 (the odd subbands) of four 32-bit values negated, -INT32_MIN giving
// INT32_MAX: n and r are both negative only for INT32_MIN, whose negation is flipped.
__attribute__((target("avx2"), always_inline)) inline __m128i negateOddSubbands(__m128i r) {
  __m128i n = _mm_sub_epi32(_mm_setzero_si128(), r);
  n = _mm_xor_si128(n, _mm_srai_epi32(_mm_and_si128(n, r), 31));
  return _mm_blend_epi32(r, n, 0xA);
}

// Four subbands without input: the overlap goes out by time slot (odd slots of odd subbands
// negated) and becomes zero. An overlap of zeros only writes zeros.
__attribute__((target("avx2"), always_inline)) inline void overlapOnly4(int32_t* overlap, int32_t* work) {
  __m256i any = _mm256_setzero_si256();
  for (int i = 0; i < 72; i += 8)
    any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(overlap + i)));
  if (_mm256_testz_si256(any, any)) {
    for (int i = 0; i < 18; ++i) storeRow(work + i * 32, _mm_setzero_si128());
    return;
  }
  for (int k = 0; k < 16; k += 4) {
    __m128i r0 = loadRow(overlap + k), r1 = loadRow(overlap + 18 + k), r2 = loadRow(overlap + 36 + k),
            r3 = loadRow(overlap + 54 + k);
    transpose4(r0, r1, r2, r3);
    storeRow(work + k * 32, r0);
    storeRow(work + (k + 1) * 32, negateOddSubbands(r1));
    storeRow(work + (k + 2) * 32, r2);
    storeRow(work + (k + 3) * 32, negateOddSubbands(r3));
  }
  storeRow(work + 16 * 32, _mm_setr_epi32(overlap[16], overlap[34], overlap[52], overlap[70]));
  storeRow(work + 17 * 32, negateOddSubbands(_mm_setr_epi32(overlap[17], overlap[35], overlap[53], overlap[71])));
  for (int i = 0; i < 72; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(overlap + i), _mm256_setzero_si256());
}

// The overlap-add of the 18 outputs out[i] (held[i] + a new value, before the clamp) and the
// store of them and of the new overlap next[i]: the frequency inversion negates the odd
// slots of the odd subbands after the clamp, and clamps again (-INT32_MIN).
__attribute__((target("avx2"), always_inline)) inline void storeSlot(int i, Lanes4 out, Lanes4 next,
                                                                     int32_t* work, int32_t (*nextRows)[4]) {
  const Lanes4 odd = {0, -1, 0, -1};  // lanes of odd subbands
  clampLanes(&out);
  if (i & 1) {
    out = (out ^ odd) - odd;
    clampLanes(&out);
  }
  storeRow(work + i * 32, narrowClamped(out));
  storeRow(nextRows[i], narrowClamped(next));
}

// Four long subbands: dct18<false>, the window and overlap-add, the frequency inversion and
// the store by time slot. Below the unclamped limit every multiplied value fits in 32 bits
// (|y[n]| <= 18 |in| < 2^30, negated too), so each product is one 32 x 32-bit lane multiply.
__attribute__((target("avx2"), always_inline)) inline void longGroup(const Lanes4* x, const int32_t* window,
                                                                     int32_t* overlap, int32_t* work) {
  Lanes4 Y[18];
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
  Lanes4 held[18];
  subbandsToLanes(overlap, held);
  int32_t nextRows[18][4];  // the new overlap by i, written back after the loop
  for (int i = 0; i < 18; ++i) {
    Lanes4 out, next;
    windowLanes(&v[i], window[i], &out);
    windowLanes(&v[18 + i], window[18 + i], &next);
    clampLanes(&next);
    storeSlot(i, out + held[i], next, work, nextRows);
  }
  rowsToSubbands(nextRows, overlap);
}

// Four short subbands: three 6-point transforms each, windowed and added at 6, 12 and 18
// into z. Exact for every input: each product is a 32-bit value times a 32-bit constant, the
// negated products are negated after the multiply (-INT32_MIN does not fit 32 bits), and six
// products of at most 2^58 stay within 64 bits.
__attribute__((target("avx2"), always_inline)) inline void shortGroup(const FixedTables& t, const Lanes4* x,
                                                                      int32_t* overlap, int32_t* work) {
  const int32_t* win = t.window[2];
  Lanes4 z[24] = {};  // z[i] for i = 6..29 of the scalar form; the others are zero
  for (int w = 0; w < 3; ++w) {
    Lanes4 y[6];
    for (int n = 0; n < 6; ++n) {
      Lanes4 acc = mulSmall(x[w], t.imdct6[n][0]);
      for (int k = 1; k < 6; ++k) acc += mulSmall(x[3 * k + w], t.imdct6[n][k]);
      y[n] = acc >> 27;
      clampLanes(&y[n]);
    }
    // The 12 windowed values: y[3..5], -y[5..0], -y[0..2].
    for (int j = 0; j < 3; ++j) z[6 * w + j] += mulSmall(y[3 + j], win[j]) >> 30;
    for (int j = 0; j < 6; ++j) z[6 * w + 3 + j] += (-mulSmall(y[5 - j], win[3 + j])) >> 30;
    for (int j = 0; j < 3; ++j) z[6 * w + 9 + j] += (-mulSmall(y[j], win[9 + j])) >> 30;
  }
  Lanes4 held[18];
  subbandsToLanes(overlap, held);
  int32_t nextRows[18][4];
  for (int i = 0; i < 18; ++i) {
    Lanes4 next = i < 12 ? z[12 + i] : Lanes4{};
    clampLanes(&next);
    storeSlot(i, i < 6 ? held[i] : held[i] + z[i - 6], next, work, nextRows);
  }
  rowsToSubbands(nextRows, overlap);
}

// All subbands of a granule in groups of four. A group takes the lanes when its subbands
// are all long or all short; lanes past the limit get zero input (a subband without input
// gives the same bits through the transform), and groups without any input only release
// their overlap. Long groups above the unclamped limit, and the group where a mixed block
// turns from long to short, go one subband at a time.
__attribute__((target("avx2"), always_inline)) inline void imdctLanes(const GranuleJob& g) {
  const FixedTables& t = fixedTables();
  const Lanes4 maxBound = {kDct18UnclampedLimit - 2, kDct18UnclampedLimit - 2, kDct18UnclampedLimit - 2,
                           kDct18UnclampedLimit - 2};
  for (int sb = 0; sb < 32; sb += 4) {
    int32_t* overlap = g.overlap + 18 * sb;
    int32_t* work = g.work + sb;
    const int live = g.limit - sb;  // subbands of the group with input
    if (live <= 0) {
      overlapOnly4(overlap, work);
      continue;
    }
    const bool longs = sb + 4 <= g.longSubbands, shorts = sb >= g.longSubbands;
    if (longs || shorts) {
      Lanes4 x[18];
      subbandsToLanes(g.spectrum + 18 * sb, x);
      if (live < 4) {
        const Lanes4 keep = {-1, live > 1 ? -1 : 0, live > 2 ? -1 : 0, 0};
        for (int k = 0; k < 18; ++k) x[k] &= keep;
      }
      // Per lane the bound of peak18: the OR of |x| (-x - 1 for negatives).
      Lanes4 any = x[0], bound = x[0] ^ (x[0] < 0);
      for (int k = 1; k < 18; ++k) {
        any |= x[k];
        bound |= x[k] ^ (x[k] < 0);
      }
      if (_mm256_testz_si256(__m256i(any), __m256i(any))) {
        overlapOnly4(overlap, work);
        continue;
      }
      if (shorts) {
        shortGroup(t, x, overlap, work);
        continue;
      }
      const Lanes4 over = bound > maxBound;
      if (_mm256_testz_si256(__m256i(over), __m256i(over))) {
        longGroup(x, t.window[g.longType], overlap, work);
        continue;
      }
    }
    for (int j = 0; j < 4; ++j) subbandScalar(t, g, sb + j);
  }
}

__attribute__((target("avx2"), flatten)) void imdctAvx2(const GranuleJob& g) { imdctLanes(g); }

__attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"), flatten)) void imdctAvx512(const GranuleJob& g) {
  imdctLanes(g);
}
#endif

using ImdctFn = void (*)(const GranuleJob&);

ImdctFn pickImdct() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return imdctAvx512;
  if (__builtin_cpu_supports("avx2")) return imdctAvx2;
#endif
  return imdctPortable;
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
  static const ImdctFn transform = pickImdct();
  const GranuleChannel& gc = st->side.gr[gr][ch];
  Channel& c = st->ch[ch];
  const int m = c.nonZero;
  int longSubbands = 32;
  if (isShort(gc)) longSubbands = gc.mixedBlock ? (mixedKeepsFour(st) ? 4 : 2) : 0;
  const int longType = isShort(gc) ? 0 : (gc.windowSwitching ? gc.blockType : 0);
  const GranuleJob job{c.spectrum, c.overlap, c.work, m >= 30 ? 32 : m + 2, longSubbands, longType};
  transform(job);
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
