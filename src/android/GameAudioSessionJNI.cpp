#include "android/GameAudioSessionJNI.h"

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"

namespace {

constexpr const char* kClass = "com/vantri/game/GameAudioSessionJNI";
jmethodID g_onSetAudioOptions = nullptr;

}  // namespace

void GameAudioSessionJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_onSetAudioOptions = JniHelper::getMethodID(env, cls, kClass, "_onSetAudioOptions", "(ZZ)V");
}

bool GameAudioSessionJNI::setAudioOptions(GameSystem* gs, bool speakerOn, bool mixWithOther) {
  auto* android = dynamic_cast<GameSystemAndroid*>(gs);
  if (android == nullptr || g_onSetAudioOptions == nullptr) return false;
  JNIEnv* env = JniHelper::getEnv();
  jobject host = device_module::acquireHostObject(env, &android->host.audioSession);
  if (host == nullptr) return false;
  env->CallVoidMethod(host, g_onSetAudioOptions, speakerOn ? JNI_TRUE : JNI_FALSE, mixWithOther ? JNI_TRUE : JNI_FALSE);
  JniHelper::checkException(env, "GameAudioSessionJNI._onSetAudioOptions");
  env->DeleteLocalRef(host);
  return true;
}
