/*
 * Reads the device orientation from the host and switches its change receiver. The query is
 * synchronous and answers through a pointer, while changes come later as messages once the
 * receiver is on.
 */
#include "android/ModuleRuntimeOrientationJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeOrientationJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::deviceOrientation;

enum Method { kGetDeviceOrientation, kSetReceiver, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_getDeviceOrientation", "()I"},
    {"_setDeviceOrientationReceiver", "(Z)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeOrientationJNI", kRows);

}  // namespace

void ModuleRuntimeOrientationJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeOrientationJNI::getDeviceOrientation(GameSystem* gs, int32_t* orientation) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetDeviceOrientation]);
  if (!call) return false;
  jint o = call.env()->CallIntMethod(call.object(), call.method());
  // A number returned by a call that threw has no meaning, so *orientation is written only after
  // this check and keeps the caller's value on failure.
  if (call.threw()) return false;
  *orientation = o;
  return true;
}

bool ModuleRuntimeOrientationJNI::setReceiver(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods[kSetReceiver], on ? JNI_TRUE : JNI_FALSE);
}
