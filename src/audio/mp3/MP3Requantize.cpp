// Requantisation: Huffman integers to spectral values at xr * 2^24, line by line up to the
// channel's non-zero line count, with the long, short and mixed exponent rules.
#include <cstring>

#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"
#include "audio/mp3/MP3Simd.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

// cbrt(|x|) at 27 fraction bits.
inline int64_t cubeRoot27(const FixedTables& t, uint32_t ax) {
  if (ax <= 512) return t.cubeRoot[ax];
  if (ax > 32767) return 0x7FFFFFFF;
  int s = 1;
  while ((ax >> s) > 512) ++s;
  uint32_t q = ax >> s;
  uint32_t frac = ax & ((1u << s) - 1);
  int64_t lo = t.cubeRoot[q], hi = t.cubeRoot[q + 1];
  int64_t interp = lo + (((hi - lo) * frac) >> s);
  return (interp * kCubeRescale[s - 1]) >> 29;
}

// |x|^(4/3) 2^(q/4), before the whole-step shift (the products keep 27 fraction bits).
// Split the product by the quarter-step gain to stay within 64 bits.
inline int64_t scaledMagnitude(const FixedTables& t, uint32_t ax, int q) {
  int64_t p = int64_t(ax) * cubeRoot27(t, ax);  // |x|^(4/3), below 2^45
  int64_t g = kQuarterGain[q];
  return ((p >> 15) * g + (((p & 0x7FFF) * g) >> 15)) >> 15;
}

// scaledMagnitude for |x| <= 512 (nearly every line), read instead of computed. The values
// stay below 512^(4/3) 2^(3/4) 2^27 < 2^40, so `high` (the value >> 8) fits 32 bits; its
// four quarter steps lie side by side, entry 4 |x| + q.
constexpr uint32_t kTableMax = 512;
struct MagnitudeTable {
  int64_t scaled[4][kTableMax + 1];
  uint32_t high[kTableMax + 1][4];
  MagnitudeTable() {
    const FixedTables& t = fixedTables();
    for (int q = 0; q < 4; ++q)
      for (uint32_t ax = 0; ax <= kTableMax; ++ax) {
        scaled[q][ax] = scaledMagnitude(t, ax, q);
        high[ax][q] = uint32_t(scaled[q][ax] >> 8);
      }
  }
};

const MagnitudeTable& magnitudeTable() {
  static const MagnitudeTable table;
  return table;
}

// The scaled magnitude b shifted by s whole steps, rounded and saturated.
inline int32_t shiftMagnitude(int64_t b, int s) {
  int64_t r;
  if (s >= 0) {
    r = (s > 30 || b > (int64_t(INT32_MAX) >> s)) ? INT32_MAX : b << s;
  } else if (s >= -50) {
    r = (b + (int64_t(1) << (-s - 1))) >> -s;
  } else {
    r = 0;
  }
  return saturate32(r);
}

// The usual shifts: s = -(9 + k) with k = 0..41, where table magnitudes (below 2^40) shift to
// below 2^31 and never saturate. Then (b + 2^(8 + k)) >> (9 + k) == (((b >> 8) >> k) + 1) >> 1:
// the half step has no bits below bit 8, and rounding at bit k of b >> 8 is adding one there
// and halving. So the 32-bit `high` table serves, and no sum can overflow.
constexpr int kUsualShiftsMax = 41;
inline int usualShift(int32_t v) { return -((v >> 2) - 3) - 9; }
inline bool isUsual(int k) { return k >= 0 && k <= kUsualShiftsMax; }
inline uint32_t roundedHigh(uint32_t h, int k) { return uint32_t(((uint64_t(h) >> k) + 1) >> 1); }

