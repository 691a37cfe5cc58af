// The native side of the host's permission module (com/vantri/game/ModuleQueryPermissionJNI):
// the request made on the game thread, and the answer the host posts in every game state.
//   ModuleQueryPermissionJNI::authorize(gs, "scope.userLocation", gs->env().appId);
//   // host: nativeOnAuthorize(handle, text) -> message_id::kPermission, EVENT_AUTHORIZE, text
// The host object is the game system's `permission` slot; a call while none is held is refused.
#ifndef VANTRI_ANDROID_MODULE_QUERY_PERMISSION_JNI_H
#define VANTRI_ANDROID_MODULE_QUERY_PERMISSION_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

class ModuleQueryPermissionJNI {
 public:
  // The kinds of answer (arg1 of message_id::kPermission).
  enum : uint16_t { EVENT_AUTHORIZE = 0 };

  ModuleQueryPermissionJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  // _onJniAuthorize(scope, appId); true when the host took it.
  static bool authorize(GameSystem* gs, const std::string& scope, const std::string& appId);
};

#endif  // VANTRI_ANDROID_MODULE_QUERY_PERMISSION_JNI_H
