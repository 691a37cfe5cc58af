// The native side of the host's audio session (com/vantri/game/GameAudioSessionJNI): the call
// that hands the game's audio-session options to the session object the game system keeps (its
// `audioSession` slot, kept by the class's nativeCreate, released by its nativeDestroy).
//   GameAudioSessionJNI::setAudioOptions(gs, speakerOn, mixWithOther);   // script thread
// The host answers through nativeComplete and tells a new volume factor through
// nativeSetVolumeFactor; both post what kAudioSession to the game thread. Method identifiers are
// cached by the class's NativeInit and never released.
#ifndef VANTRI_ANDROID_GAME_AUDIO_SESSION_JNI_H
#define VANTRI_ANDROID_GAME_AUDIO_SESSION_JNI_H

#include <jni.h>

#include <cstdint>

class GameSystem;

class GameAudioSessionJNI {
 public:
  // arg1 of the kAudioSession messages the natives post.
  enum : uint16_t { KIND_OPTIONS_SET = 6, KIND_VOLUME_FACTOR = 7 };

  GameAudioSessionJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);
  // _onSetAudioOptions(speakerOn, mixWithOther) on the calling thread's environment; false when
  // the game system holds no session object (the host then hears nothing).
  static bool setAudioOptions(GameSystem* gs, bool speakerOn, bool mixWithOther);
};

#endif  // VANTRI_ANDROID_GAME_AUDIO_SESSION_JNI_H
