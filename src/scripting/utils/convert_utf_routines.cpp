/*
 * Converts text one character at a time between the three Unicode encodings. Each converter works
 * on local copies of the two cursors, decodes a character, checks it against the mode and the room
 * left, writes it, and stores the copies back at its single exit. The UTF-8 readers take the
 * sequence length from a table and rely on utf8_is_legal before decoding; surrogate pairs are
 * split and joined with the same constants. The well-formedness functions build on one another,
 * from one sequence up to a whole text.
 */
#include "scripting/utils/convert_utf_routines.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxBmp = 0xFFFF;
constexpr char32_t kMaxUtf16 = 0x10FFFF;
constexpr char32_t kMaxLegal = 0x10FFFF;
constexpr char32_t kHighStart = 0xD800;
constexpr char32_t kHighEnd = 0xDBFF;
constexpr char32_t kLowStart = 0xDC00;
constexpr char32_t kLowEnd = 0xDFFF;
// A pair carries the code point less 0x10000 as 20 bits, 10 in each half: U+1F600 leaves 0xF600,
// whose upper bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
constexpr char32_t kHalfBase = 0x10000;
constexpr int kHalfShift = 10;
constexpr char32_t kHalfMask = 0x3FF;

// Trailing bytes announced by each leading byte: 0 up to 0xBF, 1 for 0xC0..0xDF, 2 for
// 0xE0..0xEF, 3 for 0xF0..0xF7, 4 for 0xF8..0xFB, 5 for 0xFC..0xFF.
constexpr std::array<uint8_t, 256> make_trailing_table() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    t[i] = i < 0xC0 ? 0 : i < 0xE0 ? 1 : i < 0xF0 ? 2 : i < 0xF8 ? 3 : i < 0xFC ? 4 : 5;
  }
  return t;
}
constexpr std::array<uint8_t, 256> kTrailingBytes = make_trailing_table();

// Subtracted after a sequence is accumulated, removing the marker bits of every byte.
constexpr char32_t kOffsetsFromUtf8[6] = {0x00000000, 0x00003080, 0x000E2080,
                                          0x03C82080, 0xFA082080, 0x82082080};

// Marker of the first byte, by sequence length.
constexpr uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// The high and low ranges adjoin, 0xDBFF then 0xDC00, so one range test covers both halves.
inline bool is_surrogate(char32_t c) { return c >= kHighStart && c <= kLowEnd; }
inline bool is_high(char32_t c) { return c >= kHighStart && c <= kHighEnd; }
inline bool is_low(char32_t c) { return c >= kLowStart && c <= kLowEnd; }

inline int utf8_bytes_for(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes c (below U+110000) as `bytes` UTF-8 bytes.
inline void utf8_write(uint8_t* out, char32_t c, int bytes) {
  // Setting bit 7 and clearing bit 6 makes a continuation byte from the low six bits of c; the
  // fall-through fills from the last byte to the first. U+20AC in 3 bytes gives 0xAC, then 0x82,
  // then 0xE2.
  constexpr char32_t kMask = 0xBF;
  constexpr char32_t kMark = 0x80;
  switch (bytes) {
    case 4: out[3] = static_cast<uint8_t>((c | kMark) & kMask); c >>= 6; [[fallthrough]];
    case 3: out[2] = static_cast<uint8_t>((c | kMark) & kMask); c >>= 6; [[fallthrough]];
    case 2: out[1] = static_cast<uint8_t>((c | kMark) & kMask); c >>= 6; [[fallthrough]];
    case 1: out[0] = static_cast<uint8_t>(c | kFirstByteMark[bytes]);
  }
}

// Reads one legal sequence of `extra` + 1 bytes.
inline char32_t utf8_read(const uint8_t* p, int extra) {
  // Adds the raw bytes with their marker bits still on, then takes all markers off in one
  // subtraction: 0xC3 0xA9 gives 0x30C0 + 0xA9 = 0x3169, less 0x3080 = U+00E9.
  char32_t c = 0;
  for (int i = 0; i < extra; ++i) {
    c += p[i];
    c <<= 6;
  }
  c += p[extra];
  return c - kOffsetsFromUtf8[extra];
}

}  // namespace

