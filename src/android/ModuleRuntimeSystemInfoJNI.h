// The host's system information, asked through its ModuleRuntimeSystemInfoJNI object (the one
// whose nativeCreate gave it to the game system).
//   std::string info = ModuleRuntimeSystemInfoJNI::getSystemInfoSync(runtime);
//   ModuleRuntimeSystemInfoJNI::getSystemInfoAsync(runtime);   // answer: kSystemInfo, later
// Called on the runtime's script thread. Without the host object the text is empty.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_SYSTEM_INFO_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_SYSTEM_INFO_JNI_H

#include <string>

#include "runtime/vm/JSVM.h"

class ModuleRuntimeSystemInfoJNI {
 public:
  // The host's text for the game environment's surface pixel ratio (1 when below 2).
  static std::string getSystemInfoSync(JSVM::Runtime* runtime);
  // The same text, posted to the runtime's own handler (message_id::kSystemInfo, arg1 1).
  static void getSystemInfoAsync(JSVM::Runtime* runtime);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_SYSTEM_INFO_JNI_H
