// Short-block reordering, alias reduction, and the IMDCT with overlap-add and frequency
// inversion. The IMDCT output is laid out by time slot: work[slot * 32 + subband]; so is the
// overlap the next granule adds: overlap[slot * 32 + subband].
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"
#include "audio/mp3/MP3Lanes.h"
#include "audio/mp3/MP3Simd.h"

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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight subbands in 64-bit lanes (the AVX-512 path); mulSmall as for Lanes4 (MP3Lanes.h).
typedef int64_t Lanes8 __attribute__((vector_size(64)));
using mp3::mulSmall;  // the overloads of MP3Lanes.h, next to this one
#if defined(__clang__)
__attribute__((always_inline)) inline Lanes8 mulSmall(Lanes8 a, int64_t c) {
  Lanes8 k = {c, c, c, c, c, c, c, c};
  return ((a << 32) >> 32) * ((k << 32) >> 32);
}
#else
__attribute__((target("avx512f"))) inline Lanes8 mulSmall(Lanes8 a, int64_t c) {
  return Lanes8(_mm512_maskz_mul_epi32(0xFF, __m512i(a), _mm512_set1_epi64(c)));
}
// For a 32-bit constant (the window, the 6-point transform) a 32-bit broadcast, straight
// from memory, serves as well: the multiply reads the low half of each lane.
__attribute__((target("avx2"))) inline Lanes4 mulSmall(Lanes4 a, int32_t c) {
  return Lanes4(_mm256_mul_epi32(__m256i(a), _mm256_set1_epi32(c)));
}
__attribute__((target("avx512f"))) inline Lanes8 mulSmall(Lanes8 a, int32_t c) {
  return Lanes8(_mm512_maskz_mul_epi32(0xFF, __m512i(a), _mm512_set1_epi32(c)));
}
#endif
#endif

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
    out[i] = overlap[32 * i];
    overlap[32 * i] = 0;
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
    out[i] = saturate32(int64_t(overlap[32 * i]) + ((x[i] * w[i]) >> 30));
    overlap[32 * i] = saturate32((x[18 + i] * w[18 + i]) >> 30);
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
    out[i] = saturate32(int64_t(overlap[32 * i]) + z[i]);
    overlap[32 * i] = saturate32(z[18 + i]);
  }
}

// One granule of one channel as the transform sees it.
struct GranuleJob {
  const int32_t* spectrum;
  int32_t* overlap;  // by time slot, as work
  int32_t* work;     // by time slot: work[slot * 32 + subband]
  int limit;           // subbands from here on have no input
  int longSubbands;    // subbands below this are long blocks, the others short
  int normalSubbands;  // long blocks below this take the normal window (the mixed flag)
  int longType;        // window of the other long blocks
};

// The window of long-block subband sb.
inline int longWindowOf(const GranuleJob& g, int sb) { return sb < g.normalSubbands ? 0 : g.longType; }

