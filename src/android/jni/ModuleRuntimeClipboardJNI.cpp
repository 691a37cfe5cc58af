// ModuleRuntimeClipboardJNI natives: the host's clipboard answers while the game runs.
#include <jni.h>

#include "android/ModuleRuntimeClipboardJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeClipboardJNI_NativeInit(JNIEnv* env, jclass cls) {
  // Method ids belong to the class passed in, so they have to be cached from it before the
  // clipboard is asked for anything.
  ModuleRuntimeClipboardJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeClipboardJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                   jlong handle) {
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::clipboard, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeClipboardJNI_nativeDestroy(JNIEnv* env, jobject,
                                                                                    jlong handle) {
  // A null object empties the slot, whichever object it holds at that moment.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::clipboard, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeClipboardJNI_nativeOnGetClipboardData(JNIEnv* env, jobject,
                                                                                               jlong handle,
                                                                                               jstring data) {
  auto gs = device_natives::gameOf(handle);
  // The null test must come first, as gateOpen is asked about the game itself. Testing the gate
  // here avoids converting the text for a message that would be dropped anyway.
  if (gs == nullptr || !device_module::gateOpen(gs)) return;
  // The number separates no data from empty data: a null string gives 0, while "" gives 1 with an
  // empty text.
  Message msg(message_id::kClipboard, ModuleRuntimeClipboardJNI::EVENT_GET, data != nullptr ? 1 : 0);
  msg.str = jstring_to_std_string(env, data);
  // The gate is passed again because the early test only saves work; the game's state may have
  // changed during the conversion. msg is moved from and must not be read afterwards.
  device_module::post(gs, std::move(msg), Gated);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeClipboardJNI_nativeOnSetClipboardData(JNIEnv*, jobject,
                                                                                               jlong handle,
                                                                                               jboolean ok) {
  // No text comes back for a set, only success or failure, so no env is needed to post it.
  device_natives::postFlag(handle, message_id::kClipboard, ModuleRuntimeClipboardJNI::EVENT_SET, ok, Gated);
}

}  // extern "C"
