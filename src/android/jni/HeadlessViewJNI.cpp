// Natives of the desktop host's com.vantri.game.desktop.HeadlessView: the run command asks for
// the largest view the machine's GL can draw on before it gives a game a view of its --size.
#include <jni.h>

#include <cstdint>

#include "graphics/WebGLSurfaceLimit.h"

extern "C" {

// {width, height}, or null when no GL context can be made here.
JNIEXPORT jintArray JNICALL Java_com_vantri_game_desktop_HeadlessView_nativeLargestSize(JNIEnv* env, jclass) {
  int32_t width = 0;
  int32_t height = 0;
  if (!webgl_largest_surface(&width, &height)) return nullptr;
  jintArray size = env->NewIntArray(2);
  if (size == nullptr) return nullptr;  // OutOfMemoryError pending
  const jint values[2] = {width, height};
  env->SetIntArrayRegion(size, 0, 2, values);
  return size;
}

}  // extern "C"
