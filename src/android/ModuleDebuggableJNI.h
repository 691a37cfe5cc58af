// The native side of the host's debug-view module (com/vantri/game/ModuleDebuggableJNI): the
// calls into its host object. The host object is the game system's `debuggable` slot, kept by
// the module's nativeCreate and released by its nativeDestroy; a call while no host object is
// held is skipped.
//   ModuleDebuggableJNI::enableDebuggable(gs, true, runtime->vConsole, 1, 1);  // script thread
//   ModuleDebuggableJNI::notifyMsg(gs, vc->handle);                           // lines wait
// Method identifiers are cached by the class's NativeInit (cacheMethods) and never released.
// Calls run on the calling thread's JNI environment; a pending Java exception after a call is
// logged and cleared. The v-console is the binding's type (a layer above): this module reaches
// its handle and buffers only through the VConsoleAccess that the binding installs.
#ifndef VANTRI_ANDROID_MODULE_DEBUGGABLE_JNI_H
#define VANTRI_ANDROID_MODULE_DEBUGGABLE_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;
struct _VConsoleContext;

class ModuleDebuggableJNI {
 public:
  // States exchanged with the host: 0 not requested, 1 on, 2 off; 3 in an answer: failed.
  enum : int32_t { STATE_NONE = 0, STATE_ON = 1, STATE_OFF = 2, STATE_FAILED = 3 };

  // What enableDebuggable needs of a v-console: its handle for the host, and allocating its
  // buffers (once). Installed by the v-console binding's registration; not owned.
  struct VConsoleAccess {
    uint64_t (*handle)(const _VConsoleContext* vConsole);
    void (*allocate)(_VConsoleContext* vConsole);
  };

  ModuleDebuggableJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);
  static void setVConsoleAccess(const VConsoleAccess* access);

  // _enableDebuggable(debugSwitch, v-console handle or 0, fpsState, vConsoleState); then, for a
  // v-console with state 1, allocates its buffers (once).
  static void enableDebuggable(GameSystem* gs, bool debugSwitch, _VConsoleContext* vConsole, int32_t fpsState,
                               int32_t vConsoleState);
  // _notifyMsg(handle): lines of that v-console wait.
  static void notifyMsg(GameSystem* gs, uint64_t vConsoleHandle);
  // _updateDebugFPS(text): the FPS overlay's text block.
  static void updateDebugFPS(GameSystem* gs, const std::string& text);
};

#endif  // VANTRI_ANDROID_MODULE_DEBUGGABLE_JNI_H
