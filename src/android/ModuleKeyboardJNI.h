// The native side of the host's keyboard module (com/vantri/game/ModuleKeyboardJNI): the calls
// into its host object, made on the game thread, and the post of the host's keyboard events.
//   ModuleKeyboardJNI::show(gs, {"", "done", "", 10, false, false});
//   ModuleKeyboardJNI::updateContent(gs, "abc");
//   ModuleKeyboardJNI::postEvent(gs, ModuleKeyboardJNI::EVENT_INPUT, "ab");   // a callback native
// The host object is the game system's `keyboard` slot; a call while none is held is skipped.
// Method identifiers are cached by the class's NativeInit (cacheMethods) and never released.
#ifndef VANTRI_ANDROID_MODULE_KEYBOARD_JNI_H
#define VANTRI_ANDROID_MODULE_KEYBOARD_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

class ModuleKeyboardJNI {
 public:
  // The kinds of event (arg1 of message_id::kKeyboard).
  enum : uint16_t { EVENT_INPUT = 0, EVENT_COMPLETE = 1, EVENT_CONFIRM = 2 };

  struct ShowOptions {
    std::string defaultValue;
    std::string confirmType;
    std::string inputType;
    int32_t maxLength = 0;
    bool multiple = false;
    bool confirmHold = false;
  };

  ModuleKeyboardJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  // _show(defaultValue, confirmType, inputType, maxLength, multiple, confirmHold).
  static void show(GameSystem* gs, const ShowOptions& options);
  static void hide(GameSystem* gs);
  static void updateContent(GameSystem* gs, const std::string& text);
  // Posts the field's text to the game thread in every game state.
  static void postEvent(GameSystem* gs, uint16_t kind, std::string text);
};

#endif  // VANTRI_ANDROID_MODULE_KEYBOARD_JNI_H
