// The native side of the host's vibrator (com/vantri/game/ModuleRuntimeVibrateJNI, static
// methods only): the vibration asked for on the game thread, passed with the host's
// GameSystemJNI object; the host posts the completion while the game runs
// (message_id::kVibrate, EVENT_COMPLETE, arg2 the success flag, arg3 the length it echoes).
//   ModuleRuntimeVibrateJNI::vibrate(gs, ModuleRuntimeVibrateJNI::kShortMs);
// A call while the game system holds no GameSystemJNI object (before its nativeCreate, after
// its last report) is refused. True when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_VIBRATE_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_VIBRATE_JNI_H

#include <jni.h>

#include <cstdint>

class GameSystem;

class ModuleRuntimeVibrateJNI {
 public:
  // The kinds of answer (arg1 of message_id::kVibrate).
  enum : uint16_t { EVENT_COMPLETE = 0 };
  static constexpr int64_t kShortMs = 40;
  static constexpr int64_t kLongMs = 400;

  ModuleRuntimeVibrateJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  // Static _Vibrate(GameSystemJNI, durationMs).
  static bool vibrate(GameSystem* gs, int64_t durationMs);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_VIBRATE_JNI_H
