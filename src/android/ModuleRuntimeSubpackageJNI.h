// The native half of the host's sub-package module: the call that asks the host to fetch a
// sub-package. The host answers through the ModuleRuntimeSubpackageJNI natives (kSubpackage).
//   ModuleRuntimeSubpackageJNI::loadSubpackage(gameSystem, "level2", "level2/");
// Any thread with a JNI environment. False, after a log line, when the host could not be asked
// (no host module object: no nativeCreate yet, or not an Android game system; or the call
// threw): no answer will come then.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_SUBPACKAGE_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_SUBPACKAGE_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

namespace ModuleRuntimeSubpackageJNI {

// Caches the host method (NativeInit of the host class).
void cacheHostMethods(JNIEnv* env, jclass cls);
bool loadSubpackage(GameSystem* gameSystem, const std::string& name, const std::string& root);
// nativeCreate / nativeDestroy: replaces the game system's host module object with a global
// reference of `obj` (null deletes it). Main thread.
void setHostObject(GameSystem* gameSystem, JNIEnv* env, jobject obj);
// The host's answers (any thread): message_id::kSubpackage to the game's script thread,
// dropped unless the game is RUNNING or PLAYING.
void postAnswer(GameSystem* gameSystem, uint16_t kind, uint32_t written, uint64_t expected, std::string text);

}  // namespace ModuleRuntimeSubpackageJNI

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_SUBPACKAGE_JNI_H
