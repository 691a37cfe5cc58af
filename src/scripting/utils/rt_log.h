// The system's log function: one printf-style line to the Android log under `tag`.
//   rt_log(5, "rt_vm", "fail to start %s", name);
// Levels 1..6 map to VERBOSE..FATAL (priority = level + 1); any other level logs at DEFAULT.
// The system logs state changes at 3, warnings at 4 and errors at 5. Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_RT_LOG_H
#define VANTRI_SCRIPTING_UTILS_RT_LOG_H

#include <cstdarg>

void rt_log(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void rt_vlog(int level, const char* tag, const char* format, va_list ap) __attribute__((format(printf, 3, 0)));
int rt_log_priority(int level);

#endif  // VANTRI_SCRIPTING_UTILS_RT_LOG_H