// A continuation byte such as 0x80 also gives 1, so the length alone does not prove the byte
// legal.
int utf8_sequence_length(uint8_t leading) { return kTrailingBytes[leading] + 1; }

// The length is not compared with the leading byte, so callers pass the one that byte announces.
bool utf8_is_legal(const uint8_t* bytes, int length) {
  if (length < 1 || length > 4) return false;
  const uint8_t lead = bytes[0];
  for (int i = length - 1; i >= 2; --i) {
    if (bytes[i] < 0x80 || bytes[i] > 0xBF) return false;
  }
  if (length >= 2) {
    const uint8_t a = bytes[1];
    if (a < 0x80 || a > 0xBF) return false;
    switch (lead) {
      case 0xE0: if (a < 0xA0) return false; break;  // over-long 3-byte form
      case 0xED: if (a > 0x9F) return false; break;  // encoded surrogate
      case 0xF0: if (a < 0x90) return false; break;  // over-long 4-byte form
      case 0xF4: if (a > 0x8F) return false; break;  // above U+10FFFF
      default: break;
    }
  }
  if (lead >= 0x80 && lead < 0xC2) return false;  // stray continuation or over-long 2-byte form
  // Leading bytes 0xF5 to 0xF7 announce four bytes but would go beyond U+10FFFF, so they are
  // refused here.
  return lead <= 0xF4;
}

bool utf8_is_legal_sequence(const uint8_t* cursor, const uint8_t* end) {
  if (cursor >= end) return false;
  int length = utf8_sequence_length(*cursor);
  // Tested before utf8_is_legal reads the sequence, so no byte at or past end is touched.
  if (length > end - cursor) return false;
  return utf8_is_legal(cursor, length);
}

bool utf8_is_legal_string(const uint8_t** cursor, const uint8_t* end) {
  while (*cursor < end) {
    if (!utf8_is_legal_sequence(*cursor, end)) return false;
    *cursor += utf8_sequence_length(**cursor);
  }
  return true;
}

int utf8_length(const char* text) {
  if (text == nullptr) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* end = p + std::strlen(text);
  int count = 0;
  while (p < end) {
    // One bad sequence gives up the whole count, so 0 can mean an empty text as well as an
    // ill-formed one.
    if (!utf8_is_legal_sequence(p, end)) return 0;
    p += utf8_sequence_length(*p);
    ++count;
  }
  return count;
}

int convert_utf8_to_utf16(const uint8_t** source, const uint8_t* sourceEnd, char16_t** target,
                          char16_t* targetEnd, int mode) {
  int result = kUtfOk;
  const uint8_t* s = *source;
  char16_t* t = *target;
  while (s < sourceEnd) {
    if (*s < 0x80) {  // ASCII run: one unit per byte
      // The run is bounded by the smaller of input left and room left, so the inner loop needs no
      // separate target test.
      const uint8_t* runEnd = s + std::min(sourceEnd - s, targetEnd - t);
      while (s < runEnd && *s < 0x80) *t++ = *s++;
      if (s == sourceEnd) break;
      if (t >= targetEnd) { result = kUtfTargetExhausted; break; }
      if (*s < 0x80) continue;
    }
    int extra = kTrailingBytes[*s];
    // Must come before the legality test, which reads extra + 1 bytes. A cut-off sequence
    // therefore reports exhausted input even when its bytes are already ill-formed: a lone 0xFF at
    // the end gives kUtfSourceExhausted.
    if (extra >= sourceEnd - s) { result = kUtfSourceExhausted; break; }
    if (!utf8_is_legal(s, extra + 1)) { result = kUtfSourceIllegal; break; }
    char32_t c = utf8_read(s, extra);
    if (t >= targetEnd) { result = kUtfTargetExhausted; break; }
    if (c <= kMaxBmp) {
      if (is_surrogate(c)) {  // unreachable after the legality test; kept for lenient callers
        if (mode == kUtfStrict) { result = kUtfSourceIllegal; break; }
        *t++ = static_cast<char16_t>(kReplacement);
      } else {
        *t++ = static_cast<char16_t>(c);
      }
    } else if (c > kMaxUtf16) {
      if (mode == kUtfStrict) { result = kUtfSourceIllegal; break; }
      *t++ = static_cast<char16_t>(kReplacement);
    } else {
      // A pair is written whole or not at all; with one unit of room left the character stays in
      // the source.
      if (targetEnd - t < 2) { result = kUtfTargetExhausted; break; }
      c -= kHalfBase;
      *t++ = static_cast<char16_t>((c >> kHalfShift) + kHighStart);
      *t++ = static_cast<char16_t>((c & kHalfMask) + kLowStart);
    }
    s += extra + 1;
  }
  *source = s;
  *target = t;
  return result;
}

