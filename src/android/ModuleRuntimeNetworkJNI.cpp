#include "android/ModuleRuntimeNetworkJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeNetworkJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::networkState;

struct Methods {
  jmethodID getType = nullptr;
  jmethodID registerReceiver = nullptr;
  jmethodID unregisterReceiver = nullptr;
};
Methods g_methods;

}  // namespace

void ModuleRuntimeNetworkJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.getType = JniHelper::getMethodID(env, cls, kClass, "_getNetworkType", "()V");
  g_methods.registerReceiver = JniHelper::getMethodID(env, cls, kClass, "_registerNetworkStatusReceiver", "()V");
  g_methods.unregisterReceiver = JniHelper::getMethodID(env, cls, kClass, "_unregisterNetworkStatusReceiver", "()V");
}

bool ModuleRuntimeNetworkJNI::getNetworkType(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods.getType, "ModuleRuntimeNetworkJNI._getNetworkType");
}

bool ModuleRuntimeNetworkJNI::setStatusReceiver(GameSystem* gs, bool on) {
  if (on) {
    return device_module::callVoid(gs, kSlot, g_methods.registerReceiver,
                                   "ModuleRuntimeNetworkJNI._registerNetworkStatusReceiver");
  }
  return device_module::callVoid(gs, kSlot, g_methods.unregisterReceiver,
                                 "ModuleRuntimeNetworkJNI._unregisterNetworkStatusReceiver");
}
