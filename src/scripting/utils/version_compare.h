// Comparison of dotted version strings, component by component as numbers.
//   rt_compare_version("10.0.0", "9.9.9") == 1; rt_compare_version("2.0", "2.0.0") == 0
// Returns 1 when a is greater, -1 when smaller, 0 when equal. A missing component counts as 0;
// a component counts by its leading digits ("0-beta" is 0). Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_VERSION_COMPARE_H
#define VANTRI_SCRIPTING_UTILS_VERSION_COMPARE_H

#include <string>

int rt_compare_version(const std::string& a, const std::string& b);

#endif  // VANTRI_SCRIPTING_UTILS_VERSION_COMPARE_H
