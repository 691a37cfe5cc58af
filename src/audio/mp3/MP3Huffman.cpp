// Huffman decoding of one granule and channel: the big-values regions and the count1 region.
// The sign bits that follow a codeword are folded into the code: each table becomes a prefix
// code over (codeword, signs), so one look-up yields the signed values and the length of both.
// Each such code becomes a two-level look-up of 16-bit entries (kPrimaryBits, then the rest of
// the longest symbol under that prefix). Values that take linbits (15 in tables 16..31) keep
// their signs apart. Decoding keeps a 64-bit window of the reservoir in a register.
#include <cstddef>
#include <cstring>
#include <vector>

#include "audio/mp3/MP3BitReader.h"
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3HuffmanCodes.h"

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

constexpr int kPrimaryBits = 10;
constexpr int kQuadBits = 10;  // longest count1 symbol: 6 code bits and 4 signs

// Pair entries, 16 bits. Leaf: bits 0-4 the length, bits 5-9 x and 10-14 y as 5-bit two's
// complement. With linbits a 15 (never a folded value there) marks an escape: magnitudes only,
// linbits and signs follow. Pointer: bit 15, bits 0-3 the width of the second level, bits 4-14
// its offset in pairs of entries (every level has an even size).
constexpr uint32_t kPointer = 0x8000;

struct Symbol {
  uint32_t code;
  int length;
  uint32_t payload;  // leaf bits above the length
};

struct PairTable {
  int shift = 0;  // 64 - primary width
  int primary = 0;
  std::vector<uint16_t> entries;
};

// Two-level look-up over a prefix code: a primary index of P bits, and for a prefix that
// begins longer symbols a second level as wide as the longest of them. False if the offsets
// do not fit the pointer field.
bool buildLevels(const std::vector<Symbol>& syms, int P, std::vector<uint16_t>* out) {
  std::vector<uint16_t>& entries = *out;
  entries.assign(std::size_t(1) << P, 0);
  std::vector<int> subBits(std::size_t(1) << P, 0);
  for (const Symbol& s : syms) {
    if (s.length <= P) continue;
    uint32_t prefix = s.code >> (s.length - P);
    if (s.length - P > subBits[prefix]) subBits[prefix] = s.length - P;
  }
  for (uint32_t p = 0; p < (1u << P); ++p) {
    if (subBits[p] == 0) continue;
    if (entries.size() / 2 > 0x7FF || subBits[p] > 15) return false;
    entries[p] = uint16_t(kPointer | uint32_t(entries.size() / 2) << 4 | uint32_t(subBits[p]));
    entries.resize(entries.size() + (std::size_t(1) << subBits[p]), 0);
  }
  for (const Symbol& s : syms) {
    uint16_t leaf = uint16_t(s.payload | uint32_t(s.length));
    if (s.length <= P) {
      uint32_t first = s.code << (P - s.length);
      for (uint32_t k = 0; k < (1u << (P - s.length)); ++k) entries[first + k] = leaf;
    } else {
      uint32_t e = entries[s.code >> (s.length - P)];
      int sb = int(e & 15);
      uint32_t rest = s.code & ((1u << (s.length - P)) - 1);
      uint32_t first = ((e >> 4) & 0x7FF) * 2 + (rest << (sb - (s.length - P)));
      for (uint32_t k = 0; k < (1u << (sb - (s.length - P))); ++k) entries[first + k] = leaf;
    }
  }
  return true;
}

inline uint32_t field5(int v) { return uint32_t(v) & 31; }

