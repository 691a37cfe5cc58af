#include "android/ModuleRuntimeBatteryJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeBatteryJNI";
jmethodID g_getBatteryInfo = nullptr;

}  // namespace

void ModuleRuntimeBatteryJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_getBatteryInfo = device_module::staticMethodID(env, cls, kClass, "_GetBatteryInfo", "()Ljava/lang/String;");
}

bool ModuleRuntimeBatteryJNI::getBatteryInfo(std::string* text) {
  device_module::StaticHostCall call(kClass, g_getBatteryInfo, "ModuleRuntimeBatteryJNI._GetBatteryInfo");
  if (!call) return false;
  jobject result = call.env()->CallStaticObjectMethod(call.cls(), call.method());
  if (call.threw()) {
    if (result != nullptr) call.env()->DeleteLocalRef(result);
    return false;
  }
  *text = device_module::takeString(call.env(), result);
  return true;
}
