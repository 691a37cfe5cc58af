#include "graphics/WebGLShaderSource.h"

#include <cstdlib>
#include <cstring>

namespace {

inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Advances over white space; returns the new position.
inline size_t skipSpace(const char* t, size_t i, size_t n) {
  while (i < n && isSpace(t[i])) ++i;
  return i;
}

// Tries the directive at the '#' at `at`. None of the pattern's pieces can hold a '#', so a
// failed attempt never scans past the next candidate and the search stays linear.
bool matchAt(const char* t, size_t at, size_t n, WebGLVersionDirective* out) {
  static const char kVersion[] = "version";
  size_t i = skipSpace(t, at + 1, n);
  if (n - i < sizeof(kVersion) - 1 || std::memcmp(t + i, kVersion, sizeof(kVersion) - 1) != 0) {
    return false;
  }
  i += sizeof(kVersion) - 1;
  size_t j = skipSpace(t, i, n);
  if (j == i) return false;
  size_t digits = j;
  while (j < n && isDigit(t[j])) ++j;
  if (j == digits) return false;
  size_t digitsEnd = j;
  j = skipSpace(t, j, n);
  if (j == digitsEnd) return false;
  if (n - j < 2 || t[j] != 'e' || t[j + 1] != 's') return false;
  j += 2;
  // "\s*\n": the greedy run gives back characters up to its last line feed.
  size_t lastFeed = 0;
  bool feed = false;
  while (j < n && isSpace(t[j])) {
    if (t[j] == '\n') {
      feed = true;
      lastFeed = j;
    }
    ++j;
  }
  if (!feed) return false;
  out->found = true;
  out->begin = at;
  out->end = lastFeed + 1;
  out->version = std::strtol(t + digits, nullptr, 10);
  return true;
}

}  // namespace

const char kWebGLDefaultBlockLayout[] = "layout(std140) uniform;\n";

size_t webgl_shader_source_leading_space(const char* text, size_t length) {
  return skipSpace(text, 0, length);
}

WebGLVersionDirective webgl_shader_source_find_version(const char* text, size_t length) {
  WebGLVersionDirective d;
  const char* p = text;
  const char* end = text + length;
  while (p < end) {
    const void* hit = std::memchr(p, '#', static_cast<size_t>(end - p));
    if (!hit) break;
    size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text);
    if (matchAt(text, at, length, &d)) return d;
    p = text + at + 1;
  }
  return d;
}

WebGLShaderSourceParts webgl_shader_source_split(const char* source) {
  WebGLShaderSourceParts parts;
  size_t length = std::strlen(source);
  size_t skip = webgl_shader_source_leading_space(source, length);
  const char* text = source + skip;
  length -= skip;
  parts.strings[0] = text;
  WebGLVersionDirective d = webgl_shader_source_find_version(text, length);
  if (!d.found || d.version < 300) return parts;
  // The layout line goes right after the directive's line, wherever the directive stands.
  parts.count = 3;
  parts.lengths[0] = static_cast<GLint>(d.end);
  parts.strings[1] = kWebGLDefaultBlockLayout;
  parts.strings[2] = text + d.end;
  return parts;
}
