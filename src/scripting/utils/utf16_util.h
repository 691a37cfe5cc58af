// UTF-16 character classes and trimming, used by text layout and the keyboard input.
//   std::vector<char16_t> v = utf16_to_char16_vector(units);
//   utf16_trim_trailing_space(v);
// Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_UTF16_UTIL_H
#define VANTRI_SCRIPTING_UTILS_UTF16_UTIL_H

#include <string>
#include <vector>

// 9-13, 32, 133, 160, 5760, 8192-8202, 8232, 8233, 8239, 8287, 12288.
bool utf16_is_space(char16_t unit);
// The CJK blocks: U+2E80-2FDF, 2FF0-30FF, 3100-31BF, 31C0-4DFF, 4E00-9FBF, AC00-D7AF,
// F900-FAFF, FE30-FE4F.
bool utf16_is_cjk(char16_t unit);
// Index of the last element that differs from unit; -1 when none does (or v is empty).
int utf16_last_non_space(const std::vector<char16_t>& v, char16_t unit);
// When the last element is white space, removes the whole trailing run of white space.
void utf16_trim_trailing_space(std::vector<char16_t>& v);
std::vector<char16_t> utf16_to_char16_vector(const std::u16string& s);

#endif  // VANTRI_SCRIPTING_UTILS_UTF16_UTIL_H