// One line with exponent v, every case: sign(x) |x|^(4/3) 2^(v/4) at 24 fraction bits.
__attribute__((noinline)) int32_t requantLine(const FixedTables& t, int32_t x, int32_t v) {
  if (x == 0) return 0;
  const int q = v & 3;
  const int s = (v >> 2) - 3;
  uint32_t ax = x < 0 ? 0u - uint32_t(x) : uint32_t(x);
  int32_t m = shiftMagnitude(ax <= kTableMax ? magnitudeTable().scaled[q][ax] : scaledMagnitude(t, ax, q), s);
  return x < 0 ? -m : m;
}

// Lines [begin, end) with exponent v.
void requantRun(const FixedTables& t, const MagnitudeTable& mt, int32_t* xr, int begin, int end, int32_t v) {
  const int k = usualShift(v);
  if (isUsual(k)) {
    // Branch-free but for the rare |x| > 512: zero lines read row[0] = 0, the sign is
    // applied by xor and subtract.
    const uint32_t* column = &mt.high[0][v & 3];
    for (int line = begin; line < end; ++line) {
      int32_t x = xr[line];
      uint32_t neg = uint32_t(x >> 31);
      uint32_t ax = (uint32_t(x) ^ neg) - neg;
      if (__builtin_expect(ax > kTableMax, 0)) {
        xr[line] = requantLine(t, x, v);
        continue;
      }
      xr[line] = int32_t((roundedHigh(column[4 * ax], k) ^ neg) - neg);
    }
    return;
  }
  for (int line = begin; line < end; ++line) xr[line] = requantLine(t, xr[line], v);
}

// Lines [begin, end) share the exponent v; the runs of a granule follow one another from line 0.
struct Run {
  int32_t begin;
  int32_t end;
  int32_t v;
};
// 39 short windows, 22 long bands, or 8 long bands and 30 short windows.
constexpr int kMaxRuns = 40;

// The runs of the granule's exponent rules up to line n, one per band or short window.
// Returns the count; *covered is the end of the last run.
int collectRuns(const State* st, int gr, int ch, int n, Run* runs, int* covered) {
  const GranuleChannel& gc = st->side.gr[gr][ch];
  const ScaleFactors& sf = st->sf[ch];
  const BandTable& bands = bandTable(st->header.rateIndex);
  const int shift = 1 + gc.scalefacScale;  // quarter steps per scale-factor unit: 2 * shift
  int count = 0;
  auto add = [&](int begin, int end, int32_t v) { runs[count++] = Run{begin, end, v}; };
  int line = 0;
  const bool shortBlock = gc.windowSwitching && gc.blockType == 2;
  int longEnd = 576;
  if (shortBlock) longEnd = gc.mixedBlock ? bands.l[st->header.lsf ? 6 : 8] : 0;
  for (int b = 0; b < 22 && line < n && line < longEnd; ++b) {
    int end = bands.l[b + 1];
    if (end > longEnd) end = longEnd;
    int32_t v = gc.globalGain - 2 * shift * (sf.l[b] + (gc.preflag ? kPretab[b] : 0));
    if (end > n) end = n;
    add(line, end, v);
    line = end;
  }
  if (shortBlock) {
    for (int b = gc.mixedBlock ? 3 : 0; b < 13 && line < n; ++b) {
      int width = bands.s[b + 1] - bands.s[b];
      for (int w = 0; w < 3 && line < n; ++w) {
        int32_t v = gc.globalGain - 8 * gc.subblockGain[w] - 2 * shift * sf.s[b][w];
        int end = line + width < n ? line + width : n;
        add(line, end, v);
        line = end;
      }
    }
  }
  *covered = line;
  return count;
}

// Requantises the runs in place and clears lines [n, 576). The lane paths need runs that
// cover [0, n).
using RequantFn = void (*)(const FixedTables& t, int32_t* xr, int n, const Run* runs, int count);

