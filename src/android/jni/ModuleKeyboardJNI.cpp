// ModuleKeyboardJNI natives: the host's keyboard module is handed to a game system
// (nativeCreate, nativeDestroy) and reports the field's text on any host thread, in every game
// state (nativeOnInputChanged, nativeOnComplete, nativeOnConfirm).
#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "android/ModuleKeyboardJNI.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/jni_string.h"

namespace {

// Gives a game system the host's keyboard object and turns the host's three text reports into
// events. The reports differ only in their kind and share postText, which finds the game system,
// copies the Java string and hands both to ModuleKeyboardJNI::postEvent. An unknown handle drops
// the report before the string is read. The copy is made within the call because the jstring
// reference ends when the native returns.
void postText(JNIEnv* env, jlong handle, uint16_t kind, jstring text) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  ModuleKeyboardJNI::postEvent(gs, kind, jstring_to_std_string(env, text));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleKeyboardJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleKeyboardJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleKeyboardJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.keyboard, thiz);
  }
}

// Clears the slot set by nativeCreate. The text reports don't look at that slot, so they are still
// posted afterwards while the handle finds its game system.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleKeyboardJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.keyboard, nullptr);
  }
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleKeyboardJNI_nativeOnInputChanged(JNIEnv* env, jobject, jlong handle,
                                                                                   jstring text) {
  postText(env, handle, ModuleKeyboardJNI::EVENT_INPUT, text);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleKeyboardJNI_nativeOnComplete(JNIEnv* env, jobject, jlong handle,
                                                                               jstring text) {
  postText(env, handle, ModuleKeyboardJNI::EVENT_COMPLETE, text);
}

// No order between input, complete and confirm is enforced here; each report carries its own text
// and stands alone.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleKeyboardJNI_nativeOnConfirm(JNIEnv* env, jobject, jlong handle,
                                                                              jstring text) {
  postText(env, handle, ModuleKeyboardJNI::EVENT_CONFIRM, text);
}

}  // extern "C"
