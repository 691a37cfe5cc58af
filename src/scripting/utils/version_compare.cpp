#include "scripting/utils/version_compare.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// atoi() of the component, but saturating instead of undefined on overflow.
long component_value(const char* text) {
  if (text == nullptr) return 0;
  int saved = errno;
  long v = std::strtol(text, nullptr, 10);
  errno = saved;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return v;
}

// Moves past the next '.', or to null when the text has no further component.
const char* component_next(const char* text) {
  if (text == nullptr) return nullptr;
  const char* dot = std::strchr(text, '.');
  return dot ? dot + 1 : nullptr;
}

}  // namespace

int rt_compare_version(const std::string& a, const std::string& b) {
  const char* p = a.c_str();
  const char* q = b.c_str();
  while (p != nullptr || q != nullptr) {
    long x = component_value(p);
    long y = component_value(q);
    if (x > y) return 1;
    if (x < y) return -1;
    p = component_next(p);
    q = component_next(q);
  }
  return 0;
}
