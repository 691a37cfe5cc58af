/*
 * Passes a vibration request to a static host method, with the game system's Java object as an
 * argument. A step that lacks something it needs returns false before the Java call, so false
 * covers refusals as well as exceptions.
 */
#include "android/ModuleRuntimeVibrateJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeVibrateJNI";
enum Method { kVibrate, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_Vibrate", "(Lcom/vantri/game/GameSystemJNI;J)V", JniMethodRow::kStatic},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeVibrateJNI", kRows);

}  // namespace

void ModuleRuntimeVibrateJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeVibrateJNI::vibrate(GameSystem* gs, int64_t durationMs) {
  // Fetched first because the refusal logs below take the method's name from it.
  const JniMethod vibrate = g_methods[kVibrate];
  auto* android = dynamic_cast<GameSystemAndroid*>(gs);
  if (android == nullptr) {
    device_module::logRefused(vibrate.what(), "no game system");
    return false;
  }
  device_module::StaticHostCall call(kClass, vibrate);
  if (!call) return false;
  jobject game = device_module::acquireHostObject(call.env(), &android->host.gameSystem);
  if (game == nullptr) {
    device_module::logRefused(vibrate.what(), "no GameSystemJNI object");
    return false;
  }
  call.env()->CallStaticVoidMethod(call.cls(), call.method(), game, static_cast<jlong>(durationMs));
  // The method returns void, so a pending exception is the only sign that the call failed.
  bool ok = !call.threw();
  call.env()->DeleteLocalRef(game);
  return ok;
}
