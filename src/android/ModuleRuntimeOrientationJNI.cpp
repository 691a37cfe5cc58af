#include "android/ModuleRuntimeOrientationJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeOrientationJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::deviceOrientation;

struct Methods {
  jmethodID getDeviceOrientation = nullptr;
  jmethodID setReceiver = nullptr;
};
Methods g_methods;

}  // namespace

void ModuleRuntimeOrientationJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.getDeviceOrientation = JniHelper::getMethodID(env, cls, kClass, "_getDeviceOrientation", "()I");
  g_methods.setReceiver = JniHelper::getMethodID(env, cls, kClass, "_setDeviceOrientationReceiver", "(Z)V");
}

bool ModuleRuntimeOrientationJNI::getDeviceOrientation(GameSystem* gs, int32_t* orientation) {
  device_module::HostCall call(gs, kSlot, g_methods.getDeviceOrientation,
                               "ModuleRuntimeOrientationJNI._getDeviceOrientation");
  if (!call) return false;
  jint o = call.env()->CallIntMethod(call.object(), call.method());
  if (call.threw()) return false;
  *orientation = o;
  return true;
}

bool ModuleRuntimeOrientationJNI::setReceiver(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods.setReceiver,
                                 "ModuleRuntimeOrientationJNI._setDeviceOrientationReceiver",
                                 on ? JNI_TRUE : JNI_FALSE);
}
