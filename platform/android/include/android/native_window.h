// Desktop stand-in for the NDK native window: a reference-counted window of a fixed size.
//   ANativeWindow* w = ANativeWindow_fromSurface(env, surface);   // android/native_window_jni.h
//   int32_t width = ANativeWindow_getWidth(w);
//   ANativeWindow_release(w);                                     // drops the reference taken
// A window comes from the Java Surface stand-in (android.view.Surface) or, in native tests, from
// vantri/platform/native_window.h. Each holder of a reference releases it once; the last
// release frees the window. Reference counting and the getters are thread-safe.
#ifndef VANTRI_PLATFORM_ANDROID_NATIVE_WINDOW_H
#define VANTRI_PLATFORM_ANDROID_NATIVE_WINDOW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ANativeWindow ANativeWindow;

enum {
  WINDOW_FORMAT_RGBA_8888 = 1,
  WINDOW_FORMAT_RGBX_8888 = 2,
  WINDOW_FORMAT_RGB_565 = 4,
};

void ANativeWindow_acquire(ANativeWindow* window);
void ANativeWindow_release(ANativeWindow* window);
// Size in pixels and pixel format; -1 for a null window.
int32_t ANativeWindow_getWidth(ANativeWindow* window);
int32_t ANativeWindow_getHeight(ANativeWindow* window);
int32_t ANativeWindow_getFormat(ANativeWindow* window);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_ANDROID_NATIVE_WINDOW_H
