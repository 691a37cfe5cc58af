#include "android/ModuleRuntimeClipboardJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeClipboardJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::clipboard;

struct Methods {
  jmethodID get = nullptr;
  jmethodID set = nullptr;
};
Methods g_methods;

}  // namespace

void ModuleRuntimeClipboardJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.get = JniHelper::getMethodID(env, cls, kClass, "_getClipboardData", "()V");
  g_methods.set = JniHelper::getMethodID(env, cls, kClass, "_setClipboardData", "(Ljava/lang/String;)V");
}

bool ModuleRuntimeClipboardJNI::getClipboardData(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods.get, "ModuleRuntimeClipboardJNI._getClipboardData");
}

bool ModuleRuntimeClipboardJNI::setClipboardData(GameSystem* gs, const std::string& text) {
  device_module::HostCall call(gs, kSlot, g_methods.set, "ModuleRuntimeClipboardJNI._setClipboardData");
  if (!call) return false;
  device_module::JavaString jtext(call.env(), text);
  if (jtext.get() == nullptr) return false;
  call.env()->CallVoidMethod(call.object(), call.method(), jtext.get());
  return !call.threw();
}
