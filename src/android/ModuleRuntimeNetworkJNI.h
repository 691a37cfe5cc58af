// The native side of the host's network state (com/vantri/game/ModuleRuntimeNetworkJNI): the
// requests made on the game thread; the host posts the type and each status change while the
// game runs (message_id::kNetworkState: EVENT_TYPE, EVENT_STATUS, with the host's text).
//   ModuleRuntimeNetworkJNI::getNetworkType(gs);
//   ModuleRuntimeNetworkJNI::setStatusReceiver(gs, true);
// The host object is the game system's `networkState` slot; a call while none is held is
// refused. Each call answers true when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_NETWORK_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_NETWORK_JNI_H

#include <jni.h>

#include <cstdint>

class GameSystem;

class ModuleRuntimeNetworkJNI {
 public:
  // The kinds of answer (arg1 of message_id::kNetworkState).
  enum : uint16_t { EVENT_TYPE = 0, EVENT_STATUS = 1 };

  ModuleRuntimeNetworkJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool getNetworkType(GameSystem* gs);
  // _registerNetworkStatusReceiver (true) or _unregisterNetworkStatusReceiver (false).
  static bool setStatusReceiver(GameSystem* gs, bool on);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_NETWORK_JNI_H
