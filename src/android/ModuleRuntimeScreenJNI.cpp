/*
 * Forwards screen settings to the host object in the screen slot. The setters go through callVoid,
 * and reading the brightness opens its own HostCall because it has a result to bring back. Capture
 * notices are not returned here but posted by the host.
 */
#include "android/ModuleRuntimeScreenJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeScreenJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::screen;

enum Method { kSetScreenBrightness, kGetScreenBrightness, kSetKeepScreenOn, kEnableCaptureScreen, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_setScreenBrightness", "(F)V"},
    {"_getScreenBrightness", "()F"},
    {"_setKeepScreenOn", "(Z)V"},
    {"_enableCaptureScreen", "(Z)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeScreenJNI", kRows);

}  // namespace

void ModuleRuntimeScreenJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeScreenJNI::setScreenBrightness(GameSystem* gs, float value) {
  // The value is passed on as given, with no clamping on this side.
  return device_module::callVoid(gs, kSlot, g_methods[kSetScreenBrightness], static_cast<jfloat>(value));
}

bool ModuleRuntimeScreenJNI::getScreenBrightness(GameSystem* gs, float* value) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetScreenBrightness]);
  if (!call) return false;
  jfloat v = call.env()->CallFloatMethod(call.object(), call.method());
  // As a throw makes the returned float meaningless, *value is left alone unless the call
  // succeeded.
  if (call.threw()) return false;
  *value = v;
  return true;
}

bool ModuleRuntimeScreenJNI::setKeepScreenOn(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods[kSetKeepScreenOn], on ? JNI_TRUE : JNI_FALSE);
}

bool ModuleRuntimeScreenJNI::enableCaptureScreen(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods[kEnableCaptureScreen], on ? JNI_TRUE : JNI_FALSE);
}
