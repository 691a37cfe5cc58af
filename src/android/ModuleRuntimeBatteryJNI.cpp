/*
 * Reads the host's battery text through a static Java method, so it needs no game system and no
 * host object slot, only the class and the identifier stored by cacheMethods.
 */
#include "android/ModuleRuntimeBatteryJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeBatteryJNI";
enum Method { kGetBatteryInfo, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_GetBatteryInfo", "()Ljava/lang/String;", JniMethodRow::kStatic},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeBatteryJNI", kRows);

}  // namespace

void ModuleRuntimeBatteryJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeBatteryJNI::getBatteryInfo(std::string* text) {
  device_module::StaticHostCall call(kClass, g_methods[kGetBatteryInfo]);
  if (!call) return false;
  jobject result = call.env()->CallStaticObjectMethod(call.cls(), call.method());
  // The exception is checked before the result is read as a string. On this path *text keeps its
  // earlier value.
  if (call.threw()) {
    if (result != nullptr) call.env()->DeleteLocalRef(result);
    return false;
  }
  *text = device_module::takeString(call.env(), result);
  return true;
}
