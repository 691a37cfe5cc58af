// The native side of the host's device orientation (com/vantri/game/ModuleRuntimeOrientationJNI):
// the query and the receiver switch made on the game thread; the host posts each change while
// the game runs (message_id::kDeviceOrientation, EVENT_CHANGE, arg2 the orientation).
//   int32_t o = 0;
//   if (ModuleRuntimeOrientationJNI::getDeviceOrientation(gs, &o)) name = ...;
//   ModuleRuntimeOrientationJNI::setReceiver(gs, true);
// The host object is the game system's `deviceOrientation` slot; a call while none is held is
// refused. Each call answers true when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_ORIENTATION_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_ORIENTATION_JNI_H

#include <jni.h>

#include <cstdint>

class GameSystem;

class ModuleRuntimeOrientationJNI {
 public:
  // The kinds of notice (arg1 of message_id::kDeviceOrientation).
  enum : uint16_t { EVENT_CHANGE = 0 };

  ModuleRuntimeOrientationJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool getDeviceOrientation(GameSystem* gs, int32_t* orientation);
  static bool setReceiver(GameSystem* gs, bool on);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_ORIENTATION_JNI_H
