// ModuleLocalStorageJNI natives: the host hands its local-storage object to a game system
// (nativeCreate) and takes it back (nativeDestroy). The module has no callbacks.
#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "android/ModuleLocalStorageJNI.h"
#include "android/module/DeviceModule.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocalStorageJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleLocalStorageJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocalStorageJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                               jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.localStorage, thiz);
  }
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocalStorageJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.localStorage, nullptr);
  }
}

}  // extern "C"
