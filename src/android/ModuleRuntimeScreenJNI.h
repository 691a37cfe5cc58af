// The native side of the host's screen module (com/vantri/game/ModuleRuntimeScreenJNI): the
// brightness, keep-on and capture-notice requests made on the game thread, and the capture
// notices the host posts while the game runs.
//   ModuleRuntimeScreenJNI::setScreenBrightness(gs, 0.3f);
//   float level = 0;
//   if (ModuleRuntimeScreenJNI::getScreenBrightness(gs, &level)) ...;
//   ModuleRuntimeScreenJNI::enableCaptureScreen(gs, true);
//   // host: nativeOnUserCaptureScreen(handle, text) -> message_id::kScreen, EVENT_CAPTURE, text
// The host object is the game system's `screen` slot; a call while none is held is refused.
// Each call answers true when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_SCREEN_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_SCREEN_JNI_H

#include <jni.h>

#include <cstdint>

class GameSystem;

class ModuleRuntimeScreenJNI {
 public:
  // The kinds of notice (arg1 of message_id::kScreen).
  enum : uint16_t { EVENT_CAPTURE = 0 };

  ModuleRuntimeScreenJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool setScreenBrightness(GameSystem* gs, float value);
  static bool getScreenBrightness(GameSystem* gs, float* value);
  static bool setKeepScreenOn(GameSystem* gs, bool on);
  static bool enableCaptureScreen(GameSystem* gs, bool on);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_SCREEN_JNI_H
