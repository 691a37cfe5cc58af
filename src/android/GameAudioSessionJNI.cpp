/*
 * Passes two audio switches to the Java session object, using a method identifier that
 * cacheMethods must have stored first and a host reference fetched anew for each call.
 */
#include "android/GameAudioSessionJNI.h"

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"

namespace {

constexpr const char* kClass = "com/vantri/game/GameAudioSessionJNI";
enum Method { kOnSetAudioOptions, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_onSetAudioOptions", "(ZZ)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "GameAudioSessionJNI", kRows);

}  // namespace

void GameAudioSessionJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool GameAudioSessionJNI::setAudioOptions(GameSystem* gs, bool speakerOn, bool mixWithOther) {
  const JniMethod setOptions = g_methods[kOnSetAudioOptions];
  // The cast gives null both for a null gs and for a game system of another type, so either
  // returns false before any JNI work.
  auto* android = dynamic_cast<GameSystemAndroid*>(gs);
  if (android == nullptr || !setOptions) return false;
  JNIEnv* env = JniHelper::getEnv();
  jobject host = device_module::acquireHostObject(env, &android->host.audioSession);
  if (host == nullptr) return false;
  setOptions.callVoid(env, host, speakerOn ? JNI_TRUE : JNI_FALSE, mixWithOther ? JNI_TRUE : JNI_FALSE);
  env->DeleteLocalRef(host);
  return true;
}
