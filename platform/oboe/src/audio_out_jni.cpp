// Natives of the desktop host's AudioOut (host/src/com/vantri/game/desktop/AudioOut.java): the
// run command's --audio-out file, over the audio device's sink.
#include <jni.h>

#include <string>

#include "vantri/platform/audio_device.h"

extern "C" JNIEXPORT jstring JNICALL Java_com_vantri_game_desktop_AudioOut_nativeOpen(JNIEnv* env, jclass,
                                                                                      jstring path) {
  if (path == nullptr) return env->NewStringUTF("no path");
  const char* chars = env->GetStringUTFChars(path, nullptr);
  if (chars == nullptr) return nullptr;  // OutOfMemoryError pending
  std::string p(chars);
  env->ReleaseStringUTFChars(path, chars);
  std::string why;
  if (vantri::platform::AudioDevice::openSink(p, &why)) return nullptr;
  return env->NewStringUTF(why.c_str());
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_desktop_AudioOut_nativeClose(JNIEnv*, jclass) {
  vantri::platform::AudioDevice::closeSink();
}
