// ModuleRuntimeOrientationJNI natives: the host's device orientation reports each change while the game runs.
#include <jni.h>

#include "android/ModuleRuntimeOrientationJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeOrientationJNI_NativeInit(JNIEnv* env, jclass cls) {
  // JNI method ids are tied to the loaded class, not to one object, so they serve each orientation
  // object made later.
  ModuleRuntimeOrientationJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeOrientationJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                     jlong handle) {
  // The slot is called deviceOrientation, unlike the class; create and destroy must agree on it.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::deviceOrientation, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeOrientationJNI_nativeDestroy(JNIEnv* env, jobject,
                                                                                      jlong handle) {
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::deviceOrientation, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeOrientationJNI_nativeOnDeviceOrientationChange(
    JNIEnv*, jobject, jlong handle, jint orientation) {
  // The message's number is unsigned, so the cast wraps a negative value modulo 2^32: -1 is sent
  // as 4294967295, and a receiver that casts back to a signed 32-bit value gets -1 again. Values
  // from 0 up pass unchanged.
  device_module::post(device_natives::gameOf(handle).get(),
                      Message(message_id::kDeviceOrientation, ModuleRuntimeOrientationJNI::EVENT_CHANGE,
                              static_cast<uint32_t>(orientation)),
                      Gated);
}

}  // extern "C"