// A big-values table with its signs folded in; with linbits, pairs holding a 15 stay escapes.
PairTable buildPairs(const MP3HuffmanCode& code, bool linbits) {
  std::vector<Symbol> syms;
  int maxLen = 0;
  for (int i = 0; i < code.size * code.size; ++i) {
    int x = i / code.size, y = i % code.size, len = code.lengths[i];
    uint32_t c = code.codes[i];
    if (linbits && (x == 15 || y == 15)) {
      syms.push_back({c, len, field5(x) << 5 | field5(y) << 10});
      maxLen = len > maxLen ? len : maxLen;
      continue;
    }
    int signs = (x != 0) + (y != 0);
    for (uint32_t s = 0; s < (1u << signs); ++s) {
      // The first sign bit belongs to x when x is non-zero.
      bool negX = x && ((s >> (signs - 1)) & 1);
      bool negY = y && (s & 1);
      int sx = negX ? -x : x, sy = negY ? -y : y;
      syms.push_back({(c << signs) | s, len + signs, field5(sx) << 5 | field5(sy) << 10});
    }
    maxLen = len + signs > maxLen ? len + signs : maxLen;
  }
  PairTable t;
  t.primary = maxLen < kPrimaryBits ? maxLen : kPrimaryBits;
  // A wider primary level where the second levels would not fit the pointer field.
  while (!buildLevels(syms, t.primary, &t.entries)) ++t.primary;
  t.shift = 64 - t.primary;
  return t;
}

inline uint32_t signedByte(int v) { return uint32_t(uint8_t(int8_t(v))); }

// A count1 table with its signs folded in, one level of kQuadBits: the length of each index
// and the four signed values v w x y as bytes.
struct QuadTable {
  uint8_t length[1 << kQuadBits];
  uint32_t values[1 << kQuadBits];
  uint8_t plain[1 << 6];  // without signs, over 6 bits: (length << 4) | vwxy
};

void buildQuads(QuadTable* t, const MP3HuffmanCode* code) {
  for (uint32_t q = 0; q < 16; ++q) {
    // Table B: 4-bit codewords, the inverted value.
    uint32_t c = code ? code->codes[q] : 15 - q;
    int len = code ? code->lengths[q] : 4;
    uint32_t first = c << (6 - len);
    for (uint32_t k = 0; k < (1u << (6 - len)); ++k) t->plain[first + k] = uint8_t(len << 4 | q);
    int signs = __builtin_popcount(q);
    for (uint32_t s = 0; s < (1u << signs); ++s) {
      uint32_t values = 0;
      int next = signs - 1;  // sign bits in order v w x y
      for (int k = 0; k < 4; ++k) {
        if (!((q >> (3 - k)) & 1)) continue;
        int v = ((s >> next--) & 1) ? -1 : 1;
        values |= signedByte(v) << (8 * k);
      }
      int total = len + signs;
      uint32_t head = ((c << signs) | s) << (kQuadBits - total);
      for (uint32_t k = 0; k < (1u << (kQuadBits - total)); ++k) {
        t->length[head + k] = uint8_t(total);
        t->values[head + k] = values;
      }
    }
  }
}