// Subband sb of the job, one value at a time: the transform, the frequency inversion of the
// odd subbands, and the store by time slot.
__attribute__((noinline)) void subbandScalar(const FixedTables& t, const GranuleJob& g, int sb) {
  int32_t* overlap = g.overlap + sb;
  int32_t out[18];
  if (sb < g.limit) {
    const int32_t* in = g.spectrum + 18 * sb;
    const Peak peak = peak18(in);
    if (peak.zero)
      overlapOnly(overlap, out);
    else if (sb < g.longSubbands)
      longBlock(t, in, peak, overlap, out, longWindowOf(g, sb));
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
// The lane paths take four subbands sb..sb+3 (sb a multiple of 4; AVX2 and AVX-512) or
// eight (AVX-512) at once, one per 64-bit lane, and give the same bits as subbandScalar.
// The arithmetic is generic over the lane count (no target of its own, vectors by
// pointer: a by-value vector may not cross into a function compiled without AVX); the
// loads, transposes and stores are per instruction set. All of it is inlined into the
// AVX2 and the AVX-512 entry points (the latter compiles the four-lane helpers with 32
// vector registers, 64-bit shifts, min and max).

// Each lane of *v clamped to 32 bits.
template <typename V>
__attribute__((always_inline)) inline void clampLanes(V* v) {
  const V hi = V{} + INT32_MAX;
  const V lo = V{} + INT32_MIN;
  *v = *v > hi ? hi : *v;
  *v = *v < lo ? lo : *v;
}

// The lanes of the odd subbands all ones.
template <typename V>
__attribute__((always_inline)) inline V oddLanes() {
  V odd = {};
  for (unsigned lane = 1; lane < sizeof(V) / sizeof(int64_t); lane += 2) odd[lane] = -1;
  return odd;
}

// The outputs of slot i clamped, then the frequency inversion: the odd slots of the odd
// subbands negated and clamped again (-INT32_MIN).
template <typename V>
__attribute__((always_inline)) inline void invertLanes(int i, V* out) {
  clampLanes(out);
  if (i & 1) {
    const V odd = oddLanes<V>();
    *out = (*out ^ odd) - odd;
    clampLanes(out);
  }
}

// One time slot of the subbands of the lanes: p[0..lanes-1] (the overlap) into lanes, and
// lanes already clamped to 32 bits into p[0..lanes-1] (the output, the new overlap).
typedef int32_t Slot4 __attribute__((vector_size(16)));
typedef int32_t Slot8 __attribute__((vector_size(32)));
__attribute__((always_inline)) inline void loadSlot(const int32_t* p, Lanes4* v) {
  Slot4 s;
  std::memcpy(&s, p, sizeof s);
  *v = __builtin_convertvector(s, Lanes4);
}
__attribute__((always_inline)) inline void loadSlot(const int32_t* p, Lanes8* v) {
  Slot8 s;
  std::memcpy(&s, p, sizeof s);
  *v = __builtin_convertvector(s, Lanes8);
}
__attribute__((always_inline)) inline void storeSlot(const Lanes4* v, int32_t* p) {
  const Slot4 s = __builtin_convertvector(*v, Slot4);
  std::memcpy(p, &s, sizeof s);
}
__attribute__((always_inline)) inline void storeSlot(const Lanes8* v, int32_t* p) {
  const Slot8 s = __builtin_convertvector(*v, Slot8);
  std::memcpy(p, &s, sizeof s);
}

// Long blocks: dct18<false> of x, windowed and added to the overlap; the outputs by slot
// into work, the new overlap into overlap (both work[slot * 32]). Below the unclamped limit every multiplied value fits in 32 bits
// (|y[n]| <= 18 |in| < 2^30, negated too), so each product is one 32 x 32-bit lane multiply.
template <typename V>
__attribute__((always_inline)) inline void longLanes(const V* x, const int32_t* window, int32_t* overlap,
                                                     int32_t* work) {
  V Y[18];
  dct18Core<false>(x, Y);
  #pragma GCC unroll 18
  for (int n = 0; n < 18; ++n) clampLanes(&Y[n]);
  // The 36 windowed values: y[9..17], -y[17..9], -y[8..0], -y[0..8].
  #pragma GCC unroll 18
  for (int i = 0; i < 18; ++i) {
    const V a = i < 9 ? Y[9 + i] : -Y[26 - i];
    const V b = i < 9 ? -Y[8 - i] : -Y[i - 9];
    V out, next;
    loadSlot(overlap + 32 * i, &out);
    out += mulSmall(a, window[i]) >> 30;
    invertLanes(i, &out);
    next = mulSmall(b, window[18 + i]) >> 30;
    clampLanes(&next);
    storeSlot(&out, work + 32 * i);
    storeSlot(&next, overlap + 32 * i);
  }
}

// Short blocks: three 6-point transforms each, windowed and added at 6, 12 and 18 into z.
// Exact for every input: each product is a 32-bit value times a 32-bit constant, the negated
// products are negated after the multiply (-INT32_MIN does not fit 32 bits), and six
// products of at most 2^58 stay within 64 bits.
template <typename V>
__attribute__((always_inline)) inline void shortLanes(const FixedTables& t, const V* x, int32_t* overlap,
                                                      int32_t* work) {
  const int32_t* win = t.window[2];
  V z[24] = {};  // z[i] for i = 6..29 of the scalar form; the others are zero
  #pragma GCC unroll 3
  for (int w = 0; w < 3; ++w) {
    V y[6];
    #pragma GCC unroll 6
    for (int n = 0; n < 6; ++n) {
      V acc = mulSmall(x[w], t.imdct6[n][0]);
      #pragma GCC unroll 6
      for (int k = 1; k < 6; ++k) acc += mulSmall(x[3 * k + w], t.imdct6[n][k]);
      y[n] = acc >> 27;
      clampLanes(&y[n]);
    }
    // The 12 windowed values: y[3..5], -y[5..0], -y[0..2].
    #pragma GCC unroll 12
    for (int i = 0; i < 12; ++i) {
      const V p = mulSmall(i < 3 ? y[3 + i] : (i < 9 ? y[8 - i] : y[i - 9]), win[i]);
      z[6 * w + i] += (i < 3 ? p : -p) >> 30;
    }
  }
  #pragma GCC unroll 18
  for (int i = 0; i < 18; ++i) {
    V out, next = i < 12 ? z[12 + i] : V{};
    loadSlot(overlap + 32 * i, &out);
    if (i >= 6) out += z[i - 6];
    invertLanes(i, &out);
    clampLanes(&next);
    storeSlot(&out, work + 32 * i);
    storeSlot(&next, overlap + 32 * i);
  }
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

// The same for eight subbands: two four-subband transposes per group of four values.
__attribute__((target("avx2,avx512f"), always_inline)) inline void subbandsToLanes(const int32_t* p, Lanes8* x) {
  for (int k = 0; k < 16; k += 4) {
    __m128i a0 = loadRow(p + k), a1 = loadRow(p + 18 + k), a2 = loadRow(p + 36 + k), a3 = loadRow(p + 54 + k);
    __m128i b0 = loadRow(p + 72 + k), b1 = loadRow(p + 90 + k), b2 = loadRow(p + 108 + k), b3 = loadRow(p + 126 + k);
    transpose4(a0, a1, a2, a3);
    transpose4(b0, b1, b2, b3);
    x[k] = Lanes8(_mm512_maskz_cvtepi32_epi64(0xFF, _mm256_setr_m128i(a0, b0)));
    x[k + 1] = Lanes8(_mm512_maskz_cvtepi32_epi64(0xFF, _mm256_setr_m128i(a1, b1)));
    x[k + 2] = Lanes8(_mm512_maskz_cvtepi32_epi64(0xFF, _mm256_setr_m128i(a2, b2)));
    x[k + 3] = Lanes8(_mm512_maskz_cvtepi32_epi64(0xFF, _mm256_setr_m128i(a3, b3)));
  }
  for (int k = 16; k < 18; ++k)
    x[k] = Lanes8{p[k], p[18 + k], p[36 + k], p[54 + k], p[72 + k], p[90 + k], p[108 + k], p[126 + k]};
}

// Lanes 1 and 3 (the odd subbands) of four 32-bit values negated, -INT32_MIN giving
// INT32_MAX: n and r are both negative only for INT32_MIN, whose negation is flipped.
__attribute__((target("avx2"), always_inline)) inline __m128i negateOddSubbands(__m128i r) {
  __m128i n = _mm_sub_epi32(_mm_setzero_si128(), r);
  n = _mm_xor_si128(n, _mm_srai_epi32(_mm_and_si128(n, r), 31));
  return _mm_blend_epi32(r, n, 0xA);
}

// Four subbands without input: the overlap goes out (odd slots of odd subbands negated) and
// becomes zero.
__attribute__((target("avx2"), always_inline)) inline void overlapOnly4(int32_t* overlap, int32_t* work) {
  for (int i = 0; i < 18; ++i) {
    const __m128i r = loadRow(overlap + i * 32);
    storeRow(work + i * 32, (i & 1) ? negateOddSubbands(r) : r);
    storeRow(overlap + i * 32, _mm_setzero_si128());
  }
}

// The same for eight subbands (lanes 1, 3, 5 and 7 odd).
__attribute__((target("avx2"), always_inline)) inline void overlapOnly8(int32_t* overlap, int32_t* work) {
  for (int i = 0; i < 18; ++i) {
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(overlap + i * 32));
    __m256i out = r;
    if (i & 1) {
      __m256i n = _mm256_sub_epi32(_mm256_setzero_si256(), r);
      n = _mm256_xor_si256(n, _mm256_srai_epi32(_mm256_and_si256(n, r), 31));
      out = _mm256_blend_epi32(r, n, 0xAA);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(work + i * 32), out);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(overlap + i * 32), _mm256_setzero_si256());
  }
}

// What a group of subbands takes.
enum class GroupKind { kOverlapOnly, kLong, kShort, kScalar };

// The kind of the group of subbands at sb (as many as V has lanes) from where it lies: a
// group takes the lanes when its subbands are all long with one window or all short (kLong,
// kShort, settled by groupInput); the group where a mixed block turns from long to short, or
// from the normal window to the granule's, goes one subband at a time.
template <typename V>
__attribute__((always_inline)) inline GroupKind groupPlace(const GranuleJob& g, int sb) {
  constexpr int lanes = sizeof(V) / sizeof(int64_t);
  if (g.limit <= sb) return GroupKind::kOverlapOnly;
  if (sb >= g.longSubbands) return GroupKind::kShort;
  if (sb < g.normalSubbands && sb + lanes > g.normalSubbands) return GroupKind::kScalar;
  return sb + lanes <= g.longSubbands ? GroupKind::kLong : GroupKind::kScalar;
}

// With the group's input x loaded: lanes past the limit become zero (a subband without
// input gives the same bits through the transform as through overlapOnly); *any is zero in
// the lanes without input, *bound the bound of peak18 per lane: the OR of |x| (-x - 1 for
// negatives).
template <typename V>
__attribute__((always_inline)) inline void groupInput(const GranuleJob& g, int sb, V* x, V* any, V* bound) {
  constexpr int lanes = sizeof(V) / sizeof(int64_t);
  const int live = g.limit - sb;  // subbands of the group with input
  if (live < lanes) {
    V keep = {};
    for (int lane = 0; lane < live; ++lane) keep[lane] = -1;
    #pragma GCC unroll 18
    for (int k = 0; k < 18; ++k) x[k] &= keep;
  }
  *any = x[0];
  *bound = x[0] ^ (x[0] < 0);
  #pragma GCC unroll 18
  for (int k = 1; k < 18; ++k) {
    *any |= x[k];
    *bound |= x[k] ^ (x[k] < 0);
  }
}

// Lanes whose bound is at or above the unclamped limit (those go one subband at a time).
template <typename V>
__attribute__((always_inline)) inline void overLimit(const V* bound, V* over) {
  *over = *bound > V{} + (kDct18UnclampedLimit - 2);
}

// The transform of a kLong or kShort group of subbands at sb.
template <typename V>
__attribute__((always_inline)) inline void groupTransform(const FixedTables& t, const GranuleJob& g, int sb,
                                                          GroupKind kind, const V* x) {
  if (kind == GroupKind::kLong)
    longLanes(x, t.window[longWindowOf(g, sb)], g.overlap + sb, g.work + sb);
  else
    shortLanes(t, x, g.overlap + sb, g.work + sb);
}

// Four subbands at sb.
__attribute__((target("avx2"), always_inline)) inline void group4(const FixedTables& t, const GranuleJob& g, int sb) {
  int32_t* overlap = g.overlap + sb;
  Lanes4 x[18];
  GroupKind kind = groupPlace<Lanes4>(g, sb);
  if (kind == GroupKind::kLong || kind == GroupKind::kShort) {
    subbandsToLanes(g.spectrum + 18 * sb, x);
    Lanes4 any, bound, over;
    groupInput(g, sb, x, &any, &bound);
    overLimit(&bound, &over);
    if (_mm256_testz_si256(__m256i(any), __m256i(any)))
      kind = GroupKind::kOverlapOnly;
    else if (kind == GroupKind::kLong && !_mm256_testz_si256(__m256i(over), __m256i(over)))
      kind = GroupKind::kScalar;
  }
  if (kind == GroupKind::kOverlapOnly) {
    overlapOnly4(overlap, g.work + sb);
  } else if (kind == GroupKind::kScalar) {
    for (int j = 0; j < 4; ++j) subbandScalar(t, g, sb + j);
  } else {
    groupTransform(t, g, sb, kind, x);
  }
}

__attribute__((target("avx2"), flatten)) void imdctAvx2(const GranuleJob& g) {
  const FixedTables& t = fixedTables();
  for (int sb = 0; sb < 32; sb += 8) {
    if (g.limit <= sb) {
      overlapOnly8(g.overlap + sb, g.work + sb);
    } else {
      group4(t, g, sb);
      group4(t, g, sb + 4);
    }
  }
}

// Eight subbands at a time where all have input and take the same lanes; otherwise four.
VANTRI_TARGET_AVX512 __attribute__((flatten)) void imdctAvx512(const GranuleJob& g) {
  const FixedTables& t = fixedTables();
  for (int sb = 0; sb < 32; sb += 8) {
    Lanes8 x[18];
    // Groups with input in at most four subbands go by four.
    const GroupKind kind = g.limit - sb > 4 ? groupPlace<Lanes8>(g, sb) : GroupKind::kScalar;
    bool eight = kind == GroupKind::kLong || kind == GroupKind::kShort;
    if (eight) {
      subbandsToLanes(g.spectrum + 18 * sb, x);
      Lanes8 any, bound;
      groupInput(g, sb, x, &any, &bound);
      const __mmask8 live = _mm512_test_epi64_mask(__m512i(any), __m512i(any));
      if (live == 0) {
        overlapOnly8(g.overlap + sb, g.work + sb);
        continue;
      }
      Lanes8 over;
      overLimit(&bound, &over);
      eight = (live & 0x0F) != 0 && (live & 0xF0) != 0 &&
              (kind == GroupKind::kShort || _mm512_test_epi64_mask(__m512i(over), __m512i(over)) == 0);
    }
    if (eight) {
      groupTransform(t, g, sb, kind, x);
    } else if (kind == GroupKind::kOverlapOnly) {
      overlapOnly8(g.overlap + sb, g.work + sb);
    } else {
      group4(t, g, sb);
      group4(t, g, sb + 4);
    }
  }
}
#endif

using ImdctFn = void (*)(const GranuleJob&);

ImdctFn pickImdct() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (mp3Simd() >= Mp3Simd::kAvx512) return imdctAvx512;
  if (mp3Simd() >= Mp3Simd::kAvx2) return imdctAvx2;
#endif
  return imdctPortable;
}

