// ModuleRuntimeScreenJNI natives: the host's screen module reports the user's screen captures while the game runs.
#include <jni.h>

#include "android/ModuleRuntimeScreenJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeScreenJNI_NativeInit(JNIEnv* env, jclass cls) {
  // Has to run before any cached screen method is called, since a method id cannot be used until
  // it is looked up.
  ModuleRuntimeScreenJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeScreenJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                jlong handle) {
  // Fills the screen slot of the game behind the handle; captures are reported by that same
  // handle, so the host must keep it for both.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::screen, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeScreenJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  // Empties the slot, so that the game no longer refers to the Java object through it.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::screen, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeScreenJNI_nativeOnUserCaptureScreen(JNIEnv* env, jobject,
                                                                                             jlong handle,
                                                                                             jstring text) {
  // Gated: a capture made while the game isn't running is dropped, not kept for later. env is
  // passed along because the Java string still has to be read.
  device_natives::postText(env, handle, message_id::kScreen, ModuleRuntimeScreenJNI::EVENT_CAPTURE, text, Gated);
}

}  // extern "C"
