// Whole-string conversions between UTF-8 (std::string), UTF-16 (std::u16string) and UTF-32
// (std::u32string), in strict mode.
//   std::u16string units;
//   if (!utf8_to_utf16(text, &units)) ...ill-formed input...
// An empty input clears the output and succeeds. On any conversion failure the result is false
// and the output is left unchanged. Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_CONVERT_UTF_STRING_H
#define VANTRI_SCRIPTING_UTILS_CONVERT_UTF_STRING_H

#include <string>

bool utf8_to_utf16(const std::string& in, std::u16string* out);
bool utf8_to_utf32(const std::string& in, std::u32string* out);
bool utf16_to_utf8(const std::u16string& in, std::string* out);
bool utf16_to_utf32(const std::u16string& in, std::u32string* out);
bool utf32_to_utf8(const std::u32string& in, std::string* out);
bool utf32_to_utf16(const std::u32string& in, std::u16string* out);

// The number of characters of the text up to its first NUL; 0 when it is not legal UTF-8.
int utf8_character_count(const std::string& text);

#endif  // VANTRI_SCRIPTING_UTILS_CONVERT_UTF_STRING_H
