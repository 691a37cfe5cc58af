// ModuleRuntimeBatteryJNI natives: the host's battery information is one static method, asked for synchronously.
#include <jni.h>

#include "android/ModuleRuntimeBatteryJNI.h"
#include "android/jni/device_module_natives.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeBatteryJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleRuntimeBatteryJNI::cacheMethods(env, cls);
}

}  // extern "C"
