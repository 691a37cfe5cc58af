// The system's log function: one printf-style line to the Android log under `tag`.
//   rt_log(RT_LOG_ERROR, "rt_vm", "fail to start %s", name);
// Levels 1..6 map to VERBOSE..FATAL (priority = level + 1); any other level logs at DEFAULT.
// The system logs state changes at RT_LOG_INFO, warnings at RT_LOG_WARN and errors at
// RT_LOG_ERROR. Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_RT_LOG_H
#define VANTRI_SCRIPTING_UTILS_RT_LOG_H

#include <cstdarg>

// The levels rt_log takes (the numbers are part of the interface: 1..6).
enum RtLogLevel : int {
  RT_LOG_VERBOSE = 1,
  RT_LOG_DEBUG = 2,
  RT_LOG_INFO = 3,
  RT_LOG_WARN = 4,
  RT_LOG_ERROR = 5,
  RT_LOG_FATAL = 6,
};

void rt_log(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void rt_vlog(int level, const char* tag, const char* format, va_list ap) __attribute__((format(printf, 3, 0)));
int rt_log_priority(int level);

#endif  // VANTRI_SCRIPTING_UTILS_RT_LOG_H
