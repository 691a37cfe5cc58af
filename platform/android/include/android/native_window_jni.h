// The native window of a Java Surface (desktop stand-in).
//   ANativeWindow* w = ANativeWindow_fromSurface(env, surface);  // one reference for the caller
//   ...
//   ANativeWindow_release(w);
// The window lives while the Surface or any holder of a reference keeps it; a released Surface
// (or null) gives null.
#ifndef VANTRI_PLATFORM_ANDROID_NATIVE_WINDOW_JNI_H
#define VANTRI_PLATFORM_ANDROID_NATIVE_WINDOW_JNI_H

#include <android/native_window.h>
#include <jni.h>

#ifdef __cplusplus
extern "C" {
#endif

ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_ANDROID_NATIVE_WINDOW_JNI_H
