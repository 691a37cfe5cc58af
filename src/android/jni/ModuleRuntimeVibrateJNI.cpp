// ModuleRuntimeVibrateJNI natives: the host reports a vibration's end, echoing its length, while the game runs.
// The class's methods are static: it has no host object.
#include <jni.h>

#include "android/ModuleRuntimeVibrateJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeVibrateJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleRuntimeVibrateJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeVibrateJNI_nativeVibrateCallComplete(JNIEnv*, jobject,
                                                                                              jlong handle, jboolean ok,
                                                                                              jlong duration) {
  device_module::post(device_natives::gameOf(handle).get(),
                      Message(message_id::kVibrate, ModuleRuntimeVibrateJNI::EVENT_COMPLETE, ok != JNI_FALSE ? 1 : 0,
                              static_cast<uint64_t>(duration)),
                      Gated);
}

}  // extern "C"
