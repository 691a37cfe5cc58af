// Log lines of the script-engine layer, all under the tag "jswrapper".
//   SE_LOGE("ScriptEngine::evalString script %s, failed!\n", name);   // ERROR priority
//   SE_LOGD("js terminateJSExecution\n");                             // DEBUG priority
#ifndef VANTRI_SE_SELOG_H
#define VANTRI_SE_SELOG_H

#include "scripting/utils/rt_log.h"

#define SE_LOG_TAG "jswrapper"
#define SE_LOGD(...) rt_log(RT_LOG_DEBUG, SE_LOG_TAG, __VA_ARGS__)
#define SE_LOGE(...) rt_log(RT_LOG_ERROR, SE_LOG_TAG, __VA_ARGS__)

namespace se {
namespace internal {
// The file name part of a path, for the source locations printed in error lines.
constexpr const char* baseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/') base = p + 1;
  }
  return base;
}
}  // namespace internal
}  // namespace se

#endif  // VANTRI_SE_SELOG_H
