/*
 * Sends clipboard reads and writes to the host object in the clipboard slot. Both return as soon
 * as the host has taken the request, and the outcome follows as a message.
 */
#include "android/ModuleRuntimeClipboardJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeClipboardJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::clipboard;

enum Method { kGet, kSet, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_getClipboardData", "()V"},
    {"_setClipboardData", "(Ljava/lang/String;)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeClipboardJNI", kRows);

}  // namespace

void ModuleRuntimeClipboardJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeClipboardJNI::getClipboardData(GameSystem* gs) {
  // True does not mean that there is text; the text, or its absence, comes with EVENT_GET.
  return device_module::callVoid(gs, kSlot, g_methods[kGet]);
}

bool ModuleRuntimeClipboardJNI::setClipboardData(GameSystem* gs, const std::string& text) {
  device_module::HostCall call(gs, kSlot, g_methods[kSet]);
  if (!call) return false;
  device_module::JavaString jtext(call.env(), text);
  // Without a Java string the host is not called, so no write is requested.
  if (jtext.get() == nullptr) return false;
  call.env()->CallVoidMethod(call.object(), call.method(), jtext.get());
  return !call.threw();
}
