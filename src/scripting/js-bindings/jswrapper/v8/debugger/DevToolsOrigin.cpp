#include "scripting/js-bindings/jswrapper/v8/debugger/DevToolsOrigin.h"

#include <strings.h>

#include <cstring>

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

constexpr const char* kDevToolsOrigins[] = {"devtools://devtools", "chrome-devtools://devtools"};

}  // namespace

bool IsDevToolsOrigin(const std::string& origin) {
  // The header's value without the blanks around it.
  size_t begin = origin.find_first_not_of(" \t");
  if (begin == std::string::npos) return false;
  size_t length = origin.find_last_not_of(" \t") + 1 - begin;
  for (const char* allowed : kDevToolsOrigins) {
    if (length == strlen(allowed) && strncasecmp(origin.data() + begin, allowed, length) == 0) return true;
  }
  return false;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