// The lines of the three windows of a short band of the given width (xr[w * width + j])
// interleaved by line: tmp[3 * j + w].
void interleaveBandPortable(const int32_t* xr, int width, int32_t* tmp) {
  for (int j = 0; j < width; ++j)
    for (int w = 0; w < 3; ++w) tmp[3 * j + w] = xr[w * width + j];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four lines at a time: each of the three output rows is one value of each window's row
// moved into place and blended.
__attribute__((target("avx2"))) void interleaveBandAvx2(const int32_t* xr, int width, int32_t* tmp) {
  int j = 0;
  for (; j + 4 <= width; j += 4) {
    const __m128i a = loadRow(xr + j), b = loadRow(xr + width + j), c = loadRow(xr + 2 * width + j);
    // {a0 b0 c0 a1}, {b1 c1 a2 b2}, {c2 a3 b3 c3}
    const __m128i o0 = _mm_blend_epi32(_mm_blend_epi32(_mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 0, 0)),
                                                       _mm_shuffle_epi32(b, _MM_SHUFFLE(0, 0, 0, 0)), 0x2),
                                       _mm_shuffle_epi32(c, _MM_SHUFFLE(0, 0, 0, 0)), 0x4);
    const __m128i o1 = _mm_blend_epi32(_mm_blend_epi32(_mm_shuffle_epi32(b, _MM_SHUFFLE(2, 0, 0, 1)),
                                                       _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 1, 1, 1)), 0x2),
                                       a, 0x4);
    const __m128i o2 = _mm_blend_epi32(_mm_blend_epi32(_mm_shuffle_epi32(c, _MM_SHUFFLE(3, 0, 0, 2)),
                                                       _mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 3, 3)), 0x2),
                                       _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 3, 3, 3)), 0x4);
    storeRow(tmp + 3 * j, o0);
    storeRow(tmp + 3 * j + 4, o1);
    storeRow(tmp + 3 * j + 8, o2);
  }
  for (; j < width; ++j)
    for (int w = 0; w < 3; ++w) tmp[3 * j + w] = xr[w * width + j];
}
#endif

