/*
 * Formats into a heap buffer of fixed size and copies the text out; the variadic function wraps
 * the va_list one.
 */
#include "scripting/utils/string_format.h"

#include <cstdio>
#include <memory>
#include <new>

std::string string_vformat(const char* format, va_list ap) {
  // nothrow turns a failed allocation into a null pointer, which the next line can test.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kStringFormatBufferSize]);
  if (!buffer || format == nullptr) return std::string();
  int n = vsnprintf(buffer.get(), kStringFormatBufferSize, format, ap);
  if (n < 0) return std::string();
  return std::string(buffer.get());  // up to the first NUL; vsnprintf cut and terminated it
}

std::string string_format(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = string_vformat(format, ap);
  va_end(ap);
  return s;
}
