/*
 * Builds single MPEG Layer III frames from a spec, so that tests can feed a decoder known values.
 * mp3WriteFrame makes the header, then codes each granule and channel into two bit streams: side
 * info with the field values, and main data with scale factors followed by Huffman pairs. Scale
 * factor widths come from mp3ScaleLayout, and the Huffman table is the one that gives the fewest
 * bits. Whatever cannot be represented yields an empty result, never a partial frame.
 */
#include "support/native/mp3_bitstream.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/mp3/MP3Header.h"
#include "audio/mp3/MP3HuffmanCodes.h"

namespace {

// Packs bits from the highest bit of each byte down, as MPEG audio reads them: put(5, 3) into an
// empty writer gives the byte 0xA0. size_ counts bits, and unused bits of the last byte are zero.
class BitWriter {
 public:
  void put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if ((size_ & 7) == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> (size_ & 7));
      ++size_;
    }
  }
  // Goes bit by bit because this writer may stand in the middle of a byte. A writer must not be
  // appended to itself, as its size would grow while it is read.
  void append(const BitWriter& other) {
    for (size_t i = 0; i < other.size_; ++i) put((other.bytes_[i >> 3] >> (7 - (i & 7))) & 1, 1);
  }
  size_t size() const { return size_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  size_t size_ = 0;
};

// The fewest bits that hold a non-negative value: 0 needs 0, 7 needs 3, 8 needs 4.
int bitsFor(int value) {
  int bits = 0;
  while ((1 << bits) <= value) ++bits;
  return bits;
}

bool shortGranule(const Mp3GranuleSpec& g) { return g.blockType == 2; }

