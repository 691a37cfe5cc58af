// Requantisation: Huffman integers to spectral values at xr * 2^24, line by line up to the
// channel's non-zero line count, with the long, short and mixed exponent rules.
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"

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

// scaledMagnitude for |x| <= 512 (nearly every line), read instead of computed.
constexpr uint32_t kTableMax = 512;
struct MagnitudeTable {
  int64_t scaled[4][kTableMax + 1];
  MagnitudeTable() {
    const FixedTables& t = fixedTables();
    for (int q = 0; q < 4; ++q)
      for (uint32_t ax = 0; ax <= kTableMax; ++ax) scaled[q][ax] = scaledMagnitude(t, ax, q);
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

// Lines [begin, end) with exponent v: sign(x) |x|^(4/3) 2^(v/4) at 24 fraction bits.
void requantRun(const FixedTables& t, int32_t* xr, int begin, int end, int32_t v) {
  const int q = v & 3;
  const int64_t* row = magnitudeTable().scaled[q];
  const int s = (v >> 2) - 3;
  if (s <= -9 && s >= -50) {
    // The usual case: table magnitudes (below 2^40) shift to below 2^31, no saturation.
    const int down = -s;
    const int64_t half = int64_t(1) << (down - 1);
    for (int line = begin; line < end; ++line) {
      int32_t x = xr[line];
      if (x == 0) continue;
      uint32_t ax = x < 0 ? uint32_t(-x) : uint32_t(x);
      int32_t m = ax <= kTableMax ? int32_t((row[ax] + half) >> down)
                                  : shiftMagnitude(scaledMagnitude(t, ax, q), s);
      xr[line] = x < 0 ? -m : m;
    }
    return;
  }
  for (int line = begin; line < end; ++line) {
    int32_t x = xr[line];
    if (x == 0) continue;
    uint32_t ax = x < 0 ? uint32_t(-x) : uint32_t(x);
    int32_t m = shiftMagnitude(ax <= kTableMax ? row[ax] : scaledMagnitude(t, ax, q), s);
    xr[line] = x < 0 ? -m : m;
  }
}

}  // namespace

void requantize(State* st, int gr, int ch) {
  const FixedTables& t = fixedTables();
  const GranuleChannel& gc = st->side.gr[gr][ch];
  const ScaleFactors& sf = st->sf[ch];
  const BandTable& bands = bandTable(st->header.rateIndex);
  Channel& c = st->ch[ch];
  int32_t* xr = c.spectrum;
  const int n = c.nonZero;
  const int shift = 1 + gc.scalefacScale;  // quarter steps per scale-factor unit: 2 * shift
  int line = 0;
  const bool shortBlock = gc.windowSwitching && gc.blockType == 2;
  int longEnd = 576;
  if (shortBlock) longEnd = gc.mixedBlock ? bands.l[st->header.lsf ? 6 : 8] : 0;
  for (int b = 0; b < 22 && line < n && line < longEnd; ++b) {
    int end = bands.l[b + 1];
    if (end > longEnd) end = longEnd;
    int32_t v = gc.globalGain - 2 * shift * (sf.l[b] + (gc.preflag ? kPretab[b] : 0));
    if (end > n) end = n;
    requantRun(t, xr, line, end, v);
    line = end;
  }
  if (shortBlock) {
    for (int b = gc.mixedBlock ? 3 : 0; b < 13 && line < n; ++b) {
      int width = bands.s[b + 1] - bands.s[b];
      for (int w = 0; w < 3 && line < n; ++w) {
        int32_t v = gc.globalGain - 8 * gc.subblockGain[w] - 2 * shift * sf.s[b][w];
        int end = line + width < n ? line + width : n;
        requantRun(t, xr, line, end, v);
        line = end;
      }
    }
  }
  for (int i = n; i < 576; ++i) xr[i] = 0;
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
