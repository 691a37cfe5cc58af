// What the natives of the device modules share: the game system of a native's handle, and the
// host-object slot that nativeCreate fills and nativeDestroy empties.
//   JNIEXPORT void JNICALL Java_com_vantri_game_ModuleLocationJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong h) {
//     device_natives::setHost(env, h, &GameSystemAndroid::HostObjects::location, thiz);
//   }
// An unknown handle (or one whose game system is gone) changes nothing and posts nothing.
#ifndef VANTRI_ANDROID_JNI_DEVICE_MODULE_NATIVES_H
#define VANTRI_ANDROID_JNI_DEVICE_MODULE_NATIVES_H

#include <jni.h>

#include <string>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/jni_string.h"

namespace device_natives {

inline GameSystemAndroidImpl::Use gameOf(jlong handle) {
  return GameSystemAndroidImpl::fromHandle(handle);
}

// nativeCreate (obj = the calling module object) and nativeDestroy (obj = null).
inline void setHost(JNIEnv* env, jlong handle, jobject GameSystemAndroid::HostObjects::*slot, jobject obj) {
  if (auto gs = gameOf(handle)) device_module::setHostObject(env, &(gs->host.*slot), obj);
}

// A host answer carrying the Java text (null gives ""); gated answers outside RUNNING and
// PLAYING return before the text is converted.
inline void postText(JNIEnv* env, jlong handle, uint16_t id, uint16_t kind, jstring text, device_module::Gate gate) {
  auto gs = gameOf(handle);
  if (gs == nullptr || (gate == device_module::Gated && !device_module::gateOpen(gs))) return;
  device_module::postText(gs, id, kind, jstring_to_std_string(env, text), gate);
}

inline void postFlag(jlong handle, uint16_t id, uint16_t kind, jboolean ok, device_module::Gate gate) {
  if (auto gs = gameOf(handle)) device_module::postFlag(gs, id, kind, ok != JNI_FALSE, gate);
}

}  // namespace device_natives

#endif  // VANTRI_ANDROID_JNI_DEVICE_MODULE_NATIVES_H