// MPEG-1 slen1 and slen2 by scalefac_compress.
const int kSlen1[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
const int kSlen2[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

// The fields of a granule in sending order, as (long band or -1, short band, window).
struct Field {
  int longBand;
  int shortBand;
  int window;
};

// Both the layout choice and the writing of scale factors walk this list, so they agree on the
// order. A long granule has 21 fields and a short one 36; a mixed one has 35 with 8 long bands, or
// 33 with 6.
std::vector<Field> fieldOrder(const Mp3GranuleSpec& g, int longBands) {
  std::vector<Field> fields;
  if (!shortGranule(g)) {
    for (int b = 0; b < 21; ++b) fields.push_back({b, 0, 0});
    return fields;
  }
  if (g.mixed)
    for (int b = 0; b < longBands; ++b) fields.push_back({b, 0, 0});
  // In a mixed granule the long bands cover the lowest frequencies, so the short bands begin at 3.
  for (int b = g.mixed ? 3 : 0; b < 12; ++b)
    for (int w = 0; w < 3; ++w) fields.push_back({-1, b, w});
  return fields;
}

int fieldValue(const Mp3GranuleSpec& g, const Field& f) {
  return f.longBand >= 0 ? g.longScale[f.longBand] : g.shortScale[f.shortBand][f.window];
}

void setBits(Mp3ScaleLayout* layout, const Field& f, int bits) {
  if (f.longBand >= 0)
    layout->longBits[f.longBand] = bits;
  else
    layout->shortBits[f.shortBand][f.window] = bits;
}

int fieldBits(const Mp3ScaleLayout& layout, const Field& f) {
  return f.longBand >= 0 ? layout.longBits[f.longBand] : layout.shortBits[f.shortBand][f.window];
}

// MPEG-1: the cheapest scalefac_compress whose slen1 and slen2 hold the values.
Mp3ScaleLayout mpeg1Layout(const Mp3GranuleSpec& g) {
  Mp3ScaleLayout layout;
  std::vector<Field> fields = fieldOrder(g, 8);
  // slen1 is the width for long bands 0 to 10 and short bands 0 to 5, slen2 for those above.
  auto usesSlen1 = [&](const Field& f) { return f.longBand >= 0 ? f.longBand < 11 : f.shortBand < 6; };
  int max1 = 0, max2 = 0, count1 = 0, count2 = 0;
  for (const Field& f : fields) {
    int v = fieldValue(g, f);
    // Scale factors are sent unsigned, so a negative one ends the search before ok is set.
    if (v < 0) return layout;
    if (usesSlen1(f))
      max1 = std::max(max1, v), ++count1;
    else
      max2 = std::max(max2, v), ++count2;
  }
  int best = -1, bestBits = 0;
  // For a long granule with maxima 3 and 1 the widths must be at least 2 and 1; entry 8 (2, 1)
  // costs 2 * 11 + 1 * 10 = 32 bits and wins over entry 11 (3, 1) with 43. On a tie the lower
  // index stays. Values above 15 in the first group or 7 in the second fit no entry.
  for (int c = 0; c < 16; ++c) {
    if (bitsFor(max1) > kSlen1[c] || bitsFor(max2) > kSlen2[c]) continue;
    int bits = kSlen1[c] * count1 + kSlen2[c] * count2;
    if (best < 0 || bits < bestBits) best = c, bestBits = bits;
  }
  if (best < 0) return layout;
  layout.ok = true;
  layout.scalefacCompress = best;
  for (const Field& f : fields) setBits(&layout, f, usesSlen1(f) ? kSlen1[best] : kSlen2[best]);
  return layout;
}

// LSF: the first table of partitions (slen 0..4, 0..4, 0..3, 0..3), or for the right channel
// with intensity its own (0..4, 0..5, 0..5), each slen the fewest bits for its partition.
Mp3ScaleLayout lsfLayout(const Mp3GranuleSpec& g, bool intensityRight) {
  // Indexed by intensity, then block kind (long, short, mixed), then partition. Each row must add
  // up to the field count of fieldOrder, here 21, 36 and 33, or the loop below would run past the
  // list or leave fields without a width.
  static const int kCounts[2][3][4] = {
      {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
      {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
  };
  static const int kMaxSlen[2][4] = {{4, 4, 3, 3}, {4, 5, 5, 0}};
  Mp3ScaleLayout layout;
  std::vector<Field> fields = fieldOrder(g, 6);
  const int kind = shortGranule(g) ? (g.mixed ? 2 : 1) : 0;
  const int* counts = kCounts[intensityRight][kind];
  int slen[4] = {0, 0, 0, 0};
  size_t at = 0;
  for (int p = 0; p < 4; ++p) {
    int maxValue = 0;
    for (int k = 0; k < counts[p]; ++k) {
      int v = fieldValue(g, fields[at + size_t(k)]);
      if (v < 0) return layout;
      maxValue = std::max(maxValue, v);
    }
    slen[p] = bitsFor(maxValue);
    if (slen[p] > kMaxSlen[intensityRight][p]) return layout;
    for (int k = 0; k < counts[p]; ++k) setBits(&layout, fields[at + size_t(k)], slen[p]);
    at += size_t(counts[p]);
  }
  layout.ok = true;
  // The widths are packed as digits that the decoder divides out again. Widths 2, 3, 1 give (72 +
  // 18 + 1) * 2 = 182 for the intensity channel, plus 1 with intensityScale; 2, 3, 1, 0 give (13
  // << 4) + 4 = 212 otherwise. The width limits keep the second form below 400, the range of the
  // first partition table.
  if (intensityRight)
    layout.scalefacCompress = (slen[0] * 36 + slen[1] * 6 + slen[2]) * 2 + (g.intensityScale ? 1 : 0);
  else
    layout.scalefacCompress = ((slen[0] * 5 + slen[1]) << 4) + (slen[2] << 2) + slen[3];
  return layout;
}

// Huffman coding of the big-values region with one table for every region.
int linbitsOf(int table) {
  static const int kLinbits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
  return kLinbits[table];
}

// Tables 16 to 23 share one set of codes and 24 to 31 another; within a set they differ only in
// linbits.
const vantri::audio::MP3HuffmanCode* codeOf(int table) {
  return vantri::audio::mp3HuffmanCode(table >= 24 ? 24 : (table >= 16 ? 16 : table));
}

void putValue(BitWriter* out, int v, int linbits) {
  int a = std::abs(v);
  // The code word says only "15 or more", so the excess follows, even when it is 0, and then the
  // sign. With 4 linbits, -20 sends 5 as 0101 and then a 1.
  if (linbits > 0 && a >= 15) out->put(uint32_t(a - 15), linbits);
  if (v != 0) out->put(v < 0 ? 1 : 0, 1);
}

// Codes lines [0, end) as pairs with the table; false when a value does not fit it.
bool putPairs(BitWriter* out, const int* x, int end, int table) {
  const vantri::audio::MP3HuffmanCode* code = codeOf(table);
  const int linbits = linbitsOf(table);
  // With 4 linbits the largest value is 15 + 15 = 30; without linbits it is the last row of the
  // table.
  const int limit = linbits > 0 ? 15 + (1 << linbits) - 1 : code->size - 1;
  // end must be even, because each turn reads two lines.
  for (int i = 0; i < end; i += 2) {
    int ax = std::abs(x[i]), ay = std::abs(x[i + 1]);
    if (ax > limit || ay > limit) return false;
    int cx = std::min(ax, 15), cy = std::min(ay, 15);
    int index = cx * code->size + cy;
    out->put(code->codes[index], code->lengths[index]);
    putValue(out, x[i], linbits);
    putValue(out, x[i + 1], linbits);
  }
  return true;
}

// ok stays false until the scale factors, the values and the total length have all been found to
// fit.
struct Coded {
  bool ok = false;
  BitWriter bits;  // part 2 and part 3
  int bigValues = 0;
  int table = 0;
  Mp3ScaleLayout layout;
};

Coded codeGranule(const Mp3FrameSpec& f, int gr, int ch) {
  const Mp3GranuleSpec& g = f.gr[gr][ch];
  Coded c;
  c.layout = mp3ScaleLayout(f, gr, ch);
  if (!c.layout.ok) return c;
  for (const Field& field : fieldOrder(g, f.lsf() ? 6 : 8))
    c.bits.put(uint32_t(fieldValue(g, field)), fieldBits(c.layout, field));
  int last = -1;
  for (int i = 0; i < 576; ++i)
    if (g.values[i] != 0) last = i;
  // Rounds up to whole pairs: no nonzero line gives 0, a last line of 0 or 1 gives 1, and 575
  // gives 288, so end never passes 576.
  c.bigValues = (last + 2) / 2;
  const int end = 2 * c.bigValues;
  if (end > 0) {
    BitWriter best;
    bool found = false;
    for (int table = 1; table < 32; ++table) {
      // The standard defines no tables 4 and 14. Table 0 is left out of the loop because it can
      // code only zeros, and stays the choice when there are no pairs.
      if (table == 4 || table == 14 || !codeOf(table)) continue;
      BitWriter trial;
      if (!putPairs(&trial, g.values, end, table)) continue;
      if (!found || trial.size() < best.size()) best = trial, c.table = table, found = true;
    }
    if (!found) return c;
    c.bits.append(best);
  }
  // The length goes into a 12-bit side info field.
  c.ok = c.bits.size() < 4096;
  return c;
}

}  // namespace

Mp3ScaleLayout mp3ScaleLayout(const Mp3FrameSpec& f, int gr, int ch) {
  const Mp3GranuleSpec& g = f.gr[gr][ch];
  if (!f.lsf()) return mpeg1Layout(g);
  // The right channel uses the intensity partitions only in joint stereo (mode 1) with the
  // intensity bit of the mode extension set.
  return lsfLayout(g, ch == 1 && f.mode == 1 && (f.modeExtension & 1));
}

uint32_t mp3FrameHeader(const Mp3FrameSpec& f) {
  static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  static const uint32_t kVersionBits[3] = {3, 2, 0};
  int version = -1, rate = -1;
  for (int v = 0; v < 3; ++v)
    for (int r = 0; r < 3; ++r)
      if (kRates[v][r] == f.sampleRate) version = v, rate = r;
  if (version < 0) return 0;
  uint32_t bitRate = 0;
  // Indices 0 and 15 are skipped: the first means free format, the second is forbidden. A rate not
  // in the table leaves bitRate 0 and the header fails.
  for (uint32_t i = 1; i < 15; ++i)
    if (vantri::audio::mp3BitRateKbps(version != 0, 3, i) == uint32_t(f.kbps)) bitRate = i;
  if (bitRate == 0) return 0;
  // Sync, version, Layer III, no CRC, then the rates and the mode. 44100 Hz at 128 kbps with mode
  // 0 gives 0xFFFB9000.
  return 0xFFE00000u | (kVersionBits[version] << 19) | (1u << 17) | (1u << 16) | (bitRate << 12) |
         (uint32_t(rate) << 10) | (uint32_t(f.mode & 3) << 6) | (uint32_t(f.modeExtension & 3) << 4);
}

Bytes mp3WriteFrame(const Mp3FrameSpec& f) {
  const uint32_t header = mp3FrameHeader(f);
  vantri::audio::MP3HeaderInfo info;
  if (header == 0 || !vantri::audio::mp3HeaderParse(header, &info)) return {};
  const bool lsf = f.lsf();
  const int nch = f.channels();
  BitWriter side, main;
  // Zero means that the main data starts right after this frame's side info, so each frame decodes
  // without the ones before it.
  side.put(0, lsf ? 8 : 9);  // main_data_begin
  side.put(0, lsf ? (nch == 1 ? 1 : 2) : (nch == 1 ? 5 : 3));
  if (!lsf)
    for (int ch = 0; ch < nch; ++ch) side.put(0, 4);  // scfsi
  for (int gr = 0; gr < f.granules(); ++gr) {
    for (int ch = 0; ch < nch; ++ch) {
      const Mp3GranuleSpec& g = f.gr[gr][ch];
      Coded c = codeGranule(f, gr, ch);
      if (!c.ok || g.blockType < 0 || g.blockType > 3) return {};
      side.put(uint32_t(c.bits.size()), 12);
      side.put(uint32_t(c.bigValues), 9);
      side.put(uint32_t(g.globalGain), 8);
      side.put(uint32_t(c.layout.scalefacCompress), lsf ? 9 : 4);
      side.put(g.blockType != 0 ? 1 : 0, 1);
      // Both branches take 22 bits, which keeps the side info at its fixed size whatever the block
      // type.
      if (g.blockType != 0) {
        side.put(uint32_t(g.blockType), 2);
        side.put(g.mixed ? 1 : 0, 1);
        for (int r = 0; r < 2; ++r) side.put(uint32_t(c.table), 5);
        for (int w = 0; w < 3; ++w) side.put(uint32_t(g.subblockGain[w]), 3);
      } else {
        // All regions name the same table, so where the region counts below split them makes no
        // difference to the decoding.
        for (int r = 0; r < 3; ++r) side.put(uint32_t(c.table), 5);
        side.put(7, 4);  // region0_count
        side.put(7, 3);  // region1_count
      }
      // LSF side info has no preflag bit; sending one would shift every later field.
      if (!lsf) side.put(g.preflag ? 1 : 0, 1);
      side.put(g.scalefacScale ? 1 : 0, 1);
      side.put(0, 1);  // count1table_select: no count1 region is sent
      main.append(c.bits);
    }
  }
  // Starts as zeros, so the space after the main data is zero padding up to the length the header
  // promises.
  Bytes frame(info.frameLength, 0);
  mp3PutBE32(frame, 0, header);
  const size_t sideBytes = side.bytes().size();
  // A 417-byte frame with 32 bytes of side info has room for 381 bytes of main data; more than
  // fits gives no frame, as nothing can spill into a neighbouring one.
  if (4 + sideBytes + main.bytes().size() > frame.size()) return {};
  std::copy(side.bytes().begin(), side.bytes().end(), frame.begin() + 4);
  std::copy(main.bytes().begin(), main.bytes().end(), frame.begin() + 4 + long(sideBytes));
  return frame;
}
