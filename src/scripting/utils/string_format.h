// printf-style formatting into a std::string.
//   std::string s = string_format("%s:%d", file, line);
// The text is formatted into a 102,400-byte heap buffer: output beyond 102,399 characters is cut,
// and the result ends at the first NUL. When the buffer cannot be allocated the result is empty.
// Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_STRING_FORMAT_H
#define VANTRI_SCRIPTING_UTILS_STRING_FORMAT_H

#include <cstdarg>
#include <cstddef>
#include <string>

constexpr size_t kStringFormatBufferSize = 102400;

std::string string_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string string_vformat(const char* format, va_list ap) __attribute__((format(printf, 1, 0)));

#endif  // VANTRI_SCRIPTING_UTILS_STRING_FORMAT_H
