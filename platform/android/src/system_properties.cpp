/*
 * Keeps system properties in one process-wide map, seeded from built-in defaults and an
 * environment variable. Setters, the reset and the C lookup all reach it through one accessor and
 * hold its mutex while they touch the values. The lookup copies the value out, so later changes do
 * not affect a caller's buffer.
 */
#include <sys/system_properties.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "vantri/platform/system_property.h"

namespace vantri {
namespace platform {
namespace {

struct Properties {
  std::mutex mutex;
  std::map<std::string, std::string> values;
  Properties() { fillDefaults(); }

  // The defaults, then "name=value;..." from VANTRI_SYSTEM_PROPERTIES over them.
  void fillDefaults() {
    values.clear();
    values["ro.build.version.sdk"] = "29";
    const char* env = std::getenv("VANTRI_SYSTEM_PROPERTIES");
    std::string list = env != nullptr ? env : "";
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::string item = list.substr(start, end - start);
      size_t eq = item.find('=');
      // Splits at the first '=', so "a=1;;=x;b=c=d" sets a to "1" and b to "c=d"; the empty item
      // and the one without a name are skipped.
      if (eq != std::string::npos && eq > 0) values[item.substr(0, eq)] = item.substr(eq + 1);
      start = end + 1;
    }
  }
};

Properties& properties() {
  static Properties* p = new Properties();  // never destroyed: read from any thread at exit
  return *p;
}

}  // namespace

void setSystemProperty(const std::string& name, const std::string& value) {
  Properties& p = properties();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.values[name] = value;
}

void clearSystemProperty(const std::string& name) {
  Properties& p = properties();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.values.erase(name);
}

void resetSystemProperties() {
  Properties& p = properties();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.fillDefaults();
}

}  // namespace platform
}  // namespace vantri

extern "C" int __system_property_get(const char* name, char* value) {
  if (value == nullptr) return 0;
  value[0] = '\0';
  if (name == nullptr) return 0;
  vantri::platform::Properties& p = vantri::platform::properties();
  std::lock_guard<std::mutex> lock(p.mutex);
  auto it = p.values.find(name);
  if (it == p.values.end()) return 0;
  // Longer values are cut to leave room for the terminator, so the caller's buffer must hold
  // PROP_VALUE_MAX bytes.
  size_t n = std::min(it->second.size(), static_cast<size_t>(PROP_VALUE_MAX - 1));
  std::memcpy(value, it->second.data(), n);
  value[n] = '\0';
  return static_cast<int>(n);
}