using InterleaveBandFn = void (*)(const int32_t*, int, int32_t*);

InterleaveBandFn pickInterleaveBand() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (mp3Simd() >= Mp3Simd::kAvx2) return interleaveBandAvx2;
#endif
  return interleaveBandPortable;
}

}  // namespace

void reorder(State* st, int gr, int ch) {
  const GranuleChannel& gc = st->side.gr[gr][ch];
  if (!isShort(gc)) return;
  Channel& c = st->ch[ch];
  const BandTable& bands = bandTable(st->header.rateIndex);
  const InterleaveBandFn interleave = pickInterleaveBand();
  int32_t* xr = c.spectrum;
  int32_t* tmp = c.work;
  for (int b = gc.mixedBlock ? 3 : 0; b < 13; ++b) {
    int start = 3 * bands.s[b];
    int width = bands.s[b + 1] - bands.s[b];
    interleave(xr + start, width, tmp + start);
    std::memcpy(xr + start, tmp + start, sizeof(int32_t) * 3 * width);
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
  if (mp3Simd() >= Mp3Simd::kAvx2) return aliasReduceAvx2;
#endif
  return aliasReducePortable;
}

}  // namespace

void aliasReduce(State* st, int gr, int ch) {
  const AliasReduceFn reduce = pickAliasReduce();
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
  const ImdctFn transform = pickImdct();
  const GranuleChannel& gc = st->side.gr[gr][ch];
  Channel& c = st->ch[ch];
  const int m = c.nonZero;
  // The mixed flag keeps the lowest two subbands (four at 8000 Hz) on the normal window; the
  // others are short blocks in a type 2 granule and take the start or stop window in a type 1
  // or 3 granule.
  const int normalSubbands = gc.windowSwitching && gc.mixedBlock ? (mixedKeepsFour(st) ? 4 : 2) : 0;
  const int longSubbands = isShort(gc) ? normalSubbands : 32;
  const int longType = isShort(gc) ? 0 : (gc.windowSwitching ? gc.blockType : 0);
  const GranuleJob job{c.spectrum, c.overlap, c.work, m >= 30 ? 32 : m + 2, longSubbands, normalSubbands, longType};
  transform(job);
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
