// Prefix and suffix tests on byte strings.
//   if (string_ends_with(path, ".js")) ...
//   if (string_starts_with_ignore_case(url, "http://")) ...
// An empty prefix or suffix matches; one longer than the string does not. Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_STRING_AFFIX_H
#define VANTRI_SCRIPTING_UTILS_STRING_AFFIX_H

#include <string>

bool string_ends_with(const std::string& s, const std::string& suffix);
bool string_starts_with(const std::string& s, const std::string& prefix);
// As string_starts_with, comparing tolower() of each byte.
bool string_starts_with_ignore_case(const std::string& s, const std::string& prefix);

#endif  // VANTRI_SCRIPTING_UTILS_STRING_AFFIX_H
