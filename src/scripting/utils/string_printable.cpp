/*
 * Copies text byte by byte, writing control bytes as visible escapes.
 */
#include "scripting/utils/string_printable.h"

#include <cstdio>

std::string string_printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      // Four characters and the NUL: a newline becomes \x0A.
      char buf[5];
      std::snprintf(buf, sizeof(buf), "\\x%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}
