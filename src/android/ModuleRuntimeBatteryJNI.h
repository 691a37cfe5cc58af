// The native side of the host's battery information (com/vantri/game/ModuleRuntimeBatteryJNI,
// one static method), asked for synchronously on the game thread.
//   std::string text;
//   if (ModuleRuntimeBatteryJNI::getBatteryInfo(&text)) ...;   // null from the host gives ""
// False, with the reason logged, when the host could not be asked or threw.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_BATTERY_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_BATTERY_JNI_H

#include <jni.h>

#include <string>

class ModuleRuntimeBatteryJNI {
 public:
  ModuleRuntimeBatteryJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool getBatteryInfo(std::string* text);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_BATTERY_JNI_H
