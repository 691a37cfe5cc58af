/*
 * Maps the 1..6 level to an Android priority, and funnels the variadic call through the va_list
 * one, which writes to logcat.
 */
#include "scripting/utils/rt_log.h"

#include <android/log.h>

int rt_log_priority(int level) {
  return (level >= 1 && level <= 6) ? level + 1 : ANDROID_LOG_DEFAULT;
}

void rt_vlog(int level, const char* tag, const char* format, va_list ap) {
  __android_log_vprint(rt_log_priority(level), tag, format, ap);
}

void rt_log(int level, const char* tag, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  rt_vlog(level, tag, format, ap);
  va_end(ap);
}
