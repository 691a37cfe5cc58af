/*
 * Passes a location request to the host object and reports only whether the host accepted it. The
 * location itself arrives later as a posted message, so a true result is not yet an answer.
 */
#include "android/ModuleLocationJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleLocationJNI";
enum Method { kGetLocation, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_getLocation", "(Ljava/lang/String;ZZJ)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleLocationJNI", kRows);

}  // namespace

void ModuleLocationJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleLocationJNI::getLocation(GameSystem* gs, const Request& r) {
  device_module::HostCall call(gs, &GameSystemAndroid::HostObjects::location, g_methods[kGetLocation]);
  if (!call) return false;
  device_module::JavaString type(call.env(), r.type);
  if (type.get() == nullptr) return false;
  // The arguments are variadic and must match "(Ljava/lang/String;ZZJ)V" in order and width. The
  // header's example request goes out as "getLocation", JNI_TRUE, JNI_FALSE, 0.
  call.env()->CallVoidMethod(call.object(), call.method(), type.get(), r.altitude ? JNI_TRUE : JNI_FALSE,
                             r.isHighAccuracy ? JNI_TRUE : JNI_FALSE, static_cast<jlong>(r.highAccuracyExpireTime));
  return !call.threw();
}
