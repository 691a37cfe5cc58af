/*
 * Asks the host for the network type and switches its status receiver on or off. All calls return
 * no value from Java, so the type and later changes reach the game as posted messages.
 */
#include "android/ModuleRuntimeNetworkJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeNetworkJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::networkState;

enum Method { kGetType, kRegisterReceiver, kUnregisterReceiver, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_getNetworkType", "()V"},
    {"_registerNetworkStatusReceiver", "()V"},
    {"_unregisterNetworkStatusReceiver", "()V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeNetworkJNI", kRows);

}  // namespace

void ModuleRuntimeNetworkJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeNetworkJNI::getNetworkType(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods[kGetType]);
}

bool ModuleRuntimeNetworkJNI::setStatusReceiver(GameSystem* gs, bool on) {
  // The flag picks the method instead of being passed to it: true uses row 1 of kRows, false row
  // 2.
  return device_module::callVoid(gs, kSlot, g_methods[on ? kRegisterReceiver : kUnregisterReceiver]);
}
