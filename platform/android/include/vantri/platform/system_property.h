// Test access to the desktop's system properties (sys/system_properties.h reads them).
//   vantri::platform::setSystemProperty("ro.build.version.sdk", "20");
//   vantri::platform::clearSystemProperty("ro.build.version.sdk");   // unknown from now on
//   vantri::platform::resetSystemProperties();                       // back to the defaults
// Thread-safe.
#ifndef VANTRI_PLATFORM_SYSTEM_PROPERTY_H
#define VANTRI_PLATFORM_SYSTEM_PROPERTY_H

#include <string>

namespace vantri {
namespace platform {

void setSystemProperty(const std::string& name, const std::string& value);
void clearSystemProperty(const std::string& name);
void resetSystemProperties();

}  // namespace platform
}  // namespace vantri

#endif  // VANTRI_PLATFORM_SYSTEM_PROPERTY_H