int convert_utf8_to_utf32(const uint8_t** source, const uint8_t* sourceEnd, char32_t** target,
                          char32_t* targetEnd, int mode) {
  int result = kUtfOk;
  const uint8_t* s = *source;
  char32_t* t = *target;
  while (s < sourceEnd) {
    if (*s < 0x80) {  // ASCII run: one unit per byte
      const uint8_t* runEnd = s + std::min(sourceEnd - s, targetEnd - t);
      while (s < runEnd && *s < 0x80) *t++ = *s++;
      if (s == sourceEnd) break;
      if (t >= targetEnd) { result = kUtfTargetExhausted; break; }
      if (*s < 0x80) continue;
    }
    int extra = kTrailingBytes[*s];
    if (extra >= sourceEnd - s) { result = kUtfSourceExhausted; break; }
    if (!utf8_is_legal(s, extra + 1)) { result = kUtfSourceIllegal; break; }
    char32_t c = utf8_read(s, extra);
    // s has not moved yet, so a caller can resume at this same character with a fresh buffer.
    if (t >= targetEnd) { result = kUtfTargetExhausted; break; }
    if (c <= kMaxLegal) {
      if (is_surrogate(c)) {  // unreachable after the legality test
        if (mode == kUtfStrict) { result = kUtfSourceIllegal; break; }
        *t++ = kReplacement;
      } else {
        *t++ = c;
      }
    } else {
      result = kUtfSourceIllegal;
      *t++ = kReplacement;
    }
    s += extra + 1;
  }
  *source = s;
  *target = t;
  return result;
}

int convert_utf16_to_utf8(const char16_t** source, const char16_t* sourceEnd, uint8_t** target,
                          uint8_t* targetEnd, int mode) {
  int result = kUtfOk;
  const char16_t* s = *source;
  uint8_t* t = *target;
  while (s < sourceEnd) {
    // With the target full, an ASCII unit skips this branch and reaches the room test below, which
    // reports the exhaustion.
    if (*s < 0x80 && t < targetEnd) {  // ASCII, the common case, byte for byte
      *t++ = static_cast<uint8_t>(*s++);
      continue;
    }
    const char16_t* start = s;
    char32_t c = *s++;
    if (is_high(c)) {
      // More input could still complete the pair, so the unit is put back and reported as
      // exhausted in lenient mode too.
      if (s >= sourceEnd) { s = start; result = kUtfSourceExhausted; break; }
      // Only a look ahead: s moves past this unit just when it completes the pair. In lenient mode
      // an unpaired high half is thus encoded alone and the next unit gets its own turn.
      char32_t c2 = *s;
      if (is_low(c2)) {
        c = ((c - kHighStart) << kHalfShift) + (c2 - kLowStart) + kHalfBase;
        ++s;
      } else if (mode == kUtfStrict) {
        s = start;
        result = kUtfSourceIllegal;
        break;
      }
    } else if (mode == kUtfStrict && is_low(c)) {
      s = start;
      result = kUtfSourceIllegal;
      break;
    }
    int bytes = utf8_bytes_for(c);
    // s may have moved by two units for a pair, so the saved start is what puts the whole
    // character back.
    if (targetEnd - t < bytes) { s = start; result = kUtfTargetExhausted; break; }
    utf8_write(t, c, bytes);
    t += bytes;
  }
  *source = s;
  *target = t;
  return result;
}

