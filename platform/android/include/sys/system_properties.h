// Desktop stand-in for the system property read of Android's libc.
//   char value[PROP_VALUE_MAX] = "";
//   int n = __system_property_get("ro.build.version.sdk", value);  // "29", n == 2
// The desktop's properties: "ro.build.version.sdk" is "29"; VANTRI_SYSTEM_PROPERTIES
// ("name=value;name=value") read at first use sets others or replaces it, and tests set them
// with vantri/platform/system_property.h. Thread-safe.
#ifndef VANTRI_PLATFORM_SYS_SYSTEM_PROPERTIES_H
#define VANTRI_PLATFORM_SYS_SYSTEM_PROPERTIES_H

#define PROP_NAME_MAX 32
#define PROP_VALUE_MAX 92

#ifdef __cplusplus
extern "C" {
#endif

// Copies the value (at most PROP_VALUE_MAX bytes with its terminator) into `value` and returns
// its length; an unknown name gives "" and 0.
int __system_property_get(const char* name, char* value);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_SYS_SYSTEM_PROPERTIES_H
