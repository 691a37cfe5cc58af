#include "android/ModuleRuntimeScreenJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeScreenJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::screen;

struct Methods {
  jmethodID setScreenBrightness = nullptr;
  jmethodID getScreenBrightness = nullptr;
  jmethodID setKeepScreenOn = nullptr;
  jmethodID enableCaptureScreen = nullptr;
};
Methods g_methods;

}  // namespace

void ModuleRuntimeScreenJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.setScreenBrightness = JniHelper::getMethodID(env, cls, kClass, "_setScreenBrightness", "(F)V");
  g_methods.getScreenBrightness = JniHelper::getMethodID(env, cls, kClass, "_getScreenBrightness", "()F");
  g_methods.setKeepScreenOn = JniHelper::getMethodID(env, cls, kClass, "_setKeepScreenOn", "(Z)V");
  g_methods.enableCaptureScreen = JniHelper::getMethodID(env, cls, kClass, "_enableCaptureScreen", "(Z)V");
}

bool ModuleRuntimeScreenJNI::setScreenBrightness(GameSystem* gs, float value) {
  return device_module::callVoid(gs, kSlot, g_methods.setScreenBrightness,
                                 "ModuleRuntimeScreenJNI._setScreenBrightness", static_cast<jfloat>(value));
}

bool ModuleRuntimeScreenJNI::getScreenBrightness(GameSystem* gs, float* value) {
  device_module::HostCall call(gs, kSlot, g_methods.getScreenBrightness, "ModuleRuntimeScreenJNI._getScreenBrightness");
  if (!call) return false;
  jfloat v = call.env()->CallFloatMethod(call.object(), call.method());
  if (call.threw()) return false;
  *value = v;
  return true;
}

bool ModuleRuntimeScreenJNI::setKeepScreenOn(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods.setKeepScreenOn, "ModuleRuntimeScreenJNI._setKeepScreenOn",
                                 on ? JNI_TRUE : JNI_FALSE);
}

bool ModuleRuntimeScreenJNI::enableCaptureScreen(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods.enableCaptureScreen,
                                 "ModuleRuntimeScreenJNI._enableCaptureScreen", on ? JNI_TRUE : JNI_FALSE);
}
