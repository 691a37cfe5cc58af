// GameSystemJNI.NativeInit: the host hands over its class loader.
#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "scripting/jni/JniHelper.h"

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_GameSystemJNI_NativeInit(JNIEnv* env, jclass clazz,
                                                                               jobject loader) {
  if (loader == nullptr) return;
  // Kept for the life of the process: every thread loads host classes through it.
  JniHelper::setClassLoader(env, env->NewGlobalRef(loader));
  GameSystemAndroidImpl::cacheHostMethods(env, clazz);
}
