// ModuleRuntimeSubpackageJNI natives: the host's sub-package module registers itself and
// answers the fetches that the runtime asked for (message_id::kSubpackage to the game thread).
#include <jni.h>

#include <cstdint>
#include <string>

#include "android/GameSystemAndroidImpl.h"
#include "android/ModuleRuntimeSubpackageJNI.h"
#include "scripting/jni/JniHelper.h"

namespace {

// Turns null into an empty string, so the joins below can take a missing name, message or root.
// The unnamed namespace keeps this short name local.
std::string text(jstring s) {
  return s != nullptr ? JniHelper::jstringToString(s) : std::string();
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSubpackageJNI_NativeInit(JNIEnv* env, jclass cls) {
  // Takes the class itself, so the ids come from the very class that declares these natives.
  ModuleRuntimeSubpackageJNI::cacheHostMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSubpackageJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                    jlong handle) {
  // The pointer is taken from a temporary that lives until this statement ends. Here the game
  // comes before env, the other way round from device_module::setHostObject.
  ModuleRuntimeSubpackageJNI::setHostObject(GameSystemAndroidImpl::fromHandle(handle).get(), env, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSubpackageJNI_nativeDestroy(JNIEnv* env, jobject,
                                                                                     jlong handle) {
  // Goes through the same setter as nativeCreate, with null in place of the object.
  ModuleRuntimeSubpackageJNI::setHostObject(GameSystemAndroidImpl::fromHandle(handle).get(), env, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSubpackageJNI_nativeOnLoadSubpackageProgress(
    JNIEnv*, jobject, jlong handle, jstring name, jint written, jlong expected) {
  // Answer kind 0 is progress, the only one that fills both numbers. The casts are unsigned, so a
  // negative count wraps: an expected size of -1 arrives as 18446744073709551615.
  ModuleRuntimeSubpackageJNI::postAnswer(GameSystemAndroidImpl::fromHandle(handle).get(), 0,
                                         static_cast<uint32_t>(written), static_cast<uint64_t>(expected), text(name));
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSubpackageJNI_nativeOnLoadSubpackageFailure(JNIEnv*, jobject,
                                                                                                     jlong handle,
                                                                                                     jstring name,
                                                                                                     jstring errMsg) {
  // Kind 1 is failure. Message and name share one string, message first: "timeout" and "stage1"
  // give "timeout/stage1", and a null message gives "/stage1". As a message may contain slashes
  // itself, the first slash is no sure boundary.
  ModuleRuntimeSubpackageJNI::postAnswer(GameSystemAndroidImpl::fromHandle(handle).get(), 1, 0, 0,
                                         text(errMsg) + "/" + text(name));
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeSubpackageJNI_nativeOnLoadSubpackageSuccess(JNIEnv*, jobject,
                                                                                                     jlong handle,
                                                                                                     jstring name,
                                                                                                     jstring root) {
  // Kind 2 is success, and the joined text reads as a path: root "/data/pkg" and name "stage1"
  // give "/data/pkg/stage1". The slash is always added, so a root that ends in one yields two.
  ModuleRuntimeSubpackageJNI::postAnswer(GameSystemAndroidImpl::fromHandle(handle).get(), 2, 0, 0,
                                         text(root) + "/" + text(name));
}

}  // extern "C"
