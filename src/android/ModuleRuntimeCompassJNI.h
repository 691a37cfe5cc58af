// The native side of the host's compass (com/vantri/game/ModuleRuntimeCompassJNI): the requests
// made on the game thread, and the changes and completions the host posts while the game runs.
//   ModuleRuntimeCompassJNI::start(gs);
//   ModuleRuntimeCompassJNI::postChange(gs, "high", 90.5f);   // a callback native
// A change carries the direction's float bits in arg2 and the accuracy text (message_id::kCompass,
// EVENT_CHANGE); directionOf takes the float back.
// The host object is the game system's `compass` slot; a call while none is held is refused.
// Each call answers true when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_COMPASS_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_COMPASS_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

class ModuleRuntimeCompassJNI {
 public:
  // The kinds of answer (arg1 of message_id::kCompass).
  enum : uint16_t { EVENT_CHANGE = 0, EVENT_START = 1, EVENT_STOP = 2 };

  ModuleRuntimeCompassJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool start(GameSystem* gs);
  static bool stop(GameSystem* gs);
  static bool enableChange(GameSystem* gs, bool on);

  // Gated post of one change as the host gives it.
  static bool postChange(GameSystem* gs, std::string accuracy, float direction);
  static float directionOf(uint32_t bits);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_COMPASS_JNI_H
