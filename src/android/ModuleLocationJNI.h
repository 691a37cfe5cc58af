// The native side of the host's location module (com/vantri/game/ModuleLocationJNI): the request
// made on the game thread, and the answer the host posts in every game state.
//   ModuleLocationJNI::getLocation(gs, {"getLocation", true, false, 0});
//   // host: nativeOnGetLocation(handle, text) -> message_id::kLocation, EVENT_GET_LOCATION, text
// The host object is the game system's `location` slot; a call while none is held is refused.
#ifndef VANTRI_ANDROID_MODULE_LOCATION_JNI_H
#define VANTRI_ANDROID_MODULE_LOCATION_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

class ModuleLocationJNI {
 public:
  // The kinds of answer (arg1 of message_id::kLocation).
  enum : uint16_t { EVENT_GET_LOCATION = 0 };

  struct Request {
    std::string type;  // "getLocation"
    bool altitude = false;
    bool isHighAccuracy = false;
    int64_t highAccuracyExpireTime = 0;  // monotonic milliseconds; 0 for none
  };

  ModuleLocationJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  // _getLocation(type, altitude, isHighAccuracy, expireTime); true when the host took it.
  static bool getLocation(GameSystem* gs, const Request& request);
};

#endif  // VANTRI_ANDROID_MODULE_LOCATION_JNI_H
