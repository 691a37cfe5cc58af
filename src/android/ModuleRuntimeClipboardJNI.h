// The native side of the host's clipboard (com/vantri/game/ModuleRuntimeClipboardJNI): the
// requests made on the game thread; the host posts its answers while the game runs
// (message_id::kClipboard: EVENT_GET with arg2 1 and the text, or 0 when it had none;
// EVENT_SET with arg2 the success flag).
//   ModuleRuntimeClipboardJNI::getClipboardData(gs);
//   ModuleRuntimeClipboardJNI::setClipboardData(gs, "copied");
// The host object is the game system's `clipboard` slot; a call while none is held is refused.
// Each call answers true when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_CLIPBOARD_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_CLIPBOARD_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

class ModuleRuntimeClipboardJNI {
 public:
  // The kinds of answer (arg1 of message_id::kClipboard).
  enum : uint16_t { EVENT_GET = 0, EVENT_SET = 1 };

  ModuleRuntimeClipboardJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool getClipboardData(GameSystem* gs);
  static bool setClipboardData(GameSystem* gs, const std::string& text);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_CLIPBOARD_JNI_H
