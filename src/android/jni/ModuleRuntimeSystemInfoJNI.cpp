// ModuleRuntimeSystemInfoJNI natives: the host hands its system-information object to a game
// system (nativeCreate) and takes it back (nativeDestroy). Main thread.
#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSystemInfoJNI_NativeInit(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSystemInfoJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                    jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  device_module::setHostObject(env, &gs->host.systemInfo, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSystemInfoJNI_nativeDestroy(JNIEnv* env, jobject,
                                                                                     jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  device_module::setHostObject(env, &gs->host.systemInfo, nullptr);
}

}  // extern "C"
