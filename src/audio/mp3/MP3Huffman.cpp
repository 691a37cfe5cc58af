// Huffman decoding of one granule and channel: the big-values regions and the count1 region.
// Each code table becomes a two-level look-up (8 bits, then the rest of the longest codeword
// under that prefix), so a codeword costs one or two table reads.
#include <cstddef>
#include <vector>

#include "audio/mp3/MP3BitReader.h"
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3HuffmanCodes.h"

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

constexpr uint32_t kPointer = 0x80000000u;

struct Lookup {
  int primaryBits = 0;
  std::vector<uint32_t> entries;  // leaf: (length << 8) | value; pointer: kPointer | bits << 16 | offset
};

Lookup buildLookup(const MP3HuffmanCode& code) {
  int n = code.size ? code.size * code.size : 16;
  int maxLen = 0;
  for (int i = 0; i < n; ++i) maxLen = code.lengths[i] > maxLen ? code.lengths[i] : maxLen;
  Lookup lk;
  int P = maxLen < 8 ? maxLen : 8;
  lk.primaryBits = P;
  lk.entries.assign(std::size_t(1) << P, 0);
  auto value = [&](int i) -> uint32_t {
    if (code.size == 0) return uint32_t(i);  // count1: v w x y as four bits
    return uint32_t(((i / code.size) << 4) | (i % code.size));
  };
  // Longest codeword under each primary prefix.
  std::vector<int> subBits(std::size_t(1) << P, 0);
  for (int i = 0; i < n; ++i) {
    int len = code.lengths[i];
    if (len <= P) continue;
    uint32_t prefix = code.codes[i] >> (len - P);
    if (len - P > subBits[prefix]) subBits[prefix] = len - P;
  }
  for (uint32_t p = 0; p < (1u << P); ++p) {
    if (subBits[p] == 0) continue;
    uint32_t offset = uint32_t(lk.entries.size());
    lk.entries[p] = kPointer | (uint32_t(subBits[p]) << 16) | offset;
    lk.entries.resize(lk.entries.size() + (std::size_t(1) << subBits[p]), 0);
  }
  for (int i = 0; i < n; ++i) {
    int len = code.lengths[i];
    uint32_t leaf = (uint32_t(len) << 8) | value(i);
    if (len <= P) {
      uint32_t first = uint32_t(code.codes[i]) << (P - len);
      for (uint32_t k = 0; k < (1u << (P - len)); ++k) lk.entries[first + k] = leaf;
    } else {
      uint32_t prefix = code.codes[i] >> (len - P);
      uint32_t e = lk.entries[prefix];
      int sb = int((e >> 16) & 0xFF);
      uint32_t offset = e & 0xFFFF;
      uint32_t rest = code.codes[i] & ((1u << (len - P)) - 1);
      uint32_t first = rest << (sb - (len - P));
      for (uint32_t k = 0; k < (1u << (sb - (len - P))); ++k) lk.entries[offset + first + k] = leaf;
    }
  }
  return lk;
}

struct TableEntry {
  const Lookup* lookup;  // null: yields (0, 0) without reading
  int linbits;
};