void requantPortable(const FixedTables& t, int32_t* xr, int n, const Run* runs, int count) {
  const MagnitudeTable& mt = magnitudeTable();
  for (int r = 0; r < count; ++r) requantRun(t, mt, xr, runs[r].begin, runs[r].end, runs[r].v);
  std::memset(xr + n, 0, sizeof(int32_t) * size_t(576 - n));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The lane paths read per line a parameter word: bits 0..1 the quarter step q, bits 16..21
// the usual shift k; bit 31 marks a run of unusual shift, whose lines requantLine computes.
// The lanes past n read zeros (cleared first) with word 0.
inline uint32_t lineParam(int32_t v) {
  const int k = usualShift(v);
  const uint32_t q = uint32_t(v & 3);
  return isUsual(k) ? (uint32_t(k) << 16) | q : 0x80000000u | q;
}

int32_t runExponent(const Run* runs, int count, int line) {
  for (int r = 0; r < count; ++r)
    if (line < runs[r].end) return runs[r].v;
  return runs[count - 1].v;
}

// Lanes in `slow` of the lines from `line` on, whose input x was overwritten, done exactly.
void fixLanes(const FixedTables& t, int32_t* xr, int line, const int32_t* x, uint32_t slow, const Run* runs,
              int count) {
  for (; slow != 0; slow &= slow - 1) {
    int lane = __builtin_ctz(slow);
    if (x[lane] != 0) xr[line + lane] = requantLine(t, x[lane], runExponent(runs, count, line + lane));
  }
}

// Eight lines per step: the magnitudes gathered from the 32-bit table at 4 min(|x|, 512) + q,
// the rounding shift per lane, the sign by vpsignd (x == 0 gives 0, as does the table).
// Lanes with |x| > 512 or an unusual shift are redone by fixLanes.
__attribute__((target("avx2"))) void requantAvx2(const FixedTables& t, int32_t* xr, int n, const Run* runs,
                                                 int count) {
  const uint32_t* high = &magnitudeTable().high[0][0];
  alignas(32) uint32_t param[576 + 8];
  std::memset(xr + n, 0, sizeof(int32_t) * size_t(576 - n));
  for (int r = 0; r < count; ++r) {
    const __m256i p = _mm256_set1_epi32(int32_t(lineParam(runs[r].v)));
    // A store may run up to 7 words past the run (within param); the next run overwrites them.
    for (int i = runs[r].begin; i < runs[r].end; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(param + i), p);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(param + n), _mm256_setzero_si256());
  const __m256i limit = _mm256_set1_epi32(int32_t(kTableMax));
  const __m256i quarterMask = _mm256_set1_epi32(3);
  const __m256i one = _mm256_set1_epi32(1);
  // 576 is a multiple of 8: the last step stays within xr.
  for (int line = 0; line < n; line += 8) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xr + line));
    __m256i p = _mm256_load_si256(reinterpret_cast<const __m256i*>(param + line));
    __m256i ax = _mm256_abs_epi32(x);
    __m256i clamped = _mm256_min_epu32(ax, limit);
    __m256i index = _mm256_or_si256(_mm256_slli_epi32(clamped, 2), _mm256_and_si256(p, quarterMask));
    __m256i h = _mm256_i32gather_epi32(reinterpret_cast<const int*>(high), index, 4);
    __m256i m = _mm256_srli_epi32(_mm256_add_epi32(_mm256_srlv_epi32(h, _mm256_srli_epi32(p, 16)), one), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(xr + line), _mm256_sign_epi32(m, x));
    __m256i slow = _mm256_or_si256(_mm256_xor_si256(_mm256_cmpeq_epi32(clamped, ax), _mm256_set1_epi32(-1)), p);
    uint32_t mask = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(slow)));
    if (__builtin_expect(mask != 0, 0)) {
      alignas(32) int32_t saved[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(saved), x);
      fixLanes(t, xr, line, saved, mask, runs, count);
    }
  }
}

