#include "android/ModuleRuntimeVibrateJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeVibrateJNI";
constexpr const char* kWhat = "ModuleRuntimeVibrateJNI._Vibrate";
jmethodID g_vibrate = nullptr;

}  // namespace

void ModuleRuntimeVibrateJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_vibrate = device_module::staticMethodID(env, cls, kClass, "_Vibrate", "(Lcom/vantri/game/GameSystemJNI;J)V");
}

bool ModuleRuntimeVibrateJNI::vibrate(GameSystem* gs, int64_t durationMs) {
  auto* android = dynamic_cast<GameSystemAndroid*>(gs);
  if (android == nullptr) {
    device_module::logRefused(kWhat, "no game system");
    return false;
  }
  device_module::StaticHostCall call(kClass, g_vibrate, kWhat);
  if (!call) return false;
  jobject game = device_module::acquireHostObject(call.env(), &android->host.gameSystem);
  if (game == nullptr) {
    device_module::logRefused(kWhat, "no GameSystemJNI object");
    return false;
  }
  call.env()->CallStaticVoidMethod(call.cls(), call.method(), game, static_cast<jlong>(durationMs));
  bool ok = !call.threw();
  call.env()->DeleteLocalRef(game);
  return ok;
}