struct Tables {
  PairTable codes[25];  // by code table number; 16 and 24 also serve 17..23 and 25..31
  const PairTable* pairs[32];  // null: table 0 and the unused 4 and 14, all zero
  int linbits[32];
  QuadTable quads[2];
  Tables() {
    for (int t = 1; t <= 24; ++t)
      if (const MP3HuffmanCode* c = mp3HuffmanCode(t)) codes[t] = buildPairs(*c, t >= 16);
    static const int kLinbits16[8] = {1, 2, 3, 4, 6, 8, 10, 13};
    static const int kLinbits24[8] = {4, 5, 6, 7, 8, 9, 11, 13};
    for (int t = 0; t < 16; ++t) {
      pairs[t] = codes[t].entries.empty() ? nullptr : &codes[t];
      linbits[t] = 0;
    }
    for (int t = 16; t < 24; ++t) pairs[t] = &codes[16], linbits[t] = kLinbits16[t - 16];
    for (int t = 24; t < 32; ++t) pairs[t] = &codes[24], linbits[t] = kLinbits24[t - 24];
    buildQuads(&quads[0], mp3HuffmanCode(32));
    buildQuads(&quads[1], nullptr);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// A pair table's look-up held in locals, so stores to the spectrum cannot alias it.
struct PairLookup {
  const uint16_t* entries;
  int shift;
  int primary;
};

// The entry of the symbol at the top of the window (at least 21 bits buffered).
inline uint32_t pairEntry(PairLookup t, uint64_t w) {
  uint32_t e = t.entries[w >> t.shift];
  if (e & kPointer) e = t.entries[((e >> 4) & 0x7FF) * 2 + uint32_t((w << t.primary) >> (64 - (e & 15)))];
  return e;
}

// Decodes one pair at xr (at least 21 bits buffered). An escape reads linbits and signs after
// a refill: at most 2 * (13 + 1) bits, so 21 stay buffered after it.
template <bool kLinbits>
__attribute__((always_inline)) inline void decodePair(PairLookup t, uint32_t linbits, ResWindow* rw, int32_t* xr) {
  uint32_t e = pairEntry(t, rw->w);
  int32_t x = int32_t(e << 22) >> 27, y = int32_t(e << 17) >> 27;
  rw->consume(e & 31);
  if (kLinbits && (x == 15 || y == 15)) {
    rw->refill();
    if (x == 15) x += int32_t(rw->take(linbits));
    if (x && rw->take(1)) x = -x;
    if (y == 15) y += int32_t(rw->take(linbits));
    if (y && rw->take(1)) y = -y;
  }
  xr[0] = x;
  xr[1] = y;
}

// Pairs from i up to stop, two per refill (2 * 21 <= 56).
template <bool kLinbits>
int decodePairs(const PairTable& table, uint32_t linbits, ResWindow* rw, int32_t* xr, int i, int stop) {
  const PairLookup t{table.entries.data(), table.shift, table.primary};
  ResWindow r = *rw;
  while (i < stop) {
    r.refill();
    decodePair<kLinbits>(t, linbits, &r, xr + i);
    i += 2;
    if (i >= stop) break;
    decodePair<kLinbits>(t, linbits, &r, xr + i);
    i += 2;
  }
  *rw = r;
  return i;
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
  ResWindow rw(br);
  int i = 0;
  const int bounds[3] = {r1, r2, end};
  // The tables are cold after the other stages: fetch their primary levels at once rather
  // than one miss at a time on the decoding chain.
  for (int region = 0; region < 3; ++region) {
    const PairTable* t = tb.pairs[gc.tableSelect[region]];
    if (t == nullptr) continue;
    const char* p = reinterpret_cast<const char*>(t->entries.data());
    for (std::size_t k = 0; k < (sizeof(uint16_t) << t->primary); k += 64) __builtin_prefetch(p + k);
  }
  {
    const char* p = reinterpret_cast<const char*>(tb.quads[gc.count1Table ? 1 : 0].length);
    for (std::size_t k = 0; k < sizeof(QuadTable::length); k += 64) __builtin_prefetch(p + k);
  }
  for (int region = 0; region < 3; ++region) {
    int stop = bounds[region] < end ? bounds[region] : end;
    if (stop <= i) continue;
    int table = gc.tableSelect[region];
    const PairTable* t = tb.pairs[table];
    if (t == nullptr)
      std::memset(xr + i, 0, sizeof(int32_t) * std::size_t(stop - i)), i = stop;
    else if (tb.linbits[table])
      i = decodePairs<true>(*t, uint32_t(tb.linbits[table]), &rw, xr, i, stop);
    else
      i = decodePairs<false>(*t, 0, &rw, xr, i, stop);
  }

  const QuadTable& quad = tb.quads[gc.count1Table ? 1 : 0];
  int last = i;
  while (i < 576 && int32_t(rw.pos() - part23End) < 0) {
    if (rw.count < kQuadBits) rw.refill();
    last = i;
    if (i + 2 < 576) {
      uint32_t k = uint32_t(rw.w >> (64 - kQuadBits));
      rw.consume(quad.length[k]);
      uint32_t v = quad.values[k];
      xr[i] = int8_t(v);
      xr[i + 1] = int8_t(v >> 8);
      xr[i + 2] = int8_t(v >> 16);
      xr[i + 3] = int8_t(v >> 24);
      i += 4;
    } else {
      // Only v and w remain inside the granule: the signs of x and y are not read.
      uint32_t p = quad.plain[rw.w >> 58];
      rw.consume(p >> 4);
      int32_t v = (p >> 3) & 1, w = (p >> 2) & 1;
      if (v && rw.take(1)) v = -v;
      if (w && rw.take(1)) w = -w;
      xr[i] = v;
      xr[i + 1] = w;
      i = 576;
    }
  }
  if (int32_t(rw.pos() - part23End) > 0 && i > last) {
    for (int k = last; k < i; ++k) xr[k] = 0;
    i = last;
  }
  br->pos = part23End;
  return i;
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
