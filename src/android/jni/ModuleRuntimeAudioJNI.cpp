// ModuleRuntimeAudioJNI natives: the host's platform players answer. Each answer names its
// player by the number the host object was made with; an unknown or stale number (the player or
// that host object gone) is dropped. Any host thread; they only post events and write atomics.
// The static nativeSetDefaultStreamValues tells the audio output the device's preferred rate and
// burst, before audio starts.
#include <jni.h>
#include <oboe/Oboe.h>

#include <string>

#include "android/PlatformPlayerAndroid.h"
#include "scripting/jni/jni_string.h"

namespace {
using Player = PlatformPlayerAndroid;
}

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_NativeInit(JNIEnv* env, jclass cls) {
  PlatformPlayerAndroid::cacheHostMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeSetDefaultStreamValues(JNIEnv*, jclass,
                                                                                               jint sampleRate,
                                                                                               jint framesPerBurst) {
  oboe::DefaultStreamValues::SampleRate = sampleRate;
  oboe::DefaultStreamValues::FramesPerBurst = framesPerBurst;
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeReadyToPlay(JNIEnv*, jobject, jlong handle,
                                                                                    jint durationMs) {
  Player::withHandle(handle, [durationMs](Player& p) { p.onReadyToPlay(durationMs); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeBufferUpdate(JNIEnv*, jobject, jlong handle,
                                                                                     jint percent) {
  Player::withHandle(handle, [percent](Player& p) { p.onBufferUpdate(percent); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativePlayComplete(JNIEnv*, jobject, jlong handle) {
  Player::withHandle(handle, [](Player& p) { p.notifyEnded(); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeOnPlay(JNIEnv*, jobject, jlong handle) {
  Player::withHandle(handle, [](Player& p) { p.notifyPlay(); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeOnPause(JNIEnv*, jobject, jlong handle) {
  Player::withHandle(handle, [](Player& p) { p.notifyPause(); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeOnSeekEnd(JNIEnv*, jobject, jlong handle) {
  Player::withHandle(handle, [](Player& p) { p.notifySeeked(); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeUpdateCurrentTime(JNIEnv*, jobject,
                                                                                          jlong handle, jint ms) {
  Player::withHandle(handle, [ms](Player& p) { p.onUpdateCurrentTime(ms); });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAudioJNI_nativeAudioError(JNIEnv* env, jobject, jlong handle,
                                                                                   jint code, jstring message) {
  if (handle == 0) return;
  // Converted outside the registry's lock.
  std::string text = jstring_to_std_string(env, message);
  Player::withHandle(handle, [code, &text](Player& p) { p.notifyError(code, text); });
}

}  // extern "C"
