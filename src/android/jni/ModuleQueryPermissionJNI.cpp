// ModuleQueryPermissionJNI natives: the host's permission module answers a request in every game state.
#include <jni.h>

#include "android/ModuleQueryPermissionJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Ungated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleQueryPermissionJNI_NativeInit(JNIEnv* env, jclass cls) {
  // The class passed in is the one whose method ids get cached, so this has to run before native
  // code calls a host method through them.
  ModuleQueryPermissionJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleQueryPermissionJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                  jlong handle) {
  // thiz is a local reference that dies when this native returns, so whatever stays in the
  // permission slot must be held by a global one.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::permission, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleQueryPermissionJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  // The leaving object isn't named, only the slot, so a replacement module must be created after
  // the old one is destroyed.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::permission, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleQueryPermissionJNI_nativeOnAuthorize(JNIEnv* env, jobject,
                                                                                       jlong handle, jstring result) {
  // The result travels as text under the permission id, and Ungated lets it through in any game
  // state.
  device_natives::postText(env, handle, message_id::kPermission, ModuleQueryPermissionJNI::EVENT_AUTHORIZE, result,
                           Ungated);
}

}  // extern "C"
