// Short-block reordering, alias reduction, and the IMDCT with overlap-add and frequency
// inversion. The IMDCT output is laid out by time slot: work[slot * 32 + subband].
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

inline bool isShort(const GranuleChannel& gc) { return gc.windowSwitching && gc.blockType == 2; }

// 18-point DCT-IV of in[0..17] into y (saturated to 32 bits), coefficients at 27 bits.
inline void dct18(const FixedTables& t, const int32_t* in, int64_t* y) {
  for (int n = 0; n < 18; ++n) {
    const int32_t* c = t.imdct18[n];
    int64_t acc = 0;
    for (int k = 0; k < 18; ++k) acc += int64_t(in[k]) * c[k];
    y[n] = saturate32(acc >> 27);
  }
}

void longBlock(const FixedTables& t, const int32_t* in, int32_t* overlap, int32_t* out, int type) {
  int64_t y[18];
  dct18(t, in, y);
  int64_t x[36];
  for (int j = 0; j < 9; ++j) {
    x[j] = y[9 + j];
    x[9 + j] = -y[17 - j];
    x[18 + j] = -y[8 - j];
    x[27 + j] = -y[j];
  }
  const int32_t* w = t.window[type];
  for (int i = 0; i < 18; ++i) {
    out[i] = saturate32(int64_t(overlap[i]) + ((x[i] * w[i]) >> 30));
    overlap[i] = saturate32((x[18 + i] * w[18 + i]) >> 30);
  }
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

void aliasReduce(State* st, int gr, int ch) {
  const FixedTables& t = fixedTables();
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
  int32_t* xr = c.spectrum;
  for (int k = 1; k <= last && k < 32; ++k) {
    int32_t* lo = xr + 18 * k - 1;
    int32_t* up = xr + 18 * k;
    for (int i = 0; i < 8; ++i) {
      int64_t a = lo[-i], b = up[i];
      lo[-i] = saturate32((a * t.aliasCs[i] - b * t.aliasCa[i]) >> 31);
      up[i] = saturate32((b * t.aliasCs[i] + a * t.aliasCa[i]) >> 31);
    }
  }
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
  int32_t out[18];
  for (int sb = 0; sb < 32; ++sb) {
    int32_t* overlap = c.overlap + 18 * sb;
    if (sb < limit) {
      const int32_t* in = c.spectrum + 18 * sb;
      if (sb < longSubbands)
        longBlock(t, in, overlap, out, isShort(gc) ? 0 : type);
      else
        shortBlock(t, in, overlap, out);
    } else {
      for (int i = 0; i < 18; ++i) {
        out[i] = overlap[i];
        overlap[i] = 0;
      }
    }
    if (sb & 1)
      for (int i = 1; i < 18; i += 2) out[i] = out[i] == INT32_MIN ? INT32_MAX : -out[i];
    for (int i = 0; i < 18; ++i) c.work[i * 32 + sb] = out[i];
  }
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
