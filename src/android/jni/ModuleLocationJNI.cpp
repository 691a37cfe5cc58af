// ModuleLocationJNI natives: the host's location module answers a request in every game state.
#include <jni.h>

#include "android/ModuleLocationJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Ungated;

extern "C" {

// Static on the Java side, hence a jclass; method ids stay valid while that class is loaded, so
// one caching run serves later calls.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocationJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleLocationJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocationJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle) {
  // The member pointer picks the slot inside the game's host objects; nativeDestroy has to name
  // the same member, or this slot would keep its object.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::location, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocationJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::location, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocationJNI_nativeOnGetLocation(JNIEnv* env, jobject, jlong handle,
                                                                                  jstring result) {
  // Ungated, so an answer that arrives while the game isn't running is still posted rather than
  // lost to the request.
  device_natives::postText(env, handle, message_id::kLocation, ModuleLocationJNI::EVENT_GET_LOCATION, result, Ungated);
}

}  // extern "C"
