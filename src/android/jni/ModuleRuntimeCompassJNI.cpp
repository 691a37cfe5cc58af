// ModuleRuntimeCompassJNI natives: the host's compass reports changes (accuracy text first, then the direction) and
// completions while the game runs.
#include <jni.h>

#include "android/ModuleRuntimeCompassJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeCompassJNI_NativeInit(JNIEnv* env, jclass cls) {
  // Caches ids for calls towards the host; the reports below come the other way and don't use them
  // here.
  ModuleRuntimeCompassJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeCompassJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                 jlong handle) {
  // The compass object is registered for this one game, found by its handle, so two games each
  // have a slot of their own.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::compass, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeCompassJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  // Must name the same member as nativeCreate, or the compass object would stay registered.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::compass, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeCompassJNI_nativeCompassChange(JNIEnv* env, jobject,
                                                                                        jlong handle, jstring accuracy,
                                                                                        jfloat direction) {
  auto gs = device_natives::gameOf(handle);
  // One test covers the whole change: with the gate closed, neither the accuracy nor the direction
  // goes out, and the string is never converted.
  if (gs == nullptr || !device_module::gateOpen(gs)) return;
  // Accuracy and direction are handed over in one call, so that postChange can keep their order;
  // splitting them here would let other messages fall in between. The game is held in a local
  // variable, which keeps it at hand through both the test and this call.
  ModuleRuntimeCompassJNI::postChange(gs, jstring_to_std_string(env, accuracy), direction);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeCompassJNI_nativeStartCompassCallComplete(JNIEnv*, jobject,
                                                                                                   jlong handle,
                                                                                                   jboolean ok) {
  // Posted whether ok is true or false, so a compass that could not start is reported too.
  device_natives::postFlag(handle, message_id::kCompass, ModuleRuntimeCompassJNI::EVENT_START, ok, Gated);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeCompassJNI_nativeStopCompassCallComplete(JNIEnv*, jobject,
                                                                                                  jlong handle,
                                                                                                  jboolean ok) {
  // Differs from the start completion only in its event; a swapped event would compile and answer
  // the wrong request.
  device_natives::postFlag(handle, message_id::kCompass, ModuleRuntimeCompassJNI::EVENT_STOP, ok, Gated);
}

}  // extern "C"
