// ModuleRuntimeNetworkJNI natives: the host's network state reports the type and status changes while the game runs.
#include <jni.h>

#include "android/ModuleRuntimeNetworkJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeNetworkJNI_NativeInit(JNIEnv* env, jclass cls) {
  // Runs as a static native, so no network object or game handle is needed yet.
  ModuleRuntimeNetworkJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeNetworkJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                 jlong handle) {
  // thiz is valid only during this call; keeping the object registered takes a global reference.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::networkState, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeNetworkJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  // Only the slot is named, so destroying an old module after a new one was created would clear
  // the new one.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::networkState, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeNetworkJNI_nativeNetworkOnGetType(JNIEnv* env, jobject,
                                                                                           jlong handle, jstring type) {
  // The type is an answer to a question, yet it is gated: if the game isn't running when it
  // arrives, it is dropped.
  device_natives::postText(env, handle, message_id::kNetworkState, ModuleRuntimeNetworkJNI::EVENT_TYPE, type, Gated);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeNetworkJNI_nativeNetworkStatusChange(JNIEnv* env, jobject,
                                                                                              jlong handle,
                                                                                              jstring status) {
  // Type and status are both plain text under the same id, so the event is all that tells a
  // receiver which one it has. Swapping the two events would compile and mislead it.
  device_natives::postText(env, handle, message_id::kNetworkState, ModuleRuntimeNetworkJNI::EVENT_STATUS, status,
                           Gated);
}

}  // extern "C"