struct Tables {
  Lookup codes[33];
  TableEntry entry[34];
  Tables() {
    for (int t = 1; t <= 32; ++t)
      if (const MP3HuffmanCode* c = mp3HuffmanCode(t)) codes[t] = buildLookup(*c);
    static const int kLinbits16[8] = {1, 2, 3, 4, 6, 8, 10, 13};
    static const int kLinbits24[8] = {4, 5, 6, 7, 8, 9, 11, 13};
    for (int t = 0; t < 16; ++t) entry[t] = {codes[t].entries.empty() ? nullptr : &codes[t], 0};
    for (int t = 16; t < 24; ++t) entry[t] = {&codes[16], kLinbits16[t - 16]};
    for (int t = 24; t < 32; ++t) entry[t] = {&codes[24], kLinbits24[t - 24]};
    entry[32] = {&codes[32], 0};
    entry[33] = {nullptr, 0};  // count1 table B: fixed 4-bit codewords
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// One codeword at the top of w (a 64-bit window of the stream): (length << 8) | value.
inline uint32_t decodeSymbol(const Lookup* lk, uint64_t w) {
  int P = lk->primaryBits;
  uint32_t e = lk->entries[w >> (64 - P)];
  if (e & kPointer) {
    int sb = int((e >> 16) & 0xFF);
    e = lk->entries[(e & 0xFFFF) + uint32_t((w << P) >> (64 - sb))];
  }
  return e;
}

// The next n bits of w after used bits (n >= 1).
inline uint32_t windowBits(uint64_t w, int used, int n) {
  return uint32_t((w << used) >> (64 - n));
}

// v with the sign bit that follows a non-zero magnitude.
inline int32_t signedValue(uint64_t w, int* used, int32_t v) {
  if (v == 0) return 0;
  bool negative = (w << *used) >> 63;
  ++*used;
  return negative ? -v : v;
}

}  // namespace

int huffmanDecode(State* st, BitReader* br, int gr, int ch, uint32_t part23End) {
  const Tables& tb = tables();
  const GranuleChannel& gc = st->side.gr[gr][ch];
  const BandTable& bands = bandTable(st->header.rateIndex);
  int32_t* xr = st->ch[ch].spectrum;
  int bigValues = gc.bigValues > 288 ? 288 : gc.bigValues;
  int end = 2 * bigValues;
  int r1, r2;
  if (gc.windowSwitching && gc.blockType == 2) {
    r1 = st->header.lsf ? 3 * bands.s[(gc.region0Count + 1) / 3] : 36;
    r2 = 576;
  } else {
    int a = gc.region0Count + 1;
    int b = gc.region0Count + gc.region1Count + 2;
    r1 = bands.l[a > 22 ? 22 : a];
    r2 = bands.l[b > 22 ? 22 : b];
  }
  int i = 0;
  const int bounds[3] = {r1, r2, end};
  for (int region = 0; region < 3; ++region) {
    int stop = bounds[region] < end ? bounds[region] : end;
    const TableEntry& te = tb.entry[gc.tableSelect[region]];
    if (te.lookup == nullptr) {
      for (; i < stop; ++i) xr[i] = 0;
      continue;
    }
    const Lookup* lk = te.lookup;
    const int linbits = te.linbits;
    // A pair takes at most 19 + 2 * (13 + 1) bits, within one 64-bit window.
    for (; i < stop; i += 2) {
      uint64_t w = resPeek64(br);
      uint32_t e = decodeSymbol(lk, w);
      int used = int(e >> 8);
      int32_t x = int32_t((e >> 4) & 15), y = int32_t(e & 15);
      if (linbits) {
        if (x == 15) x += int32_t(windowBits(w, used, linbits)), used += linbits;
        x = signedValue(w, &used, x);
        if (y == 15) y += int32_t(windowBits(w, used, linbits)), used += linbits;
        y = signedValue(w, &used, y);
      } else {
        x = signedValue(w, &used, x);
        y = signedValue(w, &used, y);
      }
      br->pos += uint32_t(used);
      xr[i] = x;
      xr[i + 1] = y;
    }
  }
  const Lookup* quad = gc.count1Table ? nullptr : &tb.codes[32];
  int last = i;
  while (i < 576 && int32_t(br->pos - part23End) < 0) {
    uint64_t w = resPeek64(br);
    uint32_t q;
    int used;
    if (quad) {
      uint32_t e = decodeSymbol(quad, w);
      q = e & 15;
      used = int(e >> 8);
    } else {
      q = 15 - windowBits(w, 0, 4);
      used = 4;
    }
    last = i;
    xr[i] = signedValue(w, &used, int32_t((q >> 3) & 1));
    xr[i + 1] = signedValue(w, &used, int32_t((q >> 2) & 1));
    if (i + 2 < 576) {
      xr[i + 2] = signedValue(w, &used, int32_t((q >> 1) & 1));
      xr[i + 3] = signedValue(w, &used, int32_t(q & 1));
      i += 4;
    } else {
      i = 576;
    }
    br->pos += uint32_t(used);
  }
  if (int32_t(br->pos - part23End) > 0 && i > last) {
    for (int k = last; k < i; ++k) xr[k] = 0;
    i = last;
  }
  br->pos = part23End;
  return i;
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
