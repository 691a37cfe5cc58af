/*
 * Classifies single UTF-16 units by fixed ranges, so a character beyond U+FFFF, which arrives as
 * two surrogates, belongs to neither class, and trims vectors with the white-space test.
 */
#include "scripting/utils/utf16_util.h"

bool utf16_is_space(char16_t c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160 || c == 5760 ||
         (c >= 8192 && c <= 8202) || c == 8232 || c == 8233 || c == 8239 || c == 8287 ||
         c == 12288;
}

bool utf16_is_cjk(char16_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x30FF) ||
         (c >= 0x3100 && c <= 0x31BF) || (c >= 0x31C0 && c <= 0x4DFF) ||
         (c >= 0x4E00 && c <= 0x9FBF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F);
}

int utf16_last_non_space(const std::vector<char16_t>& v, char16_t unit) {
  // i runs from size() down to 1 and indexes i - 1, so the unsigned counter never wraps, even for
  // an empty vector.
  for (size_t i = v.size(); i > 0; --i) {
    if (v[i - 1] != unit) return static_cast<int>(i - 1);
  }
  return -1;
}

void utf16_trim_trailing_space(std::vector<char16_t>& v) {
  if (v.empty() || !utf16_is_space(v.back())) return;
  size_t keep = v.size();
  while (keep > 0 && utf16_is_space(v[keep - 1])) --keep;
  v.resize(keep);
}

std::vector<char16_t> utf16_to_char16_vector(const std::u16string& s) {
  return std::vector<char16_t>(s.begin(), s.end());
}
