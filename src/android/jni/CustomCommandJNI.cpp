// CustomCommandJNI natives: the host's custom-command module is handed to a game system
// (nativeCreate, nativeDestroy), answers the game's commands (NativeOnCallCustomCommandComplete,
// any thread) and asks the game to run scripts (NativeOnRunScript, main thread).
#include <jni.h>

#include "android/CustomCommandJNI.h"
#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/jni_string.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_CustomCommandJNI_NativeInit(JNIEnv* env, jclass cls) {
  CustomCommandJNI::init(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_CustomCommandJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.customCommand, thiz);
  }
}

JNIEXPORT void JNICALL Java_com_vantri_game_CustomCommandJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.customCommand, nullptr);
  }
}

JNIEXPORT void JNICALL Java_com_vantri_game_CustomCommandJNI_NativeOnCallCustomCommandComplete(
    JNIEnv* env, jobject, jlong handle, jint number, jboolean success, jobject data, jstring message) {
  CustomCommandJNI::onCallComplete(env, GameSystemAndroidImpl::fromHandle(handle).get(), number, success == JNI_TRUE,
                                   data, message);
}

JNIEXPORT jstring JNICALL Java_com_vantri_game_CustomCommandJNI_NativeOnRunScript(JNIEnv* env, jobject, jlong handle,
                                                                                  jstring script, jobject tag) {
  const char* refused =
      CustomCommandJNI::onRunScript(env, GameSystemAndroidImpl::fromHandle(handle).get(), script, tag);
  return refused != nullptr ? std_string_to_jstring(env, refused) : nullptr;
}

}  // extern "C"
