#include "android/ModuleLocationJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleLocationJNI";
jmethodID g_getLocation = nullptr;

}  // namespace

void ModuleLocationJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_getLocation = JniHelper::getMethodID(env, cls, kClass, "_getLocation", "(Ljava/lang/String;ZZJ)V");
}

bool ModuleLocationJNI::getLocation(GameSystem* gs, const Request& r) {
  device_module::HostCall call(gs, &GameSystemAndroid::HostObjects::location, g_getLocation,
                               "ModuleLocationJNI._getLocation");
  if (!call) return false;
  device_module::JavaString type(call.env(), r.type);
  if (type.get() == nullptr) return false;
  call.env()->CallVoidMethod(call.object(), call.method(), type.get(), r.altitude ? JNI_TRUE : JNI_FALSE,
                             r.isHighAccuracy ? JNI_TRUE : JNI_FALSE, static_cast<jlong>(r.highAccuracyExpireTime));
  return !call.threw();
}
