/*
 * Turns bytes into base64 text and back through one alphabet and a reverse table computed from it
 * at compile time, so the two directions stay in step. Encoding sizes a string first, fills it
 * through the buffer writer and trims the NUL. Decoding sizes its vector for the largest possible
 * result and shrinks it to the bytes written.
 */
#include "scripting/utils/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are negative while digits are 0 to 63, so a sign test alone tells a digit from the
// rest.
constexpr int8_t kSkip = -1;
constexpr int8_t kPad = -2;

constexpr std::array<int8_t, 256> make_digit_table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = kSkip;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  t['='] = kPad;
  return t;
}

constexpr std::array<int8_t, 256> kDigit = make_digit_table();

}  // namespace

size_t base64_encoded_length(size_t length) {
  // Rounds up without adding to length first, so that sum cannot wrap: 4 bytes give (1 + 1) * 4 =
  // 8.
  return (length / 3 + (length % 3 != 0 ? 1 : 0)) * 4;
}

void base64_encode_to_buffer(const uint8_t* data, size_t length, char* out) {
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    *out++ = kAlphabet[(v >> 18) & 0x3F];
    *out++ = kAlphabet[(v >> 12) & 0x3F];
    *out++ = kAlphabet[(v >> 6) & 0x3F];
    *out++ = kAlphabet[v & 0x3F];
  }
  size_t rest = length - i;
  if (rest > 0) {
    uint32_t v = uint32_t{data[i]} << 16;
    if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
    *out++ = kAlphabet[(v >> 18) & 0x3F];
    *out++ = kAlphabet[(v >> 12) & 0x3F];
    *out++ = rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
    *out++ = '=';
  }
  *out = '\0';
}

std::string base64_encode(const uint8_t* data, size_t length) {
  size_t n = base64_encoded_length(length);
  // One extra character takes the NUL that the buffer writer adds; the resize below drops it.
  std::string s(n + 1, '\0');
  base64_encode_to_buffer(data, length, &s[0]);
  s.resize(n);
  return s;
}

int base64_decode(const char* text, size_t length, std::vector<uint8_t>& bytes) {
  // At most length / 4 * 3 + 1 bytes come out: whole groups give 3 bytes per 4 digits, and a
  // group closed by '=' gives at most 2 bytes for the 3 digits and the '=' it consumed.
  bytes.resize(length / 4 * 3 + 1);
  uint8_t* out = bytes.data();
  size_t written = 0;
  uint32_t acc = 0;
  int pending = 0;
  for (size_t i = 0; i < length; ++i) {
    if (pending == 0) {  // whole groups of four digits, the common case
      while (length - i >= 4) {
        int8_t a = kDigit[static_cast<uint8_t>(text[i])];
        int8_t b = kDigit[static_cast<uint8_t>(text[i + 1])];
        int8_t c = kDigit[static_cast<uint8_t>(text[i + 2])];
        int8_t e = kDigit[static_cast<uint8_t>(text[i + 3])];
        // The OR is negative if any of the four is, so one test sends a group with a skipped
        // character or '=' to the slow path below.
        if ((a | b | c | e) < 0) break;
        uint32_t v = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12) |
                     (static_cast<uint32_t>(c) << 6) | static_cast<uint32_t>(e);
        out[written++] = static_cast<uint8_t>(v >> 16);
        out[written++] = static_cast<uint8_t>(v >> 8);
        out[written++] = static_cast<uint8_t>(v);
        i += 4;
      }
      if (i >= length) break;
    }
    int8_t d = kDigit[static_cast<uint8_t>(text[i])];
    if (d >= 0) {
      acc = (acc << 6) | static_cast<uint32_t>(d);
      if (++pending == 4) {
        out[written++] = static_cast<uint8_t>(acc >> 16);
        out[written++] = static_cast<uint8_t>(acc >> 8);
        out[written++] = static_cast<uint8_t>(acc);
        acc = 0;
        pending = 0;
      }
    } else if (d == kPad) {
      // One digit carries 6 bits, too few for a byte.
      if (pending == 1) {
        bytes.clear();
        return 1;
      }
      if (pending == 2) {
        // Two digits hold 12 bits, of which the low 4 are filler: "QQ==" gives acc = 16 * 64 + 16
        // = 1040, and 1040 >> 4 = 65, 'A'.
        out[written++] = static_cast<uint8_t>(acc >> 4);
      } else if (pending == 3) {
        out[written++] = static_cast<uint8_t>(acc >> 10);
        out[written++] = static_cast<uint8_t>(acc >> 2);
      }
      break;
    }
  }
  bytes.resize(written);
  return 0;
}
