/*
 * Turns a response body into UTF-8 by the mark at its start. httpBodyText tests the marks and
 * either copies the bytes or passes them to a UTF-16 or UTF-32 decoder, which reads units with
 * unitAt and writes them with appendUtf8. httpBodyTextSize walks the same units but only adds up
 * lengths, so a change to the mark tests, the surrogate pairing or the replacement rule must be
 * made on both paths or the two sizes drift apart.
 */
#include "network/HttpBodyText.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The range picks one to four bytes: 0x20AC falls below 0x10000 and is written as E2 82 AC.
void appendUtf8(char32_t c, std::string* out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The unit at byte offset `at` of `width` bytes (2 or 4) in the given byte order.
uint32_t unitAt(const unsigned char* p, size_t at, size_t width, bool bigEndian) {
  uint32_t u = 0;
  for (size_t i = 0; i < width; ++i) {
    // Little-endian units are read from their last byte down, so the same shift serves both
    // orders: 3D D8 gives 0xD83D.
    size_t byte = bigEndian ? i : width - 1 - i;
    u = (u << 8) | p[at + byte];
  }
  return u;
}

std::string decodeUtf16(const unsigned char* p, size_t n, bool bigEndian) {
  std::string out;
  size_t units = n / 2;
  out.reserve(units);
  // Unit 0 is the mark itself, so decoding begins at 1.
  for (size_t i = 1; i < units; ++i) {
    char32_t u = unitAt(p, i * 2, 2, bigEndian);
    // A high surrogate in the last unit has no partner to read and falls through to the
    // replacement.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t low = unitAt(p, (i + 1) * 2, 2, bigEndian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        appendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), &out);
        ++i;
        continue;
      }
    }
    appendUtf8(u, &out);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

std::string decodeUtf32(const unsigned char* p, size_t n, bool bigEndian) {
  std::string out;
  size_t units = n / 4;
  out.reserve(units);
  for (size_t i = 1; i < units; ++i) appendUtf8(unitAt(p, i * 4, 4, bigEndian), &out);
  return out;
}

// The bytes of the UTF-8 form of code point c, as appendUtf8 writes it.
size_t utf8Size(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 3;  // U+FFFD
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

std::string httpBodyText(const char* body, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(body);
  size_t n = length;
  // Reads past the end give 0, so short bodies can be tested without separate length checks.
  auto b = [&](size_t i) -> unsigned { return i < n ? p[i] : 0u; };
  if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return std::string(body + 3, n - 3);
  if (b(0) == 0xFE && b(1) == 0xFF) return decodeUtf16(p, n, true);
  // Must come before the UTF-16 test, whose two-byte mark is a prefix of this one. The length test
  // keeps a bare FF FE, whose missing bytes read as 0, out of this branch.
  if (b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0 && n >= 4) return decodeUtf32(p, n, false);
  if (b(0) == 0xFF && b(1) == 0xFE) return decodeUtf16(p, n, false);
  if (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF) return decodeUtf32(p, n, true);
  // An empty vector may hand over a null pointer, which never reaches the string constructor here.
  return n > 0 ? std::string(body, n) : std::string();
}

std::string httpBodyText(const std::vector<char>& body) {
  return httpBodyText(body.data(), body.size());
}

size_t httpBodyTextSize(const char* body, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(body);
  size_t n = length;
  auto b = [&](size_t i) -> unsigned { return i < n ? p[i] : 0u; };
  if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return n - 3;
  bool utf16be = b(0) == 0xFE && b(1) == 0xFF;
  bool utf32le = b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0 && n >= 4;
  bool utf32be = b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF;
  bool utf16le = !utf32le && b(0) == 0xFF && b(1) == 0xFE;
  size_t size = 0;
  if (utf32le || utf32be) {
    for (size_t i = 1; i < n / 4; ++i) size += utf8Size(unitAt(p, i * 4, 4, utf32be));
    return size;
  }
  if (!utf16be && !utf16le) return n;
  size_t units = n / 2;
  for (size_t i = 1; i < units; ++i) {
    char32_t u = unitAt(p, i * 2, 2, utf16be);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t low = unitAt(p, (i + 1) * 2, 2, utf16be);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // A pair stands for a code point from 0x10000 up, which appendUtf8 writes as four bytes.
        size += 4;
        ++i;
        continue;
      }
    }
    size += utf8Size(u);
  }
  return size;
}
