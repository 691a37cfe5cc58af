// Script text for a log line: control bytes (below 0x20, and 0x7F) written as \xHH, so that a
// line stays one line whatever the script gave.
//   rt_log(RT_LOG_ERROR, tag, "bad name '%s'", string_printable(name).c_str());
// Other bytes pass unchanged. Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_STRING_PRINTABLE_H
#define VANTRI_SCRIPTING_UTILS_STRING_PRINTABLE_H

#include <string>

std::string string_printable(const std::string& text);

#endif  // VANTRI_SCRIPTING_UTILS_STRING_PRINTABLE_H
