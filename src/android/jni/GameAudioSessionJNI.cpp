// GameAudioSessionJNI natives: the host hands its audio-session object to a game system
// (nativeCreate) and takes it back (nativeDestroy), answers the options call (nativeComplete)
// and tells a new game-wide volume factor (nativeSetVolumeFactor). The answers post to the game
// thread in every game state.
#include <jni.h>

#include <cstdint>
#include <cstring>

#include "android/GameAudioSessionJNI.h"
#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/jni_string.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_GameAudioSessionJNI_NativeInit(JNIEnv* env, jclass cls) {
  GameAudioSessionJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameAudioSessionJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  device_module::setHostObject(env, &gs->host.audioSession, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameAudioSessionJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  device_module::setHostObject(env, &gs->host.audioSession, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameAudioSessionJNI_nativeComplete(JNIEnv* env, jobject, jlong handle,
                                                                               jboolean success, jstring errMsg) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  Message msg(message_id::kAudioSession, GameAudioSessionJNI::KIND_OPTIONS_SET, success ? 1 : 0);
  msg.str = jstring_to_std_string(env, errMsg);
  device_module::post(gs, std::move(msg), device_module::Ungated);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameAudioSessionJNI_nativeSetVolumeFactor(JNIEnv*, jobject, jlong handle,
                                                                                      jfloat factor) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  uint32_t bits;
  std::memcpy(&bits, &factor, sizeof bits);
  device_module::post(gs, Message(message_id::kAudioSession, GameAudioSessionJNI::KIND_VOLUME_FACTOR, 0, bits),
                      device_module::Ungated);
}

}  // extern "C"
