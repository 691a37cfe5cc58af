// ModuleRuntimeFontJNI natives: the host class's static NativeInit caches the methods the
// font set calls (android/RuntimeFontSetAndroidImpl.h).
#include <jni.h>

#include "android/RuntimeFontSetAndroidImpl.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeFontJNI_NativeInit(JNIEnv* env, jclass cls) {
  RuntimeFontSetAndroidImpl::cacheMethods(env, cls);
}

}  // extern "C"
