/*
 * Passes keyboard requests to the host's Java object and posts keyboard events as messages through
 * the game system. The requests need the method table that cacheMethods fills; a HostCall joins a
 * method with the object in the keyboard slot, and the request is dropped when it tests false.
 * postEvent uses neither the table nor the slot.
 */
#include "android/ModuleKeyboardJNI.h"

#include "android/module/HostCall.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleKeyboardJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::keyboard;

enum Method { kShow, kHide, kUpdateContent, kMethodCount };
// Method indexes these rows, so a new row must go in at its enumerator's place.
constexpr JniMethodRow kRows[] = {
    {"_show", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IZZ)V"},
    {"_hide", "()V"},
    {"_updateContent", "(Ljava/lang/String;)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleKeyboardJNI", kRows);

}  // namespace

void ModuleKeyboardJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

void ModuleKeyboardJNI::show(GameSystem* gs, const ShowOptions& o) {
  device_module::HostCall call(gs, kSlot, g_methods[kShow]);
  if (!call) return;
  JNIEnv* env = call.env();
  jstring value = std_string_to_jstring(env, o.defaultValue);
  jstring confirm = std_string_to_jstring(env, o.confirmType);
  jstring input = std_string_to_jstring(env, o.inputType);
  // The call is made only with all three strings built and no exception pending, as Java code may
  // not be entered while one is.
  if (!JniHelper::checkException(env, "ModuleKeyboardJNI strings") && value != nullptr && confirm != nullptr &&
      input != nullptr) {
    env->CallVoidMethod(call.object(), call.method(), value, confirm, input, static_cast<jint>(o.maxLength),
                        o.multiple ? JNI_TRUE : JNI_FALSE, o.confirmHold ? JNI_TRUE : JNI_FALSE);
    call.threw();
  }
  // Runs on both paths, since some strings may exist although another failed.
  for (jstring s : {value, confirm, input}) {
    if (s != nullptr) env->DeleteLocalRef(s);
  }
}

void ModuleKeyboardJNI::hide(GameSystem* gs) {
  device_module::callVoid(gs, kSlot, g_methods[kHide]);
}

void ModuleKeyboardJNI::updateContent(GameSystem* gs, const std::string& text) {
  device_module::HostCall call(gs, kSlot, g_methods[kUpdateContent]);
  if (!call) return;
  jstring jtext = std_string_to_jstring(call.env(), text);
  if (jtext == nullptr) {
    call.threw("ModuleKeyboardJNI string");
    return;
  }
  call.env()->CallVoidMethod(call.object(), call.method(), jtext);
  call.threw();
  call.env()->DeleteLocalRef(jtext);
}

void ModuleKeyboardJNI::postEvent(GameSystem* gs, uint16_t kind, std::string text) {
  Message msg(message_id::kKeyboard, kind);
  // `text` is the function's own copy, so moving from it leaves the caller's string alone.
  msg.str = std::move(text);
  device_module::post(gs, std::move(msg), device_module::Ungated);
}
