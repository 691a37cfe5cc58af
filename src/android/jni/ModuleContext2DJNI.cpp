// ModuleContext2DJNI natives: the host class's static NativeInit caches the methods the 2D
// contexts call (android/CanvasRenderingContext2DAndroid.h).
#include <jni.h>

#include "android/CanvasRenderingContext2DAndroid.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleContext2DJNI_NativeInit(JNIEnv* env, jclass cls) {
  CanvasRenderingContext2DAndroid::cacheMethods(env, cls);
}

}  // extern "C"