// GCC 12 takes the AVX-512 intrinsics' undefined pass-through operands for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Sixteen lines per step. Where every |x| < 16 (nine steps in ten) the magnitudes come from
// the table's first 64 entries held in four registers (two two-register permutes, chosen by
// bit 5 of the entry), else gathered as in the AVX2 path.
VANTRI_TARGET_AVX512 void requantAvx512(const FixedTables& t, int32_t* xr, int n, const Run* runs,
                                                      int count) {
  const uint32_t* high = &magnitudeTable().high[0][0];
  alignas(64) uint32_t param[576 + 16];
  std::memset(xr + n, 0, sizeof(int32_t) * size_t(576 - n));
  for (int r = 0; r < count; ++r) {
    const __m512i p = _mm512_set1_epi32(int32_t(lineParam(runs[r].v)));
    // A store may run up to 15 words past the run (within param); the next run overwrites them.
    for (int i = runs[r].begin; i < runs[r].end; i += 16) _mm512_storeu_si512(param + i, p);
  }
  _mm512_storeu_si512(param + n, _mm512_setzero_si512());
  const __m512i small0 = _mm512_loadu_si512(high), small1 = _mm512_loadu_si512(high + 16);
  const __m512i small2 = _mm512_loadu_si512(high + 32), small3 = _mm512_loadu_si512(high + 48);
  const __m512i limit = _mm512_set1_epi32(int32_t(kTableMax));
  const __m512i smallLimit = _mm512_set1_epi32(15);
  const __m512i quarterMask = _mm512_set1_epi32(3);
  const __m512i bit5 = _mm512_set1_epi32(32);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i zero = _mm512_setzero_si512();
  // 576 is a multiple of 16: the last step stays within xr.
  for (int line = 0; line < n; line += 16) {
    __m512i x = _mm512_loadu_si512(xr + line);
    __m512i p = _mm512_load_si512(param + line);
    __m512i ax = _mm512_abs_epi32(x);
    __m512i q = _mm512_and_si512(p, quarterMask);
    __mmask16 slow = _mm512_cmplt_epi32_mask(p, zero);
    __m512i h;
    if (_mm512_cmpgt_epu32_mask(ax, smallLimit) == 0) {
      __m512i index = _mm512_or_si512(_mm512_slli_epi32(ax, 2), q);
      __m512i lo = _mm512_permutex2var_epi32(small0, index, small1);
      __m512i hi = _mm512_permutex2var_epi32(small2, index, small3);
      h = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(index, bit5), lo, hi);
    } else {
      __m512i index = _mm512_or_si512(_mm512_slli_epi32(_mm512_min_epu32(ax, limit), 2), q);
      h = _mm512_i32gather_epi32(index, high, 4);
      slow |= _mm512_cmpgt_epu32_mask(ax, limit);
    }
    __m512i m = _mm512_srli_epi32(_mm512_add_epi32(_mm512_srlv_epi32(h, _mm512_srli_epi32(p, 16)), one), 1);
    _mm512_storeu_si512(xr + line, _mm512_mask_sub_epi32(m, _mm512_cmplt_epi32_mask(x, zero), zero, m));
    if (__builtin_expect(slow != 0, 0)) {
      alignas(64) int32_t saved[16];
      _mm512_store_si512(saved, x);
      fixLanes(t, xr, line, saved, slow, runs, count);
    }
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

RequantFn pickRequant() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (mp3Simd() >= Mp3Simd::kAvx512) return requantAvx512;
  if (mp3Simd() >= Mp3Simd::kAvx2) return requantAvx2;
#endif
  return requantPortable;
}

}  // namespace

void requantize(State* st, int gr, int ch) {
  const RequantFn fn = pickRequant();
  const FixedTables& t = fixedTables();
  Channel& c = st->ch[ch];
  const int n = c.nonZero < 0 ? 0 : (c.nonZero > 576 ? 576 : c.nonZero);
  Run runs[kMaxRuns];
  int covered = 0;
  const int count = collectRuns(st, gr, ch, n, runs, &covered);
  // Every band table tiles [0, 576) in both block kinds; the portable path keeps any line
  // outside the runs as it is.
  if (covered == n)
    fn(t, c.spectrum, n, runs, count);
  else
    requantPortable(t, c.spectrum, n, runs, count);
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
