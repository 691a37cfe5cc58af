/*
 * Compares bytes at one end of a string, testing the lengths first so that no offset wraps below
 * zero.
 */
#include "scripting/utils/string_affix.h"

#include <cctype>

bool string_ends_with(const std::string& s, const std::string& suffix) {
  return suffix.size() <= s.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool string_starts_with(const std::string& s, const std::string& prefix) {
  return prefix.size() <= s.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool string_starts_with_ignore_case(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // tolower() is undefined for negative values other than EOF, so bytes from 0x80 up are cast to
    // unsigned first.
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}