int convert_utf16_to_utf32(const char16_t** source, const char16_t* sourceEnd, char32_t** target,
                           char32_t* targetEnd, int mode) {
  int result = kUtfOk;
  const char16_t* s = *source;
  char32_t* t = *target;
  while (s < sourceEnd) {
    const char16_t* start = s;
    char32_t c = *s++;
    if (is_high(c)) {
      if (s >= sourceEnd) { s = start; result = kUtfSourceExhausted; break; }
      char32_t c2 = *s;
      if (is_low(c2)) {
        c = ((c - kHighStart) << kHalfShift) + (c2 - kLowStart) + kHalfBase;
        ++s;
      } else if (mode == kUtfStrict) {
        s = start;
        result = kUtfSourceIllegal;
        break;
      }
    } else if (mode == kUtfStrict && is_low(c)) {
      s = start;
      result = kUtfSourceIllegal;
      break;
    }
    // Tested after the pair is joined, since two input units then need just one unit of room.
    if (t >= targetEnd) { s = start; result = kUtfTargetExhausted; break; }
    *t++ = c;
  }
  *source = s;
  *target = t;
  return result;
}

int convert_utf32_to_utf8(const char32_t** source, const char32_t* sourceEnd, uint8_t** target,
                          uint8_t* targetEnd, int mode) {
  int result = kUtfOk;
  const char32_t* s = *source;
  uint8_t* t = *target;
  while (s < sourceEnd) {
    char32_t c = *s;
    if (mode == kUtfStrict && is_surrogate(c)) { result = kUtfSourceIllegal; break; }
    int bytes;
    if (c <= kMaxLegal) {
      bytes = utf8_bytes_for(c);
    } else {
      // U+FFFD takes three bytes, so the count is set along with the character; utf8_write must
      // not get a value of U+110000 or more.
      bytes = 3;
      c = kReplacement;
      result = kUtfSourceIllegal;
    }
    // Overwrites an illegal result set earlier, so kUtfTargetExhausted does not rule out that a
    // replacement was already written.
    if (targetEnd - t < bytes) { result = kUtfTargetExhausted; break; }
    utf8_write(t, c, bytes);
    t += bytes;
    ++s;
  }
  *source = s;
  *target = t;
  return result;
}

int convert_utf32_to_utf16(const char32_t** source, const char32_t* sourceEnd, char16_t** target,
                           char16_t* targetEnd, int mode) {
  int result = kUtfOk;
  const char32_t* s = *source;
  char16_t* t = *target;
  while (s < sourceEnd) {
    // Room is tested before the unit is judged, so with a full target even an illegal unit reports
    // kUtfTargetExhausted.
    if (t >= targetEnd) { result = kUtfTargetExhausted; break; }
    char32_t c = *s;
    if (c <= kMaxBmp) {
      if (is_surrogate(c)) {
        if (mode == kUtfStrict) { result = kUtfSourceIllegal; break; }
        *t++ = static_cast<char16_t>(kReplacement);
      } else {
        *t++ = static_cast<char16_t>(c);
      }
    } else if (c > kMaxLegal) {
      if (mode == kUtfStrict) {
        // There is no break, so s still advances below: 0x41, 0x110000, 0x42 writes "AB" and ends
        // as kUtfSourceIllegal.
        result = kUtfSourceIllegal;
      } else {
        *t++ = static_cast<char16_t>(kReplacement);
      }
    } else {
      if (targetEnd - t < 2) { result = kUtfTargetExhausted; break; }
      c -= kHalfBase;
      *t++ = static_cast<char16_t>((c >> kHalfShift) + kHighStart);
      *t++ = static_cast<char16_t>((c & kHalfMask) + kLowStart);
    }
    ++s;
  }
  *source = s;
  *target = t;
  return result;
}
