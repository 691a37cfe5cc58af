// Scale factors: the MPEG-1 layout (slen1/slen2 by scalefac_compress, with scfsi reuse in the
// second granule) and the LSF layout (partitions by scalefac_compress, with the intensity
// variant for the right channel).
#include "audio/mp3/MP3BitReader.h"
#include "audio/mp3/MP3DecoderState.h"

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

// Bit widths indexed by scalefacCompress, 0..15: index 11, for example, gives 3 bits for the lower
// bands and 1 for the upper ones.
const uint8_t kSlen1[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
const uint8_t kSlen2[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

// Bands per partition: [table][long, short, mixed][partition].
const uint8_t kLsfPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

}  // namespace

void scaleFactorsMpeg1(State* st, BitReader* br, int gr, int ch) {
  const GranuleChannel& gc = st->side.gr[gr][ch];
  ScaleFactors& sf = st->sf[ch];
  int slen1 = kSlen1[gc.scalefacCompress];
  int slen2 = kSlen2[gc.scalefacCompress];
  if (gc.windowSwitching && gc.blockType == 2) {
    int sfb = 0;
    if (gc.mixedBlock) {
      for (; sfb < 8; ++sfb) sf.l[sfb] = int32_t(resRead(br, slen1));
      // The eight long bands stand in for short bands 0..2, so the short bands resume at 3, still
      // with slen1 up to band 5.
      sfb = 3;
    }
    for (; sfb < 6; ++sfb)
      for (int w = 0; w < 3; ++w) sf.s[sfb][w] = int32_t(resRead(br, slen1));
    for (; sfb < 12; ++sfb)
      for (int w = 0; w < 3; ++w) sf.s[sfb][w] = int32_t(resRead(br, slen2));
    for (int w = 0; w < 3; ++w) sf.s[12][w] = 0;
    if (!gc.mixedBlock)
      for (int b = 0; b < 22; ++b) sf.l[b] = 0;
    return;
  }
  static const int kGroups[5] = {0, 6, 11, 16, 21};
  for (int g = 0; g < 4; ++g) {
    // Bit 3 of scfsi belongs to group 0 and bit 0 to group 3. A reused group reads no bits and
    // keeps what granule 0 left in the same sf, so granule 0 must be parsed first: in granule 1,
    // scfsi 8 keeps bands 0..5 and reads 6..20.
    bool reuse = gr == 1 && ((st->side.scfsi[ch] >> (3 - g)) & 1);
    if (reuse) continue;
    int slen = g < 2 ? slen1 : slen2;
    for (int b = kGroups[g]; b < kGroups[g + 1]; ++b) sf.l[b] = int32_t(resRead(br, slen));
  }
  sf.l[21] = 0;
}

void scaleFactorsLsf(State* st, BitReader* br, int ch) {
  const GranuleChannel& gc = st->side.gr[0][ch];
  ScaleFactors& sf = st->sf[ch];
  int sfc = gc.scalefacCompress;
  int slen[4] = {0, 0, 0, 0};
  int table;
  bool intensityRight = ch == 1 && (st->header.modeExtension & 1);
  st->side.gr[0][ch].preflag = 0;
  if (!intensityRight) {
    // Each range of sfc packs the widths as mixed-radix digits: 399 gives 399 >> 4 = 24, so 4 and
    // 4, then 15 >> 2 = 3 and 15 & 3 = 3.
    if (sfc < 400) {
      slen[0] = (sfc >> 4) / 5;
      slen[1] = (sfc >> 4) % 5;
      slen[2] = (sfc & 15) >> 2;
      slen[3] = sfc & 3;
      table = 0;
    } else if (sfc < 500) {
      sfc -= 400;
      slen[0] = (sfc >> 2) / 5;
      slen[1] = (sfc >> 2) % 5;
      slen[2] = sfc & 3;
      table = 1;
    } else {
      sfc -= 500;
      slen[0] = sfc / 3;
      slen[1] = sfc % 3;
      st->side.gr[0][ch].preflag = 1;
      table = 2;
    }
  } else {
    // The low bit takes no part in the widths; stereo() reads it from scalefacCompress as isScale.
    int isc = sfc >> 1;
    if (isc < 180) {
      slen[0] = isc / 36;
      slen[1] = (isc % 36) / 6;
      slen[2] = (isc % 36) % 6;
      table = 3;
    } else if (isc < 244) {
      isc -= 180;
      slen[0] = (isc % 64) >> 4;
      slen[1] = (isc % 16) >> 2;
      slen[2] = isc % 4;
      table = 4;
    } else {
      isc -= 244;
      slen[0] = isc / 3;
      slen[1] = isc % 3;
      table = 5;
    }
  }
  int kind = 0;
  if (gc.windowSwitching && gc.blockType == 2) kind = gc.mixedBlock ? 2 : 1;
  const uint8_t* counts = kLsfPartitions[table][kind];

  // Values in reading order: long bands, then (short band, window) pairs.
  int longBand = 0, shortBand = 0, window = 0;
  // In a mixed block one partition can span both kinds: table 2 starts with 15 values, which are 6
  // long bands and then 3 short bands of 3 windows, all of one width.
  int longCount = kind == 0 ? 21 : (kind == 2 ? 6 : 0);
  if (kind == 2) shortBand = 3;
  for (int i = 0; i < 22; ++i) sf.l[i] = 0, sf.lMax[i] = 0;
  for (int b = 0; b < 13; ++b)
    for (int w = 0; w < 3; ++w) sf.s[b][w] = 0, sf.sMax[b][w] = 0;
  for (int p = 0; p < 4; ++p) {
    int bits = slen[p];
    // The largest value this width can hold, 7 for 3 bits, which stereo() takes as "not
    // intensity-coded". It is stored per band because the width changes from partition to
    // partition.
    int32_t maxValue = (1 << bits) - 1;
    for (int k = 0; k < counts[p]; ++k) {
      int32_t v = int32_t(resRead(br, bits));
      if (longBand < longCount) {
        sf.l[longBand] = v;
        sf.lMax[longBand] = maxValue;
        ++longBand;
      } else if (shortBand < 12) {
        sf.s[shortBand][window] = v;
        sf.sMax[shortBand][window] = maxValue;
        if (++window == 3) window = 0, ++shortBand;
      }
    }
  }
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
