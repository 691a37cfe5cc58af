// The message of one console call, built from the texts of its arguments as every console
// view of the system shows it (the engine's console path and the v-console alike).
//   std::string m;
//   if (console_build_message({"a %s b", "x", "y"}, &m)) ...   // m == "a x b y"
// Reentrant; the texts are kept whole (a NUL inside included).
#ifndef VANTRI_SCRIPTING_UTILS_CONSOLE_MESSAGE_H
#define VANTRI_SCRIPTING_UTILS_CONSOLE_MESSAGE_H

#include <string>
#include <vector>

// None gives nothing to show (false, `out` untouched); one is the message; each further text
// replaces the first "%d", "%f" or "%s" of the message so far, or, when its first '%' is not
// such a directive, is appended after a space.
bool console_build_message(const std::vector<std::string>& texts, std::string* out);

#endif  // VANTRI_SCRIPTING_UTILS_CONSOLE_MESSAGE_H
