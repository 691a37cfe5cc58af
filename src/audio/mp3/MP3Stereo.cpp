// Joint-stereo processing on a granule's pair of spectra: mid/side and intensity stereo, in the
// MPEG-1 form (ratios by position 0..6, 7 = not intensity) and the LSF form (powers of io, the
// field's largest value = not intensity).
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

struct Pair {
  int32_t* L;
  int32_t* R;
  int n;  // common non-zero line count
  bool ms;
  bool lsf;
  int isScale;  // LSF intensity_scale
};

void midSide(const Pair& p, int from, int to) {
  if (to > p.n) to = p.n;
  if (!p.ms) return;
  for (int i = from; i < to; ++i) {
    int64_t m = p.L[i], s = p.R[i];
    p.L[i] = saturate32(((m + s) * kInvSqrt2Q31) >> 31);
    p.R[i] = saturate32(((m - s) * kInvSqrt2Q31) >> 31);
  }
}

// x * io^k (LSF): the 2^(-e/8) table entry for the fraction, shifts for whole powers of two.
inline int32_t lsfScale(int32_t x, int k, int isScale) {
  int e = k * (isScale ? 4 : 2);
  int whole = e >> 3;
  if (whole >= 31) return 0;
  return mulQ31(x, kLsfIntensity[e & 7]) >> whole;
}

void intensity(const Pair& p, int from, int to, int pos, int illegal) {
  if (to > p.n) to = p.n;
  // MPEG-1 positions run 0..6; the 4-bit fields of bands 0..10 can also hold 8..15, which
  // name no ratio and count as not intensity-coded, like 7.
  if (pos == illegal || (!p.lsf && pos > 7)) {
    midSide(p, from, to);
    return;
  }
  if (!p.lsf) {
    int32_t k = kIntensityRatio[pos];
    for (int i = from; i < to; ++i) {
      int32_t x = p.L[i];
      int32_t l = mulQ31(x, k);
      p.L[i] = l;
      p.R[i] = x - l;
    }
    return;
  }
  for (int i = from; i < to; ++i) {
    int32_t x = p.L[i];
    if (pos & 1) {
      p.L[i] = lsfScale(x, (pos + 1) / 2, p.isScale);
      p.R[i] = x;
    } else {
      p.R[i] = lsfScale(x, pos / 2, p.isScale);
    }
  }
}

int highestNonZero(const int32_t* x, int from, int to) {
  for (int i = to - 1; i >= from; --i)
    if (x[i]) return i;
  return -1;
}

// Long bands [0, lastBand]: intensity from the first band that lies wholly above `hi`.
void longBands(const Pair& p, const BandTable& bands, const ScaleFactors& sf, int lastBand, int hi) {
  int start = 0;
  while (start <= lastBand && bands.l[start] <= hi) ++start;
  for (int b = 0; b <= lastBand; ++b) {
    int from = bands.l[b], to = bands.l[b + 1];
    if (from >= p.n) break;
    if (b < start) {
      midSide(p, from, to);
      continue;
    }
    int pos, illegal;
    if (b == 21) {
      if (start == 21) {
        pos = 0;
        illegal = p.lsf ? 1 : 7;
      } else {
        pos = sf.l[20];
        illegal = p.lsf ? sf.lMax[20] : 7;
      }
    } else {
      pos = sf.l[b];
      illegal = p.lsf ? sf.lMax[b] : 7;
    }
    intensity(p, from, to, pos, illegal);
  }
}

// Short bands [firstBand, 12] of every window; minHigh is the lowest "highest band" counted.
void shortBands(const Pair& p, const BandTable& bands, const ScaleFactors& sf, int firstBand,
                int minHigh, bool allIntensity) {
  for (int w = 0; w < 3; ++w) {
    int high = -1;
    if (!allIntensity) {
      for (int b = firstBand; b < 13; ++b) {
        int width = bands.s[b + 1] - bands.s[b];
        int from = 3 * bands.s[b] + w * width;
        if (highestNonZero(p.R, from, from + width) >= 0) high = b;
      }
      if (high < minHigh) high = minHigh;
    } else {
      high = firstBand - 1;
    }
    for (int b = firstBand; b < 13; ++b) {
      int width = bands.s[b + 1] - bands.s[b];
      int from = 3 * bands.s[b] + w * width;
      if (b <= high) {
        midSide(p, from, from + width);
        continue;
      }
      int pos, illegal;
      if (b == 12) {
        // Band 12 carries no scale factor: it takes band 11's position (and largest value),
        // or position 0 when intensity starts at band 12 in this window, as band 21 does.
        if (high == 11) {
          pos = 0;
          illegal = p.lsf ? 1 : 7;
        } else {
          pos = sf.s[11][w];
          illegal = p.lsf ? sf.sMax[11][w] : 7;
        }
      } else {
        pos = sf.s[b][w];
        illegal = p.lsf ? sf.sMax[b][w] : 7;
      }
      intensity(p, from, from + width, pos, illegal);
    }
  }
}

void stereo(State* st, int gr, bool lsf) {
  if (st->channels != 2 || st->header.mode != 1) return;
  Pair p;
  p.L = st->ch[0].spectrum;
  p.R = st->ch[1].spectrum;
  p.n = st->ch[0].nonZero;
  p.ms = (st->header.modeExtension & 2) != 0;
  p.lsf = lsf;
  p.isScale = st->side.gr[gr][1].scalefacCompress & 1;
  if (!(st->header.modeExtension & 1)) {
    midSide(p, 0, p.n);
    return;
  }
  const GranuleChannel& gc = st->side.gr[gr][1];
  const BandTable& bands = bandTable(st->header.rateIndex);
  const ScaleFactors& sf = st->sf[1];
  if (!(gc.windowSwitching && gc.blockType == 2)) {
    longBands(p, bands, sf, 21, highestNonZero(p.R, 0, p.n));
    return;
  }
  if (!gc.mixedBlock) {
    shortBands(p, bands, sf, 0, -1, false);
    return;
  }
  int longCount = lsf ? 6 : 8;
  int longEnd = bands.l[longCount];
  int hi = highestNonZero(p.R, 0, p.n);
  if (hi < longEnd) {
    longBands(p, bands, sf, longCount - 1, hi);
    shortBands(p, bands, sf, 3, -1, true);
  } else {
    midSide(p, 0, longEnd);
    shortBands(p, bands, sf, 3, 2, false);
  }
}

}  // namespace

void stereoMpeg1(State* st, int gr) { stereo(st, gr, false); }
void stereoLsf(State* st, int gr) { stereo(st, gr, true); }

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
