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

// One line: sign(x) |x|^(4/3) 2^(v/4) at 24 fraction bits (the products keep 27 fraction bits).
inline int32_t requantLine(const FixedTables& t, int32_t x, int32_t v) {
  uint32_t ax = x < 0 ? uint32_t(-x) : uint32_t(x);
  int64_t p = int64_t(ax) * cubeRoot27(t, ax);  // |x|^(4/3), below 2^45
  // Split the product by the quarter-step gain to stay within 64 bits.
  int64_t g = kQuarterGain[v & 3];
  int64_t b = ((p >> 15) * g + (((p & 0x7FFF) * g) >> 15)) >> 15;
  int s = (v >> 2) - 3;
  int64_t r;
  if (s >= 0) {
    r = (s > 30 || b > (int64_t(INT32_MAX) >> s)) ? INT32_MAX : b << s;
  } else if (s >= -50) {
    r = (b + (int64_t(1) << (-s - 1))) >> -s;
  } else {
    r = 0;
  }
  int32_t m = saturate32(r);
  return x < 0 ? -m : m;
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
    for (; line < end && line < n; ++line)
      if (xr[line]) xr[line] = requantLine(t, xr[line], v);
  }
  if (shortBlock) {
    for (int b = gc.mixedBlock ? 3 : 0; b < 13 && line < n; ++b) {
      int width = bands.s[b + 1] - bands.s[b];
      for (int w = 0; w < 3 && line < n; ++w) {
        int32_t v = gc.globalGain - 8 * gc.subblockGain[w] - 2 * shift * sf.s[b][w];
        int end = line + width;
        for (; line < end && line < n; ++line)
          if (xr[line]) xr[line] = requantLine(t, xr[line], v);
      }
    }
  }
  for (int i = n; i < 576; ++i) xr[i] = 0;
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
